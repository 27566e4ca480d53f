// The mouse event manager on a running game: which registered objects get which
// callbacks, in which order, as the platform's mouse and touch events arrive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/input/InputHarness.hpp"
#include "lumen/input/mouse/LumMouseEvent.hpp"
#include "lumen/input/mouse/LumMouseEventManager.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/TouchEvent.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::LumG;
using lumen::LumMouseCallback;
using lumen::LumMouseEvent;
using lumen::LumObject;
using runtime::Ref;

// Callbacks write to a shared log, and take() hands back what has gathered since the last call.
// Each expectation therefore covers just the frames since the previous take(), and any step whose
// callbacks don't matter must be followed by a take().
class MouseEvents : public lumen::test::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        startListening();
        // The objects mostly sit at or near (0, 0), where left and top edges count as inside.
        // Parking the pointer at (-100, -100) makes the first move onto an object a real entry.
        moveTo(-100, -100);
        step();
    }

    // Registers the object with every callback logging "<kind> <name>".
    Ref<LumObject> object(const std::string& name, double x, double y, double size = 50, bool mouseChildren = false,
                          std::vector<int32_t> buttons = {-1}) {
        auto o = runtime::make<LumObject>(x, y, size, size);
        // Named before it is registered, so that a callback can't run for an object the map
        // doesn't know yet.
        names[o.get()] = name;
        LumMouseEvent::add(o.get(), logger("down"), logger("up"), logger("over"), logger("out"), mouseChildren, true,
                           true, buttons);
        LumMouseEvent::setMouseClickCallback(o.get(), logger("click"));
        LumMouseEvent::setMouseDoubleClickCallback(o.get(), logger("double"));
        LumMouseEvent::setMouseMoveCallback(o.get(), logger("move"));
        LumMouseEvent::setMouseWheelCallback(o.get(), logger("wheel"));
        return o;
    }
    LumMouseCallback logger(std::string kind) {
        // The name is looked up when the callback runs, not when it is made. An object missing
        // from the map would be logged with an empty name, because operator[] inserts one. The
        // lambda holds the fixture by raw pointer, so it must not run once the fixture is gone.
        return LumMouseCallback([this, kind](LumObject* o) { log.push_back(kind + " " + names[o]); });
    }
    void moveTo(double x, double y) { stage->setMousePosition(x, y); }
    void send(const char* type, int delta = 0) {
        // The event carries the stage's present mouse position, so moveTo() has to come first.
        // Nothing is logged until a step() processes the event.
        platform::MouseEvent e(type, true, false, stage->mouseX(), stage->mouseY(), false, false, false, false, delta);
        stage->dispatchEvent(e);
    }
    // The press and the release each get their own frame, so one click() moves the game's time on
    // by two steps.
    void click() {
        send(platform::MouseEvent::MOUSE_DOWN);
        step();
        send(platform::MouseEvent::MOUSE_UP);
        step();
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // Swapping with an empty vector returns the entries and clears the log in one go.
        out.swap(log);
        return out;
    }
    using Log = std::vector<std::string>;
    // The click and double-click entries of what was logged since the last take.
    Log takeClicks() {
        Log out;
        // This drains the whole log, so the down, up, over, out and move entries are dropped here
        // too and won't turn up in a later take(). rfind with position 0 is a "starts with" test.
        for (const std::string& s : take())
            if (s.rfind("click", 0) == 0 || s.rfind("double", 0) == 0) out.push_back(s);
        return out;
    }

    std::map<const LumObject*, std::string> names;
    Log log;
};

TEST_F(MouseEvents, AnEmptyRegistryFiresNothing) {
    moveTo(20, 20);
    click();
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(LumMouseEvent::globalManager->_overList->empty());
}

