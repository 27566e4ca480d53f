// The volume tray and the splash logo drawn into a real window and read back.
// Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include "lumen/LumG.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/system/LumSplash.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"

using bmtest::nearColor;
using lumen::LumG;

namespace {

class OverlayPixels : public bmtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        LumG::staticInit();
        LumG::width = kWidth;
        LumG::height = kHeight;
        LumG::sound = runtime::make<lumen::SoundFrontEnd>();
    }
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
    EXPECT_TRUE(nearColor(shot->getPixel32(left + 2 * (10 + 6 * 9) + 3, 2 * 14 + 1), 0xFFBFBFBF, 3))
        << "an unlit bar: white at half alpha over the box";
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
    struct Probe {
        int dx, dy;
        uint32_t color;
    } probes[] = {{0, 0, 0xFF00B922},    {-45, -45, 0xFFFFC132}, {45, -45, 0xFFF5274E},
                  {-45, 45, 0xFF3641FF}, {45, 45, 0xFF04CDFB},   {0, -46, 0xFF000000}};
    for (const Probe& p : probes)
        EXPECT_TRUE(nearColor(shot->getPixel32(160 + p.dx, 120 + p.dy), p.color, 2)) << p.dx << ", " << p.dy;
}
