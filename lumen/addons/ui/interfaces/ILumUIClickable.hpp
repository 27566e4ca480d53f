#pragma once
// A widget that reacts to the pointer; the layout engine switches its pointer handling off
// while another widget (an open drop-down list) holds the focus.

namespace lumen {

struct ILumUIClickable {
    bool skipButtonUpdate = false;

    virtual bool set_skipButtonUpdate(bool value) { return skipButtonUpdate = value; }

    virtual ~ILumUIClickable() = default;
};

}  // namespace lumen
