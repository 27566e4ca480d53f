// The widget cursor in a running game: keys pressed on the stage and a virtual gamepad move
// it between the buttons of the state's layout, and its click reaches the button as a real
// mouse click does.

#include <gtest/gtest.h>

#include <memory>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumMultiGamepad.hpp"
#include "lumen/addons/ui/LumUICursor.hpp"
#include "lumen/addons/ui/LumUIMouse.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"
#include "platform/BitmapData.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "support/VirtualPad.hpp"

using lumen::LumG;
using lumen::LumSprite;
using lumen::LumUIButton;
using lumen::LumUICursor;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

constexpr int32_t TAB = 9, ENTER = 13, SHIFT = 16, DOWN = 40;

// Runs the cursor inside a window with a live game. A test calls build once, sends input through
// key, tap or the pad, lets frames pass, and then reads three separate logs: the cursor's reports,
// the mouse events seen on the stage and the events the buttons send to the state.
class CursorWindow : public wbutton::WidgetWindow {
protected:
    void TearDown() override {
        // The listeners capture this fixture, so they have to leave the stage before the fixture
        // is gone.
        for (auto id : listeners_) LumG::get_stage()->removeEventListener(id);
        // The unplugging reaches the game before it goes, so the next test starts without it.
        pad.reset();
        bmtest::pumpGameInput();
        frame();
        WidgetWindow::TearDown();
        bmtest::pumpGameInput();
    }

    // Three buttons in a row and one below the first, in the state's layout, and a cursor
    // over them that logs what it reports.
    void build(int32_t keys) {
        // The row stands at x 40, 130 and 220 with y 60, and the fourth button at 40, 150. Index 3
        // is therefore the only widget lower than the others, which is what the DOWN tests rely
        // on.
        for (int i = 0; i < 3; ++i) buttons.push_back(make<LumUIButton>(40 + 90 * i, 60, std::string("b")));
        buttons.push_back(make<LumUIButton>(40, 150, std::string("below")));
        for (auto& b : buttons) add(b.get());
        auto finger = make<platform::BitmapData>(12, 12, true, 0xFFFFFFFFu);
        // The callback stores plain widget pointers. They stay valid because the buttons vector
        // holds a reference to each button.
        cursor = make<LumUICursor>(
            LumUICursor::Callback([this](const std::string& id, LumSprite* w) { reports.push_back({id, w}); }),
            LumUICursor::INPUT_KEYS, keys, Dynamic::instance(finger.get()));
        state().addBasic(cursor.get());
        // The buttons must already be in the layout here, since this call gathers the widgets the
        // cursor can visit. The next call then places it on the first of them.
        cursor->addWidgetsFromUI(state().ui.get());
        cursor->findVisibleLocation(0);
        // These listeners record what reaches the stage from any source, so a faked click shows up
        // exactly as a real one would. The returned ids are kept for TearDown.
        for (const char* type : {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_UP, "click",
                                 platform::MouseEvent::MOUSE_MOVE})
            listeners_.push_back(LumG::get_stage()->addEventListener(
                type, [this](platform::Event& e) { stageEvents += (stageEvents.empty() ? "" : " ") + e.type; }));
        frame();
    }
    // The event is delivered at once, but the cursor acts on it only when the next frame updates.
    void key(const char* type, int32_t code) {
        platform::KeyboardEvent e(type, true, false, 0, code);
        LumG::get_stage()->dispatchEvent(e);
    }
    // Press and release each get their own frame. Sent together, the key would be down and up
    // again before the cursor looked at it.
    void tap(int32_t code) {
        key(platform::KeyboardEvent::KEY_DOWN, code);
        frame();
        key(platform::KeyboardEvent::KEY_UP, code);
        frame();
    }
    // Reading empties the log, so each call covers only the time since the previous one.
    // stageEvents has no such reset and grows through the whole test.
    std::string reportNames() {
        std::string s;
        for (auto& r : reports) s += (s.empty() ? "" : " ") + r.first;
        reports.clear();
        return s;
    }
    // The state's events from the buttons: the senders of "click_button".
    std::vector<runtime::Object*> clicked() {
        // Other events from the same batch are dropped. Tests also call take() by itself to
        // discard what earlier steps left behind.
        std::vector<runtime::Object*> out;
        for (const wbutton::SentEvent& e : take())
            if (e.name == "click_button") out.push_back(e.sender);
        return out;
    }

