// Listener order, removal and addition while dispatching, propagation flags, and the
// stage's own focus/resize bookkeeping. No window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Event.hpp"
#include "platform/EventDispatcher.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"

using platform::Event;
using platform::EventDispatcher;
using platform::ListenerId;

namespace {

// Registers listeners that write down their names, dispatches events, and compares the recorded
// calls with the expected order. The harder cases change the listener list while a dispatch is
// walking it: a removal counts at once, while an addition waits for the next dispatch. Event
// objects carry the flags that a listener sets and the dispatcher reads back. The stage tests use
// the same recording idea to show which state changes raise an event and which values a listener
// sees at that moment.
struct Recorder {
    std::vector<std::string> calls;
    // The listener keeps a pointer to this Recorder, so the Recorder must stay in place while the
    // listener can still be called. The name is copied, since the argument is usually a temporary.
    EventDispatcher::Listener make(const std::string& name) {
        return [this, name](Event&) { calls.push_back(name); };
    }
};

}  // namespace

TEST(EventDispatcher, CallsListenersOfTheTypeInOrderAdded) {
    EventDispatcher d;
    Recorder r;
    d.addEventListener("keyDown", r.make("a"));
    d.addEventListener("keyUp", r.make("other"));
    d.addEventListener("keyDown", r.make("b"));
    Event e("keyDown");
    d.dispatchEvent(e);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(d.hasEventListener("keyUp"));
    EXPECT_FALSE(d.hasEventListener("mouseDown"));
}

TEST(EventDispatcher, RemoveByHandleOnlyOnce) {
    EventDispatcher d;
    Recorder r;
    const ListenerId a = d.addEventListener("resize", r.make("a"));
    // Handles are never 0 for a real listener, so 0 can stand for "none" and removing it simply
    // answers false.
    EXPECT_NE(a, 0u);
    EXPECT_TRUE(d.removeEventListener(a));
    EXPECT_FALSE(d.removeEventListener(a));
    EXPECT_FALSE(d.removeEventListener(0));
    EXPECT_FALSE(d.hasEventListener("resize"));
    Event e("resize");
    d.dispatchEvent(e);
    EXPECT_TRUE(r.calls.empty());
}

// Who removes whom during a dispatch, and what each dispatch then calls.
struct RemovalCase {
    const char* what;
    int remover;  // index of the listener that removes
    int removed;  // index it removes
    // Names called by the first and by the second dispatch on the same dispatcher.
    std::vector<std::string> first, second;
};

// GoogleTest finds this by argument type and prints the case's description instead of the bytes of
// the struct.
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.what; }

class RemovalDuringDispatch : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemovalDuringDispatch, IsSafeAndTakesEffectAtOnce) {
    const RemovalCase& c = GetParam();
    EventDispatcher d;
    std::vector<std::string> calls;
    // Captured by reference, because a listener may need the handle of one that is registered
    // after it: in the case "a later one", listener 0 removes ids[2], which is filled in two
    // rounds later.
    ListenerId ids[3] = {};
    for (int i = 0; i < 3; ++i) {
        // A capture too large for std::function's small buffer: destroying it while it
        // runs would be visible to sanitizers and usually to the test.
        std::string name = std::string(1, char('a' + i)) + std::string(64, ' ');
        ids[i] = d.addEventListener("enterFrame", [&, i, name](Event&) {
            if (i == c.remover) d.removeEventListener(ids[c.removed]);
            calls.push_back(name.substr(0, 1));  // uses the capture after the removal
        });
    }
    Event e("enterFrame");
    d.dispatchEvent(e);
    EXPECT_EQ(calls, c.first) << c.what;
    calls.clear();
    // The remover may run again with a handle that is already used up. In "a later one", a removes
    // c a second time, which must change nothing.
    d.dispatchEvent(e);
    EXPECT_EQ(calls, c.second) << c.what;
}

// Taking effect at once shows in the first list: when a removes c, c's turn has not come and the
// call is skipped, giving a, b. When c removes a, a has already run, so only the second list lacks
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovalDuringDispatch,
    ::testing::Values(RemovalCase{"itself", 1, 1, {"a", "b", "c"}, {"a", "c"}},
                      RemovalCase{"a later one", 0, 2, {"a", "b"}, {"a", "b"}},
                      RemovalCase{"an earlier one", 2, 0, {"a", "b", "c"}, {"b", "c"}},
                      RemovalCase{"the first removes itself", 0, 0, {"a", "b", "c"}, {"b", "c"}}));

TEST(EventDispatcher, ListenerAddedDuringDispatchWaitsForTheNext) {
    EventDispatcher d;
    Recorder r;
    bool added = false;
    d.addEventListener("enterFrame", [&](Event&) {
        r.calls.push_back("first");
        if (!added) {
            added = true;
            // Enough additions to force the storage to grow while this one runs.
            for (int i = 0; i < 100; ++i) d.addEventListener("enterFrame", [](Event&) {});
            d.addEventListener("enterFrame", r.make("late"));
            // A type nobody has listened to yet also adds a new entry to the dispatcher during the
            // walk. No event of this type is sent, so "x" must not appear.
            d.addEventListener("brandNewType", r.make("x"));
        }
    });
    Event e("enterFrame");
    d.dispatchEvent(e);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"first"}));
    d.dispatchEvent(e);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"first", "first", "late"}));
}

