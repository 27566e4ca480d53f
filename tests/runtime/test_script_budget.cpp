// The budget of one call from the game into script code: work, time and the values it makes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "runtime/Dynamic.hpp"
#include "runtime/ScriptBudget.hpp"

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
        EXPECT_EQ(waitForStop(), Stop::Time);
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

// Inside a frame all calls together have one call's limit from the first of them on, so many
// scripts cannot each take it in turn; outside a frame, and while a frame loads a state, each
// call has its own.
TEST(ScriptBudget, AFrameBoundsAllItsCallsTogether) {
    using namespace std::chrono_literals;
    const ScriptBudget::Limits half{0, 0.5, 0};
    // A call that spends 0.35 s of its limit, then another one: how the second stands 0.25 s on.
    const auto secondAfterFirst = [&] {
        {
            const ScriptBudget::Call first(half);
            std::this_thread::sleep_for(350ms);
        }
        const ScriptBudget::Call second(half);
        const auto until = Clock::now() + 250ms;
        while (ScriptBudget::charge(1) == Stop::None && Clock::now() < until) std::this_thread::yield();
        return ScriptBudget::stopped();
    };
    EXPECT_EQ(secondAfterFirst(), Stop::None) << "outside a frame";
    {
        const ScriptBudget::Frame frame;
        EXPECT_EQ(secondAfterFirst(), Stop::Time) << "the frame's time was up";
        {
            const ScriptBudget::Call third(half);
            const auto t0 = Clock::now();
            EXPECT_EQ(waitForStop(), Stop::Time);
            EXPECT_LT(Clock::now() - t0, 250ms) << "a call after the frame's time is up stops at once";
        }
        {
            const ScriptBudget::Frame::Loading loading;
            EXPECT_EQ(secondAfterFirst(), Stop::None) << "while the frame loads a state";
        }
        const ScriptBudget::Call after(half);
        EXPECT_EQ(ScriptBudget::checkTime(), Stop::None) << "the frame's clock starts again after loading";
    }
}
