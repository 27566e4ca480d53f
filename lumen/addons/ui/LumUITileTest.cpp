/*
 * Draws a checkerboard with one pixel per cell and scales the sprite up to the cell size, so the
 * bitmap stays tiny however large the tiles are. makeTiles paints and scales, asking constrain for
 * the side of a square cell; the constructor and resize both go through it with the stored sizes
 * and colours.
 */
#include "lumen/addons/ui/LumUITileTest.hpp"

#include <algorithm>

#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumUITileTest::LumUITileTest(double x, double y, int32_t tileWidth, int32_t tileHeight, int32_t tilesWide,
                             int32_t tilesTall, int32_t color1, int32_t color2, bool floorToEven)
    : LumUISprite(x, y),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      _tilesWide(tilesWide),
      _tilesTall(tilesTall),
      _color1(color1),
      _color2(color2),
      floorToEven(floorToEven) {
    // Needs the members above to be set already, because constrain reads the tile counts and
    // rounding options from them.
    makeTiles(tileWidth, tileHeight, _tilesWide, _tilesTall, _color1, _color2);
}

// Returns the side of one cell, in both x and y, not the size of the whole pattern. For 105 by 92
// over 5 by 4 tiles the cells could be 21 by 23, so the side is 21; floorToEven makes it 20, and a
// baseTileSize of 8 then makes it 16. A side below baseTileSize becomes 0.
runtime::Ref<LumPoint> LumUITileTest::constrain(double totalWidth, double totalHeight) const {
    if (_tilesWide <= 0 || _tilesTall <= 0) return LumPoint::_new(0, 0);
    const int32_t cw = int32_t(totalWidth / _tilesWide), ch = int32_t(totalHeight / _tilesTall);
    int32_t side = std::min(cw, ch);
    if (floorToEven && side > 0 && side % 2 == 1) --side;
    if (baseTileSize >= 1) side = (side / baseTileSize) * baseTileSize;
    return LumPoint::_new(side, side);
}

void LumUITileTest::makeTiles(int32_t tileWidth, int32_t tileHeight, int32_t tilesWide, int32_t tilesTall,
                              int32_t color1, int32_t color2) {
    if (tilesWide <= 0 || tilesTall <= 0) return;
    // constrain divides by the same stored counts, so they cancel out and the side is the smaller
    // of tileWidth and tileHeight, then rounded. The products are formed as doubles, which avoids
    // integer overflow.
    const int32_t side = int32_t(constrain(double(tileWidth) * _tilesWide, double(tileHeight) * _tilesTall)->x);
    // A pattern of its own: drawing the cells into a shared solid-colour graphic would show
    // the checkerboard on every sprite made with that size and colour.
    makeGraphic(tilesWide, tilesTall, color1, true);
    runtime::Ref<platform::BitmapData> pixels = get_pixels();
    if (!pixels) return;
    for (int32_t x = 0; x < tilesWide; ++x)
        for (int32_t y = 0; y < tilesTall; ++y) {
            // Cells with an odd sum keep colour 1: (0,0) and (1,1) get colour 2, (1,0) does not.
            if ((x + y) % 2 != 0) continue;
            // Red, green and blue of colour 2; the alpha stays colour 1's.
            const uint32_t old = pixels->getPixel32(x, y);
            pixels->setPixel32(x, y, (old & 0xFF000000u) | (uint32_t(color2) & 0x00FFFFFFu));
        }
    set_pixels(pixels.get());
    scale.set(side, side);
    // Has to follow the change of scale, as the hitbox is computed from it.
    updateHitbox();
}

// The requested size is not used. The pattern is drawn again from the stored fields, so this is
// also where direct changes to them take effect.
void LumUITileTest::resize(double, double) {
    makeTiles(tileWidth, tileHeight, _tilesWide, _tilesTall, _color1, _color2);
}

// baseTileSize is not a constructor argument; a value set afterwards shows only after the next
// makeTiles or resize.
RT_REFLECT(LumUITileTest, "lumen.addons.ui.LumUITileTest", lumen::LumUISprite) {
    using runtime::arg;
    using T = LumUITileTest;
    b.constructor<double, double, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool>(
         arg("X"), arg("Y"), arg("TileWidth"), arg("TileHeight"), arg("TilesWide"), arg("TilesTall"),
         arg("Color1", int32_t(0xFF808080)), arg("Color2", int32_t(0xFFC4C4C4)), arg("FloorToEven", false))
        .field("tileWidth", &T::tileWidth)
        .field("tileHeight", &T::tileHeight)
        .field("_tilesWide", &T::_tilesWide)
        .field("_tilesTall", &T::_tilesTall)
        .field("_color1", &T::_color1)
        .field("_color2", &T::_color2)
        .field("floorToEven", &T::floorToEven)
        .field("baseTileSize", &T::baseTileSize)
        .property("widthInTiles", &T::get_widthInTiles, nullptr)
        .property("heightInTiles", &T::get_heightInTiles, nullptr)
        .method("get_widthInTiles", &T::get_widthInTiles)
        .method("get_heightInTiles", &T::get_heightInTiles)
        .method("makeTiles", &T::makeTiles, arg("tileWidth"), arg("tileHeight"), arg("widthInTiles"),
                arg("heightInTiles"), arg("color1", int32_t(0xFF808080)), arg("color2", int32_t(0xFFC4C4C4)))
        .method("constrain", &T::constrain, arg("totalWidth"), arg("totalHeight"))
        .method("resize", &T::resize, arg("w"), arg("h"));
}

}  // namespace lumen
