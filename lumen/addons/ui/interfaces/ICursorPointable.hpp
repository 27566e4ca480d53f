#pragma once
// Marks a widget that the keyboard and gamepad widget cursor can point at.

namespace lumen {

struct ICursorPointable {
    virtual ~ICursorPointable() = default;
};

}  // namespace lumen
