// The volume tray, the splash and the preloader's text drawn into a real window and read back.
// Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include "lumen/LumG.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/system/LumPreloader.hpp"
#include "lumen/system/LumSplash.hpp"
#include "lumen/system/LumVersion.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "platform/TestWindow.hpp"

using bmtest::nearColor;
using lumen::LumG;

namespace {

// The box around the pixels of a shot that pass `ink`; empty when none does.
struct Ink {
    // The edges start out of range, so the first inked pixel replaces all four. They are
    // inclusive, which is why widths are taken as right - left + 1.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    uint32_t sample = 0;  // the inked pixel with the strongest channel
    bool empty() const { return count == 0; }
    double centerX() const { return (left + right) / 2.0; }
};

// Scans x0 to x1 and y0 to y1 with the far edges left out, row by row. The predicate gets the
// whole ARGB value.
template <class Pred>
Ink findInk(const platform::BitmapData& shot, int x0, int y0, int x1, int y1, Pred ink) {
    Ink box;
    // Below any channel value, so even a black pixel that passes the predicate becomes the first
    // sample.
    int best = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = shot.getPixel32(x, y);
            if (!ink(c)) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            ++box.count;
            // Smoothed glyph edges are mixed with the background and come out darker on black. The
            // pixel with the strongest channel is therefore the best one to compare with the
            // text's own colour. On a tie the first pixel found stays.
            const int strength = int(std::max({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}));
            if (strength > best) best = strength, box.sample = c;
        }
    return box;
}

// True when the three channels average more than 96; alpha is ignored. White at half alpha over
// black, about 128 a channel, still counts as bright.
bool bright(uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 3 * 96; }

class OverlayPixels : public bmtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it must be asked for here before
        // the engine is set up.
        if (IsSkipped()) return;
        LumG::staticInit();
        LumG::width = kWidth;
        LumG::height = kHeight;
        LumG::sound = runtime::make<lumen::SoundFrontEnd>();
    }
    // GoogleTest runs this even after a skipped SetUp, so it must not rely on the sizes or the
    // sound front end having been set.
    void TearDown() override {
        LumG::staticInit();
        WindowTest::TearDown();
    }
};

}  // namespace

TEST_F(OverlayPixels, TheTrayShowsItsBoxAndLitBars) {
    auto tray = runtime::make<lumen::LumSoundTray>();
    tray->silent = true;
    LumG::sound->set_volume(0.5);
    tray->show(true);
    ASSERT_DOUBLE_EQ(tray->y, 0);
    const int left = int(tray->x);
    // The box is 80 units, or 160 pixels, wide and centred in the window. All probes below are
    // counted from this left edge.
    EXPECT_EQ(left, (kWidth - 160) / 2);
    auto shot = drawAndRead(
        [&](platform::Renderer& r) {
            r.clear(0xFFFFFFFF);
            lumen::DisplayRenderer::render(r, *tray);
        },
        {0, 0, kWidth, kHeight});
    ASSERT_TRUE(shot);
    // Tray units are two pixels. The box: black at half alpha over white.
    EXPECT_TRUE(nearColor(shot->getPixel32(left + 4, 4), 0xFF808080, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(left + 160 + 2, 4), 0xFFFFFFFF)) << "right of the box";
    // Bar i spans x 10 + 6i .. +4, y 14 - i .. 15 (units). Bar 0 is lit, bar 9 is not.
    EXPECT_TRUE(nearColor(shot->getPixel32(left + 2 * 10 + 3, 2 * 14 + 1), 0xFFFFFFFF, 2));
    // Bar 9 starts at 10 + 6 * 9 = 64 units. The box is already 0x80 there, and white at half
    // alpha lifts it halfway to 0xFF, about 0xBF.
    EXPECT_TRUE(nearColor(shot->getPixel32(left + 2 * (10 + 6 * 9) + 3, 2 * 14 + 1), 0xFFBFBFBF, 3))
        << "an unlit bar: white at half alpha over the box";
    // Bar 9 reaches up to y = 14 - 9 = 5 units, so at 2 units only the box may show.
    EXPECT_TRUE(nearColor(shot->getPixel32(left + 2 * (10 + 6 * 9) + 3, 2 * 2), 0xFF808080, 2)) << "above bar 9";
}

