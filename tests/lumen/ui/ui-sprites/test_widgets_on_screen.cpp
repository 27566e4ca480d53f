// The toolkit's widgets drawn by a running game into a real window and read back: nine-slice
// panels with stretched and tiled middles, UI bars before and after a resize, anchored
// sprites against their targets, lines and regions. Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lumen/GameWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIBar.hpp"
#include "lumen/addons/ui/LumUILine.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUITileTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/ui/ui-sprites/NineSliceArt.hpp"
#include "platform/TestWindow.hpp"

using lumen::Anchor;
using lumen::LumG;
using lumen::LumRect;
using lumen::LumSprite;
using lumen::LumUI9SliceSprite;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using namespace bmtest;

namespace {

// Adds widgets to the state of a running game, captures the window and compares the captured
// pixels with expected colours. Game and window have the same size, so widget coordinates are used
// directly as screen coordinates. The fixture's helpers check a whole box, a box with samples
// around it, or a picture pixel for pixel. A capture is a snapshot, so each test takes a new one
// after changing a widget.
constexpr uint32_t kBack = 0xFF102030;

// A 320 x 240 game filling the 320 x 240 window: game pixels are window pixels.
class WidgetsOnScreen : public lumen::test::WidgetGameWindow {
protected:
    // The background is the same colour that the checks expect outside the widgets.
    WidgetsOnScreen() : WidgetGameWindow(kBack) {}
    template <class T>
    T* add(const Ref<T>& object) {
        // The state keeps the object alive, which lets callers pass a temporary Ref and go on
        // using the returned pointer.
        game->_state->addBasic(object.get());
        return object.get();
    }
    // Every pixel of the box has the colour, and the ring just outside it has `around`.
    static ::testing::AssertionResult boxIs(const BitmapData& s, int x0, int y0, int w, int h, uint32_t color,
                                            uint32_t around = kBack) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (auto r = nearColor(s.getPixel32(x, y), color, 2); !r) return r << " inside at " << x << ", " << y;
        // Only four points are sampled, one beyond each side, near the top-left and bottom-right
        // corners. For a 100 x 3 box at (10, 200) they are (9, 200), (110, 202), (10, 199) and
        // (109, 203).
        const int ring[][2] = {{x0 - 1, y0}, {x0 + w, y0 + h - 1}, {x0, y0 - 1}, {x0 + w - 1, y0 + h}};
        for (const auto& p : ring)
            if (auto r = nearColor(s.getPixel32(p[0], p[1]), around, 2); !r)
                return r << " around at " << p[0] << ", " << p[1];
        return ::testing::AssertionSuccess();
    }
    // Leaves the surroundings unchecked, for boxes that touch something else.
    static ::testing::AssertionResult filled(const BitmapData& s, int x0, int y0, int w, int h, uint32_t color) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (auto r = nearColor(s.getPixel32(x, y), color, 2); !r) return r << " at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }
    // The screen shows the sprite's picture pixel for pixel at (x0, y0).
    static ::testing::AssertionResult showsPicture(const BitmapData& s, const BitmapData& picture, int x0, int y0) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (auto r = nearColor(s.getPixel32(x0 + x, y0 + y), picture.getPixel32(x, y), 2); !r)
                    return r << " at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(WidgetsOnScreen, NineSlicePanelsStretchedAndTiled) {
    Ref<BitmapData> art = ui_sprites_test::nineSliceSource();
    auto rect = make<LumRect>(0, 0, 60, 40);
    // Cut lines at 4 and 8 on both axes: corners of 4 pixels and a middle 4 pixels wide, which is
    // why the tiled panel repeats every 4.
    const std::vector<int32_t> slices{4, 4, 8, 8};
    auto* stretched = add(make<LumUI9SliceSprite>(10, 10, Dynamic::instance(art.get()), rect.get(), slices,
                                                   LumUI9SliceSprite::TILE_NONE, false, "art"));
    auto* tiled = add(make<LumUI9SliceSprite>(150, 10, Dynamic::instance(art.get()), rect.get(), slices,
                                               LumUI9SliceSprite::TILE_BOTH, false, "art"));
    Ref<BitmapData> s = shot();
    EXPECT_TRUE(showsPicture(*s, *stretched->get_pixels(), 10, 10));
    EXPECT_TRUE(showsPicture(*s, *tiled->get_pixels(), 150, 10));
    // Corners keep their size; the tiled middle repeats every 4 pixels, the stretched one does not.
    EXPECT_TRUE(nearColor(s->getPixel32(10 + 59, 10 + 39), ui_sprites_test::sourcePixel(11, 11)));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(nearColor(s->getPixel32(154 + k, 20), s->getPixel32(158 + k, 20))) << k;
    // Screen (154, 20) is panel pixel (4, 10), 6 rows into the middle. 6 mod 4 is 2, so it shows
    // source row 4 + 2 = 6.
    EXPECT_TRUE(nearColor(s->getPixel32(154, 20), ui_sprites_test::sourcePixel(4, 6)));
    EXPECT_TRUE(nearColor(s->getPixel32(14, 14), ui_sprites_test::sourcePixel(4, 4)));
    // The stretched middle spreads 4 source columns over 60 - 8 = 52 pixels, 13 each, so 20 pixels
    // further on lies another column. A tiled middle would show the same colour there, since 20 is
    // five whole tiles.
    EXPECT_FALSE(nearColor(s->getPixel32(14, 14), s->getPixel32(34, 14)));
    EXPECT_TRUE(nearColor(s->getPixel32(9, 30), kBack));

