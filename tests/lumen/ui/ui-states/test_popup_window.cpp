// The pop-up as the player sees it: the screen dimmed behind a grey panel, and a real click on
// its button answering the screen and taking the pop-up away.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "UIStateHarness.hpp"
#include "lumen/GameWindow.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "platform/TestWindow.hpp"

namespace {

using ui_states_test::BridgedPopup;
using ui_states_test::Screen;

bool near(uint32_t argb, uint32_t rgb, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((argb >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

class PopupWindow : public lumen::test::WidgetGameWindow {
protected:
    PopupWindow() : WidgetGameWindow(0xFFFFFFFF, &Screen::staticClass()) {}
    Screen& screen() { return *dynamic_cast<Screen*>(game->_state.get()); }
};

TEST_F(PopupWindow, ItDimsTheScreenAndAClickOnItsButtonAnswersAndClosesIt) {
    runtime::Ref<platform::BitmapData> before = shot();
    ASSERT_TRUE(near(before->getPixel32(300, 20), 0xFFFFFF, 2));

    auto popup = runtime::make<BridgedPopup>();
    screen().openSubState(popup.get());
    frame();
    ASSERT_EQ(screen().subState.get(), popup.get());
    runtime::Ref<platform::BitmapData> open = shot();
    // Black at 0x88 of 0xFF over white, and the panel's grey face (a 400 x 100 panel centred
    // on the 320 x 240 game: x -40 to 360, y 70 to 170), clear of its texts and button.
    EXPECT_TRUE(near(open->getPixel32(300, 20), 0x777777, 3)) << std::hex << open->getPixel32(300, 20);
    EXPECT_TRUE(near(open->getPixel32(20, 160), 0x8C8C8C, 8)) << std::hex << open->getPixel32(20, 160);

    lumen::LumSprite* ok = popup->_ui->getAsset("btn0");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->visible);
    const int cx = int(ok->x + ok->get_width() / 2), cy = int(ok->y + ok->get_height() / 2);
    EXPECT_NEAR(cx, 160, 2) << "centred on the panel";
    EXPECT_NEAR(ok->y + ok->get_height(), 165, 1) << "5 pixels above the panel's bottom";
    screen().received.clear();
    bmtest::pushMotion(cx, cy);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, cx, cy);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, cx, cy);
    frame();
    std::vector<std::string> answers;
    for (const auto& r : screen().received) answers.push_back(r.id);
    ASSERT_EQ(answers, std::vector<std::string>{"click_popup"});
    EXPECT_EQ(screen().received[0].data.toInt(), 0);
    runtime::Ref<platform::BitmapData> after = shot();
    EXPECT_EQ(screen().subState, nullptr);
    EXPECT_TRUE(near(after->getPixel32(300, 20), 0xFFFFFF, 2)) << "the screen is back as it was";
}

}  // namespace
