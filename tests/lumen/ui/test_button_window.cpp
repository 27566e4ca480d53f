// A button in a running game, driven by mouse events pushed into a real window: statuses,
// the four events (a click, a press released outside), and what it shows.

#include <gtest/gtest.h>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/ui/LumButton.hpp"
#include "lumen/ui/LumTypedButton.hpp"
#include "platform/TestWindow.hpp"

using lumen::LumG;
using lumen::LumTypedButton;
using namespace bmtest;

namespace {

// A 160 x 90 game in the 320 x 240 window: scaled by 2 and letterboxed 30 pixels down. The
// button stands at game (20, 20), 80 x 20: window x 40..200, y 70..110.
class ButtonWindow : public lumen::test::GameWindow {
protected:
    ButtonWindow() : GameWindow(160, 90) {}
    void SetUp() override {
        GameWindow::SetUp();
        if (!game) return;
        button = runtime::make<LumTypedButton>(20, 20, [this] { log += "up "; });
        button->onDown->callback = [this] { log += "down "; };
        button->onOver->callback = [this] { log += "over "; };
        button->onOut->callback = [this] { log += "out "; };
        game->_state->addBasic(button.get());
    }
    void TearDown() override {
        button = nullptr;
        GameWindow::TearDown();
    }
    // The grey of the button's face as the window shows it.
    int face() {
        return int(shot()->getPixel32(60, 100) & 0xFF);  // away from the cursor
    }
    std::string take() {
        std::string s = log;
        log.clear();
        return s;
    }

    runtime::Ref<LumTypedButton> button;
    std::string log;
};

TEST_F(ButtonWindow, HoverClickAndLeave) {
    EXPECT_EQ(button->status, LumTypedButton::NORMAL);
    EXPECT_TRUE(button->get_released());
    EXPECT_EQ(button->scrollFactor->x, 0);
    EXPECT_EQ(face(), 192);

    pushMotion(120, 90);
    frame();
    EXPECT_EQ(take(), "over ");
    EXPECT_EQ(button->status, LumTypedButton::HIGHLIGHT);
    frame();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(face(), 211);

    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 120, 90);
    frame();
    EXPECT_EQ(take(), "down ");
    EXPECT_EQ(button->status, LumTypedButton::PRESSED);
    EXPECT_TRUE(button->get_justPressed());
    EXPECT_EQ(face(), 161);

    // The release fires the up event from the stage's mouse-up, once.
    pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 120, 90);
    frame();
    EXPECT_EQ(take(), "up ");
    EXPECT_EQ(button->status, LumTypedButton::HIGHLIGHT);
    frame();
    frame();
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(button->get_released());

    pushMotion(300, 220);
    frame();
    EXPECT_EQ(take(), "out ");
    EXPECT_EQ(button->status, LumTypedButton::NORMAL);
}

TEST_F(ButtonWindow, APressReleasedOutsideIsNoClick) {
    pushMotion(120, 90);
    frame();
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 120, 90);
    frame();
    EXPECT_EQ(take(), "over down ");
    pushMotion(300, 220);
    frame();
    EXPECT_EQ(take(), "out ");
    pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 300, 220);
    frame();
    frame();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(button->status, LumTypedButton::NORMAL);

    // Pressed over it, then moved off and released before the next update: no click either.
    pushMotion(120, 90);
    frame();
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 120, 90);
    frame();
    EXPECT_EQ(take(), "over down ");
    pushMotion(300, 220);
    pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 300, 220);
    frame();
    frame();
    EXPECT_EQ(take(), "out ");

    // An invisible button ignores the pointer.
    button->visible = false;
    pushMotion(120, 90);
    frame();
    EXPECT_EQ(take(), "");
}

TEST_F(ButtonWindow, ATextButtonShowsItsLabel) {
    auto b = runtime::make<lumen::LumButton>(20, 50, std::string("OK"));  // window y 130..170
    game->_state->addBasic(b.get());
    runtime::Ref<platform::BitmapData> pixels = shot();
    int dark = 0, minX = kWidth, maxX = 0;
    for (int y = 132; y < 168; ++y)
        for (int x = 42; x < 198; ++x)
            if ((pixels->getPixel32(x, y) & 0xFF) < 120) {
                ++dark;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(dark, 10);
    EXPECT_NEAR((minX + maxX) / 2.0, 120, 6);  // centred on the button
}

}  // namespace
