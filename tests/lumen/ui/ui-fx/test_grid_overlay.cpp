// The grid overlay: checkerboards and column grids cell by cell, the sizes that give no grid,
// the game-size totals, cells cut at the edges, and the grid composited over a sprite.

#include <gtest/gtest.h>

#include <cstdint>

#include "GameSizeTest.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/display/LumGridOverlay.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumG;
using lumen::LumGridOverlay;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Grids are built at chosen cell and total sizes, then their pixels are compared with a separate
// formula for the cell colours. The two constants are the opaque default colours of create, while
// overlay is checked with the same shades at alpha 0x88 mixed over a sprite. The fixture fixes the
// game size at 1280 by 720, which the tests of default totals rely on, and puts the old size back
// afterwards, so a test may change it freely.
constexpr uint32_t kLight = 0xFFE7E6E6, kDark = 0xFFD9D5D5;

using GridOverlay = fx_test::GameSizeTest<1280, 720>;

// The colour every pixel must have: cells counted from the top-left, the first one light.
uint32_t expected(int x, int y, int cw, int ch, bool alternate) {
    // Whole-number division gives the cell. With 16 pixel cells, (20, 4) is column 1, row 0 and so
    // dark; without alternation the row is ignored and the colours form vertical stripes.
    const int column = x / cw, row = y / ch;
    const bool light = alternate ? (column + row) % 2 == 0 : column % 2 == 0;
    return light ? kLight : kDark;
}

TEST_F(GridOverlay, CellsAlternateAsTheFlagSays) {
    struct Case {
        int cw, ch, w, h;
        bool alternate;
    };
    // Whole cells, an odd number of cells per row, cut last columns and rows, tall cells.
    const Case cases[] = {{16, 16, 48, 32, true},  {16, 16, 48, 32, false}, {16, 16, 40, 40, true},
                          {16, 16, 40, 40, false}, {10, 7, 33, 30, true},   {5, 20, 23, 61, true},
                          {40, 40, 40, 40, true},  {16, 16, 16, 48, false}};
    // The tables mix odd and even cells per row because a colour toggled from cell to cell needs
    // different handling at a row's end. For instance, 33 pixels in cells of 10 make four columns,
    // the last 3 wide, and 30 in cells of 7 make five rows, the last 2 tall.
    for (const Case& c : cases) {
        Ref<lumen::LumSprite> s = LumGridOverlay::create(c.cw, c.ch, c.w, c.h, c.alternate);
        ASSERT_NE(s, nullptr);
        const platform::BitmapData& bmp = *s->get_pixels();
        // The size is asserted before the pixel loop, which reads up to these limits.
        ASSERT_EQ(bmp.width(), c.w);
        ASSERT_EQ(bmp.height(), c.h);
        EXPECT_EQ(s->frameWidth, c.w);
        EXPECT_EQ(s->frameHeight, c.h);
        // Wrong pixels are counted, so a bad grid gives one message per case and not one per
        // pixel.
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (bmp.getPixel32(x, y) != expected(x, y, c.cw, c.ch, c.alternate)) ++wrong;
        EXPECT_EQ(wrong, 0) << c.cw << "x" << c.ch << " cells over " << c.w << "x" << c.h << " alternate "
                            << c.alternate;
    }
}

TEST_F(GridOverlay, TheChartEditorsGridReadsRowByRow) {
    Ref<lumen::LumSprite> s = LumGridOverlay::create(16, 16, 48, 32);
    const platform::BitmapData& bmp = *s->get_pixels();
    const uint32_t rows[2][3] = {{kLight, kDark, kLight}, {kDark, kLight, kDark}};
    // Samples are taken 8 pixels into each 16 pixel cell, at its middle, away from the borders.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(bmp.getPixel32(c * 16 + 8, r * 16 + 8), rows[r][c]) << r << "," << c;
    EXPECT_TRUE(s->dirty);
}