TEST_F(MouseEvents, CallbacksFollowOneAnotherInTheirOrder) {
    auto a = object("A", 0, 0);
    // B lists two buttons, -1 and -3, so it gets one "down" and one "up" for each of them, while A
    // answers to -1 alone.
    auto b = object("B", 100, 0, 50, false, {-1, -3});
    moveTo(20, 20);
    step();
    EXPECT_EQ(take(), (Log{"over A", "move A"}));
    // This press is sent while the pointer is still over A, yet it is logged for B. Events are
    // collected until the step, which finds the object under the final position first and then
    // hands out the buttons.
    send(platform::MouseEvent::RIGHT_MOUSE_DOWN);
    moveTo(120, 20);
    send(platform::MouseEvent::MOUSE_DOWN);
    step();
    // The object left behind hears "out" before the new one hears "over", and the buttons come
    // after the move.
    EXPECT_EQ(take(), (Log{"out A", "over B", "move B", "down B", "down B"}));
    send(platform::MouseEvent::MOUSE_UP);
    send(platform::MouseEvent::RIGHT_MOUSE_UP);
    send(platform::MouseEvent::MOUSE_WHEEL, 1);
    step();
    // Both ups come before the click, and the wheel is last. Two buttons were released but there
    // is a single click, and there is no "move" because the pointer stayed where it was.
    EXPECT_EQ(take(), (Log{"up B", "up B", "click B", "wheel B"}));
}

TEST_F(MouseEvents, BlockingRecordsStopTheHitTestWhateverTheirAge) {
    struct Row {
        bool aPasses, bPasses;
        Log expected;
    };
    // B is registered later, so it is tested first. Point (30, 30) lies in A (0 to 50) and in B
    // (20 to 70). If B blocks, A hears nothing; if B passes, A is reached as well, whether or not
    // A itself blocks.
    const Row rows[] = {{false, false, {"over B"}}, {true, true, {"over B", "over A"}}, {false, true, {"over A"}}};
    for (const Row& r : rows) {
        LumMouseEvent::removeAll();
        auto a = object("A", 0, 0, 50, r.aPasses);
        auto b = object("B", 20, 20, 50, r.bPasses);
        // The row before left the pointer at (30, 30), so it is moved out and the log emptied, and
        // the entry below is then the row's own.
        moveTo(-100, -100);
        step();
        take();
        moveTo(30, 30);
        step();
        Log got = take();
        // The rows are about who is entered and in what order, so the moves are taken out;
        // remove_if keeps the rest in sequence.
        got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& s) { return s.rfind("move", 0) == 0; }),
                  got.end());
        EXPECT_EQ(got, r.expected) << r.aPasses << r.bPasses;
    }
}

TEST_F(MouseEvents, DisabledOrHiddenObjectsGoOutAndComeBack) {
    auto a = object("A", 0, 0);
    moveTo(20, 20);
    step();
    take();
    LumMouseEvent::setObjectMouseEnabled(a.get(), false);
    // The pointer doesn't move for the rest of the test. Going out and coming back are found by
    // the hit test of each step, not by a move event, which is why no "move A" follows the "over
    // A" entries.
    step();
    EXPECT_EQ(take(), (Log{"out A"}));
    click();
    EXPECT_TRUE(take().empty());
    LumMouseEvent::setObjectMouseEnabled(a.get(), true);
    step();
    EXPECT_EQ(take(), (Log{"over A"}));
    a->visible = false;
    step();
    EXPECT_EQ(take(), (Log{"out A"}));
    a->visible = true;
    step();
    EXPECT_EQ(take(), (Log{"over A"}));
}

TEST_F(MouseEvents, AClickNeedsTheSameObjectUnderBothEnds) {
    auto a = object("A", 0, 0);
    auto b = object("B", 100, 0);
    moveTo(20, 20);
    step();
    take();
    send(platform::MouseEvent::MOUSE_DOWN);
    step();
    moveTo(120, 20);
    send(platform::MouseEvent::MOUSE_UP);
    step();
    // B receives the release although it never saw the press, but neither object gets a click: A
    // had just the press and B just the release.
    EXPECT_EQ(take(), (Log{"down A", "out A", "over B", "move B", "up B"}));
}

TEST_F(MouseEvents, ListedButtonsDriveDownAndUpButClicksAreTheLeftButtons) {
    auto a = object("A", 0, 0, 50, false, {-3});
    moveTo(20, 20);
    step();
    take();
    click();
    // A lists -3 alone, so a left click gives it neither "down" nor "up", and still the click
    // callback fires. The right button below does the reverse.
    EXPECT_EQ(take(), (Log{"click A"}));
    send(platform::MouseEvent::RIGHT_MOUSE_DOWN);
    step();
    send(platform::MouseEvent::RIGHT_MOUSE_UP);
    step();
    EXPECT_EQ(take(), (Log{"down A", "up A"}));
}

