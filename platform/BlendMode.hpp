#pragma once
// How a batch's pixels combine with what is already drawn. The GL factors assume
// premultiplied-alpha output, which every shader of the renderer produces.

#include <cstdint>

namespace platform {

enum class BlendMode : uint8_t {
    NORMAL,
    ADD,
    MULTIPLY,
    SCREEN,
    SUBTRACT,
    LIGHTEN,
    DARKEN,
    DIFFERENCE,
    INVERT,
    ALPHA,
    ERASE,
    LAYER,     // drawn as NORMAL
    OVERLAY,   // drawn as NORMAL
    HARDLIGHT, // drawn as NORMAL
};

}  // namespace platform