    // Resized, the panel shows the new picture.
    stretched->resize(90, 30);
    s = shot();
    EXPECT_TRUE(showsPicture(*s, *stretched->get_pixels(), 10, 10));
    // The bottom-right corner moved with the new size, from (59, 39) to (89, 29), and still shows
    // the last source pixel.
    EXPECT_TRUE(nearColor(s->getPixel32(10 + 89, 10 + 29), ui_sprites_test::sourcePixel(11, 11)));
    EXPECT_TRUE(nearColor(s->getPixel32(10 + 90, 20), kBack));
}

TEST_F(WidgetsOnScreen, UIBarsFillAndResize) {
    auto* bar = add(make<lumen::LumUIBar>(10, 100));
    lumen::BarStyleRecord style;
    style.filledColor = int32_t(0xFF00FF00);
    style.emptyColor = int32_t(0xFF000000);
    style.filledImgSrc = Dynamic("");
    style.emptyImgSrc = Dynamic("");
    bar->set_style(style);
    bar->set_value(25);
    Ref<BitmapData> s = shot();
    // 25 of 100 on the default 100 x 10 bar fills x 10 to 34; the empty part runs from 35 to 109.
    EXPECT_TRUE(filled(*s, 10, 100, 25, 10, 0xFF00FF00));
    EXPECT_TRUE(filled(*s, 35, 100, 75, 10, 0xFF000000));
    EXPECT_TRUE(nearColor(s->getPixel32(9, 105), kBack));
    EXPECT_TRUE(nearColor(s->getPixel32(20, 110), kBack));
    EXPECT_TRUE(nearColor(s->getPixel32(110, 105), kBack));

    bar->resize(200, 6);
    bar->set_value(50);
    s = shot();
    // Half of the new 200 pixels is 100, so the empty part starts at x 110.
    EXPECT_TRUE(filled(*s, 10, 100, 100, 6, 0xFF00FF00));
    EXPECT_TRUE(filled(*s, 110, 100, 100, 6, 0xFF000000));
    EXPECT_TRUE(nearColor(s->getPixel32(210, 103), kBack));
    EXPECT_TRUE(nearColor(s->getPixel32(50, 106), kBack));

    style.borderColor = int32_t(0xFFFF0000);
    // The new style keeps the size and the value: the border is red at the corner, and x 50 is
    // still within the filled half.
    bar->set_style(style);
    s = shot();
    EXPECT_TRUE(nearColor(s->getPixel32(10, 100), 0xFFFF0000));
    EXPECT_TRUE(nearColor(s->getPixel32(50, 103), 0xFF00FF00));
}

