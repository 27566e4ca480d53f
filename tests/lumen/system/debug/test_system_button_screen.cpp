// The debugger's icon button under a real pointer: it dims while the pointer is over it, a
// press and a release over it make a click, and in toggle mode its opacity shows the state.

#include <gtest/gtest.h>

#include "DebuggerScreen.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"

using namespace lumen;
using namespace lumen::test;

namespace {

class ButtonScreen : public DebuggerScreen {
protected:
    // The cross icon's 11 x 11 button at (100, 100): its vertical line is x 105.
    LumSystemButton& make(bool toggleMode) {
        runtime::Ref<platform::BitmapData> icon = runtime::make<GraphicCursorCross>();
        button = runtime::make<LumSystemButton>(icon.get(), [this] { ++clicks; }, toggleMode);
        button->x = 100;
        button->y = 100;
        container->addChild(button.get());
        frame();
        return *button;
    }
    void TearDown() override {
        if (button) button->destroy();
        button = nullptr;
        DebuggerScreen::TearDown();
    }
    // The red of the icon's line, away from where the pointer stands.
    int line() { return red(shot()->getPixel32(105, 101)); }

    runtime::Ref<LumSystemButton> button;
    int clicks = 0;
};

TEST_F(ButtonScreen, DimsUnderThePointerAndClicks) {
    LumSystemButton& b = make(false);
    EXPECT_EQ(line(), 255);
    EXPECT_EQ(red(shot()->getPixel32(101, 101)), 0x20);  // beside the line: the background
    move(104, 104);
    EXPECT_NEAR(b.alpha, 0.8, 1e-9);
    EXPECT_NEAR(line(), 0.8 * 255 + 0.2 * 0x20, 2);
    press(104, 104);
    release(104, 104);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(b.toggled);
    EXPECT_NEAR(b.alpha, 0.8, 1e-9);  // no toggle mode: the opacity keeps to the hover
    move(150, 150);
    EXPECT_NEAR(b.alpha, 1.0, 1e-9);
    EXPECT_EQ(line(), 255);
}

TEST_F(ButtonScreen, ToggleModeShowsTheStateByOpacity) {
    LumSystemButton& b = make(true);
    move(104, 104);
    EXPECT_NEAR(b.alpha, 0.8, 1e-9);
    press(104, 104);
    release(104, 104);
    EXPECT_TRUE(b.toggled);
    EXPECT_NEAR(b.alpha, 0.3, 1e-9);
    EXPECT_NEAR(line(), 0.3 * 255 + 0.7 * 0x20, 2);
    move(150, 150);
    EXPECT_NEAR(b.alpha, 0.5, 1e-9);
    move(104, 104);
    EXPECT_NEAR(b.alpha, 0.3, 1e-9);
    press(104, 104);
    release(104, 104);
    EXPECT_FALSE(b.toggled);
    EXPECT_NEAR(b.alpha, 1.0, 1e-9);
    move(150, 150);
    EXPECT_NEAR(b.alpha, 1.0, 1e-9);  // held at the upper limit
    move(104, 104);
    EXPECT_NEAR(b.alpha, 0.8, 1e-9);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonScreen, ClickCompletesOnTheReleaseOverItAfterAPressOnIt) {
    LumSystemButton& b = make(false);
    move(104, 104);
    press(104, 104);
    move(200, 200);
    release(200, 200);
    EXPECT_EQ(clicks, 0);
    press(200, 200);
    move(104, 104);
    release(104, 104);
    EXPECT_EQ(clicks, 1);

    // Pressed while disabled, released after enabling: the click completes.
    b.enabled = false;
    press(104, 104);
    b.enabled = true;
    release(104, 104);
    EXPECT_EQ(clicks, 2);

    // A destroyed button stays drawn and ignores the pointer.
    b.destroy();
    press(104, 104);
    release(104, 104);
    EXPECT_EQ(clicks, 2);
    move(200, 200);
    EXPECT_GT(line(), 200);
}

}  // namespace