TEST_F(OverlayPixels, TheSplashLogoHasItsFivePiecesInTheirColours) {
    auto logo = runtime::make<lumen::DisplaySprite>();
    logo->x = 160;
    logo->y = 120;
    lumen::LumSplash::drawLogo(logo->graphics());
    auto shot = drawAndRead([&](platform::Renderer& r) { lumen::DisplayRenderer::render(r, *logo); },
                            {0, 0, kWidth, kHeight});
    ASSERT_TRUE(shot);
    // Offsets are from the logo's origin, placed at 160, 120. Five probes hit one piece each; the
    // sixth lies between the two upper pieces and must stay black.
    struct Probe {
        int dx, dy;
        uint32_t color;
    } probes[] = {{0, 0, 0xFF00B922},    {-45, -45, 0xFFFFC132}, {45, -45, 0xFFF5274E},
                  {-45, 45, 0xFF3641FF}, {45, 45, 0xFF04CDFB},   {0, -46, 0xFF000000}};
    for (const Probe& p : probes)
        EXPECT_TRUE(nearColor(shot->getPixel32(160 + p.dx, 120 + p.dy), p.color, 2)) << p.dx << ", " << p.dy;
}

TEST_F(OverlayPixels, TheTrayWritesVolumeInWhiteCentredUnderTheBars) {
    auto tray = runtime::make<lumen::LumSoundTray>();
    tray->silent = true;
    // Unlit bars would still pass the bright test, as white at half alpha, so the scan below has
    // to start under the bars as well.
    LumG::sound->set_volume(0);  // no lit bar: only the label is bright below the bars
    tray->show(false);
    const int left = int(tray->x);
    auto shot = drawAndRead(
        [&](platform::Renderer& r) {
            // Over black the half-transparent box stays black, so it adds no ink of its own.
            r.clear(0xFF000000);
            lumen::DisplayRenderer::render(r, *tray);
        },
        {0, 0, kWidth, kHeight});
    ASSERT_TRUE(shot);
    // The bars stand on the line y = 15 units (30 pixels); the label's field starts at 16.
    const Ink label = findInk(*shot, 0, 2 * 16, kWidth, kHeight, bright);
    ASSERT_FALSE(label.empty()) << "no label drawn";
    EXPECT_NEAR(label.centerX(), left + 80, 3) << "centred across the 160-pixel box";
    EXPECT_GT(label.left, left);
    EXPECT_LT(label.right, left + 160);
    // The field starts at 16 units and a text field keeps a gutter of 2 units, so the first ink
    // may appear at pixel 36.
    EXPECT_GE(label.top, 2 * (16 + 2)) << "below the field's top gutter";
    EXPECT_LE(label.bottom, 2 * 46) << "inside the field's 30 units";
    // Six capitals at ten units: wider than tall, and a line of a real text size.
    const int w = label.right - label.left + 1, h = label.bottom - label.top + 1;
    EXPECT_GT(w, 2 * h);
    // Five to twelve units, so 10 to 24 pixels: wide enough for different fonts, yet it rejects a
    // second line.
    EXPECT_GE(h, 2 * 5);
    EXPECT_LE(h, 2 * 12);
    // A wide tolerance, since thin strokes may have no fully covered pixel.
    EXPECT_TRUE(nearColor(label.sample, 0xFFFFFFFF, 24)) << std::hex << label.sample;
    EXPECT_EQ(tray->_label->get_text(), "VOLUME");
}

