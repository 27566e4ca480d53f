/*
 * Checks countdown timers and the manager that steps them, by running a real game object and
 * comparing readings, callback order and list order with worked values. The fixture turns a wanted
 * elapsed time into one engine step; the global manager then advances its listed timers and runs
 * their callbacks, which append names to a shared log. Tests that need a separate manager create
 * one and mostly step it by hand. Later groups cover state switches, errors and extreme numbers,
 * then repeat the basics through reflection. Since a removal reorders the list, many expected
 * values depend on the exact order of starts and cancels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lumen/EngineHarness.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/util/LumTimerManager.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumG;
using lumen::LumState;
using lumen::LumTimer;
using lumen::LumTimerManager;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

using Log = std::vector<std::string>;

// A state that starts a timer while it is created.
class TimedState : public LumState {
public:
    // Made together with the state, so a test can hold the pointer before the switch has run
    // create().
    Ref<LumTimer> timer = runtime::make<LumTimer>();
    void create() override {
        LumState::create();
        timer->start(1);
    }
};

// The real game object, stepped four times a second; each frame runs exactly one engine step
// whose length is set through the time scale, so timers see chosen elapsed times.
class Timers : public lumen::test::EngineHarness {
protected:
    // Must stay the reciprocal of the rate given to start() in SetUp, because advance() divides by
    // it.
    static constexpr double kStep = 0.25;

    void SetUp() override {
        EngineHarness::SetUp();
        start(&LumState::staticClass(), 4, 4);
        // Fetched after start() so that it belongs to the running game. If the check below fails,
        // gtest skips the test body, so tests can use the pointer without checking it.
        global = LumTimer::globalManager.get();
        ASSERT_NE(global, nullptr);
    }

    // Gets the wanted step by scaling a 250 ms frame: advance(2.5) sets the scale to 10, and 0.25
    // * 10 gives 2.5. The scale stays set until the next call. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void advance(double seconds) {
        LumG::timeScale = seconds / kStep;
        frame(250);
        ASSERT_DOUBLE_EQ(LumG::elapsed, seconds);
    }

    // Copies the list in its current order as raw pointers, which do not keep the timers alive. A
    // manager without a list and one with an empty list both give an empty result, so the destroy
    // test checks _timers itself.
    static std::vector<LumTimer*> listOf(const LumTimerManager& m) {
        std::vector<LumTimer*> out;
        if (m._timers)
            for (const Ref<LumTimer>& t : *m._timers) out.push_back(t.get());
        return out;
    }

    // A callback that logs "<name>" and then runs `then` with the timer.
    LumTimer::Callback logging(std::string name, std::function<void(LumTimer*)> then = nullptr) {
        // The name is logged before `then` runs, so the log shows the order in which callbacks
        // began even when one cancels or restarts timers. The lambda holds the fixture's `this`
        // and must not run after the test ends.
        return [this, name, then](LumTimer* t) {
            log.push_back(name);
            if (then) then(t);
        };
    }

    LumTimerManager* global = nullptr;
    Log log;
};

// ---- loops, counters and readings ----

struct Reading {
    // Length of the step in seconds; the other members are the readings expected right after it.
    double advance;
    int32_t elapsedLoops;
    // Time into the current loop, not since the start: 2.5 seconds of one-second loops reads 0.5.
    double elapsedTime;
    // Set loops minus ended loops, so an endless timer (0 loops) reads -2 after two.
    int32_t loopsLeft;
    // Fraction of the current loop; 0 for a timer of no length, where there is nothing to divide
    // by.
    double progress;
    bool finished;
    int calls;  // callbacks so far
};

// The steps of one case run on the same timer and build on each other.
struct LoopCase {
    const char* name;
    double time;
    int32_t loops;
    std::vector<Reading> steps;
};

// The callback runs once per step, however many loops end in it. In the second case 2.5 seconds
// end two one-second loops and leave 0.5, with one call; the next 0.5 ends the third loop and
// makes the second call; the last step changes nothing because the timer has finished.
const LoopCase kLoopCases[] = {
    {"part of one loop", 2, 1, {{0.5, 0, 0.5, 1, 0.25, false, 0}, {1.0, 0, 1.5, 1, 0.75, false, 0}}},
    {"two loops end in one step, then the last",
     1,
     3,
     {{2.5, 2, 0.5, 1, 0.5, false, 1}, {0.5, 3, 0.0, 0, 0.0, true, 2}, {1.0, 3, 0.0, 0, 0.0, true, 2}}},
    {"no end: loops left goes negative",
     1,
     0,
     {{1.0, 1, 0.0, -1, 0.0, false, 1},
      {0.5, 1, 0.5, -1, 0.5, false, 1},
      {0.5, 2, 0.0, -2, 0.0, false, 2},
      {3.0, 5, 0.0, -5, 0.0, false, 3}}},
    {"no length: every loop ends in the first step", 0, 5, {{0.25, 5, 0.25, 0, 0.0, true, 1}}},
    {"no length and no end: one loop per step",
     0,
     0,
     {{0.25, 1, 0.25, -1, 0.0, false, 1}, {0.25, 2, 0.5, -2, 0.0, false, 2}}},
    {"negative settings count as their size",
     -2,
     -2,
     {{1.0, 0, 1.0, 2, 0.5, false, 0}, {3.0, 2, 0.0, 0, 0.0, true, 1}}},
};

TEST_F(Timers, LoopsAndReadingsOverEngineSteps) {
    for (const LoopCase& c : kLoopCases) {
        SCOPED_TRACE(c.name);
        // The log is shared by all cases, and r.calls counts from the start of the current one.
        log.clear();
        auto timer = runtime::make<LumTimer>();
        // A timer made without a manager argument joins the global one.
        EXPECT_EQ(timer->manager.get(), global);
        timer->start(c.time, logging("done"), c.loops);
        EXPECT_EQ(timer->time, std::fabs(c.time));
        EXPECT_EQ(timer->loops, std::abs(c.loops));
        for (const Reading& r : c.steps) {
            advance(r.advance);
            EXPECT_EQ(timer->get_elapsedLoops(), r.elapsedLoops);
            EXPECT_DOUBLE_EQ(timer->get_elapsedTime(), r.elapsedTime);
            // Goes below zero for a timer of no length: 0 - 0.25 is -0.25 after its first step.
            EXPECT_DOUBLE_EQ(timer->get_timeLeft(), timer->time - r.elapsedTime);
            EXPECT_EQ(timer->get_loopsLeft(), r.loopsLeft);
            EXPECT_DOUBLE_EQ(timer->get_progress(), r.progress);
            EXPECT_EQ(timer->finished, r.finished);
            // Holds here because nothing pauses these timers; a paused one is neither active nor
            // finished.
            EXPECT_EQ(timer->active, !r.finished);
            EXPECT_EQ(static_cast<int>(log.size()), r.calls);
        }
        // The endless cases would otherwise stay listed and break the empty-list check.
        timer->cancel();
        EXPECT_TRUE(listOf(*global).empty());
    }
}

TEST_F(Timers, AStartWithOnlyACallbackRunsOneSecondAndHandsOverTheFinishedTimer) {
    auto timer = runtime::make<LumTimer>();
    LumTimer* seen = nullptr;
    // Both flags start at the value that fails, so a callback that never ran cannot pass.
    bool finishedThen = false, listedThen = true;
    timer->start(1, [&](LumTimer* t) {
        seen = t;
        finishedThen = t->finished;
        listedThen = !listOf(*global).empty() || t->_inManager;
    });
    EXPECT_EQ(listOf(*global), std::vector<LumTimer*>{timer.get()});
    // Three quarter-second steps reach 0.75, short of the one-second length; the fourth reaches
    // exactly 1.0.
    for (int i = 0; i < 3; ++i) advance(kStep);
    EXPECT_EQ(seen, nullptr);
    advance(kStep);
    EXPECT_EQ(seen, timer.get());
    EXPECT_TRUE(finishedThen);
    // A finished timer is taken out of the list before its callback runs, which is what lets the
    // callback start it again.
    EXPECT_FALSE(listedThen);
}

// ---- the manager's step ----

TEST_F(Timers, EveryTimerAdvancesBeforeAnyCallbackAndCallbacksFollowTheList) {
    auto a = runtime::make<LumTimer>(), b = runtime::make<LumTimer>(), c = runtime::make<LumTimer>();
    auto late = runtime::make<LumTimer>();
    std::vector<int32_t> seenByA;
    a->start(0.5, logging("a", [&](LumTimer*) {
                 // b and c come after a in the list, yet each already shows its loop as ended, so
                 // counting is complete before the first callback.
                 seenByA = {b->get_elapsedLoops(), c->get_elapsedLoops()};
                 late->start(0.25, logging("late"));  // started inside the step
             }));
    // b is endless and stays listed, while c has two loops and would still be running if it were
    // not cancelled here.
    b->start(0.5, logging("b", [&](LumTimer*) { c->cancel(); }), 0);
    c->start(0.5, logging("c"), 2);
    advance(0.25);
    EXPECT_TRUE(log.empty());
    advance(0.25);
    // c was cancelled by b's callback after it had ended a loop: its callback still runs.
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
    EXPECT_EQ(seenByA, (std::vector<int32_t>{1, 1}));
    // Only one of c's two loops has ended, so this flag comes from cancel() and does not prove
    // that all loops ran.
    EXPECT_TRUE(c->finished);
    EXPECT_FALSE(c->active);
    EXPECT_EQ(late->get_elapsedTime(), 0.0);  // not advanced in the step that started it
    // a's cancel moved c to the front, late was appended, c's cancel moved late to the front.
    EXPECT_EQ(listOf(*global), (std::vector<LumTimer*>{late.get(), b.get()}));
    log.clear();
    // late reaches its 0.25 seconds, while b is only halfway through its next loop and stays
    // silent.
    advance(0.25);
    EXPECT_EQ(log, (Log{"late"}));
}

TEST_F(Timers, CancelTakesATimerOutWithTheLastTimerInItsPlace) {
    auto a = runtime::make<LumTimer>(), b = runtime::make<LumTimer>(), c = runtime::make<LumTimer>();
    for (LumTimer* t : {a.get(), b.get(), c.get()}) t->start(1, logging("x"));
    a->cancel();
    // The list was a, b, c. The last entry fills the gap instead of the rest moving down, so
    // cancelling changes the order of later callbacks.
    EXPECT_EQ(listOf(*global), (std::vector<LumTimer*>{c.get(), b.get()}));
    EXPECT_FALSE(a->active);
    EXPECT_TRUE(a->finished);
    EXPECT_FALSE(a->_inManager);
    advance(1);
    EXPECT_EQ(a->get_elapsedTime(), 0.0);
    EXPECT_EQ(log.size(), 2u);  // b and c only

    // Cancelling a timer that is in no list only sets its flags.
    auto idle = runtime::make<LumTimer>();
    idle->cancel();
    EXPECT_TRUE(idle->finished);
    EXPECT_FALSE(idle->active);
    // Removing a timer that is not listed must be harmless. The list is already empty, as b and c
    // finished in the step above.
    global->remove(idle.get());
    EXPECT_TRUE(listOf(*global).empty());
}

TEST_F(Timers, OnlyListedTimersAdvanceAndAddDoesNotLookForEarlierEntries) {
    auto orphan = runtime::make<LumTimer>();
    // Without a manager, start() has no list to join, so nothing advances the timer.
    orphan->manager = nullptr;
    orphan->start(0.5, logging("orphan"));
    advance(1);
    EXPECT_EQ(orphan->get_elapsedTime(), 0.0);
    EXPECT_TRUE(listOf(*global).empty());

    auto twice = runtime::make<LumTimer>(), other = runtime::make<LumTimer>();
    global->add(twice.get());
    global->add(other.get());
    // The list is now twice, other, twice. Removing the first entry moves the last one into slot
    // 0, which leaves twice, other.
    global->add(twice.get());
    global->remove(twice.get());  // the first entry only, the last taking its place
    EXPECT_EQ(listOf(*global), (std::vector<LumTimer*>{twice.get(), other.get()}));
    global->clear();
}

TEST_F(Timers, StartAndResetRestartFromZeroWithoutASecondEntry) {
    auto timer = runtime::make<LumTimer>();
    timer->start(1, logging("first"), 3);
    // Ends one of three loops, which logs "first" once, and leaves the timer half a second into
    // the second loop.
    advance(1.5);
    timer->start(2, logging("second"), 2);  // running: restarted in place
    EXPECT_EQ(listOf(*global).size(), 1u);
    EXPECT_EQ(timer->get_elapsedTime(), 0.0);
    EXPECT_EQ(timer->get_elapsedLoops(), 0);

    advance(2.5);  // one loop of two done, half a second into the next
    timer->reset();  // its length, callback and full loop count
    EXPECT_EQ(timer->time, 2.0);
    EXPECT_EQ(timer->get_loopsLeft(), 2);
    EXPECT_EQ(timer->get_elapsedTime(), 0.0);
    // Changes the length but keeps the callback and the two loops, so the two half-second steps
    // below finish the timer.
    timer->reset(0.5);
    EXPECT_EQ(timer->time, 0.5);
    EXPECT_EQ(listOf(*global).size(), 1u);
    advance(0.5);
    advance(0.5);
    // One "first" comes from the 1.5-second step, one "second" from the 2.5-second step and two
    // from the steps after the last reset.
    EXPECT_EQ(log, (Log{"first", "second", "second", "second"}));
    EXPECT_TRUE(timer->finished);
}

TEST_F(Timers, ClearingActivePausesAndSettingItResumes) {
    auto timer = runtime::make<LumTimer>();
    timer->start(1, logging("done"));
    advance(0.5);
    // The timer stays listed and keeps its counter; the manager passes over it while the flag is
    // clear.
    timer->active = false;
    // Four seconds would be enough to finish the one-second timer if it were still counted.
    for (int i = 0; i < 4; ++i) advance(1);
    EXPECT_DOUBLE_EQ(timer->get_progress(), 0.5);
    EXPECT_TRUE(log.empty());
    timer->active = true;
    // The 0.5 kept from before the pause plus this 0.5 makes the full second.
    advance(0.5);
    EXPECT_EQ(log, (Log{"done"}));
}

TEST_F(Timers, ACallbackCanCancelItsOwnEndlessTimer) {
    auto timer = runtime::make<LumTimer>();
    timer->start(0.25, logging("tick", [](LumTimer* t) {
                     // Cancels from inside the manager's step. Five steps run, but only the first
                     // two tick.
                     if (t->get_elapsedLoops() == 2) t->cancel();
                 }),
                 0);
    for (int i = 0; i < 5; ++i) advance(0.25);
    EXPECT_EQ(log, (Log{"tick", "tick"}));
    EXPECT_TRUE(listOf(*global).empty());
    EXPECT_TRUE(timer->finished);
}

TEST_F(Timers, ACallbackThatStartsOrResetsItsFinishedTimerPutsItAtTheEnd) {
    // The first restart passes the timer its own running callback, so start() has to cope with
    // replacing onComplete while that function is still executing.
    const std::function<void(LumTimer*)> restarts[] = {[](LumTimer* t) { t->start(0.25, t->onComplete); },
                                                       [](LumTimer* t) { t->reset(); }};
    for (const auto& restart : restarts) {
        log.clear();
        auto self = runtime::make<LumTimer>(), other = runtime::make<LumTimer>();
        int runs = 0;
        self->start(0.25, logging("self", [&](LumTimer* t) {
                        // Restarts on the first run only; otherwise the timer would renew itself
                        // at every end and never leave the list.
                        if (++runs == 1) restart(t);
                    }));
        // Long enough to stay listed throughout, so the order shows where self was put back: self,
        // other becomes other, then other, self.
        other->start(10);
        advance(0.25);
        EXPECT_EQ(listOf(*global), (std::vector<LumTimer*>{other.get(), self.get()}));
        EXPECT_TRUE(self->active);
        // Like a timer started inside a step, the restarted one gets no time from the step that
        // restarted it.
        EXPECT_EQ(self->get_elapsedTime(), 0.0);
        advance(0.25);
        EXPECT_EQ(log, (Log{"self", "self"}));
        EXPECT_EQ(listOf(*global), std::vector<LumTimer*>{other.get()});
        // Its ten seconds are not over, and the second pass expects a list that holds only its own
        // timers.
        other->cancel();
    }
}

TEST_F(Timers, DestroyOnlyDropsTheCallback) {
    auto timer = runtime::make<LumTimer>();
    timer->start(0.5, logging("done"));
    timer->destroy();
    // Still running and listed, so destroy() is no substitute for cancel(): the timer counts to
    // its end and then leaves the list silently.
    EXPECT_TRUE(timer->active);
    advance(0.5);
    EXPECT_TRUE(timer->finished);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(listOf(*global).empty());
}

TEST_F(Timers, TheGlobalManagerIsTheFirstPluginAndIsNeverDrawn) {
    ASSERT_FALSE(LumG::plugins->list.empty());
    // The list order of plugins matters here: the manager has to sit in slot 0, not merely be
    // present.
    EXPECT_EQ(LumG::plugins->list[0].get(), global);
    EXPECT_FALSE(global->visible);
    EXPECT_TRUE(global->active);
}

// ---- state switches ----

TEST_F(Timers, AStateSwitchEmptiesEveryManagerAndKeepsTheNewStatesTimers) {
    auto kept = runtime::make<LumTimer>();
    kept->start(2, logging("kept"));
    auto own = runtime::make<LumTimerManager>();
    auto ownTimer = runtime::make<LumTimer>(own.get());
    ownTimer->start(1);
    EXPECT_EQ(ownTimer->manager.get(), own.get());
    advance(0.5);

    auto next = runtime::make<TimedState>();
    LumG::switchState(next.get());
    advance(0.25);  // switches, then steps the new state's timer
    ASSERT_EQ(current(), next.get());
    // Managers are emptied before the new state's create() runs; in the other order this timer
    // would be lost with the old ones.
    EXPECT_EQ(listOf(*global), std::vector<LumTimer*>{next->timer.get()});
    EXPECT_DOUBLE_EQ(next->timer->get_elapsedTime(), 0.25);
    // A manager made by hand is emptied too, through its listener on the preStateSwitch signal.
    EXPECT_TRUE(listOf(*own).empty());
    // The kept timer itself is untouched, and no longer advances.
    EXPECT_TRUE(kept->active);
    EXPECT_FALSE(kept->finished);
    EXPECT_DOUBLE_EQ(kept->get_elapsedTime(), 0.5);
    // Four more seconds would carry the kept timer past its two-second length if anything still
    // stepped it.
    for (int i = 0; i < 8; ++i) advance(0.5);
    EXPECT_DOUBLE_EQ(kept->get_elapsedTime(), 0.5);
    EXPECT_TRUE(log.empty());
}

TEST_F(Timers, AKeptTimerStartedAgainAfterASwitchRunsAgain) {
    auto kept = runtime::make<LumTimer>();
    kept->start(2, logging("kept"));
    LumG::switchState(runtime::make<LumState>().get());
    advance(0.25);
    EXPECT_TRUE(listOf(*global).empty());
    // The switch has to clear this flag along with the list, so that the timer and the manager
    // agree before the next start.
    EXPECT_FALSE(kept->_inManager);
    kept->start(0.5, logging("again"));
    EXPECT_EQ(listOf(*global), std::vector<LumTimer*>{kept.get()});
    advance(0.5);
    EXPECT_EQ(log, (Log{"again"}));
    EXPECT_TRUE(kept->finished);
}

TEST_F(Timers, ADestroyedManagerLeavesTheSignalAndIgnoresEveryCall) {
    auto own = runtime::make<LumTimerManager>();
    auto t = runtime::make<LumTimer>(own.get());
    t->start(1, logging("never"), 2);
    // A listener built afresh from the same method and object matches the registered one, so has()
    // can look for it without the original.
    const auto clear = lumen::LumSignal::Listener::method<&LumTimerManager::clear>(own.get());
    EXPECT_TRUE(LumG::signals->preStateSwitch->has(clear));
    own->destroy();
    EXPECT_FALSE(LumG::signals->preStateSwitch->has(clear));
    EXPECT_FALSE(own->_timers.has_value());
    EXPECT_FALSE(own->exists);
    // Scripts see the dropped list as null, not as an empty array.
    EXPECT_TRUE(Reflect::field(Dynamic::instance(own.get()), "_timers").isNull());

    // The timer still points at its destroyed manager, so each call below has to accept a manager
    // without a list.
    t->start(1, logging("never"), 2);  // no list to go into
    own->add(t.get());
    own->update(5);
    own->completeAll();
    own->forEach([&](LumTimer*) { log.push_back("visited"); });
    own->remove(t.get());
    own->clear();
    t->cancel();
    EXPECT_EQ(t->get_elapsedTime(), 0.0);
    EXPECT_TRUE(log.empty());
}

// ---- completing, errors and bounds ----

TEST_F(Timers, CompleteAllRunsTheLoopsLeftOfRunningTimersThatHaveAnEnd) {
    auto five = runtime::make<LumTimer>(), endless = runtime::make<LumTimer>(), paused = runtime::make<LumTimer>();
    auto restarting = runtime::make<LumTimer>(), awkward = runtime::make<LumTimer>();
    five->start(1, logging("five"), 5);
    endless->start(1, logging("endless"), 0);
    paused->start(1, logging("paused"), 3);
    restarting->start(1, logging("restarting", [](LumTimer* t) {
                          // Restarts only at the real end, not after each loop, and the new run
                          // again has two loops.
                          if (t->finished) t->start(1, t->onComplete, 2);
                      }),
                      2);
    awkward->start(7.70084688461445, logging("awkward"));
    // Leaves five with three loops to go and paused with one. restarting ends both loops and
    // starts over: awkward takes its slot and it goes to the end, giving five, endless, paused,
    // awkward, restarting.
    advance(2);
    paused->active = false;
    // A counter that counter + (time - counter) rounds to just below the length.
    awkward->_timeCounter = 0.3946370055688626;
    // Makes sure the rounding really occurs; without it the case would prove nothing. Advancing by
    // the time left alone would then stop just short of the loop's end.
    ASSERT_LT(awkward->_timeCounter + awkward->get_timeLeft(), awkward->time);

    log.clear();
    global->completeAll();
    // restarting finished and restarted itself during the steps, so it is last in the list.
    const Log expected = {"five", "five", "five", "awkward", "restarting", "restarting"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(five->finished);
    EXPECT_EQ(five->get_elapsedLoops(), 5);
    EXPECT_TRUE(awkward->finished);
    EXPECT_FALSE(endless->finished);
    EXPECT_DOUBLE_EQ(endless->get_elapsedTime(), 0.0);
    // Both loops come from the two-second step above; completeAll() added none because the timer
    // is paused.
    EXPECT_EQ(paused->get_elapsedLoops(), 2);
    EXPECT_TRUE(restarting->active);  // restarted by its own callback: left running
    EXPECT_EQ(listOf(*global), (std::vector<LumTimer*>{paused.get(), endless.get(), restarting.get()}));
}

TEST_F(Timers, ACallbackErrorLeavesTheRestOfTheStepUndone) {
    auto own = runtime::make<LumTimerManager>();
    auto a = runtime::make<LumTimer>(own.get()), b = runtime::make<LumTimer>(own.get());
    a->start(1, [](LumTimer*) { throw runtime::Exception("boom"); }, 0);
    b->start(1, logging("b"));
    // Stepped directly, so the exception reaches the test without passing through an engine frame.
    // Both timers have counted by the time a's callback throws, which is why b is finished
    // although its callback never ran.
    EXPECT_THROW(own->update(1), runtime::Exception);
    EXPECT_TRUE(log.empty());
    // b counted its loop and finished, but was never cancelled: it stays listed and skipped.
    EXPECT_TRUE(b->finished);
    EXPECT_TRUE(b->_inManager);
    EXPECT_EQ(listOf(*own), (std::vector<LumTimer*>{a.get(), b.get()}));
    a->onComplete = nullptr;
    own->update(1);
    // a counts on normally once its callback is gone, while b keeps its single loop because
    // finished timers are passed over.
    EXPECT_EQ(a->get_elapsedLoops(), 2);
    EXPECT_EQ(b->get_elapsedLoops(), 1);
    EXPECT_TRUE(log.empty());
    // Takes the manager's listener off the signal that it shares with the rest of the game.
    own->destroy();
}

TEST_F(Timers, ExtremeCountersAndLengthsEndTheUpdate) {
    struct Case {
        const char* name;
        double time;
        int32_t loops;
        double counter;
        bool finished;
        int32_t elapsedLoops;  // -1: any (a 32-bit count wrapped around)
    };
    // These values defeat a plain loop that subtracts the length each time: 1e300 - 1 is still
    // 1e300, so it would never end. In the fifth case 1e3 / 1e-6 gives a billion loops.
    const Case cases[] = {
        {"huge counter, no end", 1, 0, 1e300, false, -1},
        {"huge counter, many loops", 1, 2000000000, 1e300, true, 2000000000},
        {"tiny length, no end", 1e-300, 0, 1.0, false, -1},
        {"infinite counter, no end", 1, 0, INFINITY, false, 1},
        {"a billion loops in one update", 1e-6, 0, 1e3, false, 1000000000},
        {"many loops of no length", 0, 2000000000, 0, true, 2000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = runtime::make<LumTimer>();
        t->start(c.time, nullptr, c.loops);
        // Written after start(), which sets the counter back to zero. With update(0) adding
        // nothing, this value alone decides the result.
        t->_timeCounter = c.counter;
        t->update(0);  // returns
        EXPECT_EQ(t->finished, c.finished);
        // One loop of tolerance, since dividing such numbers may round to either side of a whole
        // count.
        if (c.elapsedLoops >= 0) { EXPECT_NEAR(t->get_elapsedLoops(), c.elapsedLoops, 1); }
        // What remains of the counter must be less than one loop. An infinite counter has no such
        // remainder, and finished timers are left out.
        if (std::isfinite(c.counter) && !c.finished) {
            EXPECT_LT(t->_timeCounter, t->time);
        }
        t->cancel();
    }
    // A length that is not a number never ends a loop, and the manager skips it.
    auto t = runtime::make<LumTimer>();
    t->start(NAN, logging("nan"), 0);
    advance(1);
    EXPECT_EQ(t->get_elapsedLoops(), 0);
    EXPECT_EQ(t->get_elapsedTime(), 0.0);
}

// ---- by name ----

TEST_F(Timers, ByNameCreateStartWithAScriptFunctionAndRead) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.util.LumTimer");
    ASSERT_NE(cls, nullptr);
    const Dynamic timer = runtime::Type::createInstance(cls, {});
    ASSERT_NE(timer.as<LumTimer>(), nullptr);
    EXPECT_EQ(Reflect::field(timer, "manager").object(), global);

    std::vector<Dynamic> seen;
    const Dynamic onDone = Dynamic::function([&](runtime::Args a) {
        // A call without arguments is recorded as null, so it would fail the comparison with the
        // timer instead of reading past the end.
        seen.push_back(a.empty() ? Dynamic() : a[0]);
        return Dynamic();
    });
    const Dynamic args[] = {Dynamic(0.5), onDone, Dynamic(2)};
    // start() hands back the timer itself, so scripts can chain on it.
    EXPECT_EQ(Reflect::callMethod(timer, "start", runtime::Args(args, 3)), timer);
    EXPECT_EQ(Reflect::field(timer, "onComplete"), onDone);

    advance(0.25);
    // Computed readings go through getProperty, stored members through field. Here 0.25 of 0.5
    // seconds gives a progress of 0.5.
    EXPECT_DOUBLE_EQ(Reflect::getProperty(timer, "progress").toFloat(), 0.5);
    EXPECT_DOUBLE_EQ(Reflect::getProperty(timer, "timeLeft").toFloat(), 0.25);
    EXPECT_FALSE(Reflect::field(timer, "finished").toBool());
    advance(0.25);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], timer);
    EXPECT_EQ(Reflect::getProperty(timer, "loopsLeft").toInt(), 1);
    advance(0.5);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(Reflect::field(timer, "finished").toBool());
    EXPECT_EQ(Reflect::getProperty(timer, "elapsedLoops").toInt(), 2);

    // Left-out arguments take their defaults: one loop of one second, no callback.
    Reflect::callMethod(timer, "start", {});
    EXPECT_EQ(Reflect::field(timer, "time").toFloat(), 1.0);
    EXPECT_EQ(Reflect::field(timer, "loops").toInt(), 1);
    EXPECT_TRUE(Reflect::field(timer, "onComplete").isNull());
    // The restart above listed the timer again, so it has to be cancelled before the list can be
    // empty.
    Reflect::callMethod(timer, "cancel", {});
    EXPECT_TRUE(listOf(*global).empty());
}

TEST_F(Timers, ByNameAManagerOfItsOwnAndItsList) {
    const Dynamic manager = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.util.LumTimerManager"), {});
    const Dynamic ctorArgs[] = {manager};
    // The manager passed to the constructor replaces the global default.
    const Dynamic timer = runtime::Type::createInstance(&LumTimer::staticClass(), runtime::Args(ctorArgs, 1));
    EXPECT_EQ(Reflect::field(timer, "manager"), manager);

    // A C++ callback reads back as a function that calls it.
    timer.as<LumTimer>()->start(1, logging("cpp"));
    const Dynamic callback = Reflect::field(timer, "onComplete");
    ASSERT_TRUE(callback.isFunction());
    const Dynamic cbArgs[] = {timer};
    // Runs the callback by hand, without any time passing. This is the first "cpp" in the log; the
    // manager's update at the end adds the second.
    runtime::callFunction(callback, runtime::Args(cbArgs, 1));
    EXPECT_EQ(log, (Log{"cpp"}));

    std::vector<Dynamic> visited;
    const Dynamic visit[] = {Dynamic::function([&](runtime::Args a) {
        visited.push_back(a[0]);
        return Dynamic();
    })};
    Reflect::callMethod(manager, "forEach", runtime::Args(visit, 1));
    EXPECT_EQ(visited, std::vector<Dynamic>{timer});
    const Dynamic list = Reflect::field(manager, "_timers");
    ASSERT_TRUE(list.isArray());
    // The array holds the same timer object that createInstance returned, so scripts can compare
    // entries directly.
    EXPECT_EQ(list.arr().items, std::vector<Dynamic>{timer});

    const Dynamic step[] = {Dynamic(1.0)};
    Reflect::callMethod(manager, "update", runtime::Args(step, 1));
    EXPECT_EQ(log, (Log{"cpp", "cpp"}));
    EXPECT_TRUE(Reflect::field(timer, "finished").toBool());
    Reflect::callMethod(manager, "destroy", {});
}

}  // namespace
