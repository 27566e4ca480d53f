// The fill bar: value, percentage and range arithmetic, callbacks, parent tracking, and the
// pixels of every fill direction in blit mode and the clip of the filled frame in tile mode.

#include <gtest/gtest.h>

#include <cmath>

#include "lumen/LumObject.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/ui/LumBar.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumBar;
using lumen::LumBarFillDirection;
using lumen::LumG;
using runtime::make;
using runtime::Ref;
using Dir = LumBarFillDirection;

namespace {

// Signed because the bar takes its colours as int32_t; pixels read back are compared as unsigned.
constexpr int32_t kBlack = int32_t(0xFF000000), kWhite = int32_t(0xFFFFFFFF);

class BarTest : public sprite_test::SpriteTest {
protected:
    // Called before any bar is made in the tests that read whole pixels. The tile test does not
    // call it and looks at the clip rectangle instead.
    void blit() {
        LumG::renderBlit = true;
        LumG::renderTile = false;
    }
};

TEST_F(BarTest, DefaultBar) {
    auto b = make<LumBar>();
    EXPECT_EQ(b->barWidth, 100);
    EXPECT_EQ(b->barHeight, 10);
    EXPECT_EQ(b->fillDirection, Dir::LEFT_TO_RIGHT);
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(b->get_percent(), 0);
    // This is the amount of value in one percent, 1 on a range of 100, and not the current
    // percentage. The same number appears after "%:" in toString().
    EXPECT_EQ(b->pct, 1);
    EXPECT_EQ(b->pxPerPercent, 1);
    EXPECT_EQ(b->numDivisions, 100);
    // The cache keys hold the size and the colour, so a second bar with the same ones finds the
    // existing graphics.
    EXPECT_NE(cache().get("empty: 100x10:0xFF005100"), nullptr);
    EXPECT_NE(cache().get("filled: 100x10:0xFF00F400"), nullptr);
    auto second = make<LumBar>();
    EXPECT_EQ(second->graphic.get(), b->graphic.get());  // shared through the cache
    EXPECT_EQ(b->toString(), "(min: 0 | max: 100 | range: 100 | %: 1 | px/%: 1 | value: 0)");
}

TEST_F(BarTest, ValuesPercentagesAndCallbacks) {
    auto b = make<LumBar>();
    int empty = 0, filled = 0;
    b->setCallbacks([&] { ++empty; }, [&] { ++filled; });
    // The setter returns its argument, 150, although the value it stores is clamped to 100.
    EXPECT_EQ(b->set_value(150), 150);
    EXPECT_EQ(b->value, 100);
    b->set_value(100);
    // The filled callback runs on every set that ends at the maximum, even when the value was
    // already there: once for 150 and again for 100.
    EXPECT_EQ(filled, 2);
    b->set_value(-3);
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(empty, 1);
    // Passing null leaves the earlier callbacks in place, and the third argument makes the bar die
    // once it is empty. Setting 0 therefore still counts and also clears alive.
    b->setCallbacks(nullptr, nullptr, true);
    b->set_value(0);
    EXPECT_EQ(empty, 2);  // kept callbacks
    EXPECT_FALSE(b->alive);

    struct Case {
        double min, max, value, percent;
    };
    // Percentages are cut down, never rounded up: 1.999 of 2 is 99.95% and reads 99, and 0.0199 of
    // 1 reads 1. In the last row 0 lies below the minimum of 5, is clamped to it and reads 0.
    const Case cases[] = {{0, 2, 1.999, 99}, {0, 2, 2, 100}, {0, 1, 0.0199, 1}, {0, 100, 50, 50}, {5, 50, 0, 0}};
    for (const Case& c : cases) {
        auto bar = make<LumBar>(0, 0, std::nullopt, 100, 10, runtime::Dynamic(), "", c.min, c.max);
        bar->set_value(c.value);
        EXPECT_EQ(bar->get_percent(), c.percent) << c.value << " of " << c.min << ".." << c.max;
    }
    auto r = make<LumBar>(0, 0, std::nullopt, 100, 10, runtime::Dynamic(), "", 10, 20);
    EXPECT_EQ(r->value, 10);
    r->set_percent(50);
    EXPECT_EQ(r->value, 15);
    EXPECT_EQ(r->get_percent(), 50);
    // Percentages outside 0 to 100 are ignored, not clamped, so the value stays at 15.
    r->set_percent(101);
    r->set_percent(-1);
    EXPECT_EQ(r->value, 15);
    // Zero or fewer divisions fall back to 100.
    r->set_numDivisions(0);
    EXPECT_EQ(r->numDivisions, 100);
    r->set_numDivisions(-5);
    EXPECT_EQ(r->numDivisions, 100);
    // An equal pair and a reversed pair are both refused, and the range of 10 to 20 checked
    // afterwards shows that a refused call changes nothing.
    for (auto [lo, hi] : {std::pair{3.0, 3.0}, std::pair{5.0, 1.0}}) {
        try {
            r->setRange(lo, hi);
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            EXPECT_EQ(e.value().toString(), "LumBar: max cannot be less than or equal to min");
        }
    }
    EXPECT_EQ(r->min, 10);
    EXPECT_EQ(r->max, 20);
}

// Whether each pixel of the bar is the filled colour (white) exactly inside `rect`.
void expectFilledRect(const platform::BitmapData& px, int x, int y, int w, int h) {
    // Mismatches are counted and checked once, so a wrong bar gives one failure instead of one for
    // each pixel.
    int wrong = 0;
    for (int py = 0; py < px.height(); ++py)
        for (int pxl = 0; pxl < px.width(); ++pxl) {
            // The right and lower edges are exclusive, so a width or height of 0 expects no filled
            // pixel at all.
            const bool inside = pxl >= x && pxl < x + w && py >= y && py < y + h;
            const uint32_t want = inside ? 0xFFFFFFFFu : 0xFF000000u;
            wrong += px.getPixel32(pxl, py) != want;
        }
    EXPECT_EQ(wrong, 0) << "filled (" << x << ", " << y << ", " << w << ", " << h << ")";
}

struct DirCase {
    Dir dir;
    double value;
    int x, y, w, h;  // the filled part
};

TEST_F(BarTest, APercentageReadsBackAsSet) {
    for (double max : {1.0, 2.0, 3.0, 100.0}) {
        auto b = make<LumBar>(0, 0, std::nullopt, 100, 10, runtime::Dynamic(), "", 0, max);
        for (int p = 0; p <= 100; ++p) {
            b->set_percent(p);
            ASSERT_EQ(b->get_percent(), p) << p << " on 0.." << max;
        }
    }
}

TEST_F(BarTest, BlitPixelsInEveryDirection) {
    blit();
    // The bars are 100 pixels long, so one percent is one pixel. Centred fills drop the half
    // pixel: inside out at 33 starts at (100 - 33) / 2 = 33.5, taken as 33. Outside in keeps the
    // middle stretch that is left, so 33 gives a length of 67 from 16, and 100 gives none. Value 0
    // is a case of its own: the same sum would give the full length, but nothing is filled.
    const DirCase cases[] = {
        {Dir::LEFT_TO_RIGHT, 0, 0, 0, 0, 10},       {Dir::LEFT_TO_RIGHT, 25, 0, 0, 25, 10},
        {Dir::LEFT_TO_RIGHT, 100, 0, 0, 100, 10},   {Dir::RIGHT_TO_LEFT, 25, 75, 0, 25, 10},
        {Dir::RIGHT_TO_LEFT, 100, 0, 0, 100, 10},   {Dir::HORIZONTAL_INSIDE_OUT, 50, 25, 0, 50, 10},
        {Dir::HORIZONTAL_INSIDE_OUT, 33, 33, 0, 33, 10}, {Dir::HORIZONTAL_OUTSIDE_IN, 33, 16, 0, 67, 10},
        {Dir::HORIZONTAL_OUTSIDE_IN, 100, 0, 0, 0, 10},  {Dir::HORIZONTAL_OUTSIDE_IN, 1, 0, 0, 99, 10},
        {Dir::TOP_TO_BOTTOM, 25, 0, 0, 10, 25},     {Dir::BOTTOM_TO_TOP, 25, 0, 75, 10, 25},
        {Dir::BOTTOM_TO_TOP, 100, 0, 0, 10, 100},   {Dir::VERTICAL_INSIDE_OUT, 50, 0, 25, 10, 50},
        {Dir::VERTICAL_OUTSIDE_IN, 50, 0, 25, 10, 50}, {Dir::VERTICAL_OUTSIDE_IN, 0, 0, 0, 10, 0},
    };
    for (const DirCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(c.dir) << " value " << c.value);
        // The comparison relies on the two plain horizontal directions being the first in the
        // enum; the centred ones are named.
        const bool horizontal = int(c.dir) < 2 || c.dir == Dir::HORIZONTAL_INSIDE_OUT || c.dir == Dir::HORIZONTAL_OUTSIDE_IN;
        auto b = make<LumBar>(0, 0, c.dir, horizontal ? 100 : 10, horizontal ? 10 : 100);
        b->createFilledBar(kBlack, kWhite);
        b->set_value(c.value);
        expectFilledRect(*b->graphic->bitmap, c.x, c.y, c.w, c.h);
    }
}

