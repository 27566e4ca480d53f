// The engine's mouse on a running game: position per step, the three buttons with their
// press records and swipes, the wheel, leaving the window, focus, the cursor switches and
// the record/playback pair. Events come as the stage's platform events.

#include <gtest/gtest.h>

#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/input/InputHarness.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/input/mouse/LumMouseButton.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/replay/MouseRecord.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Mouse.hpp"
#include "platform/MouseEvent.hpp"

namespace {

using lumen::LumG;
using lumen::LumMouse;
using lumen::LumMouseButton;
using S = lumen::LumInputStatus;

// A copy of the plain numbers of a swipe. The engine's list is emptied again by the following
// step, so holding on to its entries would not do for checks made later.
struct SwipeSeen {
    int32_t id;
    double sx, sy, ex, ey, duration;
};

class Mouse : public lumen::test::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        startListening();
        mouse = LumG::mouse.get();
        // What the state of each step could read of the swipe list.
        LumG::signals->postUpdate->add(lumen::LumSignal::Listener([this] {
            // Runs after the update of each step and adds to seen, so a swipe reported in two
            // steps would appear twice and fail the size checks.
            for (const auto& s : LumG::swipes)
                seen.push_back({s->ID, s->startPosition->x, s->startPosition->y, s->endPosition->x,
                                s->endPosition->y, s->get_duration()});
        }));
    }
    void TearDown() override {
        // The system cursor's visibility belongs to the platform, not to one mouse object; left
        // hidden, it would carry over into the next test.
        platform::Mouse::show();
        InputHarness::TearDown();
    }
    // Sets the position without sending an event; the mouse picks it up in the next step. send()
    // copies the stage's position into its event, so a move has to come before it.
    void moveTo(double x, double y) { stage->setMousePosition(x, y); }
    void send(const char* type, int delta = 0) {
        platform::MouseEvent e(type, true, false, stage->mouseX(), stage->mouseY(), false, false, false, false, delta);
        stage->dispatchEvent(e);
    }
    void sendLeave() {
        platform::Event e(platform::Event::MOUSE_LEAVE);
        stage->dispatchEvent(e);
    }

    LumMouse* mouse = nullptr;
    std::vector<SwipeSeen> seen;
};

TEST_F(Mouse, StartsEnabledVisibleWithNoImageAndTheSystemCursorHidden) {
    // A second mouse beside the running game's shows the state before the game starts: the system
    // cursor is already hidden, but the image is loaded only in onGameStart.
    auto fresh = runtime::make<LumMouse>(runtime::make<lumen::DisplaySprite>().get());
    EXPECT_TRUE(fresh->enabled);
    EXPECT_TRUE(fresh->visible);
    EXPECT_FALSE(fresh->useSystemCursor);
    EXPECT_EQ(fresh->wheel, 0);
    EXPECT_FALSE(fresh->_cursor);
    EXPECT_FALSE(platform::Mouse::isShown());
    fresh->onGameStart();
    ASSERT_TRUE(fresh->_cursor);
    EXPECT_EQ(fresh->_cursor->parent(), fresh->cursorContainer.get());
    EXPECT_TRUE(fresh->cursorContainer->visible);
    fresh->destroy();
}

TEST_F(Mouse, ButtonsRecordTheirPressAndReportASwipeOnRelease) {
    moveTo(100, 20);
    step();
    now += 100;
    send(platform::MouseEvent::MOUSE_DOWN);
    step();
    EXPECT_TRUE(mouse->get_justPressed());
    EXPECT_TRUE(mouse->get_pressed());
    LumMouseButton* left = LumMouseButton::getByID(-1);
    ASSERT_NE(left, nullptr);
    EXPECT_DOUBLE_EQ(left->justPressedPosition->x, 100);
    EXPECT_DOUBLE_EQ(left->justPressedPosition->y, 20);
    // The press time is the tick count of the step that saw the press, and it stays unchanged
    // while the button is held.
    EXPECT_EQ(left->justPressedTimeInTicks, game->ticks);
    const int32_t pressedAt = game->ticks;
    moveTo(103, 24);
    step();
    EXPECT_FALSE(mouse->get_justPressed());
    EXPECT_EQ(mouse->get_justPressedTimeInTicks(), pressedAt);
    send(platform::MouseEvent::MOUSE_UP);
    step();
    EXPECT_TRUE(mouse->get_justReleased());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, -1);
    EXPECT_DOUBLE_EQ(seen[0].ex - seen[0].sx, 3);
    EXPECT_DOUBLE_EQ(seen[0].ey - seen[0].sy, 4);
    // Two steps lie between press and release, 17 ms each, which makes 0.034 seconds. The swipe
    // runs from the recorded press position (100, 20) to (103, 24).
    EXPECT_DOUBLE_EQ(seen[0].duration, 0.034);
    step();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(LumG::swipes.empty());
}

