// Type-writer text and a resized UI text drawn by a real camera into the window and read
// back (xvfb-run): what the player sees grow, shrink and fill its box.

#include <gtest/gtest.h>

#include <functional>

#include "lumen/GameWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/text/LumTypeText.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"

using lumen::LumG;
using runtime::make;
using runtime::Ref;

namespace {

class TextOnScreen : public lumen::test::CameraWindow {
protected:
    text_test::Ink shot(lumen::LumSprite& s) {
        Ref<platform::BitmapData> b = frame([&] { s.draw(); });
        // Only the lowest byte of a pixel is tested, and it must pass 128, so faint edge pixels do
        // not widen the box.
        return text_test::inkWhere(*b, [](uint32_t p) { return (p & 0xFF) > 128; });
    }
};

TEST_F(TextOnScreen, TypedCharactersAppearAndGo) {
    auto t = make<lumen::LumTypeText>(10, 10, 0, std::string("WWWWWW"), 16);
    EXPECT_FALSE(shot(*t).any());
    t->start(0.125, true);
    // At 0.125 s a character, 0.25 s types exactly two. These times are exact in binary, so no
    // rounding leaves a character short.
    t->update(0.25);
    const text_test::Ink two = shot(*t);
    ASSERT_TRUE(two.any());
    EXPECT_GE(two.minX, 10);
    // Four more characters (0.5 / 0.125) complete the six.
    t->update(0.5);
    const text_test::Ink six = shot(*t);
    EXPECT_GT(six.width(), two.width() * 2) << "six letters span about three times two";
    EXPECT_EQ(six.minX, two.minX);
    t->erase(0.125, false);
    // Four of the six are erased, so the width must return to about that of two letters.
    t->update(0.5);
    EXPECT_NEAR(shot(*t).width(), two.width(), 2);
    t->update(0.25);
    EXPECT_FALSE(shot(*t).any());
}

TEST_F(TextOnScreen, AResizedTextFillsItsBox) {
    auto t = make<lumen::LumUIText>(10, 10, 400, std::string("Big"), 10);
    const text_test::Ink small = shot(*t);
    t->resize(400, 100);
    const text_test::Ink big = shot(*t);
    EXPECT_GT(big.height(), small.height() * 3);
    // The text starts at y = 10 and its box is 100 high, so ink below 110 would have left the box.
    EXPECT_LE(big.maxY, 10 + 100);
    EXPECT_GT(big.height(), 40);
}

}  // namespace
