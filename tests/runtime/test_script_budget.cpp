// The budget of one call from the game into script code: work, time and the values it makes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/ScriptBudget.hpp"
#include "support/ThreadClock.hpp"

using runtime::Dynamic;
using runtime::ScriptBudget;
using Stop = ScriptBudget::Stop;

namespace {
using Clock = std::chrono::steady_clock;

// Charges one unit at a time until the call is stopped, for two seconds at most.
Stop waitForStop() {
    const auto until = Clock::now() + std::chrono::seconds(2);
    Stop stop = Stop::None;
    while ((stop = ScriptBudget::charge(1)) == Stop::None && Clock::now() < until) std::this_thread::yield();
    return stop;
}

std::atomic<int> interrupts{0};
void countInterrupt() { ++interrupts; }
}  // namespace

TEST(ScriptBudget, OnlyTheOutermostCallSetsItAndItsStopLastsUntilThatCallEnds) {
    EXPECT_EQ(ScriptBudget::charge(int64_t(1) << 40), Stop::None) << "outside a call nothing counts";
    {
        const ScriptBudget::Call outer({1000, 0, 0});
        {
            const ScriptBudget::Call inner({1'000'000, 0, 0});
            EXPECT_EQ(ScriptBudget::charge(600), Stop::None);
        }
        EXPECT_EQ(ScriptBudget::workLeft(), 400) << "the nested call spent the outer one's budget";
        EXPECT_EQ(ScriptBudget::charge(401), Stop::Work);
        const ScriptBudget::Call inner({1'000'000, 0, 0});
        EXPECT_EQ(ScriptBudget::charge(0), Stop::Work) << "a call nested after the stop is stopped too";
    }
    EXPECT_EQ(ScriptBudget::stopped(), Stop::None);
    {
        const ScriptBudget::Call call({0, 0.02, 0});
        EXPECT_EQ(ScriptBudget::checkTime(), Stop::None);
        EXPECT_EQ(waitForStop(), Stop::Time);
        EXPECT_STREQ(ScriptBudget::text(ScriptBudget::stopped()), ScriptBudget::kTimeText);
    }
    const ScriptBudget::Call call({1000, 10, 1 << 20});
    EXPECT_EQ(ScriptBudget::charge(999), Stop::None) << "a new call starts afresh";
}

// Texts, arrays and records a call makes count against its cap; the first value past it fails
// with "not enough memory", and what then unwinds and reports the error fails no more.
TEST(ScriptBudget, ValuesACallMakesCountAgainstItsCap) {
    const struct {
        const char* what;
        void (*make)();
    } cases[] = {
        {"texts", [] { Dynamic s("x"); for (int i = 0; i < 30; ++i) s = Dynamic(s.str() + s.str()); }},
        {"arrays", [] { Dynamic a = Dynamic::array(); for (;;) a.arr().items.push_back(Dynamic::array({1, 2})); }},
        {"records", [] { Dynamic r = Dynamic::record(); for (int i = 0;; ++i) r.rec().set(std::to_string(i), i); }},
    };
    for (const auto& c : cases) {
        const ScriptBudget::Call call({0, 0, size_t(256) << 10});
        try {
            c.make();
            ADD_FAILURE() << c.what << " grew without end";
        } catch (const std::bad_alloc& e) {
            EXPECT_STREQ(e.what(), "not enough memory") << c.what;
        }
        EXPECT_EQ(ScriptBudget::stopped(), Stop::Memory) << c.what;
        EXPECT_NO_THROW(Dynamic(std::string(1 << 20, 'y'))) << c.what;
    }
    // The game's own values outside a call are not counted.
    EXPECT_NO_THROW(Dynamic(std::string(size_t(8) << 20, 'z')));
}

