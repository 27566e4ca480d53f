#pragma once
// A widget with a text label.

namespace lumen {

class LumUIText;

struct ILabeled {
    virtual LumUIText* getLabel() const = 0;
    virtual LumUIText* setLabel(LumUIText* text) = 0;

    virtual ~ILabeled() = default;
};

}  // namespace lumen
