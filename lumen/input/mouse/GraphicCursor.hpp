#pragma once
// The engine's built-in cursor: a 24 x 32 arrow whose tip is the top-left pixel.

#include <cstdint>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

struct GraphicCursor {
    static constexpr int WIDTH = 24;
    static constexpr int HEIGHT = 32;
    static constexpr uint32_t OUTLINE = 0xFF1A1A1A;
    static constexpr uint32_t FILL = 0xFFC8C8C8;
    static constexpr uint32_t HIGHLIGHT = 0xFFFFFFFF;
    // A new bitmap of the arrow (straight ARGB, transparent around it).
    static runtime::Ref<platform::BitmapData> make();
};

}  // namespace lumen
