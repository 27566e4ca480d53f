// The tile-test checkerboard: cell size rules, cell colours, alpha, resizing and by-name use.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumUITileTest.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/ui/ui-sprites/ByName.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUITileTest;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

using TileTest = sprite_test::SpriteTest;

// Builds tile tests from cell sizes, grid counts and colours, then reads back the small bitmap,
// the scale and the resulting size. The bitmap holds one pixel per cell and the scale enlarges it,
// so colour checks use cell coordinates while width and height are cell counts times the cell
// side. Later tests cover graphics shared with other sprites, grids with no columns, and creation
// by class name.
TEST_F(TileTest, CellSideAndSize) {
    // Cells are square and take the smaller side: 10 x 14 gives 10, so 4 x 3 cells measure 40 x
    // 30.
    auto t = make<LumUITileTest>(0, 0, 10, 14, 4, 3);
    EXPECT_EQ(t->get_pixels()->width(), 4);
    EXPECT_EQ(t->get_pixels()->height(), 3);
    EXPECT_EQ(t->scale->x, 10);
    EXPECT_EQ(t->width, 40);
    EXPECT_EQ(t->height, 30);
    EXPECT_EQ(t->get_widthInTiles(), 4);
    EXPECT_EQ(t->get_heightInTiles(), 3);

    struct Case {
        int32_t side;
        bool even;
        int32_t base;
        int32_t expected;
    };
    // The side is floored to a multiple of the base, and to an even number when asked: 10 with
    // base 4 gives 8, 9 even gives 8. A base of -1 leaves it alone, and a side below the base
    // drops to 0.
    const Case cases[] = {{9, true, -1, 8}, {10, true, -1, 10}, {10, false, 4, 8}, {3, false, 4, 0},
                          {9, false, 1, 9}, {1, true, -1, 0},   {12, true, 5, 10}};
    for (const Case& c : cases) {
        auto s = make<LumUITileTest>(0, 0, c.side, c.side, 2, 2, int32_t(0xFF808080), int32_t(0xFFC4C4C4), c.even);
        s->baseTileSize = c.base;
        s->resize(500, 500);  // a base set after construction takes effect here
        EXPECT_EQ(s->scale->x, c.expected) << c.side << " even " << c.even << " base " << c.base;
        EXPECT_EQ(s->width, 2 * c.expected);
    }
}

TEST_F(TileTest, CheckerboardColours) {
    auto t = make<LumUITileTest>(0, 0, 8, 8, 2, 2);
    const auto& p = *t->get_pixels();
    EXPECT_EQ(p.getPixel32(0, 0), 0xFFC4C4C4u);
    EXPECT_EQ(p.getPixel32(1, 1), 0xFFC4C4C4u);
    EXPECT_EQ(p.getPixel32(1, 0), 0xFF808080u);
    EXPECT_EQ(p.getPixel32(0, 1), 0xFF808080u);

    // Both an odd and an even width are needed. Colouring by running index, y * n + x, would still
    // pass at 3 but would give vertical stripes at 4.
    for (int n : {3, 4}) {
        auto g = make<LumUITileTest>(0, 0, 8, 8, n, n, int32_t(0xFF000000), int32_t(0xFFFFFFFF));
        const auto& b = *g->get_pixels();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (x + 1 < n) { EXPECT_NE(b.getPixel32(x, y), b.getPixel32(x + 1, y)) << n << ": " << x << ", " << y; }
                if (y + 1 < n) { EXPECT_NE(b.getPixel32(x, y), b.getPixel32(x, y + 1)) << n << ": " << x << ", " << y; }
            }
    }

    // Colour 2 takes colour 1's alpha.
    auto a = make<LumUITileTest>(0, 0, 8, 8, 2, 2, int32_t(0xFF102030), int32_t(0x00A0B0C0));
    EXPECT_EQ(a->get_pixels()->getPixel32(0, 0), 0xFFA0B0C0u);
}

TEST_F(TileTest, OtherSpritesOfTheSameColourStaySolid) {
    auto plain = make<lumen::LumSprite>();
    plain->makeGraphic(2, 2, int32_t(0xFF808080));
    auto t = make<LumUITileTest>(0, 0, 8, 8, 2, 2);
    // Same size and same first colour as the plain sprite, yet the graphics must differ, or
    // painting the cells would change the plain one too.
    EXPECT_NE(t->graphic.get(), plain->graphic.get());
    EXPECT_EQ(plain->get_pixels()->getPixel32(0, 0), 0xFF808080u);
    auto later = make<lumen::LumSprite>();
    later->makeGraphic(2, 2, int32_t(0xFF808080));
    // Pixel (1, 1) is a second-colour cell in the checkerboard, so a graphic wrongly reused from
    // it would show here.
    EXPECT_EQ(later->get_pixels()->getPixel32(1, 1), 0xFF808080u);
}

TEST_F(TileTest, ResizeKeepsTheSizeAndEmptyGrids) {
    auto t = make<LumUITileTest>(0, 0, 10, 10, 3, 2);
    t->resize(500, 500);
    // The 500 x 500 box has room for larger cells, but the side stays at 10: 3 x 10 by 2 x 10.
    EXPECT_EQ(t->width, 30);
    EXPECT_EQ(t->height, 20);
    // No columns means no bitmap at all, and both the width and the constrained size come out as
    // 0.
    auto empty = make<LumUITileTest>(0, 0, 10, 10, 0, 2);
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->graphic, nullptr);
    EXPECT_EQ(empty->constrain(100, 100)->x, 0);

    Dynamic byName = ui_sprites_test::create("lumen.addons.ui.LumUITileTest",
                                             {Dynamic(0.0), Dynamic(0.0), Dynamic(6), Dynamic(6), Dynamic(5), Dynamic(2)});
    EXPECT_EQ(runtime::Reflect::getProperty(byName, "width").toFloat(), 30);
    EXPECT_EQ(runtime::Reflect::getProperty(byName, "widthInTiles").toInt(), 5);
    // The colours were left out of the call, so the default is read. It is compared as a signed
    // 32-bit value because the top alpha bit makes it negative.
    EXPECT_EQ(runtime::Reflect::field(byName, "_color2").toInt(), int32_t(0xFFC4C4C4));
}

}  // namespace
