// The typed button in a running game, driven by pushed mouse events: the four widget events
// with their params, toggling with a second label, label colours and visibilities per state,
// and the skin's faces as the window shows them.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"
#include "platform/BitmapData.hpp"

using lumen::LumUIText;
using lumen::LumUITypedButton;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Puts one button with the default skin into a running game. The base class supplies the pointer
// moves, the clicks and the record of sent events.
class TypedButtonWindow : public wbutton::WidgetWindow {
protected:
    void SetUp() override {
        WidgetWindow::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it touches the game.
        if (IsSkipped()) return;
        // The constructor's callback runs on release and the onDown callback on press, so one full
        // click leaves "down up " in the log.
        button = make<LumUITypedButton>(20, 20, [this] { log += "up "; });
        button->loadGraphicSlice9();  // 80 x 20: window x 20..100, y 20..40
        button->onDown->callback = [this] { log += "down "; };
        add(button.get());
        frame();
    }
    void TearDown() override {
        // Lets go of the button while the game still exists. Left to the member's destructor, this
        // would happen after the base class has torn everything down.
        button = nullptr;
        WidgetWindow::TearDown();
    }
    // The returned reference lets a test go on watching the label after the button has taken it.
    Ref<LumUIText> giveLabel(const std::string& text) {
        auto t = make<LumUIText>(0, 0, 80, text);
        button->set_label(t.get());
        return t;
    }
    // Gives an empty string when no animation is playing, so a comparison fails with a readable
    // message instead of dereferencing null.
    std::string anim() const {
        return button->animation->get_curAnim() ? button->animation->get_curAnim()->name.value_or("") : std::string();
    }

    Ref<LumUITypedButton> button;
    std::string log;
};

TEST_F(TypedButtonWindow, ClickSendsTheFourEventsWithParams) {
    button->params = Dynamic::array({Dynamic(std::string("save")), Dynamic(7)});
    moveTo(60, 30);
    EXPECT_EQ(takeNames(), "over_button");
    // The "just" flags last for a single frame. moveTo has already run the frame in which the
    // pointer arrived, and one more frame clears the flag while mouseIsOver stays.
    EXPECT_TRUE(button->get_justMousedOver());
    frame();
    EXPECT_TRUE(button->get_mouseIsOver());
    EXPECT_FALSE(button->get_justMousedOver());
    // Press and release are pushed separately, unlike with click(), so that the event belonging to
    // either can be checked by itself.
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    EXPECT_EQ(takeNames(), "down_button");
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    const std::vector<wbutton::SentEvent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "click_button");
    EXPECT_EQ(sent[0].sender, button.get());
    EXPECT_TRUE(sent[0].data.isNull());
    EXPECT_EQ(sent[0].params.arr().items[0].toString(), "save");
    EXPECT_EQ(log, "down up ");
    moveTo(200, 200);
    EXPECT_EQ(takeNames(), "out_button");
    EXPECT_TRUE(button->get_justMousedOut());
    frame();
    EXPECT_TRUE(button->get_mouseIsOut());
    EXPECT_FALSE(button->get_justMousedOut());
}

TEST_F(TypedButtonWindow, WithoutBroadcastingCallbacksStillRun) {
    button->broadcastToLumUI = false;
    click(60, 30);
    EXPECT_EQ(takeNames(), "");
    EXPECT_EQ(log, "down up ");
}

TEST_F(TypedButtonWindow, ToggleButtonSwapsItsLabels) {
    // The final argument asks for a toggle button. The size stays 80 by 20, so the window
    // coordinates used by the fixture still hold.
    button->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, true);
    const Ref<LumUIText> plain = giveLabel("off");
    auto on = make<LumUIText>(0, 0, 80, std::string("on"));
    EXPECT_EQ(button->set_toggle_label(on.get()), on.get());
    button->params = Dynamic::array({Dynamic(1)});
    moveTo(60, 30);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    takeNames();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 60, 30);
    app->step();  // the release's handling, before the next status check
    EXPECT_TRUE(button->toggled);
    // Right after the release the button is toggled but still shows its pressed face. The next
    // frame sees the pointer over it and changes to the highlighted one, in the toggled set.
    EXPECT_EQ(anim(), "pressed_toggled");
    EXPECT_FALSE(plain->visible);
    EXPECT_TRUE(on->visible);
    const std::vector<wbutton::SentEvent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "click_button");
    EXPECT_EQ(sent[0].params.arr().items[0].toInt(), 1);
    frame();
    EXPECT_EQ(anim(), "highlight_toggled");

    // The second click takes the same way back: pressed_toggled while the mouse is down, then the
    // plain label and "highlight" from the untoggled set.
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    EXPECT_EQ(anim(), "pressed_toggled");
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    frame();
    EXPECT_FALSE(button->toggled);
    EXPECT_TRUE(plain->visible);
    EXPECT_FALSE(on->visible);
    EXPECT_EQ(anim(), "highlight");
}