TEST_F(Mouse, MiddleAndRightButtonsHaveTheirOwnStates) {
    send(platform::MouseEvent::RIGHT_MOUSE_DOWN);
    send(platform::MouseEvent::MIDDLE_MOUSE_DOWN);
    step();
    EXPECT_TRUE(mouse->get_justPressedRight());
    EXPECT_TRUE(mouse->get_justPressedMiddle());
    EXPECT_FALSE(mouse->get_pressed());
    EXPECT_EQ(LumMouseButton::getByID(-2), mouse->_middleButton.get());
    // IDs that belong to no button, here 0 and -4, give nullptr.
    EXPECT_EQ(LumMouseButton::getByID(0), nullptr);
    EXPECT_EQ(LumMouseButton::getByID(-4), nullptr);
    send(platform::MouseEvent::MIDDLE_MOUSE_UP);
    step();
    EXPECT_TRUE(mouse->get_justReleasedMiddle());
    EXPECT_TRUE(mouse->get_pressedRight());
}

// Down and up before one step: the press is seen in that step, the release in the next.
TEST_F(Mouse, ATapInsideOneStepIsJustPressedThenJustReleased) {
    send(platform::MouseEvent::MOUSE_DOWN);
    send(platform::MouseEvent::MOUSE_UP);
    step();
    EXPECT_TRUE(mouse->get_justPressed());
    EXPECT_FALSE(mouse->get_justReleased());
    // The swipe belongs to the release, so none appears in the step of the press. When it comes, a
    // distance of 0 does not suppress it.
    EXPECT_TRUE(seen.empty());
    const int32_t pressedAt = game->ticks;
    EXPECT_EQ(LumMouseButton::getByID(-1)->justPressedTimeInTicks, pressedAt);
    step();
    EXPECT_TRUE(mouse->get_justReleased());
    EXPECT_FALSE(mouse->get_pressed());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0].ex - seen[0].sx, 0);
    step();
    EXPECT_TRUE(mouse->get_released() && !mouse->get_justReleased());
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Mouse, TheWheelLastsOneStepAndTheLastEventWins) {
    send(platform::MouseEvent::MOUSE_WHEEL, 3);
    step();
    EXPECT_EQ(mouse->wheel, 3);
    step();
    EXPECT_EQ(mouse->wheel, 0);
    // Wheel events in one step are not summed: 3 followed by -1 leaves -1, not 2.
    send(platform::MouseEvent::MOUSE_WHEEL, 3);
    send(platform::MouseEvent::MOUSE_WHEEL, -1);
    step();
    EXPECT_EQ(mouse->wheel, -1);
    mouse->enabled = false;
    send(platform::MouseEvent::MOUSE_WHEEL, 5);
    send(platform::MouseEvent::MOUSE_DOWN);
    step();
    EXPECT_EQ(mouse->wheel, 0);
    EXPECT_FALSE(mouse->get_pressed());
}

TEST_F(Mouse, LeavingTheWindowReleasesMiddleAndRightOnly) {
    send(platform::MouseEvent::MOUSE_DOWN);
    send(platform::MouseEvent::RIGHT_MOUSE_DOWN);
    step();
    sendLeave();
    step();
    EXPECT_TRUE(mouse->get_justReleasedRight());
    // The left button is still held after the pointer has left; it needs its own up event, a focus
    // change or a reset to be released.
    EXPECT_TRUE(mouse->get_pressed());
}

TEST_F(Mouse, WorldPositionFollowsTheCameraSoScrollingCountsAsMoving) {
    moveTo(40, 30);
    step();
    // The first step takes in the move itself; a second one without motion is needed for justMoved
    // to go false.
    step();
    EXPECT_FALSE(mouse->get_justMoved());
    LumG::camera->scroll->set(10, 0);
    step();
    EXPECT_TRUE(mouse->get_justMoved());
    EXPECT_EQ(mouse->x, 50);
    EXPECT_EQ(mouse->screenX, 40);
}

