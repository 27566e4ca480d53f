#pragma once
// A checkerboard of two colours, one bitmap pixel per cell magnified by the sprite's scale, with
// square cells: the smaller requested side, optionally floored to an even number and to a
// multiple of a base size. The cell at (0, 0) has the second colour.

#include <cstdint>

#include "lumen/addons/ui/LumUISprite.hpp"

namespace lumen {

class LumUITileTest : public LumUISprite {
    RT_CLASS(LumUITileTest)
public:
    LumUITileTest(double x, double y, int32_t tileWidth, int32_t tileHeight, int32_t tilesWide, int32_t tilesTall,
                  int32_t color1 = int32_t(0xFF808080), int32_t color2 = int32_t(0xFFC4C4C4), bool floorToEven = false);

    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t _tilesWide = 2;
    int32_t _tilesTall = 2;
    int32_t _color1 = 0;
    int32_t _color2 = 0;
    bool floorToEven = false;
    // 1 or more: the cell side is floored to a multiple of it.
    int32_t baseTileSize = -1;

    // Cell counts of 0 or less draw nothing.
    void makeTiles(int32_t tileWidth, int32_t tileHeight, int32_t tilesWide, int32_t tilesTall,
                   int32_t color1 = int32_t(0xFF808080), int32_t color2 = int32_t(0xFFC4C4C4));
    runtime::Ref<LumPoint> constrain(double totalWidth, double totalHeight) const;
    // Rebuilds from the stored settings; the size comes from them, not from w and h.
    void resize(double w, double h) override;
    int32_t get_widthInTiles() const { return _tilesWide; }
    int32_t get_heightInTiles() const { return _tilesTall; }
};

}  // namespace lumen
