// Flickers driven by the real game's timer manager: toggles, completion, restarts and stops.

#include <gtest/gtest.h>

#include "lumen/EngineHarness.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumState.hpp"
#include "lumen/effects/LumFlicker.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/util/LumTimerManager.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumFlicker;
using lumen::LumG;
using lumen::LumObject;
using lumen::LumState;
using runtime::make;
using runtime::Ref;

namespace {

class Flickers : public lumen::test::EngineHarness {
protected:
    static constexpr double kRate = 4;

    void SetUp() override {
        EngineHarness::SetUp();
        start(&LumState::staticClass(), 4, 4);
    }
    void TearDown() override {
        LumFlicker::_boundObjects.clear();
        EngineHarness::TearDown();
    }
    // One engine step of `seconds`.
    void step(double seconds) {
        LumG::timeScale = seconds * kRate;
        frame(250);
    }
};

struct TimingCase {
    double duration, interval, step;
    int toggles;          // progress calls, one per loop
    double finishesAfter;  // seconds of game time, within one step
};

TEST_F(Flickers, TimingTable) {
    const TimingCase cases[] = {
        {1.0, 0.04, 1.0 / 60, 25, 1.0},
        {1.0, 0.1, 1.0 / 60, 10, 1.0},
        {1.0, 0.03, 0.01, 33, 0.99},
        {1.1, 0.15, 1.0 / 60, 7, 1.05},
        // Steps longer than the interval still toggle at most once per step.
        {1.0, 0.04, 0.1, 10, 1.0},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " / " << c.interval << " by " << c.step);
        auto o = make<LumObject>();
        int progress = 0, completions = 0;
        double finishedAt = -1, now = 0;
        LumFlicker::flicker(o.get(), c.duration, c.interval, true, true,
                            [&](LumFlicker*) {
                                ++completions;
                                finishedAt = now;
                                EXPECT_TRUE(LumFlicker::isFlickering(o.get()));
                            },
                            [&](LumFlicker*) { ++progress; });
        bool seenHidden = false;
        while (LumFlicker::isFlickering(o.get()) && now < 5) {
            now += c.step;
            step(c.step);
            seenHidden = seenHidden || !o->visible;
        }
        EXPECT_TRUE(seenHidden);
        EXPECT_EQ(completions, 1);
        if (c.step < c.interval) EXPECT_EQ(progress, c.toggles);
        else EXPECT_LE(progress, int(c.duration / c.step + 1));
        if (c.step < c.interval) { EXPECT_NEAR(finishedAt, c.finishesAfter, c.step + 1e-9); }
        EXPECT_TRUE(o->visible);
        EXPECT_FALSE(LumFlicker::isFlickering(o.get()));
    }
}

TEST_F(Flickers, EndVisibilityRestartsAndStops) {
    auto o = make<LumObject>();
    LumFlicker::flicker(o.get(), 0.2, 0.05, false);
    for (int i = 0; i < 20; ++i) step(0.02);
    EXPECT_FALSE(o->visible);
    EXPECT_FALSE(LumFlicker::isFlickering(o.get()));

    // Without a forced restart the running flicker is kept as it is.
    o->set_visible(true);
    Ref<LumFlicker> first = LumFlicker::flicker(o.get(), 1.0, 0.04);
    EXPECT_EQ(LumFlicker::flicker(o.get(), 5.0, 0.5, true, false).get(), first.get());
    EXPECT_EQ(first->duration, 1.0);

    // A forced restart ends the old one without its completion callback.
    int completed = 0;
    first->completionCallback = [&](LumFlicker*) { ++completed; };
    step(0.05);
    EXPECT_FALSE(o->visible);
    Ref<LumFlicker> second = LumFlicker::flicker(o.get(), 1.0, 0.04, false);
    EXPECT_TRUE(o->visible);
    EXPECT_EQ(completed, 0);

    // Stopping leaves the object visible whatever the end visibility.
    step(0.05);
    LumFlicker::stopFlickering(o.get());
    EXPECT_TRUE(o->visible);
    EXPECT_FALSE(LumFlicker::isFlickering(o.get()));
    EXPECT_EQ(second->object.get(), nullptr);  // back in the pool, cleared
    LumFlicker::stopFlickering(o.get());       // nothing to stop
}

TEST_F(Flickers, ShortDurationsBlinkUntilStoppedAndZeroIntervalUsesTheStep) {
    auto o = make<LumObject>();
    int completions = 0;
    LumFlicker::flicker(o.get(), 0.0, 0.05, true, true, [&](LumFlicker*) { ++completions; });
    for (int i = 0; i < 30; ++i) step(0.05);
    EXPECT_TRUE(LumFlicker::isFlickering(o.get()));
    EXPECT_EQ(completions, 0);
    LumFlicker::stopFlickering(o.get());

    step(0.1);  // the current step's length becomes the interval
    Ref<LumFlicker> f = LumFlicker::flicker(o.get(), 1.0, 0);
    EXPECT_DOUBLE_EQ(f->interval, LumG::elapsed);
    LumFlicker::stopFlickering(o.get());
}

TEST_F(Flickers, ScriptsFlickerByName) {
    auto o = make<LumObject>();
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.effects.LumFlicker");
    ASSERT_NE(c, nullptr);
    std::vector<runtime::Dynamic> args{runtime::Dynamic(o)};
    runtime::Dynamic f = runtime::Reflect::callMethod(runtime::Dynamic::classValue(c), "flicker", runtime::Args(args.data(), 1));
    ASSERT_NE(f.as<LumFlicker>(), nullptr);
    EXPECT_DOUBLE_EQ(f.as<LumFlicker>()->interval, 0.04);
    EXPECT_TRUE(LumFlicker::isFlickering(o.get()));
    LumFlicker::stopFlickering(o.get());
}

}  // namespace

namespace {

// A flicker made by name and let go of, destroyed or started again while it runs: its timer
// calls into no flicker but the live one. Before, the old timer kept calling the freed one.
TEST_F(Flickers, NoTimerOutlivesItsFlicker) {
    const auto timers = [] { return lumen::LumTimer::globalManager->_timers ? lumen::LumTimer::globalManager->_timers->size() : 0; };
    const size_t before = timers();
    const struct {
        const char* what;
        void (*end)(Ref<LumFlicker>&);
        size_t timersLeft;
    } cases[] = {
        {"let go of", [](Ref<LumFlicker>& f) { f = nullptr; }, 0},
        {"destroyed", [](Ref<LumFlicker>& f) { f->destroy(); }, 0},
        {"started again", [](Ref<LumFlicker>& f) { f->start(f->object.get(), 10, 0.25, true, nullptr, nullptr); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = make<LumObject>();
        Ref<LumFlicker> flicker(runtime::Type::createInstance(runtime::Type::resolveClass("lumen.effects.LumFlicker"), {})
                                    .as<LumFlicker>());
        ASSERT_NE(flicker, nullptr);
        flicker->start(o.get(), 10, 0.25, true, nullptr, nullptr);
        step(0.25);
        c.end(flicker);
        EXPECT_EQ(timers(), before + c.timersLeft);
        for (int i = 0; i < 8; ++i) step(0.25);
        if (flicker) flicker->stop();
        EXPECT_EQ(timers(), before);
    }
}

}  // namespace