// One unit may take long (a library call over a big text): the watchdog wakes at the deadline,
// so the very next unit stops, not the next clock read; it never stops a later call, nor one it
// does not watch, which still has its clock reads.
TEST(ScriptBudget, TheWatchdogStopsTheCallAtItsDeadlineAndNoOther) {
    static const bool registered = (ScriptBudget::onInterrupt(&countInterrupt), true);
    ASSERT_TRUE(registered);
    int before = interrupts;
    {
        const auto t0 = Clock::now();
        const ScriptBudget::Call call({0, 0.05, 0});
        // One long unit: the call reads no clock of its own before the watchdog's flag.
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (!ScriptBudget::interrupted() && Clock::now() < until) std::this_thread::yield();
        EXPECT_EQ(ScriptBudget::charge(1), Stop::Time);
        EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(40));
        EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500)) << "one unit after the deadline";
        EXPECT_EQ(ScriptBudget::checkTime(), Stop::Time);
    }
    // The call's end waits for the interrupts under way.
    EXPECT_EQ(interrupts, before + 1) << "the interpreters were asked to look";
    {
        before = interrupts;
        { const ScriptBudget::Call early({0, 0.05, 0}); }
        const ScriptBudget::Call later({0, 10, 0});
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(ScriptBudget::charge(1), Stop::None) << "the ended call's deadline stops no later one";
        EXPECT_EQ(interrupts, before);
        // Another thread's call meanwhile is not watched: its clock is read as work is charged.
        std::thread([] {
            const ScriptBudget::Call call({0, 0.02, 0});
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_EQ(ScriptBudget::charge(1), Stop::None);
            EXPECT_EQ(ScriptBudget::charge(ScriptBudget::kClockEvery), Stop::Time);
        }).join();
        EXPECT_EQ(ScriptBudget::charge(1), Stop::None);
    }
}

namespace {
using namespace std::chrono_literals;

// The frame's grace, the slow frame and the least run as a test sets them, back to the game's on
// leaving; the screen's account starts afresh.
struct FrameSettings {
    FrameSettings(double grace, double slow, double least = ScriptBudget::kDefaultLeastRun) {
        ScriptBudget::frameGrace = grace;
        ScriptBudget::slowFrame = slow;
        ScriptBudget::leastRun = least;
        ScriptBudget::newScreen();
    }
    ~FrameSettings() {
        ScriptBudget::frameGrace = ScriptBudget::kDefaultFrameGrace;
        ScriptBudget::slowFrame = ScriptBudget::kDefaultSlowFrame;
        ScriptBudget::leastRun = ScriptBudget::kDefaultLeastRun;
        ScriptBudget::newScreen();
    }
};

// A call of the account's script (null: of no script's) that stands `still`, then charges until
// it is stopped (for two seconds at most); its stop.
Stop callOf(ScriptBudget::Account* account, const ScriptBudget::Limits& limits, std::chrono::milliseconds still = 0ms,
            bool untilStopped = true) {
    const ScriptBudget::Call call(limits, account);
    if (ScriptBudget::putOff()) return Stop::Frame;
    std::this_thread::sleep_for(still);
    return untilStopped ? waitForStop() : ScriptBudget::checkTime();
}
Stop callOf(ScriptBudget::Account& account, const ScriptBudget::Limits& limits, std::chrono::milliseconds still = 0ms,
            bool untilStopped = true) {
    return callOf(&account, limits, still, untilStopped);
}
double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
using bmtest::threadSeconds;
// Runs on the thread's clock for `t`, as a script or a walk of many objects does: the frame's
// slowness is judged on that clock, so a loaded machine stretches none of it.
void spin(std::chrono::milliseconds t) {
    const double until = threadSeconds() + std::chrono::duration<double>(t).count();
    while (threadSeconds() < until) {
    }
}
// A call of the account's script that runs for `t` on the thread's clock; its stop.
Stop runFor(ScriptBudget::Account& account, const ScriptBudget::Limits& limits, std::chrono::milliseconds t) {
    const ScriptBudget::Call call(limits, &account);
    spin(t);
    return ScriptBudget::checkTime();
}
}  // namespace

