#pragma once
// A 12 x 12 source for slices (4, 4, 8, 8): each of the nine 4 x 4 pieces has its own red and
// green, and the blue channel numbers the pixel inside its piece, so a painted picture shows
// which piece and which source pixel landed where.

#include <cstdint>

#include "platform/BitmapData.hpp"
#include "runtime/Object.hpp"

namespace ui_sprites_test {

inline uint32_t sourcePixel(int x, int y) {
    const uint32_t col = uint32_t(x / 4), row = uint32_t(y / 4);
    const uint32_t local = uint32_t(x % 4) * 50 + uint32_t(y % 4) * 10;
    return 0xFF000000u | ((col * 100 + 20) << 16) | ((row * 100 + 20) << 8) | local;
}

// The piece a picture pixel came from (red and green only).
inline uint32_t pieceOf(uint32_t argb) { return argb & 0xFFFFFF00u; }
inline uint32_t piece(int col, int row) { return pieceOf(sourcePixel(col * 4, row * 4)); }

inline runtime::Ref<platform::BitmapData> nineSliceSource() {
    auto b = runtime::make<platform::BitmapData>(12, 12, true, 0u);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) b->setPixel32(x, y, sourcePixel(x, y));
    return b;
}

}  // namespace ui_sprites_test