TEST_F(Mouse, CursorSwitchesAndFocus) {
    mouse->set_visible(true);
    ASSERT_TRUE(mouse->_cursor);
    lumen::DisplayBitmap* image = mouse->_cursor.get();
    EXPECT_FALSE(platform::Mouse::isShown());
    mouse->set_visible(false);
    EXPECT_FALSE(mouse->cursorContainer->visible);
    mouse->set_visible(true);
    EXPECT_EQ(mouse->_cursor.get(), image);  // no reload
    EXPECT_TRUE(mouse->cursorContainer->visible);

    mouse->set_visible(false);
    // Switching to the system cursor shows it even though the mouse was hidden before, and a later
    // set_visible(false) hides it again: the last call decides.
    mouse->set_useSystemCursor(true);
    EXPECT_TRUE(platform::Mouse::isShown());
    mouse->set_visible(false);
    EXPECT_FALSE(platform::Mouse::isShown());
    mouse->set_useSystemCursor(false);

    mouse->unload();  // hidden: the image goes
    EXPECT_FALSE(mouse->_cursor);
    // The image dropped by unload is loaded again on demand, unlike above, where hiding alone kept
    // the same object.
    mouse->set_visible(true);
    EXPECT_TRUE(mouse->_cursor);

    send(platform::MouseEvent::MOUSE_DOWN);
    step();
    game->onFocusLost();
    EXPECT_FALSE(mouse->visible);
    EXPECT_TRUE(platform::Mouse::isShown());
    // Regaining focus brings back the visibility from before the loss and lets go of the button at
    // once; no step runs before the checks.
    game->onFocus();
    EXPECT_TRUE(mouse->visible);
    EXPECT_FALSE(platform::Mouse::isShown());
    EXPECT_FALSE(mouse->get_pressed());
}

TEST_F(Mouse, LoadPlacesAndScalesTheImage) {
    // A null graphic selects the default image. The scale is applied to the display object and not
    // to the bitmap, which keeps its 24 by 32 pixels.
    mouse->load(runtime::Dynamic(), 2, -8, -8);
    ASSERT_TRUE(mouse->_cursor);
    EXPECT_EQ(mouse->_cursor->x, -8);
    EXPECT_EQ(mouse->_cursor->scaleX, 2);
    ASSERT_TRUE(mouse->_cursor->bitmapData);
    EXPECT_EQ(mouse->_cursor->bitmapData->width(), 24);
    EXPECT_EQ(mouse->_cursor->bitmapData->height(), 32);
    const int32_t children = mouse->cursorContainer->numChildren();
    mouse->load(runtime::Dynamic(std::string("no/such/asset.png")));
    ASSERT_TRUE(mouse->_cursor);
    EXPECT_FALSE(mouse->_cursor->bitmapData);  // an empty image, no error
    EXPECT_EQ(mouse->cursorContainer->numChildren(), children);  // in place of the old one
}

TEST_F(Mouse, RecordsChangesOnlyAndPlaysBackTheLeftButton) {
    moveTo(10, 10);
    step();
    ASSERT_TRUE(mouse->record());
    // record() compares with what it recorded last and returns nothing if that is unchanged, so a
    // second call right after the first is empty. A new wheel value alone is enough for another
    // record.
    EXPECT_FALSE(mouse->record());
    mouse->wheel = 2;
    EXPECT_TRUE(mouse->record());

    int ups = 0;
    stage->addEventListener(platform::MouseEvent::MOUSE_UP, [&](platform::Event&) { ++ups; });
    // Neither of the two pressed states sends an up event. RELEASED dispatches a real MOUSE_UP on
    // the stage, so other listeners hear it too, and the recorded position is written to the mouse
    // directly.
    mouse->playback(lumen::MouseRecord(5, 6, S::PRESSED, 0));
    mouse->playback(lumen::MouseRecord(5, 6, S::JUST_PRESSED, 0));
    EXPECT_EQ(ups, 0);
    mouse->playback(lumen::MouseRecord(7, 8, S::RELEASED, 0));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(mouse->x, 7);
}

TEST_F(Mouse, AStateSwitchReleasesButtonsButKeepsTheCursorSetting) {
    send(platform::MouseEvent::MOUSE_DOWN);
    step();
    mouse->set_visible(false);
    // The switch clears input but not settings: the button is let go without an up event, while
    // the cursor stays hidden as it was before.
    LumG::switchState(runtime::make<lumen::LumState>().get());
    step();
    EXPECT_FALSE(mouse->get_pressed());
    EXPECT_FALSE(mouse->visible);
}

}  // namespace
