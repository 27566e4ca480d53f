// Texts and fill bars drawn by a real camera into the window and read back (xvfb-run).

#include <gtest/gtest.h>

#include <functional>

#include "lumen/GameWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumBar.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"

using bmtest::nearColor;
using lumen::LumG;
using runtime::make;
using runtime::Ref;

namespace {

class OnScreen : public lumen::test::CameraWindow {};

TEST_F(OnScreen, ATextShowsItsBitmapWhereItStands) {
    // The text stands at 20, 30, so pixel (x, y) of its own bitmap is expected at (20 + x, 30 + y)
    // in the window.
    auto t = make<lumen::LumText>(20, 30, 0, std::string("Shown on screen"), 20);
    t->setBorderStyle(lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFFFF0000), 1);
    Ref<platform::BitmapData> shot = frame([&] { t->draw(); });
    // Taken after the frame, so it is the bitmap that draw() has just shown.
    const platform::BitmapData& own = *t->graphic->bitmap;
    int checked = 0, outside = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const uint32_t p = own.getPixel32(x, y);
            // Translucent pixels are blended with the background in the window, so only opaque
            // ones can be compared directly.
            if ((p >> 24) != 255) continue;
            EXPECT_TRUE(nearColor(shot->getPixel32(20 + x, 30 + y), p, 2)) << x << ", " << y;
            ++checked;
        }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inBox = x >= 20 && x < 20 + own.width() && y >= 30 && y < 30 + own.height();
            // Alpha is masked off, so any colour other than black outside the text's box counts as
            // spill.
            if (!inBox && (shot->getPixel32(x, y) & 0xFFFFFF) != 0) ++outside;
        }
    // Without this minimum a blank bitmap would pass the loop above unchecked.
    EXPECT_GT(checked, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(OnScreen, ABarDrawsItsFilledPartOverTheEmptyOne) {
    auto bar = make<lumen::LumBar>(10, 100, lumen::LumBarFillDirection::RIGHT_TO_LEFT, 200, 20);
    // A value of 25 fills 50 of the 200 pixels. Measured from the right edge, the boundary falls
    // at offset 150, which the probes at 149 and 151 bracket.
    bar->set_value(25);
    Ref<platform::BitmapData> shot = frame([&] { bar->draw(); });
    EXPECT_TRUE(nearColor(shot->getPixel32(10 + 180, 110), 0xFF00F400, 2));  // filled, from the right
    EXPECT_TRUE(nearColor(shot->getPixel32(10 + 100, 110), 0xFF005100, 2));  // empty
    EXPECT_TRUE(nearColor(shot->getPixel32(10 + 149, 110), 0xFF005100, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(10 + 151, 110), 0xFF00F400, 2));
    bar->set_value(0);
    shot = frame([&] { bar->draw(); });
    // The same point was filled a frame earlier, so the second frame must have drawn the empty
    // part over it.
    EXPECT_TRUE(nearColor(shot->getPixel32(10 + 180, 110), 0xFF005100, 2));
}

}  // namespace