    std::vector<Ref<LumUIButton>> buttons;
    Ref<LumUICursor> cursor;
    std::vector<std::pair<std::string, LumSprite*>> reports;
    std::string stageEvents;
    std::unique_ptr<bmtest::VirtualPad> pad;

private:
    std::vector<uint64_t> listeners_;
};

// Follows one click through all its stages: the cursor's own report, the faked mouse events on the
// stage and finally the button's click_button event.
TEST_F(CursorWindow, TabMovesAndEnterClicksTheButtonForReal) {
    build(LumUICursor::KEYS_TAB);
    ASSERT_EQ(cursor->getCurrentWidget(), buttons[0].get());
    EXPECT_TRUE(cursor->visible);
    ASSERT_TRUE(dynamic_cast<lumen::LumUIMouse*>(LumG::mouse.get())) << "the cursor installs the toolkit mouse";

    tap(TAB);
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[1].get());
    EXPECT_EQ(reportNames(), "cursor_jump");
    // The finger's right edge stops two pixels short of the button: for a button at x 130 it lies
    // at 128.
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width(), buttons[1]->x - 2);

    // SHIFT+TAB goes back only; TAB alone would have gone on.
    key(platform::KeyboardEvent::KEY_DOWN, SHIFT);
    // SHIFT gets a frame of its own and stays held through the whole tap, so it is already down
    // when TAB is first seen.
    frame();
    tap(TAB);
    key(platform::KeyboardEvent::KEY_UP, SHIFT);
    frame();
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[0].get());
    tap(TAB);
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[1].get());
    // Clears the reports and events of the walk so that the checks below see the click alone.
    reportNames();
    take();

    key(platform::KeyboardEvent::KEY_DOWN, ENTER);
    frame();
    EXPECT_EQ(reportNames(), "cursor_down");
    // The log has not been cleared since build, so this exact match also shows that the jumps so
    // far sent no mouse events.
    EXPECT_EQ(stageEvents, "mouseDown mouseMove");
    frame();  // held: the button sees the pointer on it and goes down
    key(platform::KeyboardEvent::KEY_UP, ENTER);
    frame();
    EXPECT_EQ(reportNames(), "cursor_click");
    // 13 is the length of "mouseUp click". Only the tail is compared, whatever moves were logged
    // in between.
    EXPECT_EQ(stageEvents.substr(stageEvents.size() - 13), "mouseUp click");
    // The button needs another frame to take in the release and send its own event.
    frame();
    std::vector<runtime::Object*> senders = clicked();
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], buttons[1].get());
    EXPECT_TRUE(static_cast<lumen::LumUIMouse*>(LumG::mouse.get())->updateGlobalScreenPosition)
        << "the release hands the mouse back";
}

// With dispatchEvents off the cursor still tells its callback about the press and release, but no
// mouse event reaches the stage and no button is clicked.
TEST_F(CursorWindow, WithoutPlatformEventsOnlyTheReportsAreMade) {
    build(LumUICursor::KEYS_TAB);
    cursor->dispatchEvents = false;
    take();
    key(platform::KeyboardEvent::KEY_DOWN, ENTER);
    // Two frames follow each key change, as much time as a real click gets, so the missing click
    // is not a matter of timing.
    frame();
    frame();
    key(platform::KeyboardEvent::KEY_UP, ENTER);
    frame();
    frame();
    EXPECT_EQ(reportNames(), "cursor_down cursor_click");
    EXPECT_EQ(stageEvents, "");
    EXPECT_TRUE(clicked().empty());
}

