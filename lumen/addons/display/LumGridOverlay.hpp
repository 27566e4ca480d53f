#pragma once
// Grids of two alternating colours painted into bitmaps: as a new sprite, as a bare bitmap, or
// over the pixels of an existing sprite. Static only; keeps no state. A total size of -1 stands
// for the game's size at the call.

#include <cstdint>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}
namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumSprite;

class LumGridOverlay {
public:
    LumGridOverlay() = delete;
    static runtime::ClassInfo& staticClass();

    // Null when a total is smaller than its cell (or a cell size is not positive).
    static runtime::Ref<LumSprite> create(int32_t cellWidth, int32_t cellHeight, int32_t width = -1,
                                          int32_t height = -1, bool alternate = true,
                                          int32_t color1 = int32_t(0xFFE7E6E6), int32_t color2 = int32_t(0xFFD9D5D5));
    // A width x height bitmap covered with cells, starting with color1 in the top-left one. With
    // alternate on each row starts with the other colour than the row above (a checkerboard),
    // with it off every row is alike. Cells that do not fit are cut at the edge; a cell size
    // that is not positive paints no cell.
    static runtime::Ref<platform::BitmapData> createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                                         int32_t height, bool alternate, int32_t color1,
                                                         int32_t color2);
    // The grid composited over the sprite's own pixels (its graphic's bitmap, so every sprite
    // sharing that graphic shows it too); the sprite, or null as for create.
    static runtime::Ref<LumSprite> overlay(LumSprite* sprite, int32_t cellWidth, int32_t cellHeight,
                                           int32_t width = -1, int32_t height = -1, bool alternate = true,
                                           int32_t color1 = int32_t(0x88E7E6E6), int32_t color2 = int32_t(0x88D9D5D5));
};

}  // namespace lumen