TEST_F(GridOverlay, TotalsSmallerThanACellGiveNothing) {
    auto target = runtime::make<lumen::LumSprite>();
    target->makeGraphic(20, 20, int32_t(0xFF0000FF), true);
    struct Case {
        int cw, ch, w, h;
    };
    // One pixel short of a cell on either axis is enough for null, and so is a cell size of zero
    // or below.
    const Case cases[] = {{16, 16, 15, 32}, {16, 16, 32, 15}, {0, 16, 32, 32}, {16, -4, 32, 32}};
    for (const Case& c : cases) {
        EXPECT_EQ(LumGridOverlay::create(c.cw, c.ch, c.w, c.h), nullptr) << c.cw << " " << c.w;
        // overlay refuses the same sizes, and does so before painting, as the pixel check after
        // the loop confirms.
        EXPECT_EQ(LumGridOverlay::overlay(target.get(), c.cw, c.ch, c.w, c.h), nullptr);
    }
    EXPECT_EQ(target->get_pixels()->getPixel32(0, 0), 0xFF0000FFu);  // nothing painted
    // A bare grid with cells that cannot advance paints no cell and still ends.
    Ref<platform::BitmapData> bare = LumGridOverlay::createGrid(0, 0, 8, 8, true, int32_t(kLight), int32_t(kDark));
    EXPECT_EQ(bare->width(), 8);
    EXPECT_NE(bare->getPixel32(3, 3), kLight);
}

TEST_F(GridOverlay, MinusOneTotalsCoverTheGame) {
    Ref<lumen::LumSprite> s = LumGridOverlay::create(50, 50);
    const platform::BitmapData& bmp = *s->get_pixels();
    EXPECT_EQ(bmp.width(), 1280);
    EXPECT_EQ(bmp.height(), 720);
    // The samples sit on both sides of a cell border. Column 25 starts at x 1250 and is cut to 30
    // pixels, and row 14 is cut to 20.
    for (int y : {0, 49, 50, 719})
        for (int x : {0, 1249, 1250, 1279}) EXPECT_EQ(bmp.getPixel32(x, y), expected(x, y, 50, 50, true)) << x << "," << y;
    LumG::width = 100;
    LumG::height = 60;
    EXPECT_EQ(LumGridOverlay::create(50, 50)->get_pixels()->width(), 100);  // read at the call
}

TEST_F(GridOverlay, OverlayLetsThePictureShowThrough) {
    auto target = runtime::make<lumen::LumSprite>();
    target->makeGraphic(32, 32, int32_t(0xFF0000FF), true);
    // Cleared first, so that the check below shows overlay leaves the flag alone; makeGraphic may
    // have set it.
    target->dirty = false;
    Ref<lumen::LumSprite> back = LumGridOverlay::overlay(target.get(), 16, 16, 32, 32);
    EXPECT_EQ(back.get(), target.get());
    EXPECT_FALSE(target->dirty);
    const platform::BitmapData& bmp = *target->get_pixels();
    // At alpha 136 of 255 the light shade covers a little over half: blue comes to about 242,
    // between 230 and 255, and red to about 123.
    const uint32_t over = platform::compositeOver(0x88E7E6E6, 0xFF0000FF);
    EXPECT_EQ(bmp.getPixel32(4, 4), over);
    EXPECT_EQ(bmp.getPixel32(20, 4), platform::compositeOver(0x88D9D5D5, 0xFF0000FF));
    const uint32_t blue = over & 0xFF, red = (over >> 16) & 0xFF;
    EXPECT_GT(blue, 0xE6u);  // the blue below still counts
    EXPECT_LT(red, 0xE7u);
    EXPECT_GT(red, 0u);
    EXPECT_EQ(over >> 24, 0xFFu);
}

TEST_F(GridOverlay, ReachableByName) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.display.LumGridOverlay");
    ASSERT_NE(c, nullptr);
    const Dynamic cls = Dynamic::classValue(c);
    // Only the sizes are passed, so the alternation and the colours come from the defaults even
    // when called by name. The sample at (24, 8) is column 1, row 0, hence dark.
    Dynamic made = runtime::Reflect::callMethod(cls, "create", std::vector<Dynamic>{Dynamic(16), Dynamic(16), Dynamic(48), Dynamic(32)});
    auto* sprite = made.as<lumen::LumSprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_pixels()->getPixel32(24, 8), kDark);
    // A total width of 8 is less than one cell, and the null sprite has to arrive as a null
    // Dynamic.
    EXPECT_TRUE(runtime::Reflect::callMethod(cls, "create", std::vector<Dynamic>{Dynamic(16), Dynamic(16), Dynamic(8)}).isNull());
}

}  // namespace