// Each script has its limit, less what its calls spent; inside frames all the calls of a screen
// together have the limit and a grace: the call running when that is spent is stopped as its
// own limit would stop it, and one that starts past it once the frame is slow is put off, which
// blames nobody. While a state loads, the load is a part of its frame and its screen; outside
// the game's frames a load is a screen of its own.
TEST(ScriptBudget, EachScriptHasItsLimitAndAScreenTheLimitAndAGrace) {
    const FrameSettings settings(0.1, 0.25);
    const ScriptBudget::Limits half{0, 0.5, 0};
    ScriptBudget::Account a, b, c;
    EXPECT_EQ(callOf(a, half, 350ms, false), Stop::None);
    EXPECT_GE(a.spent(), 0.34);
    EXPECT_EQ(callOf(a, half), Stop::Time) << "what the account had left";
    EXPECT_GE(a.spent(), 0.48);
    EXPECT_EQ(callOf(b, half, 350ms, false), Stop::None) << "outside a frame another script has its own";
    {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(callOf(c, half, 350ms, false), Stop::None);
        EXPECT_EQ(callOf(b, half), Stop::Time) << "its own limit before the screen's";
        ScriptBudget::Account spender;
        const auto t0 = Clock::now();
        EXPECT_EQ(callOf(spender, half), Stop::Time) << "the call that spent the screen's time";
        // Its own limit is 0.5 s away; what is short of that is how soon a loaded machine runs the stop.
        EXPECT_LT(secondsSince(t0), 0.45) << "stopped where the screen's time ran out, not at its own limit";
        ScriptBudget::Account fresh;
        spin(260ms);  // the game's own part: the frame is slow on its thread's clock
        {
            const ScriptBudget::Call late(half, &fresh);
            EXPECT_TRUE(ScriptBudget::putOff()) << "a call that starts past the screen's time in a slow frame";
            EXPECT_FALSE(ScriptBudget::blames(ScriptBudget::stopped()));
            EXPECT_STREQ(ScriptBudget::text(Stop::Frame), ScriptBudget::kFrameText);
        }
        EXPECT_LT(fresh.spent(), 0.05);
    }
    {
        const ScriptBudget::Frame frame;
        ScriptBudget::Account d;
        EXPECT_EQ(callOf(d, half), Stop::Time) << "a new frame of the same screen: a runaway's least run";
        EXPECT_LT(d.spent(), 0.45) << "not its own limit";
    }
    {
        const ScriptBudget::Frame frame;
        ScriptBudget::newScreen();
        ScriptBudget::Account d, e;
        {
            const ScriptBudget::Frame::Loading loading;
            EXPECT_EQ(callOf(d, {0, 10, 0}, 350ms, false), Stop::None) << "a new screen's own time";
        }
        spin(260ms);
        EXPECT_EQ(callOf(e, {0, 0.2, 0}, 0ms, false), Stop::Frame) << "the load spent its screen's time";
    }
    {
        // Outside the game's frames a load stands still as a frame and a screen of its own.
        const ScriptBudget::Frame::Loading loading;
        ScriptBudget::Account d, e, f;
        EXPECT_EQ(callOf(d, {0, 0.2, 0}), Stop::Time) << "its own limit";
        EXPECT_EQ(callOf(e, {0, 0.2, 0}), Stop::Time) << "the one that spent the load's time";
        spin(260ms);
        EXPECT_EQ(callOf(f, {0, 0.2, 0}), Stop::Frame) << "not run: nobody's fault";
    }
}