TEST_F(BarTest, DivisionsSnapTheFilledLength) {
    blit();
    auto b = make<LumBar>();
    b->createFilledBar(kBlack, kWhite);
    b->set_numDivisions(3);
    // Three divisions allow lengths of 0, 33, 67 and 100. The division is cut down and its pixel
    // length rounded to nearest: 50 is 1.5 divisions, so 1, or 33.3 pixels, drawn as 33; 99 is
    // 2.97 divisions, so 2, or 66.7 pixels, drawn as 67.
    const std::pair<double, int> table[] = {{0, 0}, {20, 0}, {50, 33}, {70, 67}, {99, 67}, {100, 100}};
    for (auto [value, length] : table) {
        b->set_value(value);
        expectFilledRect(*b->graphic->bitmap, 0, 0, length, 10);
    }
}

TEST_F(BarTest, BordersGradientsAndImageFills) {
    blit();
    auto b = make<LumBar>();
    b->createFilledBar(kBlack, int32_t(0xFFFF0000), true);
    b->set_value(100);
    const platform::BitmapData& px = *b->graphic->bitmap;
    EXPECT_EQ(px.getPixel32(0, 0), 0xFFFFFFFFu);   // the border
    EXPECT_EQ(px.getPixel32(50, 5), 0xFFFF0000u);  // the fill inside it

    // An image fill shows the image's own pixels in the filled part.
    auto image = make<platform::BitmapData>(100, 10, true, 0);
    // Each column gets its own blue value, twice its position, so a pixel tells which column of
    // the image it came from. The largest, 198, still fits in a byte.
    for (int x = 0; x < 100; ++x) image->fillRect(platform::Rect{x, 0, 1, 10}, 0xFF000000u | uint32_t(x * 2));
    auto i = make<LumBar>(0, 0, Dir::RIGHT_TO_LEFT);
    i->createImageBar(runtime::Dynamic(), runtime::Dynamic(image));
    // Filling 30% from the right covers columns 70 to 99. Column 80 must show 80 * 2 = 160, which
    // proves that the image is uncovered in place and not shifted; column 60 is still empty.
    i->set_value(30);
    const platform::BitmapData& ipx = *i->graphic->bitmap;
    EXPECT_EQ(ipx.getPixel32(80, 5), 0xFF000000u | 160u);
    EXPECT_EQ(ipx.getPixel32(60, 5), 0xFF000000u);  // the flat black empty image

    auto g = make<LumBar>();
    g->createGradientBar({kBlack, kBlack}, {kBlack, kWhite}, 1, 0);
    // Filled to the end, so both sampled columns lie in the gradient, which runs from black on the
    // left to white on the right.
    g->set_value(100);
    const platform::BitmapData& gpx = *g->graphic->bitmap;
    EXPECT_LT(gpx.getPixel32(2, 5) & 0xFF, gpx.getPixel32(97, 5) & 0xFF);
}

