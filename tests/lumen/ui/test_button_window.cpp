// A button in a running game, driven by mouse events pushed into a real window: statuses,
// the four events (a click, a press released outside), and what it shows; a click a sub-state's
// button takes is not taken again by the screen beneath it.

#include <gtest/gtest.h>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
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

// A screen that counts the presses and releases of the mouse it sees in its updates.
class CountingScreen : public lumen::LumState {
public:
    void update(double elapsed) override {
        LumState::update(elapsed);
        presses += LumG::mouse->get_justPressed();
        releases += LumG::mouse->get_justReleased();
    }
    int presses = 0, releases = 0;
};

TEST_F(ButtonWindow, AClickASubStatesButtonTakesDoesNotReachTheScreenBeneath) {
    const struct {
        const char* what;
        bool persistentUpdate;
        int x, y;        // window point clicked
        bool onButton;   // the sub-state's button is there
        bool oneFrame;   // down and up arrive between the same two frames
    } cases[] = {
        {"on the button, a screen that rests", false, 120, 90, true, false},
        {"on the button, a screen that keeps updating", true, 120, 90, true, false},
        {"on the button's edge, down and up at once", true, 42, 72, true, true},
        {"off the button, a screen that keeps updating", true, 250, 200, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = runtime::make<CountingScreen>();
        screen->persistentUpdate = c.persistentUpdate;
        LumG::switchState(screen.get());
        frame();
        ASSERT_EQ(game->_state.get(), screen.get());
        int clicks = 0;
        auto over = runtime::make<lumen::LumSubState>();
        auto ok = runtime::make<LumTypedButton>(20, 20, [&] {
            ++clicks;
            over->close();
        });
        over->add(ok.get());
        screen->openSubState(over.get());
        frame();
        ASSERT_EQ(screen->subState.get(), over.get());

        pushMotion(c.x, c.y);
        frame();
        pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, c.x, c.y);
        if (!c.oneFrame) frame();
        pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, c.x, c.y);
        for (int i = 0; i < 4; ++i) frame();

        EXPECT_EQ(clicks, c.onButton ? 1 : 0);
        EXPECT_EQ(screen->subState == nullptr, c.onButton) << "the button closes the sub-state";
        const int seen = c.persistentUpdate && !c.onButton ? 1 : 0;
        EXPECT_EQ(screen->presses, seen);
        EXPECT_EQ(screen->releases, seen);
        if (screen->subState) screen->subState->close();
        frame();
    }
}

}  // namespace