// ignoreNextInput swallows one press and then clears itself. The release is not covered by it and
// still produces the report and the mouse events.
TEST_F(CursorWindow, AnIgnoredPressStillReleases) {
    build(LumUICursor::KEYS_TAB);
    cursor->ignoreNextInput = true;
    key(platform::KeyboardEvent::KEY_DOWN, ENTER);
    frame();
    EXPECT_FALSE(cursor->ignoreNextInput);
    EXPECT_EQ(reportNames(), "");
    EXPECT_EQ(stageEvents.find("mouseDown"), std::string::npos);
    key(platform::KeyboardEvent::KEY_UP, ENTER);
    frame();
    EXPECT_EQ(reportNames(), "cursor_click");
    EXPECT_NE(stageEvents.find("mouseUp click"), std::string::npos);
}

TEST_F(CursorWindow, TheRealMouseSelectsWithoutShowing) {
    build(LumUICursor::KEYS_TAB | LumUICursor::KEYS_ARROWS);
    // build leaves the cursor visible, so it is hidden first to show that pointing with the mouse
    // selects a widget without bringing it back.
    cursor->set_visible(false);
    // Five pixels inside the button's top left corner, clear of its edge.
    moveTo(int(buttons[2]->x) + 5, int(buttons[2]->y) + 5);
    frame();
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[2].get());
    EXPECT_FALSE(cursor->visible);
    // The next direction shows the cursor there instead of moving on.
    tap(DOWN);
    EXPECT_TRUE(cursor->visible);
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[2].get());
    tap(DOWN);
    // From the right end of the row the cursor goes to the only lower button, although that one
    // stands far to the left.
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[3].get());
}

TEST_F(CursorWindow, AVirtualGamepadMovesAndClicks) {
    // The pad has to be plugged and pumped in before build, because the cursor looks for an active
    // pad while it is being constructed.
    pad = std::make_unique<bmtest::VirtualPad>("Xbox 360 Controller");
    bmtest::pumpGameInput();
    frame();
    ASSERT_EQ(LumG::gamepads->get_numActiveGamepads(), 1);
    build(LumUICursor::GAMEPAD_DPAD);
    ASSERT_TRUE(cursor->get_gamepad()) << "any active pad will do at construction";
    // These are the raw numbers setButton takes; the game translates them into its own button ids.
    constexpr int DPAD_DOWN = 12, DPAD_RIGHT = 14, A = 0;
    auto press = [&](int b) {
        pad->setButton(b, true);
        frame();
        pad->setButton(b, false);
        frame();
    };
    press(DPAD_RIGHT);
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[1].get());
    press(DPAD_DOWN);
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[3].get());
    take();
    // The button is held for two frames, as ENTER is above, so that the widget goes down before
    // the release arrives.
    pad->setButton(A, true);
    frame();
    frame();
    pad->setButton(A, false);
    frame();
    frame();
    std::vector<runtime::Object*> senders = clicked();
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], buttons[3].get());
}

TEST_F(CursorWindow, APadPluggedLaterIsTakenOnItsFirstInput) {
    build(LumUICursor::GAMEPAD_DPAD);
    EXPECT_FALSE(cursor->get_gamepad());
    pad = std::make_unique<bmtest::VirtualPad>("Xbox 360 Controller");
    bmtest::pumpGameInput();
    // The press is already waiting when the cursor first notices the pad, so the same input must
    // both claim the pad and move the cursor.
    pad->setButton(14, true);
    frame();
    frame();
    ASSERT_TRUE(cursor->get_gamepad());
    // Taken and the lists rebuilt on it in time for the press that woke it.
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[1].get());
    // Each click chord must hold the newly taken pad; one still without a pad would never fire.
    // The cast counts on all of them being gamepad chords, as build was given only the D-pad.
    for (const auto& c : *cursor->keysClick)
        EXPECT_EQ(static_cast<lumen::LumMultiGamepad*>(c.get())->gamepad.get(), cursor->get_gamepad());
    // The button has to be seen released before it can count as just pressed a second time.
    pad->setButton(14, false);
    frame();
    pad->setButton(14, true);
    frame();
    EXPECT_EQ(cursor->getCurrentWidget(), buttons[2].get());
}

}  // namespace