TEST_F(MouseEvents, DoubleClicksWithinTheDelay) {
    struct Row {
        int32_t gap;  // milliseconds between the two releases
        Log expected;
    };
    // The limit is inclusive: releases 500 ms apart make a double click, 501 ms apart don't. The
    // second "click A" is logged before the double click.
    const Row rows[] = {{500, {"click A", "click A", "double A"}}, {501, {"click A", "click A"}}};
    for (const Row& r : rows) {
        LumMouseEvent::removeAll();
        auto a = object("A", 0, 0);
        moveTo(20, 20);
        step();
        take();
        click();
        // A step lasts 17 ms here. For a gap of 500 this frame takes 466 ms, and the two steps
        // inside click() add 34, which puts the second release exactly 500 ms after the first.
        frame(r.gap - 34);  // the second release comes two frames after the gap's start
        click();
        EXPECT_EQ(takeClicks(), r.expected) << r.gap;
        moveTo(-100, -100);
        step();
        take();
    }
}

TEST_F(MouseEvents, AClickElsewhereEndsTheWaitAndAThirdClickStartsAnew) {
    auto a = object("A", 0, 0);
    auto b = object("B", 100, 0);
    moveTo(20, 20);
    click();
    moveTo(120, 20);
    click();
    moveTo(20, 20);
    click();
    Log got = take();
    // The two releases on A are four steps, about 68 ms, apart. That is well inside the delay, so
    // it is the click on B that prevents the double click.
    EXPECT_EQ(std::count(got.begin(), got.end(), "double A"), 0);

    frame(600);  // the last click's wait is over
    take();
    click();
    click();
    click();
    // The second click completes the pair and uses it up, so the third counts as a first click and
    // doesn't make another double with the second.
    EXPECT_EQ(takeClicks(), (Log{"click A", "click A", "double A", "click A"}));
}

TEST_F(MouseEvents, RegistryQueriesAndErrors) {
    auto stranger = runtime::make<LumObject>(0, 0, 10, 10);
    // The two queries treat an unregistered object differently: this one answers false, while
    // isObjectMouseChildren() throws.
    EXPECT_FALSE(LumMouseEvent::isObjectMouseEnabled(stranger.get()));
    try {
        LumMouseEvent::isObjectMouseChildren(stranger.get());
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "LumMouseEventManager , isObjectMouseChildren() : object not found");
    }
    auto a = object("A", 0, 0);
    // Adding an object a second time doesn't replace its record but puts another in front. get()
    // returns the front one, and a single remove() below clears both.
    LumMouseEvent::add(a.get());
    auto& m = *LumMouseEvent::globalManager;
    EXPECT_EQ(m._list->size(), 2u);
    EXPECT_EQ(m.get(a.get()), (*m._list)[0].get());  // the newer one, nearer the front
    LumMouseEvent::remove(a.get());
    EXPECT_TRUE(m._list->empty());
    // Removing an object that was not registered is allowed and simply hands it back.
    EXPECT_EQ(LumMouseEvent::remove(stranger.get()), stranger.get());
}

TEST_F(MouseEvents, ScriptsReachTheFrontEndAndTheManagerByName) {
    auto a = object("A", 0, 0);
    const runtime::Dynamic front = runtime::Dynamic::classValue(&LumMouseEvent::staticClass());
    // One array serves both calls: a count of 1 passes the object alone, a count of 2 adds the
    // false for setObjectMouseEnabled.
    const runtime::Dynamic args[] = {runtime::Dynamic::instance(a.get()), runtime::Dynamic(false)};
    EXPECT_TRUE(runtime::Reflect::callMethod(front, "isObjectMouseEnabled", runtime::Args(args, 1)).toBool());
    runtime::Reflect::callMethod(front, "setObjectMouseEnabled", runtime::Args(args, 2));
    EXPECT_FALSE(LumMouseEvent::isObjectMouseEnabled(a.get()));
    const runtime::Dynamic manager = runtime::Dynamic::instance(LumMouseEvent::globalManager.get());
    runtime::Dynamic record = runtime::Reflect::callMethod(manager, "get", runtime::Args(args, 1));
    EXPECT_EQ(record.as<LumMouseEvent>(), LumMouseEvent::globalManager->get(a.get()));
    EXPECT_EQ(runtime::Reflect::getProperty(record, "mouseButtons").arr().items.size(), 1u);
}