// The stand-still is summed over every frame of the screen that was slow, whichever scripts ran
// in it; frames drawn in good time are not the screen's, and give it nothing back either. A new
// screen starts afresh.
TEST(ScriptBudget, AScreenStandsStillTheLimitAndTheGraceInAll) {
    const FrameSettings settings(0.1, 0.15);
    const ScriptBudget::Limits limits{0, 0.6, 0};  // 0.7 s in all
    ScriptBudget::Account quick;
    for (int i = 0; i < 150; ++i) {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(callOf(quick, limits, 5ms, false), Stop::None) << "frames in good time: " << i;
    }
    ScriptBudget::Account slow[4];
    for (int i = 0; i < 3; ++i) {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(callOf(slow[i], limits, 200ms, false), Stop::None) << "each slow once, far under its limit";
    }
    for (int i = 0; i < 10; ++i) {
        const ScriptBudget::Frame frame;
        std::this_thread::sleep_for(10ms);
    }
    {
        const ScriptBudget::Frame frame;
        const auto t0 = Clock::now();
        EXPECT_EQ(callOf(slow[3], limits), Stop::Time) << "the fourth spends what the screen had left";
        EXPECT_LT(secondsSince(t0), 0.4) << "the three before it stood the screen still 0.6 s";
    }
    ScriptBudget::newScreen();
    {
        const ScriptBudget::Frame frame;
        ScriptBudget::Account next;
        EXPECT_EQ(callOf(next, limits, 500ms, false), Stop::None) << "a new screen's account";
    }
}

