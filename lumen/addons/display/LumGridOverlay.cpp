/*
 * Paints a two-colour grid into a fresh bitmap, then either wraps it in a new sprite or blends it
 * into a sprite's existing bitmap. Both sprite entry points first run resolveTotals, which fills
 * in the default totals and turns away sizes that hold no whole cell, and then share createGrid
 * for the painting. A direct call to createGrid skips that step, so it guards its own loops. The
 * registration at the end offers the same three calls to scripts.
 */
#include "lumen/addons/display/LumGridOverlay.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace lumen {

namespace {

// -1 stands for the game's size; the grid only makes sense when a whole cell fits.
bool resolveTotals(int32_t cellWidth, int32_t cellHeight, int32_t& width, int32_t& height) {
    if (width == -1) width = LumG::width;
    if (height == -1) height = LumG::height;
    // Just -1 is replaced above, so another negative total fails the last comparison, the cell
    // size being positive by then.
    if (cellWidth <= 0 || cellHeight <= 0) return false;
    return width >= cellWidth && height >= cellHeight;
}

}  // namespace

runtime::Ref<platform::BitmapData> LumGridOverlay::createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                                              int32_t height, bool alternate, int32_t color1,
                                                              int32_t color2) {
    auto grid = runtime::make<platform::BitmapData>(width, height, true);
    if (cellWidth <= 0 || cellHeight <= 0) return grid;  // the loops could not advance
    const uint32_t c1 = uint32_t(color1), c2 = uint32_t(color2);
    auto toggle = [&](uint32_t c) { return c == c1 ? c2 : c1; };
    uint32_t color = c1;
    uint32_t rowColor = c1;
    // Both loops run while the position is at most the total: a last cell may start at the edge
    // and be cut away entirely, but it still counts for the colour that follows it.
    for (int64_t y = 0; y <= height; y += cellHeight) {
        // color holds whatever follows the last cell of the row above, so whether to flip it
        // depends on how many cells that row had. With cells 10 wide and a width of 25, cells
        // start at 0, 10 and 20 and color ends on color2: a checkerboard keeps it, plain columns
        // flip it back. With a width of 30 a fourth cell starts at 30, color ends on color1, and
        // the two cases swap.
        if (y > 0) {
            const bool sameAsRowAbove = color == rowColor;
            if (alternate == sameAsRowAbove) color = toggle(color);
        }
        if (width < 0) continue;
        // The 64-bit position cannot wrap when a total lies near the int32_t limit, so the loop
        // still ends.
        for (int64_t x = 0; x <= width; x += cellWidth) {
            if (x == 0) rowColor = color;
            grid->fillRect(platform::Rect{int(x), int(y), cellWidth, cellHeight}, color);
            color = toggle(color);
        }
    }
    return grid;
}

runtime::Ref<LumSprite> LumGridOverlay::create(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                               bool alternate, int32_t color1, int32_t color2) {
    if (!resolveTotals(cellWidth, cellHeight, width, height)) return nullptr;
    runtime::Ref<platform::BitmapData> grid =
        createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    auto sprite = runtime::make<LumSprite>(0, 0);
    sprite->set_pixels(grid.get());
    sprite->dirty = true;
    return sprite;
}

runtime::Ref<LumSprite> LumGridOverlay::overlay(LumSprite* sprite, int32_t cellWidth, int32_t cellHeight,
                                                int32_t width, int32_t height, bool alternate, int32_t color1,
                                                int32_t color2) {
    // The size test comes before the null test, so a grid that is too small gives null even
    // without a sprite.
    if (!resolveTotals(cellWidth, cellHeight, width, height)) return nullptr;
    if (!sprite) runtime::throwNullObject();
    runtime::Ref<LumSprite> keep(sprite);
    runtime::Ref<platform::BitmapData> grid =
        createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    runtime::Ref<platform::BitmapData> pixels = sprite->get_pixels();
    if (!pixels) runtime::throwNullObject();
    pixels->copyPixels(*grid, platform::Rect{0, 0, width, height}, 0, 0, true);
    return keep;
}

}  // namespace lumen

RT_REFLECT(lumen::LumGridOverlay, "lumen.addons.display.LumGridOverlay", void) {
    using lumen::LumGridOverlay;
    using runtime::arg;
    // The defaults differ in their alpha byte: 0xFF makes the cells of create opaque, while 0x88
    // lets the picture under an overlay show through.
    b.staticMethod("create", &LumGridOverlay::create, arg("CellWidth"), arg("CellHeight"), arg("Width", -1),
                   arg("Height", -1), arg("Alternate", true), arg("Color1", int32_t(0xFFE7E6E6)),
                   arg("Color2", int32_t(0xFFD9D5D5)))
        .staticMethod("createGrid", &LumGridOverlay::createGrid, arg("CellWidth"), arg("CellHeight"), arg("Width"),
                      arg("Height"), arg("Alternate"), arg("Color1"), arg("Color2"))
        .staticMethod("overlay", &LumGridOverlay::overlay, arg("Sprite"), arg("CellWidth"), arg("CellHeight"),
                      arg("Width", -1), arg("Height", -1), arg("Alternate", true),
                      arg("Color1", int32_t(0x88E7E6E6)), arg("Color2", int32_t(0x88D9D5D5)));
}
