#pragma once
// The read-only view of anything with input states: cells, touch points, on-screen buttons.

namespace lumen {

struct ILumInput {
    virtual ~ILumInput() = default;
    virtual bool get_justReleased() const = 0;
    virtual bool get_released() const = 0;
    virtual bool get_pressed() const = 0;
    virtual bool get_justPressed() const = 0;
};

}  // namespace lumen
