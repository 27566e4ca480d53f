// The budget of one call from the game into script code: work, time and the values it makes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "runtime/Dynamic.hpp"
#include "runtime/ScriptBudget.hpp"

using runtime::Dynamic;
using runtime::ScriptBudget;
using Stop = ScriptBudget::Stop;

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
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The clock is read as work is charged, not at every charge.
        EXPECT_EQ(ScriptBudget::charge(1), Stop::None);
        EXPECT_EQ(ScriptBudget::charge(ScriptBudget::kClockEvery), Stop::Time);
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
