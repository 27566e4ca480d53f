// Cameras drawn into a real window and read back: placement under scroll and zoom, several
// cameras, effects over time, filters, colour, rotation, and the number of draw calls.
// Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CameraFixture.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/graphics/display/ShaderFilter.hpp"
#include "lumen/graphics/display/ShaderInput.hpp"
#include "lumen/graphics/tile/LumDrawBaseItem.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

using bmtest::nearColor;
using lumen::DisplayFilterList;
using lumen::LumCamera;
using lumen::LumCameraFollowStyle;
using lumen::LumDrawBaseItem;
using lumen::LumG;
using lumen::LumGraphicsShader;
using lumen::LumMatrix;
using lumen::test::Art;
using lumen::test::solidArt;
using platform::BitmapData;
using platform::BlendMode;
using platform::ColorTransform;
using runtime::Ref;

namespace {

// Colours here are 0xAARRGGBB. Black is also what the window shows where no camera has drawn, so
// several tests use it to mean "outside the camera".
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
// The three channels differ, so blend results can be told apart: adding kRed gives 0xFFFF2030,
// with red clamped at 255 and green and blue unchanged.
constexpr uint32_t kBack = 0xFF102030;

// Window pixels, half open: x = 10 with w = 4 covers columns 10 to 13.
struct Box {
    int x, y, w, h;
};

// A shader of the game's kind: the sprite shader's fragment header, then its own main.
class FilterShader : public LumGraphicsShader {
public:
    // The header goes first because the mains below use names it has to declare, such as bitmap,
    // openfl_TextureCoordv and lumen_texture2D.
    explicit FilterShader(const std::string& main)
        : LumGraphicsShader(std::string(defaultGlFragmentHeader()) + main, std::nullopt) {}
};

// Shared ground for the pixel tests. A test adds cameras to the global list, queues drawing inside
// frame(), and checks the picture that frame() reads back along with the two draw counters.
class CameraPixels : public bmtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be
        // checked here before any more setup is done.
        if (IsSkipped()) return;
        lumen::test::CameraTest::resetGlobals(kWidth, kHeight);
        red = solidArt(4, 4, kRed);
    }
    // GoogleTest runs TearDown after a skipped SetUp too, so this must work when red was never
    // made. The globals are reset while the window fixture is still up.
    void TearDown() override {
        LumG::staticInit();
        WindowTest::TearDown();
    }

    // The camera goes into the global list, which keeps it in use even when the caller drops the
    // returned reference, as the sprite tests do. The background is passed unsigned and cast,
    // because an opaque colour does not fit in a positive int32_t.
    Ref<LumCamera> addCamera(int x, int y, int w, int h, double zoom = 0, uint32_t bg = kBack) {
        auto c = runtime::make<LumCamera>(x, y, w, h, zoom);
        c->bgColor = int32_t(bg);
        LumG::cameras->add(c.get());
        return c;
    }

    // A quad of the art at a world position, drawn the way a sprite draws it.
    static void drawAt(LumCamera& c, const Art& art, double wx, double wy, ColorTransform* t = nullptr,
                       std::optional<BlendMode> blend = std::nullopt, LumGraphicsShader* shader = nullptr) {
        // World to surface is a plain subtraction of the scroll: world (10, 20) under scroll (5,
        // -10) is queued at (5, 30). Zoom and the camera's window position are not applied here,
        // so a test sees what the camera itself does with them.
        LumMatrix m(1, 0, 0, 1, wx - c.scroll->x, wy - c.scroll->y);
        c.drawPixels(art.frame, nullptr, m, t, blend, false, shader);
    }

    // One drawn frame: the passes of the frame loop, then the cameras' display trees.
    Ref<BitmapData> frame(const std::function<void()>& draw = [] {}) {
        // The counter is static and would otherwise run on from the frame before. After frame()
        // returns it holds the count for that frame alone.
        LumDrawBaseItem::drawCalls = 0;
        // Drawing has to be queued between lock() and render(): render() turns what was queued
        // into the display trees that are read below.
        LumG::cameras->lock();
        draw();
        LumG::cameras->render();
        LumG::cameras->unlock();
        // The roots follow the order of the camera list, so a camera added later is drawn over an
        // earlier one.
        std::vector<Ref<runtime::Object>> roots;
        for (const Ref<LumCamera>& c : *LumG::cameras->list) roots.emplace_back(c->flashSprite.get());
        return drawAndRead(
            [&](platform::Renderer& r) {
                // The renderer's counter keeps running, so the difference around the render call
                // is taken. It includes camera backgrounds, which LumDrawBaseItem::drawCalls
                // leaves out.
                const uint64_t before = r.drawCalls();
                lumen::DisplayRenderer::render(r, roots);
                glDraws = r.drawCalls() - before;
            },
            platform::Rect{0, 0, kWidth, kHeight});
    }

    // Every pixel of the box has the colour, and the pixels just around it do not.
    static ::testing::AssertionResult boxIs(const BitmapData& shot, Box b, uint32_t color, uint32_t around) {
        // The whole inside is checked first, and the first wrong pixel is reported with its
        // position.
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x)
                if (auto r = nearColor(shot.getPixel32(x, y), color); !r)
                    return r << " inside at (" << x << ", " << y << ")";
        // Six probes, one pixel outside the edges near three of the corners. For {10, 20, 4, 4}
        // they are (9, 20), (14, 20), (10, 19), (10, 24), (14, 23) and (13, 24). A box one pixel
        // too wide or too tall is caught here, since the inside check alone would pass it. The box
        // needs a free pixel around it within the window.
        const int ring[][2] = {{b.x - 1, b.y}, {b.x + b.w, b.y}, {b.x, b.y - 1}, {b.x, b.y + b.h},
                               {b.x + b.w, b.y + b.h - 1}, {b.x + b.w - 1, b.y + b.h}};
        for (const auto& p : ring)
            if (auto r = nearColor(shot.getPixel32(p[0], p[1]), around); !r)
                return r << " around at (" << p[0] << ", " << p[1] << ")";
        return ::testing::AssertionSuccess();
    }

    // A solid 4 x 4 red graphic, made anew for each test in SetUp.
    Art red;
    // Renderer draw calls of the latest frame(), backgrounds included.
    uint64_t glDraws = 0;
};

}  // namespace