TEST_F(BarTest, TileModeClipsTheFilledFrame) {
    const DirCase cases[] = {
        {Dir::RIGHT_TO_LEFT, 25, 75, 0, 25, 10},
        {Dir::BOTTOM_TO_TOP, 25, 0, 75, 10, 25},
        // The centred stretch, as blit mode shows it.
        {Dir::HORIZONTAL_OUTSIDE_IN, 33, 16, 0, 67, 10},
        {Dir::VERTICAL_OUTSIDE_IN, 50, 0, 25, 10, 50},
    };
    for (const DirCase& c : cases) {
        // Names the two vertical directions of this table; another vertical one added to it would
        // have to be listed here too.
        const bool horizontal = c.dir != Dir::BOTTOM_TO_TOP && c.dir != Dir::VERTICAL_OUTSIDE_IN;
        auto b = make<LumBar>(0, 0, c.dir, horizontal ? 100 : 10, horizontal ? 10 : 100);
        b->set_value(c.value);
        const lumen::LumRect& r = *b->_filledLumRect;
        // Compared as whole vectors, so a failure prints all four numbers of the rectangle.
        EXPECT_EQ(std::vector<double>({r.x, r.y, r.width, r.height}), std::vector<double>({double(c.x), double(c.y), double(c.w), double(c.h)}));
        ASSERT_TRUE(b->_frontFrame);
    }
    auto b = make<LumBar>();
    b->set_pixels(nullptr);  // ignored in tile mode
    EXPECT_TRUE(b->graphic);
}