// Once the screen's time is spent, a call runs its least run at most, counted on the thread's
// clock: one frame stops many runaways in turn, a short call is never cut, nor one the system set
// aside, calls are put off once the frame is slow, and a call of no script's is cut or put off
// but never blamed.
TEST(ScriptBudget, OnceTheScreensTimeIsSpentACallRunsItsLeastRun) {
    // The limit and the frame's slow mark far past a least run, though a loaded machine give the
    // thread a small part of its time.
    const FrameSettings settings(0.1, 0.9, 0.02);
    const ScriptBudget::Limits limits{0, 1.0, 0};  // 1.1 s in all
    {
        const ScriptBudget::Frame frame;
        ScriptBudget::Account first, second;
        EXPECT_EQ(callOf(first, limits, 900ms, false), Stop::None);
        // Set aside by the system across the moment the screen's time ran out, it has run nothing
        // of its least run yet: the coarse clock's tick alone can pass that moment in a short call.
        const ScriptBudget::Call call(limits, &second);
        std::this_thread::sleep_for(250ms);
        EXPECT_EQ(ScriptBudget::checkTime(), Stop::None) << "a call the screen's time ran out in";
        const double ran = threadSeconds();
        EXPECT_EQ(waitForStop(), Stop::Time) << "the one that spent what the screen had left";
        EXPECT_GE(threadSeconds() - ran, 0.015) << "its least run, on the thread's clock";
    }
    {
        const ScriptBudget::Frame frame;
        const double began = threadSeconds();
        ScriptBudget::Account innocent, runaways[3];
        for (ScriptBudget::Account& runaway : runaways) {
            EXPECT_EQ(callOf(innocent, limits, 1ms, false), Stop::None) << "a short call";
            const double ran = threadSeconds();
            EXPECT_EQ(callOf(runaway, limits), Stop::Time);
            EXPECT_GE(threadSeconds() - ran, 0.018) << "its least run, on the thread's clock";
            EXPECT_LT(runaway.spent(), 0.9) << "not its limit";
        }
        while (threadSeconds() < began + 0.95) {
        }
        EXPECT_EQ(callOf(innocent, limits, 0ms, false), Stop::Frame) << "past the frame's slow mark";
        EXPECT_EQ(callOf(nullptr, limits, 0ms, false), Stop::Frame);
    }
    {
        const ScriptBudget::Frame frame;
        ScriptBudget::Account waiting;
        const ScriptBudget::Call call(limits, &waiting);
        std::this_thread::sleep_for(60ms);  // as the system runs others meanwhile
        EXPECT_EQ(ScriptBudget::checkTime(), Stop::None) << "what the thread did not run is no run of the call's";
        const double ran = threadSeconds();
        EXPECT_EQ(waitForStop(), Stop::Time);
        EXPECT_GE(threadSeconds() - ran, 0.015) << "its least run, on the thread's clock";
    }
    {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(callOf(nullptr, limits), Stop::Frame) << "the engine's own call is cut, not blamed";
        ScriptBudget::Account innocent, outer;
        // A nested call of another script has a least run of its own, and the outer one's waits.
        const ScriptBudget::Call call(limits, &outer);
        {
            const ScriptBudget::Call inner(limits, &innocent);
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(ScriptBudget::checkTime(), Stop::None) << "the outer call's clock waited";
        EXPECT_EQ(waitForStop(), Stop::Time);
        EXPECT_LT(outer.spent(), 0.9) << "its least run, not its limit";
    }
}

// Frames drawn in good time give their time back to every account; a slow frame gives back only
// what the scripts did not take of it. So a script whose calls keep the game slow runs out of
// its limit over many frames, and a one-off hiccup is forgiven.
TEST(ScriptBudget, FramesInGoodTimeGiveTheTimeBack) {
    const FrameSettings settings(0.1, 0.25);
    const ScriptBudget::Limits limits{0, 10, 0};
    ScriptBudget::Account slow, other;
    EXPECT_EQ(callOf(slow, limits, 300ms, false), Stop::None);
    const double hiccup = slow.spent();
    ASSERT_GE(hiccup, 0.29);
    {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(callOf(other, limits, 300ms, false), Stop::None);
    }
    EXPECT_GT(slow.spent(), hiccup - 0.05) << "a slow frame that scripts took gives back little";
    double before = slow.spent();
    {
        const ScriptBudget::Frame frame;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_LT(slow.spent(), before - 0.09) << "a frame without scripts gives its time back";
    before = slow.spent();
    for (int i = 0; i < 40 && slow.spent() > 0; ++i) {
        const ScriptBudget::Frame frame;
        std::this_thread::sleep_for(60ms);
    }
    EXPECT_EQ(slow.spent(), 0) << "given back down to nothing, no further";
}

// Another script's call nested in a call runs as a segment of its own: its own work, bytes and
// deadline, its own stop, which is not the outer call's; the outer call's clock waits meanwhile,
// and a flag the watchdog raised for the inner segment is not the outer one's. A call nested of
// the same script, or of none, shares the segment.
TEST(ScriptBudget, AnotherScriptsNestedCallIsASegmentOfItsOwn) {
    ScriptBudget::Account a, b;
    const ScriptBudget::Call outer({1000, 0.3, 1 << 20}, &a);
    ScriptBudget::charge(100);
    {
        const ScriptBudget::Call inner({50, 0.2, 1 << 10}, &b);
        EXPECT_EQ(ScriptBudget::account(), &b);
        EXPECT_EQ(ScriptBudget::workLeft(), 50);
        EXPECT_EQ(ScriptBudget::charge(60), Stop::Work);
    }
    EXPECT_EQ(ScriptBudget::stopped(), Stop::None) << "the inner stop stays the inner segment's";
    EXPECT_EQ(ScriptBudget::workLeft(), 900);
    {
        const ScriptBudget::Call inner({0, 0, 1 << 10}, &b);
        EXPECT_THROW(Dynamic(std::string(1 << 12, 'x')), std::bad_alloc);
    }
    EXPECT_NO_THROW(Dynamic(std::string(1 << 12, 'x'))) << "the outer segment's bytes";
    {
        const ScriptBudget::Call inner({0, 0.05, 0}, &b);
        std::this_thread::sleep_for(150ms);  // past its deadline, counting nothing
    }
    {
        const ScriptBudget::Call inner({0, 0.2, 0}, &b);
        EXPECT_EQ(waitForStop(), Stop::Time);
    }
    EXPECT_EQ(ScriptBudget::charge(1), Stop::None) << "the watchdog's flags were the inner segments'";
    EXPECT_EQ(ScriptBudget::checkTime(), Stop::None) << "the outer clock waited";
    EXPECT_GE(b.spent(), 0.19) << "both inner segments, the second with what the first left";
    {
        const ScriptBudget::Call same({1'000'000, 10, 0}, &a);
        const ScriptBudget::Call none({1'000'000, 10, 0});
        EXPECT_EQ(ScriptBudget::workLeft(), 899) << "shared";
    }
    EXPECT_LT(a.spent(), 0.1) << "the outer account pays for its own time only";
}

// Once the calls of a frame, and the game's dispatches to them, took its slow mark, the frame is
// full: an event that can wait, waits, however much of the screen's time is left. A load is no
// such frame (its scripts start in it), nor a call under way (what it sets off runs inside it),
// and outside the game's frames nothing is.
TEST(ScriptBudget, AFrameIsFullOnceItsCallsTookItsSlowMark) {
    const FrameSettings settings(5, 0.1);
    const ScriptBudget::Limits limits{0, 10, 0};
    ScriptBudget::Account a;
    EXPECT_EQ(callOf(a, limits, 150ms, false), Stop::None);
    EXPECT_FALSE(ScriptBudget::frameFull()) << "outside a frame";
    {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(runFor(a, limits, 40ms), Stop::None);
        EXPECT_FALSE(ScriptBudget::frameFull()) << "under the slow mark";
        spin(100ms);
        EXPECT_FALSE(ScriptBudget::frameFull()) << "the game's own part of the frame is not the calls'";
        EXPECT_EQ(runFor(a, limits, 80ms), Stop::None);
        EXPECT_TRUE(ScriptBudget::frameFull()) << "the calls took the slow mark in all";
        {
            const ScriptBudget::Call call(limits, &a);
            EXPECT_FALSE(ScriptBudget::frameFull()) << "inside a call";
        }
        {
            const ScriptBudget::Frame::Loading loading;
            EXPECT_FALSE(ScriptBudget::frameFull()) << "in a load";
        }
    }
    {
        const ScriptBudget::Frame frame;
        EXPECT_FALSE(ScriptBudget::frameFull()) << "a new frame";
        const ScriptBudget::Dispatch dispatch;
        for (int i = 0; i < 12; ++i) EXPECT_EQ(runFor(a, limits, 1ms), Stop::None);
        spin(110ms);  // what the game spends between the calls
        EXPECT_TRUE(ScriptBudget::frameFull()) << "the dispatch counts with its calls";
    }
    {
        // Time the system gives other work is no part of the frame's calls.
        const ScriptBudget::Frame frame;
        {
            const ScriptBudget::Call call(limits, &a);
            std::this_thread::sleep_for(150ms);
        }
        EXPECT_FALSE(ScriptBudget::frameFull()) << "a call set aside by the system";
    }
}

// Frames below five a second that the calls made slow add up over the screen: at the limit the
// script that cost the last of them most is stopped, at the next frame's start, while a script
// whose calls cost next to nothing is not, and a frame slow for the engine's own part counts
// for nothing; a call of the stopped account is refused; a new screen starts afresh, and frames
// at speed give the slow time back.
TEST(ScriptBudget, ScriptsThatKeepTheGameSlowTogetherAreStoppedTheCostliestFirst) {
    // The screen's stand-still and the accounts' own limits follow the wall clock, which a loaded
    // machine stretches: the long calls have no time limit of their own and the screen a long
    // grace, so only the slowness rule stops them. The short calls' limit is the slow frames' mark.
    const FrameSettings settings(100, 0.25);
    const ScriptBudget::Limits limits{0, 0.5, 0};
    struct Heard : ScriptBudget::Account {
        int told = 0;
        void onSlowStop() noexcept override { ++told; }
    } costly, cheap;
    auto busy = [&](ScriptBudget::Account& account, std::chrono::milliseconds ms) { return runFor(account, {}, ms); };
    // Each frame's calls over a fifth of a second on the game thread's clock.
    auto slowFrame = [&] {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(busy(costly, 210ms), Stop::None);
        EXPECT_EQ(callOf(cheap, limits, 0ms, false), Stop::None);
    };
    slowFrame();
    {
        // The engine's own part kept it slow: it does not count.
        const ScriptBudget::Frame frame;
        spin(220ms);
    }
    slowFrame();
    slowFrame();
    EXPECT_FALSE(costly.slowStopped()) << "0.42 s of slow frames judged; the last is judged as the next starts";
    { const ScriptBudget::Frame next; }
    EXPECT_TRUE(costly.slowStopped());
    EXPECT_EQ(costly.told, 1);
    EXPECT_FALSE(cheap.slowStopped()) << "its share of the calls' time is next to nothing";
    EXPECT_EQ(callOf(costly, limits, 0ms, false), Stop::Time) << "the stopped account's calls are refused";
    EXPECT_EQ(callOf(cheap, limits, 0ms, false), Stop::None);

    // Frames at speed give the slow time back; a new screen starts with none.
    ScriptBudget::newScreen();
    Heard fresh;
    for (int i = 0; i < 2; ++i) {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(busy(fresh, 210ms), Stop::None);
    }
    for (int i = 0; i < 4; ++i) {
        const ScriptBudget::Frame frame;
        spin(150ms);
    }
    for (int i = 0; i < 2; ++i) {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(busy(fresh, 210ms), Stop::None);
    }
    { const ScriptBudget::Frame next; }
    EXPECT_FALSE(fresh.slowStopped()) << "the frames at speed between gave the first ones back";
}

namespace {
std::vector<uint32_t> gone;
}  // namespace

// The engine's walks of the objects a script made count with its calls: frames its objects keep
// slow stop it as its own calls would, however short they are, and what it made is told to go.
// The game's objects cost nobody, and a walk inside a call is that call's time.
TEST(ScriptBudget, TheWalksOfAScriptsObjectsCountWithItsCalls) {
    const FrameSettings settings(0.1, 0.25);
    gone.clear();
    ScriptBudget::onObjectsGo([](uint32_t mark) { gone.push_back(mark); });
    const ScriptBudget::Limits limits{0, 0.6, 0};
    ScriptBudget::Account crowd, bystander;
    const uint32_t mark = crowd.mark();
    ASSERT_NE(mark, 0u);
    EXPECT_EQ(crowd.mark(), mark) << "one mark an account";
    EXPECT_NE(bystander.mark(), mark);
    EXPECT_EQ(ScriptBudget::Account::marked(mark), &crowd);
    int frames = 0;
    for (; frames < 40; ++frames) {
        const ScriptBudget::Frame frame;  // judges the one before
        if (crowd.slowStopped()) break;
        EXPECT_EQ(callOf(crowd, limits, 0ms, false), Stop::None) << "its calls are short";
        EXPECT_EQ(callOf(bystander, limits, 0ms, false), Stop::None);
        ScriptBudget::Objects walk;
        walk.at(0);
        spin(5ms);  // the game's own
        walk.at(mark);
        spin(260ms);
        {
            // Its update calls a script: that is the call's time, not its objects'.
            const ScriptBudget::Call call(limits, &bystander);
            spin(1ms);
        }
        walk.at(bystander.mark());
        walk.at(0);
    }
    EXPECT_TRUE(crowd.slowStopped()) << "after " << frames << " frames";
    EXPECT_LT(frames, 10);
    EXPECT_FALSE(bystander.slowStopped());
    EXPECT_EQ(gone, std::vector<uint32_t>{mark}) << "what it made is told to go";
    EXPECT_EQ(callOf(crowd, limits, 0ms, false), Stop::Time) << "its calls are refused";
    ScriptBudget::onObjectsGo(nullptr);
    {
        ScriptBudget::Account ended;
        const uint32_t endedMark = ended.mark();
        EXPECT_EQ(ScriptBudget::Account::marked(endedMark), &ended);
        EXPECT_EQ(ScriptBudget::Account::marked(endedMark), &ended);
        gone.push_back(endedMark);
    }
    EXPECT_EQ(ScriptBudget::Account::marked(gone.back()), nullptr) << "an object that outlives its account is nobody's";
}