TEST_F(OverlayPixels, TheSplashNameIsCentredBelowTheLogoInTheNewestPiecesColour) {
    lumen::LumSplash::muted = true;
    auto splash = runtime::make<lumen::LumSplash>();
    splash->create();  // no stage: lays out over the game's 320 x 240
    ASSERT_TRUE(splash->_text);
    EXPECT_DOUBLE_EQ(splash->_sprite->y, 100);
    EXPECT_DOUBLE_EQ(splash->_text->y, 180);
    const runtime::Ref<runtime::Object> roots[] = {splash->_sprite, splash->_text};
    // Draws the same two objects anew for each step, so a shot shows the state after the latest
    // timer call.
    auto draw = [&] {
        return drawAndRead(
            [&](platform::Renderer& r) {
                r.clear(0xFF000000);
                lumen::DisplayRenderer::render(r, roots);
            },
            {0, 0, kWidth, kHeight});
    };
    struct Step {
        uint32_t color;
        const char* when;
    } steps[] = {{0xFFFFFF, "before the first piece"}, {0x00B922, "after the centre"}, {0xFFC132, "after the upper left"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        // The first step looks at the splash before any timer call. Each later step makes one
        // call, which must give the name the colour of the piece just reached.
        if (i > 0) splash->timerCallback(nullptr);
        auto shot = draw();
        ASSERT_TRUE(shot);
        // Below the logo (which ends at y 150), anything lit is the name.
        const Ink name = findInk(*shot, 0, 152, kWidth, kHeight, [](uint32_t c) { return (c & 0xFFFFFF) != 0; });
        ASSERT_FALSE(name.empty()) << steps[i].when;
        EXPECT_NEAR(name.centerX(), kWidth / 2.0, 3) << steps[i].when;
        EXPECT_GE(name.top, 180 + 2) << steps[i].when;
        const int h = name.bottom - name.top + 1;
        EXPECT_GE(h, 8) << "a 16-pixel line";
        EXPECT_LE(h, 22);
        // The steps hold only RGB, so full alpha is added before comparing with the ARGB sample.
        EXPECT_TRUE(nearColor(name.sample, 0xFF000000 | steps[i].color, 40))
            << steps[i].when << ": " << std::hex << name.sample;
    }
    lumen::LumSplash::muted = false;
}

TEST_F(OverlayPixels, ThePreloaderWritesVersionAndProgressAboveTheBar) {
    // Declared before the preloader, so the stage leaves scope after the local reference to what
    // is shown on it.
    platform::Stage stage(kWidth, kHeight, 60.0);
    auto preloader = runtime::make<lumen::LumPreloader>(0);
    preloader->showOn(stage);
    // Called directly, with no frame event or clock, so the text must read exactly 50%.
    preloader->update(0.5);
    ASSERT_TRUE(preloader->_text);
    // VERSION may be null; the expected text then begins with the space before the percentage.
    const std::string want = (LumG::VERSION ? LumG::VERSION->toString() : std::string()) + " 50%";
    EXPECT_EQ(preloader->_text->get_text(), want);
    // The line alone, at the buffer's scale of 2, over black.
    auto holder = runtime::make<lumen::DisplaySprite>();
    holder->scaleX = holder->scaleY = 2;
    // Taken out of the buffer first, so the text has one parent at a time and the buffer's other
    // children are not drawn. The preloader's own _text reference still holds it.
    preloader->_buffer->removeChild(preloader->_text.get());
    holder->addChild(preloader->_text.get());
    auto shot = drawAndRead(
        [&](platform::Renderer& r) {
            r.clear(0xFF000000);
            lumen::DisplayRenderer::render(r, *holder);
        },
        {0, 0, kWidth, kHeight});
    ASSERT_TRUE(shot);
    const Ink line = findInk(*shot, 0, 0, kWidth, kHeight, [](uint32_t c) { return (c & 0xFFFFFF) != 0; });
    ASSERT_FALSE(line.empty());
    const double top = 2 * preloader->_text->y;  // the bar's y - 11 units
    EXPECT_EQ(preloader->_text->y, preloader->_bmpBar->y - 11);
    // Positions are doubled by the holder's scale: 2 units of x and 2 of gutter make pixel 8. The
    // next check allows up to 13 for the blank space before the first glyph.
    EXPECT_GE(line.left, 2 * (2 + 2)) << "left-aligned from x 2 and the gutter";
    EXPECT_LT(line.left, 2 * (2 + 2) + 6);
    EXPECT_GE(line.top, top + 2 * 2);
    EXPECT_LE(line.bottom, top + 2 * 11) << "one line of size 8, above the bar";
    EXPECT_LT(line.right, 2 * (2 + 200)) << "within the 200-unit field";
    EXPECT_TRUE(nearColor(line.sample, 0xFF5F6AFF, 40)) << std::hex << line.sample;
}