// The outer listener records outer0, removes inner and dispatches again. The nested dispatch
// records outer1 and finds inner gone. Back in the first dispatch inner is next in line, and it
// must be skipped there too.
TEST(EventDispatcher, NestedDispatchWithRemoval) {
    EventDispatcher d;
    std::vector<std::string> calls;
    ListenerId inner = 0;
    int depth = 0;
    d.addEventListener("resize", [&](Event& ev) {
        calls.push_back("outer" + std::to_string(depth));
        // The old value is tested and then raised, so only the first call, at depth 0, dispatches
        // again; without this the recursion would not end.
        if (depth++ == 0) {
            d.removeEventListener(inner);
            Event again("resize");
            d.dispatchEvent(again);
        }
    });
    inner = d.addEventListener("resize", [&](Event&) { calls.push_back("inner"); });
    Event e("resize");
    d.dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1"}));
}

TEST(EventDispatcher, StopImmediatePropagationAndPreventDefault) {
    EventDispatcher d;
    Recorder r;
    d.addEventListener("keyDown", [&](Event& e) {
        r.calls.push_back("first");
        e.preventDefault();
        e.stopImmediatePropagation();
    });
    d.addEventListener("keyDown", r.make("second"));

    // The third argument makes the event cancelable. Only then does preventDefault turn the result
    // of dispatchEvent into false.
    Event cancelable("keyDown", false, true);
    EXPECT_FALSE(d.dispatchEvent(cancelable));
    Event plain("keyDown");
    EXPECT_TRUE(d.dispatchEvent(plain));  // preventDefault means nothing when not cancelable
    EXPECT_EQ(r.calls, (std::vector<std::string>{"first", "first"}));

    // An event that is dispatched again keeps its flags until they are reset.
    plain.resetFlags();
    EXPECT_FALSE(plain.isImmediatePropagationStopped());
}

// The listener removes itself and then throws, so the dispatcher has to finish its bookkeeping
// while the exception passes through. If it still believed a dispatch was running, or kept the
// listener, the second dispatch would show it.
TEST(EventDispatcher, ExceptionFromListenerLeavesDispatcherUsable) {
    EventDispatcher d;
    int calls = 0;
    ListenerId self = 0;
    self = d.addEventListener("enterFrame", [&](Event&) {
        ++calls;
        d.removeEventListener(self);
        throw std::runtime_error("boom");
    });
    Event e("enterFrame");
    EXPECT_THROW(d.dispatchEvent(e), std::runtime_error);
    EXPECT_NO_THROW(d.dispatchEvent(e));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.hasEventListener("enterFrame"));
}

TEST(Event, CheckedDowncast) {
    platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN, true, false, 97, 65);
    Event& base = key;
    // ASSERT stops the test here on null, since the next line goes through the pointer.
    ASSERT_NE(base.as<platform::KeyboardEvent>(), nullptr);
    EXPECT_EQ(base.as<platform::KeyboardEvent>()->keyCode, 65);
    EXPECT_EQ(base.as<platform::MouseEvent>(), nullptr);
    Event plain("enterFrame");
    EXPECT_EQ(plain.as<platform::KeyboardEvent>(), nullptr);
}

// Seven calls follow and only three change anything. The recorded size is read from the stage
// inside the listener, so "resize 640x480" also proves that the new size is stored before the
// event goes out.
TEST(Stage, ResizeAndFocusDispatchOnlyOnChange) {
    platform::Stage stage(1280, 720);
    std::vector<std::string> calls;
    for (const char* type : {"resize", "activate", "deactivate"})
        stage.addEventListener(type, [&, type](Event&) {
            calls.push_back(std::string(type) + " " + std::to_string(stage.stageWidth()) + "x" +
                            std::to_string(stage.stageHeight()));
        });
    stage.resize(1280, 720);
    stage.resize(640, 480);
    stage.resize(640, 480);
    stage.setFocus(true);  // starts focused
    stage.setFocus(false);
    stage.setFocus(false);
    stage.setFocus(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"resize 640x480", "deactivate 640x480", "activate 640x480"}));
}

TEST(Stage, SettingsWithoutApplication) {
    platform::Stage stage(800, 600, 60);
    // The rate is held between 0.01 and 1000: 0 is raised to the lower bound, 5000 is cut to the
    // upper, and 144 passes unchanged.
    stage.setFrameRate(0);
    EXPECT_DOUBLE_EQ(stage.frameRate(), 0.01);
    stage.setFrameRate(5000);
    EXPECT_DOUBLE_EQ(stage.frameRate(), 1000);
    stage.setFrameRate(144);
    EXPECT_DOUBLE_EQ(stage.frameRate(), 144);
    stage.setScaleMode(platform::StageScaleMode::NO_SCALE);
    stage.setAlign(platform::StageAlign::TOP_LEFT);
    stage.setDisplayState(platform::StageDisplayState::FULL_SCREEN);
    EXPECT_EQ(stage.scaleMode(), platform::StageScaleMode::NO_SCALE);
    EXPECT_EQ(stage.align(), platform::StageAlign::TOP_LEFT);
    EXPECT_EQ(stage.displayState(), platform::StageDisplayState::FULL_SCREEN);
}