namespace {

// The camera's rectangle, zoom and scroll, the quad's world position, and the window box where the
// 4 x 4 quad must appear.
struct PlaceCase {
    const char* what;
    int cx, cy, cw, ch;
    double zoom;
    double scrollX, scrollY;
    double worldX, worldY;
    Box expected;
};

class QuadPlacement : public CameraPixels, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(QuadPlacement, AQuadLandsWhereScrollAndZoomPutIt) {
    const PlaceCase& k = GetParam();
    Ref<LumCamera> c = addCamera(k.cx, k.cy, k.cw, k.ch);
    // Zoom is set after construction, so the setter has to refresh whatever the camera worked out
    // from its first zoom.
    c->set_zoom(k.zoom);
    // Trace of zoom_two_scrolled: (120, 90) less the scroll (20, 10) is (100, 80) on the surface;
    // less the view start (80, 60) it is (20, 20); doubled it is (40, 40), and the quad becomes 8
    // x 8.
    c->scroll->set(k.scrollX, k.scrollY);
    Ref<BitmapData> shot = frame([&] { drawAt(*c, red, k.worldX, k.worldY); });
    EXPECT_TRUE(boxIs(*shot, k.expected, kRed, kBack));
}

INSTANTIATE_TEST_SUITE_P(
    Camera, QuadPlacement,
    ::testing::Values(PlaceCase{"plain", 0, 0, 320, 240, 1, 0, 0, 10, 20, {10, 20, 4, 4}},
                      PlaceCase{"scrolled", 0, 0, 320, 240, 1, 5, -10, 10, 20, {5, 30, 4, 4}},
                      // At zoom 2 the view starts (80, 60) into the surface, doubled.
                      PlaceCase{"zoom_two", 0, 0, 320, 240, 2, 0, 0, 100, 80, {40, 40, 8, 8}},
                      PlaceCase{"zoom_two_scrolled", 0, 0, 320, 240, 2, 20, 10, 120, 90, {40, 40, 8, 8}},
                      PlaceCase{"zoom_half", 0, 0, 320, 240, 0.5, 0, 0, 0, 0, {80, 60, 2, 2}},
                      PlaceCase{"viewport_moved", 50, 30, 100, 80, 1, 0, 0, 5, 5, {55, 35, 4, 4}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraPixels, ACameraClipsToItsViewportAndAnOverlayShowsThrough) {
    // The main camera: the left half, zoom 1, no scroll.
    Ref<LumCamera> left = addCamera(0, 0, 160, 240, 1, 0xFF000040);
    // An overlay on the right half at zoom 2 with a clear background, following a target
    // with a top-down dead zone of 60 x 60 at (50, 90).
    Ref<LumCamera> right = addCamera(160, 0, 160, 240, 0, 0x00000000);
    right->set_zoom(2);
    auto target = runtime::make<lumen::LumObject>(300, 200, 8, 8);
    // The dead zone is centred in the 160 x 240 camera: (160 - 60) / 2 = 50 and (240 - 60) / 2 =
    // 90. With a lerp of 1 the single update below brings the scroll all the way.
    right->follow(target.get(), LumCameraFollowStyle::TOPDOWN, 1);
    ASSERT_DOUBLE_EQ(right->deadzone->x, 50);
    ASSERT_DOUBLE_EQ(right->deadzone->y, 90);
    LumG::cameras->update(1.0 / 60);
    // The target's box pushed into the dead zone: (300 + 8 - 110, 208 - 150).
    EXPECT_EQ(right->scroll->x, 198);
    EXPECT_EQ(right->scroll->y, 58);

    // At world x 150 this quad spans 150 to 169 and so crosses the left camera's edge at 160. On
    // the right camera it falls outside the zoomed view, leaving the overlay empty there.
    auto wide = solidArt(20, 20, kRed);
    Ref<BitmapData> shot = frame([&] {
        for (const Ref<LumCamera>& c : *LumG::cameras->list) {
            drawAt(*c, red, target->x, target->y);
            drawAt(*c, wide, 150, 20);
        }
    });
    // On the left camera the wide quad is cut at the viewport's edge.
    EXPECT_TRUE(nearColor(shot->getPixel32(159, 25), kRed));
    // Without the clip this pixel would be red. The overlay covers it too, but its background has
    // alpha 0, so the bare window shows.
    EXPECT_TRUE(nearColor(shot->getPixel32(165, 25), kBlack));
    EXPECT_TRUE(nearColor(shot->getPixel32(100, 100), 0xFF000040));
    // On the right camera the target sits at (102, 142) of the surface: (160 + 2 * 62, 2 * 82).
    EXPECT_TRUE(boxIs(*shot, Box{284, 164, 8, 8}, kRed, kBlack));  // the 4 x 4 quad doubled
}

TEST_F(CameraPixels, FlashAndFadeCoverTheCameraOverTime) {
    Ref<LumCamera> c = addCamera(0, 0, 320, 240, 1, kBlack);
    int flashed = 0;
    c->flash(0xFFFFFFFF, 1, [&] { ++flashed; });
    // White over black makes the grey equal to the flash's remaining alpha: after 0.25 of 1
    // second, 0.75 * 255 is about 191, then 128, 64 and 0. Quarter steps add up exactly in binary,
    // so the last one ends the flash.
    const struct {
        double step;
        int grey;
    } flashSteps[] = {{0.25, 191}, {0.25, 128}, {0.25, 64}, {0.25, 0}};
    for (const auto& s : flashSteps) {
        c->update(s.step);
        Ref<BitmapData> shot = frame([&] { drawAt(*c, red, 10, 10); });
        const uint32_t g = uint32_t(s.grey);
        // Over the red quad the red channel is already full, so only green and blue follow the
        // flash. That is the pattern checked next.
        EXPECT_TRUE(nearColor(shot->getPixel32(200, 200), 0xFF000000 | g << 16 | g << 8 | g)) << s.grey;
        // The flash is drawn over what the camera shows.
        EXPECT_TRUE(nearColor(shot->getPixel32(11, 11), 0xFF000000 | 0xFF << 16 | g << 8 | g)) << s.grey;
    }
    // The callback has run once after the whole flash.
    EXPECT_EQ(flashed, 1);

    c->fade(int32_t(0x80FF0000), 0.5);
    // Half of the fade time gives half of its alpha: 0x80 becomes 0x40, and red at that alpha over
    // black reads 0x40.
    c->update(0.25);
    EXPECT_TRUE(nearColor(frame()->getPixel32(200, 200), 0xFF400000));
    c->update(0.25);
    // A full second past the end, to show that the finished fade holds and neither grows further
    // nor disappears until stopFX().
    c->update(1);
    // The fade-out stays at its colour's own alpha, 128.
    EXPECT_TRUE(nearColor(frame()->getPixel32(200, 200), 0xFF800000));
    c->stopFX();
    EXPECT_TRUE(nearColor(frame()->getPixel32(200, 200), kBlack));
}

TEST_F(CameraPixels, ShakeMovesThePictureAndComesBackToRest) {
    // A fixed seed makes the shake offsets the same on each run.
    LumG::random->set_initialSeed(77);
    Ref<LumCamera> c = addCamera(0, 0, 320, 240, 1, kBlack);
    // Scans row by row, so the first hit is the quad's top-left pixel. The tolerance of 40 accepts
    // slightly blended edges, and (-1, -1) means that no red was found.
    auto find = [](const BitmapData& shot) {
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (nearColor(shot.getPixel32(x, y), kRed, 40)) return std::pair<int, int>(x, y);
        return std::pair<int, int>(-1, -1);
    };
    c->update(0);
    const auto rest = find(*frame([&] { drawAt(*c, red, 150, 110); }));
    ASSERT_EQ(rest, (std::pair<int, int>(150, 110)));

    // Strength 0.05 of the camera's size for 0.1 seconds. The four steps of 0.02 below end at
    // 0.08, so the shake is still running at each of the pictures.
    c->shake(0.05, 0.1);
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        c->update(0.02);
        const auto at = find(*frame([&] { drawAt(*c, red, 150, 110); }));
        ASSERT_GE(at.first, 0);
        EXPECT_LE(std::abs(at.first - 150), 17);  // 0.05 of 320, and a pixel of rounding
        // 0.05 of 240 is 12, plus the pixel of rounding.
        EXPECT_LE(std::abs(at.second - 110), 13);
        // Gathered over the four pictures, since a single random offset may round to nothing.
        moved |= at != rest;
    }
    EXPECT_TRUE(moved);
    // The fifth step brings the total to about 0.1 and the sixth clearly past it, so
    // floating-point rounding cannot leave the shake running.
    c->update(0.02);
    c->update(0.02);
    EXPECT_EQ(find(*frame([&] { drawAt(*c, red, 150, 110); })), rest);
}

TEST_F(CameraPixels, AShaderFilterRunsOverTheCamerasPicture) {
    // The filter sees the camera's picture, its texture coordinates spanning the viewport.
    auto swap = runtime::make<FilterShader>(R"(
        void main(void) {
            vec4 c = lumen_texture2D(bitmap, openfl_TextureCoordv);
            gl_FragColor = openfl_TextureCoordv.x < 0.5 ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(c.b, c.g, c.r, c.a);
        }
    )");
    Ref<LumCamera> c = addCamera(160, 0, 160, 240, 1, 0xFF00FF00);
    c->setFilters(std::make_shared<DisplayFilterList>(DisplayFilterList{runtime::make<lumen::ShaderFilter>(swap)}));
    c->update(0);
    // Camera x 100 is 0.625 of the 160 wide viewport, in the half that swaps channels; x 20 is
    // 0.125, in the half that is blacked out. If the coordinates spanned the whole window instead,
    // the split would fall elsewhere.
    auto draw = [&] {
        drawAt(*c, red, 100, 100);
        drawAt(*c, red, 20, 100);
    };
    Ref<BitmapData> shot = frame(draw);
    // The background stays green because swapping red and blue leaves the green channel alone.
    EXPECT_TRUE(boxIs(*shot, Box{260, 100, 4, 4}, 0xFF0000FF, 0xFF00FF00));  // red became blue
    EXPECT_TRUE(nearColor(shot->getPixel32(181, 101), kBlack));              // the left half blacked out
    EXPECT_TRUE(nearColor(shot->getPixel32(170, 10), kBlack));
    EXPECT_TRUE(nearColor(shot->getPixel32(100, 100), kBlack));              // beside the camera: the window

    // The filter list stays set; only the flag changes. The pixel at (170, 10), black a moment
    // ago, must show the background again.
    c->filtersEnabled = false;
    c->update(0);
    shot = frame(draw);
    EXPECT_TRUE(boxIs(*shot, Box{260, 100, 4, 4}, kRed, 0xFF00FF00));
    EXPECT_TRUE(nearColor(shot->getPixel32(170, 10), 0xFF00FF00));
}

TEST_F(CameraPixels, FiltersRunInOrderAndABrokenOneIsLeftOut) {
    // Subtracting from alpha rather than from 1 keeps the result valid for colours already
    // multiplied by alpha.
    auto invert = runtime::make<FilterShader>(R"(
        void main(void) {
            vec4 c = lumen_texture2D(bitmap, openfl_TextureCoordv);
            gl_FragColor = vec4(vec3(c.a) - c.rgb, c.a);
        })");
    // The order shows in the result: run before the inversion, this filter would turn cyan to
    // black, and the inversion would then make it white.
    auto keepRed = runtime::make<FilterShader>(R"(
        void main(void) {
            vec4 c = lumen_texture2D(bitmap, openfl_TextureCoordv);
            gl_FragColor = vec4(c.r, 0.0, 0.0, c.a);
        })");
    auto broken = runtime::make<FilterShader>("void main(void) { this is not glsl }");
    std::vector<std::string> traced;
    // The hook set next captures the local vector by reference, so the saved one has to be back in
    // place before this test returns.
    const runtime::Dynamic savedHook = runtime::traceHook();
    runtime::setTraceHook(runtime::Dynamic::function([&](std::span<const runtime::Dynamic> a) {
        // Only the first traced argument is kept, or an empty string when there is none.
        traced.push_back(a.empty() ? std::string() : a[0].toString());
        return runtime::Dynamic();
    }));
    Ref<LumCamera> c = addCamera(0, 0, 320, 240, 1, 0xFF00FFFF);
    c->setFilters(std::make_shared<DisplayFilterList>(DisplayFilterList{
        runtime::make<lumen::ShaderFilter>(invert), runtime::make<lumen::ShaderFilter>(broken),
        runtime::make<lumen::ShaderFilter>(keepRed)}));
    c->update(0);
    // Cyan inverted is red, which the last filter keeps; the broken one passes the picture on.
    EXPECT_TRUE(nearColor(frame()->getPixel32(50, 50), kRed));
    // The second frame runs the broken filter again. A report for each frame would leave two
    // entries in the list.
    EXPECT_TRUE(nearColor(frame()->getPixel32(50, 50), kRed));
    runtime::setTraceHook(savedHook);
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(traced.size(), 1u);  // reported once
    EXPECT_NE(traced[0].find("compile"), std::string::npos) << traced[0];
}

TEST_F(CameraPixels, OneBatchPerCameraForAThousandQuadsOfOneKey) {
    Ref<LumCamera> a = addCamera(0, 0, 160, 240);
    Ref<LumCamera> b = addCamera(160, 0, 160, 240);
    Ref<BitmapData> shot = frame([&] {
        // The remainders keep the quads within x 0 to 152 and y 0 to 232, inside the 160 x 240
        // viewport. Quad 0 lands at (0, 0) on both cameras, which the pixel checks rely on.
        for (const Ref<LumCamera>& c : *LumG::cameras->list)
            for (int i = 0; i < 1000; ++i) drawAt(*c, red, (i * 7) % 150, (i * 13) % 230);
    });
    EXPECT_EQ(LumDrawBaseItem::drawCalls, 2);
    // The total is 2 cameras * 2 draws, so 2,000 quads add no draws of their own.
    EXPECT_EQ(glDraws, 4u);  // each camera: its background, then its one item
    EXPECT_TRUE(nearColor(shot->getPixel32(1, 1), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(161, 1), kRed));
}

// What changes at the halfway quad, and how many items the camera should then hold.
struct SplitCase {
    const char* what;
    int items;
};

class BatchSplits : public CameraPixels, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(BatchSplits, AChangeOfTextureBlendOrShaderStartsANewItem) {
    const std::string what = GetParam().what;
    Ref<LumCamera> c = addCamera(0, 0, 320, 240);
    Art green = solidArt(4, 4, 0xFF00FF00);
    // A second instance of the stock shader class: it draws the same red, so the split must come
    // from the shader object differing and not from the picture.
    auto own = runtime::make<LumGraphicsShader>();
    Ref<BitmapData> shot = frame([&] {
        // Fifty quads to a row at 6 pixel steps, so the 4 x 4 quads never overlap. Quad 500 starts
        // row 10 at y = 60, which puts the probe at (1, 61) inside the first quad of the second
        // half.
        for (int i = 0; i < 1000; ++i) {
            const bool second = i >= 500;
            const double x = (i % 50) * 6, y = (i / 50) * 6;
            if (what == "texture" && second) drawAt(*c, green, x, y);
            else if (what == "blend" && second) drawAt(*c, red, x, y, nullptr, BlendMode::ADD);
            else if (what == "shader" && second) drawAt(*c, red, x, y, nullptr, std::nullopt, own.get());
            else drawAt(*c, red, x, y);
        }
    });
    EXPECT_EQ(LumDrawBaseItem::drawCalls, GetParam().items);
    // The extra draw is the camera's background.
    EXPECT_EQ(glDraws, uint64_t(GetParam().items) + 1);
    EXPECT_TRUE(nearColor(shot->getPixel32(1, 1), kRed));
    const uint32_t lower = what == "texture" ? 0xFF00FF00 : what == "blend" ? 0xFFFF2030 : kRed;
    EXPECT_TRUE(nearColor(shot->getPixel32(1, 61), lower));  // additive over the background
}

// "same" is the control: with nothing changed halfway, all the quads share one item.
INSTANTIATE_TEST_SUITE_P(Camera, BatchSplits,
                         ::testing::Values(SplitCase{"same", 1}, SplitCase{"texture", 2}, SplitCase{"blend", 2},
                                           SplitCase{"shader", 2}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraPixels, ColourTransformsReachTheShader) {
    Ref<LumCamera> c = addCamera(0, 0, 320, 240, 1, kBlack);
    Art tex = solidArt(4, 4, 0xFF804020);
    // Four multipliers, then four offsets, both in the order red, green, blue, alpha. On 0x804020
    // this gives red 0x80 * 0.5 = 0x40 and green 0x40 + 64 = 0x80.
    auto tint = runtime::make<ColorTransform>(0.5, 1, 1, 1, 0, 64, 0, 0);
    auto half = runtime::make<ColorTransform>(1, 1, 1, 0.5);
    // The colour offsets of 200 would be easy to see if they were added without regard to the
    // final alpha of 0.
    auto clear = runtime::make<ColorTransform>(1, 1, 1, 1, 200, 200, 200, -255);
    Art hole = solidArt(4, 4, 0x00000000);
    // The offsets alone would make an opaque red, so this shows that a texel of alpha 0 is left
    // out before offsets count.
    auto lit = runtime::make<ColorTransform>(1, 1, 1, 1, 255, 0, 0, 255);
    Ref<BitmapData> shot = frame([&] {
        drawAt(*c, tex, 10, 10, tint.get());
        drawAt(*c, tex, 20, 10, half.get());
        drawAt(*c, tex, 30, 10, clear.get());
        drawAt(*c, hole, 40, 10, lit.get());
    });
    EXPECT_TRUE(nearColor(shot->getPixel32(11, 11), 0xFF408020));  // red halved, green raised by 64
    EXPECT_TRUE(nearColor(shot->getPixel32(21, 11), 0xFF402010));  // half alpha over black
    EXPECT_TRUE(nearColor(shot->getPixel32(31, 11), kBlack));      // alpha driven to 0
    EXPECT_TRUE(nearColor(shot->getPixel32(41, 11), kBlack));      // transparent texels stay so
}

// Plain tinted quads of the default shader draw through a leaner program; every colour
// transform must still look as the default texts make it. The reference is a shader whose
// texts are the default's own with one space more, so it runs the full arithmetic.
TEST_F(CameraPixels, TheDefaultShaderLooksTheSameForEveryColourTransform) {
    Ref<LumCamera> c = addCamera(0, 0, 320, 240, 1, kBack);
    auto full = runtime::make<FilterShader>(
        "\nvoid main(void)\n{\n\tgl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv);\n}\n ");
    // The comparison means something only if this shader misses the shortcut and the graphic's own
    // shader, checked below, is eligible for it.
    ASSERT_FALSE(full->hasDefaultTexts());
    Art tex = solidArt(4, 4, 0x80FF8040);  // half-transparent texels
    ASSERT_TRUE(tex.graphic->shader->hasDefaultTexts());
    // The plain flag says whether the leaner program is expected: multipliers from 0 to 1 and no
    // offsets. A multiplier above 1 or any offset, alpha's included, needs the full arithmetic.
    const struct {
        const char* what;
        ColorTransform t;
        bool plain;
    } cases[] = {
        {"none", ColorTransform(), true},
        {"tint_and_alpha", ColorTransform(0.5, 0.25, 1, 0.5), true},
        {"zero_tint", ColorTransform(0, 0, 0, 1), true},
        {"multiplier_above_one", ColorTransform(2, 3, 1, 1), false},
        {"offsets", ColorTransform(1, 1, 1, 1, 40, -30, 0, 0), false},
        {"alpha_offset", ColorTransform(0.5, 1, 1, 1, 0, 0, 0, 64), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto t = runtime::make<ColorTransform>(k.t);
        Ref<BitmapData> shot = frame([&] {
            drawAt(*c, tex, 10, 10, t.get());
            // The same transform 20 pixels to the right, through the reference shader. The two
            // pictures are compared with each other, so no expected colour has to be worked out.
            drawAt(*c, tex, 30, 10, t.get(), std::nullopt, full.get());
        });
        EXPECT_TRUE(nearColor(shot->getPixel32(11, 11), shot->getPixel32(31, 11)));
        EXPECT_TRUE(nearColor(shot->getPixel32(12, 12), shot->getPixel32(32, 12)));
        // Equal pixels alone would not show which program ran, so the canvas commands are searched
        // for the shared shader by address. The reference quad must never count, hence at most 1.
        int plainDraws = 0;
        for (const auto& cmd : c->canvas->graphics().commands())
            if (cmd.shader.get() == &LumGraphicsShader::plainTinted()) ++plainDraws;
        EXPECT_EQ(plainDraws, k.plain ? 1 : 0);
    }
    // The shared program holds no bitmap between draws.
    EXPECT_EQ(LumGraphicsShader::plainTinted().bitmap->input.get(), nullptr);
}

TEST_F(CameraPixels, CameraAlphaFadesEverythingAndTheTintReachesTheBackground) {
    Ref<LumCamera> c = addCamera(0, 0, 320, 240, 1, 0xFFFFFFFF);
    c->set_alpha(0.5);
    // Alpha applies to each draw, not to the finished picture. The white background over black
    // gives 0x80; the red quad over that gives red 0.5 * 255 + 0.5 * 128 = 0xBF and green and blue
    // 0x40. Fading the finished picture would give 0xFF800000 instead.
    Ref<BitmapData> shot = frame([&] { drawAt(*c, red, 10, 10); });
    EXPECT_TRUE(nearColor(shot->getPixel32(200, 200), 0xFF808080));
    // The quad over the half-transparent background, both at half alpha.
    EXPECT_TRUE(nearColor(shot->getPixel32(11, 11), 0xFFBF4040));

    c->set_alpha(1);
    // White multiplied by the red tint is plain red, so the probe at (200, 200) shows that the
    // background is tinted and not just the quads.
    c->set_color(int32_t(0xFFFF0000));
    shot = frame([&] { drawAt(*c, red, 10, 10); });
    EXPECT_TRUE(nearColor(shot->getPixel32(200, 200), kRed));
}

TEST_F(CameraPixels, TurnedCamerasTurnTheirPictureAndClip) {
    // A 100 x 60 camera at (110, 90): its centre is (160, 120).
    Ref<LumCamera> c = addCamera(110, 90, 100, 60, 1, 0xFF0000FF);
    auto draw = [&] { drawAt(*c, red, 10, 10); };  // near the surface's top-left corner

    // The quad covers window x 120 to 124 and y 100 to 104. Half a turn about (160, 120) maps x to
    // 320 - x and y to 240 - y, giving 196 to 200 and 136 to 140.
    c->set_angle(180);
    Ref<BitmapData> shot = frame(draw);
    EXPECT_TRUE(boxIs(*shot, Box{196, 136, 4, 4}, kRed, 0xFF0000FF));

    // The quad starts 40 left of and 20 above the centre. A quarter turn takes an offset (dx, dy)
    // to (-dy, dx), so x runs from 176 to 180 and y from 80 to 84.
    c->set_angle(90);  // clockwise: the top-left corner goes to the top-right
    shot = frame(draw);
    EXPECT_TRUE(boxIs(*shot, Box{176, 80, 4, 4}, kRed, 0xFF0000FF));
    // Turned, the viewport covers x 130 to 190 and y 70 to 170. This point lies below the upright
    // viewport and the next one lies inside it, so a clip that did not turn would fail both.
    EXPECT_TRUE(nearColor(shot->getPixel32(160, 165), 0xFF0000FF));  // the turned viewport is tall
    EXPECT_TRUE(nearColor(shot->getPixel32(120, 120), kBlack));     // and narrow

    c->set_angle(45);
    shot = frame(draw);
    EXPECT_TRUE(nearColor(shot->getPixel32(160, 120), 0xFF0000FF));
    EXPECT_TRUE(nearColor(shot->getPixel32(112, 92), kBlack));  // a corner of the upright viewport
    // 40 pixels above the centre is about 28.3 along both of the camera's own axes at 45 degrees,
    // just within its half height of 30, though outside the upright viewport.
    EXPECT_TRUE(nearColor(shot->getPixel32(160, 80), 0xFF0000FF));
}

TEST_F(CameraPixels, TrianglesAreDrawnThroughTheCamera) {
    Ref<LumCamera> c = addCamera(0, 0, 320, 240, 1, kBlack);
    c->scroll->set(0, 0);
    const double v[] = {10, 10, 50, 10, 10, 50, 50, 50};
    // Two triangles sharing the edge between vertices 1 and 2 make a 40 x 40 square. Moved by
    // (100, 100) it covers 110 to 150; the first red probe lies in one triangle, the second in the
    // other.
    const int32_t i[] = {0, 1, 2, 1, 3, 2};
    const double uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    auto at = lumen::LumPoint::get(100, 100);
    Ref<BitmapData> shot = frame([&] { c->drawTriangles(red.graphic.get(), v, i, uv, nullptr, at.get()); });
    EXPECT_TRUE(nearColor(shot->getPixel32(111, 111), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(148, 148), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(151, 120), kBlack));
    // Both triangles go out as one item.
    EXPECT_EQ(LumDrawBaseItem::drawCalls, 1);
}

// ---- through the game loop ----

class DrawingState : public lumen::LumState {
    RT_CLASS(DrawingState)
public:
    // The game is handed the state's class, not an object, so the art reaches it through this
    // static. It points at the fixture's own art and has to be set before the game runs and
    // cleared afterwards.
    static inline Art* art = nullptr;
    void draw() override {
        // Subtracts the scroll as drawAt does, so the quad stays at world (30, 40) whatever scroll
        // a camera starts with.
        for (const Ref<LumCamera>& c : *LumCamera::_defaultCameras) {
            LumMatrix m(1, 0, 0, 1, 30 - c->scroll->x, 40 - c->scroll->y);
            c->drawPixels(art->frame, nullptr, m);
        }
    }
};

TEST_F(CameraPixels, TheGameObjectShowsItsCamerasInTheWindow) {
    int32_t now = 0;
    // The clock reads the local variable by reference, so time moves only when the test says so,
    // and the source must be reset before the test returns.
    platform::setTimerSource([&] { return now; });
    DrawingState::art = &red;
    auto game = runtime::make<lumen::LumGame>(kWidth, kHeight, &DrawingState::staticClass(), 60, 60, true, false);
    game->addToStage(app->stage());
    ASSERT_NE(LumG::camera.get(), nullptr);
    LumG::camera->bgColor = int32_t(kBack);
    // The camera's sprite sits below the input container, so input children are drawn over the
    // picture.
    EXPECT_EQ(game->getChildIndex(LumG::camera->flashSprite.get()), 0);
    EXPECT_EQ(game->getChildIndex(game->_inputContainer.get()), 1);

    Ref<BitmapData> shot;
    // Reads the window from within the stage's render, while the frame just drawn is there to be
    // read.
    const platform::ListenerId id = app->stage().addRenderCallback(
        [&](platform::Renderer& r) { shot = r.readPixels(platform::Rect{0, 0, kWidth, kHeight}); });
    // 17 ms is just over one frame at 60 per second (16.7 ms), enough for the step to run a frame.
    now += 17;
    app->step();
    app->stage().removeRenderCallback(id);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(boxIs(*shot, Box{30, 40, 4, 4}, kRed, kBack));
    EXPECT_EQ(LumDrawBaseItem::drawCalls, 1);

    // The globals let go of their objects before the last local reference to the game is dropped.
    // The timer source and the art go after that, when the game can no longer use them.
    LumG::staticInit();
    game = nullptr;
    platform::resetTimerSource();
    DrawingState::art = nullptr;
}

}  // namespace

RT_REFLECT(DrawingState, "test.camera.DrawingState", lumen::LumState) {}

// Sprites drawn through a camera into the window: each case changes one thing about a 4 x 2
// sprite whose left half is red and right half green, placed at (10, 10).
namespace {

constexpr uint32_t kGreen = 0xFF00FF00;

// One change to the sprite and two probes. Two are needed to tell left from right: a flip swaps
// their colours, while a shift leaves background at one of them.
struct SpriteCase {
    const char* what;
    std::function<void(lumen::LumSprite&)> set;
    int x1, y1;
    uint32_t c1;
    int x2, y2;
    uint32_t c2;
};

class SpritePixels : public CameraPixels, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpritePixels, ASpriteLandsOnTheExpectedPixels) {
    const SpriteCase& k = GetParam();
    // The returned reference is dropped; the camera list keeps the camera, and the sprite finds it
    // there when it draws.
    addCamera(0, 0, 320, 240, 1, kBack);
    auto bitmap = runtime::make<BitmapData>(4, 2, true, kRed);
    // Columns 2 and 3 turn green, so the unchanged sprite is red at window x 10 and 11 and green
    // at 12 and 13.
    bitmap->fillRect(platform::Rect{2, 0, 2, 2}, kGreen);
    auto sprite = runtime::make<lumen::LumSprite>(10, 10);
    sprite->loadGraphic(runtime::Dynamic::instance(bitmap.get()));
    k.set(*sprite);
    Ref<BitmapData> shot = frame([&] { sprite->draw(); });
    EXPECT_TRUE(nearColor(shot->getPixel32(k.x1, k.y1), k.c1)) << k.what << " at " << k.x1 << "," << k.y1;
    EXPECT_TRUE(nearColor(shot->getPixel32(k.x2, k.y2), k.c2)) << k.what << " at " << k.x2 << "," << k.y2;
    sprite->destroy();
}

// Some expected values traced: an offset of -5 moves the sprite right to x 15, leaving background
// at 14. The tint 0x808080 halves red to 0x80. Additive blending over kBack gives 0xFFFF2030 on
// the red half and 0xFF10FF30 on the green.
INSTANTIATE_TEST_SUITE_P(
    Sprite, SpritePixels,
    ::testing::Values(
        SpriteCase{"plain", [](lumen::LumSprite&) {}, 11, 10, kRed, 13, 11, kGreen},
        SpriteCase{"flipX", [](lumen::LumSprite& s) { s.set_flipX(true); }, 11, 10, kGreen, 13, 11, kRed},
        // Scale 2 about the default origin, the frame's centre (2, 1): x 8..15, y 9..12.
        SpriteCase{"scale_about_origin",
                   [](lumen::LumSprite& s) { s.scale->set(2, 2); }, 8, 9, kRed, 15, 12, kGreen},
        SpriteCase{"scale_about_corner",
                   [](lumen::LumSprite& s) {
                       // With the origin at the corner, (10, 10) stays put and the sprite grows
                       // right and down to x 10..17 and y 10..13. The probes are its two opposite
                       // corners.
                       s.origin->set(0, 0);
                       s.scale->set(2, 2);
                   },
                   10, 10, kRed, 17, 13, kGreen},
        SpriteCase{"half_turn", [](lumen::LumSprite& s) { s.set_angle(180); }, 11, 10, kGreen, 13, 11, kRed},
        SpriteCase{"offset", [](lumen::LumSprite& s) { s.offset->set(-5, 0); }, 15, 10, kRed, 14, 10, kBack},
        SpriteCase{"tint", [](lumen::LumSprite& s) { s.set_color(0x808080); }, 11, 10, 0xFF800000, 13, 10,
                   0xFF008000},
        SpriteCase{"colour_offsets",
                   [](lumen::LumSprite& s) { s.setColorTransform(1, 1, 1, 1, 0, 0, 255, 0); }, 11, 10,
                   0xFFFF00FF, 13, 10, 0xFF00FFFF},
        SpriteCase{"add_blend", [](lumen::LumSprite& s) { s.set_blend(BlendMode::ADD); }, 11, 10, 0xFFFF2030,
                   13, 10, 0xFF10FF30},
        SpriteCase{"clip_to_left_half",
                   [](lumen::LumSprite& s) { s.set_clipRect(runtime::make<lumen::LumRect>(0, 0, 2, 2).get()); },
                   11, 10, kRed, 13, 10, kBack},
        SpriteCase{"invisible_alpha", [](lumen::LumSprite& s) { s.set_alpha(0); }, 11, 10, kBack, 13, 10, kBack}),
    [](const auto& info) { return std::string(info.param.what); });

// A tinted and an offset sprite, drawn before and after a write through the transform a holder
// took from the field by name: the second picture shows the write, the third a transform put in
// its place.
TEST_F(CameraPixels, AWriteThroughAHeldColourTransformShowsOnTheNextDraw) {
    // The pixel expected before the write, the write itself, and the pixel expected after it.
    struct Case {
        const char* what;
        std::function<void(lumen::LumSprite&)> set;
        uint32_t before;
        std::function<void(ColorTransform&)> write;
        uint32_t after;
    };
    // The first case raises red from half to full. The second replaces the blue offset with a
    // green one, so the red texel goes from magenta to yellow.
    const Case cases[] = {
        {"tint", [](lumen::LumSprite& s) { s.set_color(0x808080); }, 0xFF800000,
         [](ColorTransform& t) { t.redMultiplier = 1; }, kRed},
        {"offsets", [](lumen::LumSprite& s) { s.setColorTransform(1, 1, 1, 1, 0, 0, 255, 0); }, 0xFFFF00FF,
         [](ColorTransform& t) { t.setOffsets(0, 255, 0, 0); }, 0xFFFFFF00},
    };
    addCamera(0, 0, 320, 240, 1, kBack);
    for (const Case& k : cases) {
        auto bitmap = runtime::make<BitmapData>(4, 2, true, kRed);  // destroying the sprite disposes it
        auto sprite = runtime::make<lumen::LumSprite>(10, 10);
        sprite->loadGraphic(runtime::Dynamic::instance(bitmap.get()));
        k.set(*sprite);
        // Renders a whole new frame on each call and reads one texel of the red bitmap, so each
        // check sees the transform as it is at that moment.
        auto draw = [&] { return frame([&] { sprite->draw(); })->getPixel32(11, 10); };
        EXPECT_TRUE(nearColor(draw(), k.before)) << k.what;
        const runtime::Dynamic d(sprite);
        Ref<ColorTransform> held(runtime::Reflect::field(d, "colorTransform").as<ColorTransform>());
        ASSERT_TRUE(held) << k.what;
        EXPECT_TRUE(nearColor(draw(), k.before)) << k.what;  // taking it changes nothing
        // The write bypasses the sprite's setters. It shows only if drawing reads the transform
        // itself and not values stored when a setter last ran.
        k.write(*held);
        EXPECT_TRUE(nearColor(draw(), k.after)) << k.what;
        // A red multiplier of 0 with alpha kept turns the red texel to opaque black. The sprite
        // must now follow the new object and not the one still held above.
        runtime::Reflect::setField(d, "colorTransform", runtime::Dynamic(runtime::make<ColorTransform>(0, 1, 1, 1)));
        EXPECT_TRUE(nearColor(draw(), kBlack)) << k.what;
        sprite->destroy();
    }
}

TEST_F(CameraPixels, HalfAlphaSpriteMixesWithTheBackground) {
    addCamera(0, 0, 320, 240, 1, kBlack);
    auto sprite = runtime::make<lumen::LumSprite>(10, 10);
    sprite->makeGraphic(4, 4, int32_t(0xFFFFFFFF));
    sprite->set_alpha(0.5);
    Ref<BitmapData> shot = frame([&] { sprite->draw(); });
    const uint32_t p = shot->getPixel32(11, 11);
    // Blue, green and red in turn. White at half alpha over black is 127.5, so the range 126 to
    // 129 allows for rounding either way.
    for (int shift : {0, 8, 16}) {
        const int channel = int((p >> shift) & 0xFF);
        EXPECT_GE(channel, 126);
        EXPECT_LE(channel, 129);
    }
    sprite->destroy();
}

}  // namespace