TEST_F(WidgetsOnScreen, AnchorsPlaceSpritesAgainstTheirTargets) {
    auto target = make<LumSprite>(100, 100);
    target->makeGraphic(80, 40, int32_t(0xFF0000FF));
    add(target);
    // A row holds the offsets, the sides of the target, the parts of the sprite laid against them,
    // then the expected position and colour. The target spans (100, 100) to (180, 140). In the
    // first row its centre (140, 120) less half of 20 x 10 gives (130, 115); in the second, 180 +
    // 5 puts the left edge at 185.
    const std::vector<std::tuple<double, double, const char*, const char*, const char*, const char*, int, int, uint32_t>>
        cases = {
            {0, 0, "center", "center", "center", "center", 130, 115, 0xFFFF0000},
            {5, 0, "right", "top", "left", "top", 185, 100, 0xFF00FF00},
            {0, 0, "left", "top", "right", "bottom", 80, 90, 0xFFFFFF00},
            {0, 0, "left", "bottom", "left", "top", 100, 140, 0xFFFF00FF},
        };
    std::vector<Ref<LumSprite>> things;
    for (const auto& [xo, yo, xs, ys, xf, yf, x, y, color] : cases) {
        auto thing = make<LumSprite>();
        thing->makeGraphic(20, 10, int32_t(color));
        Ref<Anchor> a = make<Anchor>(xo, yo, xs, ys, xf, yf);
        a->anchorThing(thing.get(), target.get());
        EXPECT_EQ(thing->x, x);
        EXPECT_EQ(thing->y, y);
        // Added after the target, so the centred sprite is drawn on top of it.
        add(thing);
        // Kept so that the second sprite can be anchored again below.
        things.push_back(thing);
    }
    Ref<BitmapData> s = shot();
    EXPECT_TRUE(boxIs(*s, 130, 115, 20, 10, 0xFFFF0000, 0xFF0000FF));  // centred inside the target
    EXPECT_TRUE(boxIs(*s, 185, 100, 20, 10, 0xFF00FF00));               // 5 px past its right edge
    // x 182 lies in the 5 pixel gap, and 179 is the target's last column.
    EXPECT_TRUE(nearColor(s->getPixel32(182, 105), kBack));
    EXPECT_TRUE(nearColor(s->getPixel32(179, 105), 0xFF0000FF));
    // The samples at (100, 99) and (99, 100) just miss the target, which begins at (100, 100).
    EXPECT_TRUE(boxIs(*s, 80, 90, 20, 10, 0xFFFFFF00));  // outside the top-left corner
    // Checked without its surroundings, because the target touches it from above.
    EXPECT_TRUE(filled(*s, 100, 140, 20, 10, 0xFFFF00FF));  // just below, left edges aligned
    EXPECT_TRUE(nearColor(s->getPixel32(100, 139), 0xFF0000FF));
    EXPECT_TRUE(nearColor(s->getPixel32(100, 150), kBack));

    // Mirrored on x, the second anchor puts the sprite 5 px left of the target.
    Ref<Anchor> mirrored = make<Anchor>(5, 0, "right", "top", "left", "top")->getFlipped(true, false);
    // Flipping turns both the side and the offset: the right edge goes to 100 - 5 = 95, so the
    // sprite starts at 75.
    mirrored->anchorThing(things[1].get(), target.get());
    s = shot();
    // The yellow sprite lies directly above, from x 80, but the upper sample at (75, 99) falls to
    // its left.
    EXPECT_TRUE(boxIs(*s, 75, 100, 20, 10, 0xFF00FF00));
}

TEST_F(WidgetsOnScreen, LinesRegionsAndTileTests) {
    add(make<lumen::LumUILine>(10, 200, lumen::LineAxis::HORIZONTAL, 100, 3, int32_t(0xFFFF0000)));
    // Length runs along the axis, so a vertical line of 60 and thickness 4 covers 4 x 60 pixels.
    auto* v = add(make<lumen::LumUILine>(150, 150, lumen::LineAxis::VERTICAL, 60, 4, int32_t(0xFF00FF00)));
    add(make<lumen::LumUIRegion>(200, 150, 50, 50));
    add(make<lumen::LumUITileTest>(260, 150, 10, 10, 4, 3, int32_t(0xFF000000), int32_t(0xFFFFFFFF)));
    Ref<BitmapData> s = shot();
    EXPECT_TRUE(boxIs(*s, 10, 200, 100, 3, 0xFFFF0000));
    EXPECT_TRUE(boxIs(*s, 150, 150, 4, 60, 0xFF00FF00));
    // The region shows nothing.
    for (int y = 150; y < 200; y += 7)
        for (int x = 200; x < 250; x += 7) ASSERT_TRUE(nearColor(s->getPixel32(x, y), kBack)) << x << ", " << y;
    // Checkerboard cells of 10 pixels, white first.
    for (int cy = 0; cy < 3; ++cy)
        for (int cx = 0; cx < 4; ++cx) {
            // Cells with an even cx + cy show the second colour, as in the bitmap itself.
            const uint32_t expected = (cx + cy) % 2 == 0 ? 0xFFFFFFFF : 0xFF000000;
            EXPECT_TRUE(nearColor(s->getPixel32(260 + cx * 10 + 5, 150 + cy * 10 + 5), expected)) << cx << ", " << cy;
            // The first pixel of a cell is checked as well as its middle, so cells that are
            // shifted or blurred at their edges would fail.
            EXPECT_TRUE(nearColor(s->getPixel32(260 + cx * 10, 150 + cy * 10), expected)) << cx << ", " << cy;
        }
    // Four cells of 10 from x 260 end at 299.
    EXPECT_TRUE(nearColor(s->getPixel32(300, 155), kBack));

    // Resized, the vertical line gets its new length and thickness.
    v->resize(2, 30);
    s = shot();
    // For a vertical line the first resize argument is the thickness and the second the length.
    // The samples right of and below the box lie where the old 4 x 60 line was, so they show that
    // it is gone.
    EXPECT_TRUE(boxIs(*s, 150, 150, 2, 30, 0xFF00FF00));
}

}  // namespace