TEST_F(MouseEvents, AStateSwitchDropsEveryRegistration) {
    auto a = object("A", 0, 0);
    moveTo(20, 20);
    click();
    take();
    LumG::switchState(runtime::make<lumen::LumState>().get());
    step();
    click();
    // The pointer is still inside A's box and the test still holds A, so the silence comes from
    // the dropped records, not from a move or a destroyed object.
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(LumMouseEvent::globalManager->_list->empty());
}

TEST_F(MouseEvents, ReorderKeepsOnlyObjectsOfTheStateTopmostFirst) {
    auto a = object("A", 0, 0);
    auto b = object("B", 20, 20);
    // Registered last, so it is at the front and blocks the other two at (30, 30), which lies
    // inside all three boxes.
    auto loose = object("L", 0, 0);
    game->_state->add(b.get());  // drawn first
    game->_state->add(a.get());  // on top
    moveTo(30, 30);
    step();
    EXPECT_EQ(take(), (Log{"over L", "move L"}));
    LumMouseEvent::reorder();
    step();
    // The list now follows the state's drawing order from the top: A, added to the state last,
    // comes first and blocks B. L isn't in the state, loses its record and goes out.
    EXPECT_EQ(take(), (Log{"out L", "over A"}));
    auto& list = *LumMouseEvent::globalManager->_list;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->object.get(), a.get());
    EXPECT_TRUE(loose->exists);  // left out, not destroyed
}

TEST_F(MouseEvents, PixelPerfectSpritesAreHitOnlyOnVisiblePixels) {
    auto bitmap = runtime::make<platform::BitmapData>(40, 40, true, 0x00000000u);
    bitmap->fillRect(platform::Rect{0, 0, 20, 40}, 0xFFFF0000u);  // the left half shows
    auto sprite = runtime::make<lumen::LumSprite>(100, 100);
    sprite->loadGraphic(runtime::Dynamic::instance(bitmap.get()));
    // The sprite doesn't go through object(), so its name has to be entered by hand for the
    // logger.
    names[sprite.get()] = "S";
    LumMouseEvent::add(sprite.get(), {}, {}, logger("over"), logger("out"));
    // The sprite starts at x = 100, so this is bitmap column 30, in the clear half; x = 110 below
    // is column 10, in the filled half.
    moveTo(130, 120);  // transparent
    step();
    EXPECT_TRUE(take().empty());
    moveTo(110, 120);
    step();
    EXPECT_EQ(take(), (Log{"over S"}));
    LumMouseEvent::remove(sprite.get());
    // The last false turns the pixel test off, so the box alone decides and the clear half now
    // counts as a hit. The remove() before it logs no "out S".
    LumMouseEvent::add(sprite.get(), {}, {}, logger("over"), logger("out"), false, true, false);
    moveTo(130, 120);
    step();
    EXPECT_EQ(take(), (Log{"over S"}));
}

TEST_F(MouseEvents, ATouchPutsAnObjectUnderThePointer) {
    auto a = object("A", 200, 200);
    platform::TouchEvent begin(platform::TouchEvent::TOUCH_BEGIN, 4, 210, 210, 1);
    stage->dispatchEvent(begin);
    step();
    EXPECT_EQ(take(), (Log{"over A"}));
    platform::TouchEvent end(platform::TouchEvent::TOUCH_END, 4, 210, 210, 0);
    stage->dispatchEvent(end);
    // Several steps are run after the touch ends, and "out A" must come exactly once among them.
    // The mouse itself stays at (-100, -100) throughout.
    step();
    step();
    step();
    EXPECT_EQ(take(), (Log{"out A"}));
}

TEST_F(MouseEvents, ADisabledMouseReportsOverAndOutOncePerChange) {
    auto a = object("A", 0, 0);
    LumG::mouse->enabled = false;
    moveTo(20, 20);
    step();
    step();
    step();
    // Three frames over A log a single "over", and with the mouse disabled there is no "move"
    // entry.
    EXPECT_EQ(take(), (Log{"over A"}));
    moveTo(-100, -100);
    step();
    step();
    EXPECT_EQ(take(), (Log{"out A"}));
}

}  // namespace