TEST_F(BarTest, FollowsAParentsPropertyAndPosition) {
    auto parent = make<lumen::LumObject>(40, 60);
    auto b = make<LumBar>(0, 0, std::nullopt, 100, 10, runtime::Dynamic(parent), "x");
    // The bar reads the parent's property during update(), not when the parent changes.
    b->update(0);
    EXPECT_EQ(b->value, 40);
    parent->set_x(250);  // outside the range: clamped every frame
    int filled = 0;
    b->setCallbacks(nullptr, [&] { ++filled; });
    b->update(0);
    b->update(0);
    EXPECT_EQ(b->value, 100);
    // Both updates clamp 250 to 100, and each one reports the bar as filled, though the second
    // does not change the value.
    EXPECT_EQ(filled, 2);
    b->setParent(runtime::Dynamic(parent), "y", true, 10, -5);
    // Attaching to a parent reads the property at once, with no update() in between.
    EXPECT_EQ(b->value, 60);
    parent->set_x(7);
    b->update(0);
    // The position is the parent's plus the offsets: 7 + 10 = 17 and 60 - 5 = 55.
    EXPECT_EQ(b->x, 17);
    EXPECT_EQ(b->y, 55);
    // The arguments are the place the bar takes when it lets go; the next update must not pull it
    // back to the parent.
    b->stopTrackingParent(0, 0);
    b->update(0);
    EXPECT_EQ(b->x, 0);
    // A property the parent does not have counts as 0 and raises no error.
    b->setParent(runtime::Dynamic(parent), "noSuchField");
    EXPECT_EQ(b->value, 0);
}

TEST_F(BarTest, ScriptsReachTheBarByName) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.ui.LumBar");
    ASSERT_NE(c, nullptr);
    runtime::Dynamic d = runtime::Type::createInstance(c, {});
    // Reflection has to go through the bar's setters and getters: "percent" is worked out from the
    // value, so 42 on the default range of 0 to 100 reads back as 42.
    runtime::Reflect::setProperty(d, "value", 42.0);
    EXPECT_EQ(runtime::Reflect::getProperty(d, "percent").toFloat(), 42);
    EXPECT_NE(runtime::Type::resolveEnum("lumen.ui.LumBarFillDirection"), nullptr);
}

}  // namespace