TEST_F(TypedButtonWindow, StateColoursAndVisibilities) {
    const Ref<LumUIText> t = giveLabel("A");
    t->set_color(0x123456);
    // A state colour overwrites the label's own 0x123456, which is not restored when the pointer
    // leaves.
    button->over_color = 0xFF0000u;
    moveTo(60, 30);
    EXPECT_EQ(t->color & 0xFFFFFF, 0xFF0000);
    moveTo(200, 200);
    EXPECT_EQ(t->color & 0xFFFFFF, 0xFF0000);  // no up colour: the over colour stays

    button->down_visible = false;
    moveTo(60, 30);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    EXPECT_FALSE(t->visible);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    // After the release the pointer is still over the button, so the visibility for that state
    // applies and the label returns.
    EXPECT_TRUE(t->visible);
}

TEST_F(TypedButtonWindow, ForcedOutAndHiding) {
    moveTo(60, 30);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    takeNames();
    // Forces the button out while the mouse is held down on it: status, flag and event behave as
    // if the pointer had left. A name it does not know, tried next, sends nothing.
    button->forceStateHandler("out_button");
    EXPECT_EQ(button->status, LumUITypedButton::NORMAL);
    EXPECT_TRUE(button->get_justMousedOut());
    EXPECT_EQ(takeNames(), "out_button");
    button->forceStateHandler("nothing");
    EXPECT_EQ(takeNames(), "");
    // Ends the press begun above, so that the hiding checks start with no mouse button held.
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    takeNames();

    // Hiding a button the pointer is over lets go of it at once.
    moveTo(61, 31);
    moveTo(62, 31);
    ASSERT_TRUE(button->get_mouseIsOver());
    button->set_visible(false);
    // No frame has run since the hiding, so the setter itself must have reset the state. Hiding
    // once more changes nothing, and the flag stays set.
    EXPECT_TRUE(button->get_mouseIsOut());
    EXPECT_TRUE(button->get_justMousedOut());
    button->set_visible(false);
    EXPECT_TRUE(button->get_justMousedOut());
    // A hidden button ignores the pointer; skipButtonUpdate likewise.
    takeNames();
    click(60, 30);
    EXPECT_EQ(takeNames(), "");
    button->set_visible(true);
    button->set_skipButtonUpdate(true);
    click(60, 30);
    EXPECT_EQ(takeNames(), "");
}

TEST_F(TypedButtonWindow, TheWindowShowsTheFaceOfEachState) {
    // Takes a fresh picture of the window at each call and reads the centre of the button, away
    // from its bevel.
    auto faceAt = [this] { return screen()->getPixel32(60, 30) & 0xFFFFFF; };
    EXPECT_EQ(faceAt(), 0xC5C5C5u);
    moveTo(60, 30);
    EXPECT_EQ(faceAt(), 0xDEDEDEu);
    EXPECT_EQ(screen()->getPixel32(60, 21) & 0xFFFFFF, 0xFFFFFFu);  // lit bevel on top
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 60, 30);
    frame();
    // The pressed face has the same centre colour as the normal one, so the bevel row at y 21
    // tells them apart: white when raised, 0x8F8F8F when pressed.
    EXPECT_EQ(faceAt(), 0xC5C5C5u);
    EXPECT_EQ(screen()->getPixel32(60, 21) & 0xFFFFFF, 0x8F8F8Fu);  // sunken
    EXPECT_EQ(screen()->getPixel32(20, 20) & 0xFFFFFF, 0u);          // the cut corner shows the backdrop
}

}  // namespace
