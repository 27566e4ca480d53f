// The sprite utilities' flicker doors, called by name as scripts do, timed on the frame loop.

#include <gtest/gtest.h>

#include <vector>

#include "lumen/EngineHarness.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumState.hpp"
#include "lumen/effects/LumFlicker.hpp"
#include "lumen/util/LumSpriteUtil.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumFlicker;
using lumen::LumG;
using lumen::LumObject;
using lumen::LumSpriteUtil;
using runtime::Dynamic;
using runtime::make;

namespace {

// Calls the flicker methods through a class looked up by name, inside a running engine harness.
// Tests move the game clock with step() and then read the object's visibility.
class SpriteFlicker : public lumen::test::EngineHarness {
protected:
    static constexpr double kRate = 4;

    void SetUp() override {
        EngineHarness::SetUp();
        start(&lumen::LumState::staticClass(), 4, 4);
        util_ = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumSpriteUtil"));
        ASSERT_TRUE(util_.isClass());
    }
    void TearDown() override {
        // _boundObjects is static, so entries left by one test would still be there for the next.
        LumFlicker::_boundObjects.clear();
        EngineHarness::TearDown();
    }
    void step(double seconds) {
        // A frame of 250 ms is scaled by timeScale, so multiplying by 4 makes the scaled time
        // equal seconds: for 0.02 the scale is 0.08, and 0.25 s x 0.08 = 0.02 s.
        LumG::timeScale = seconds * kRate;
        frame(250);
    }
    Dynamic call(const char* name, std::vector<Dynamic> args) {
        return runtime::Reflect::callMethod(util_, name, runtime::Args(args.data(), args.size()));
    }
    bool flickering(LumObject* o) { return call("isFlickering", {Dynamic::instance(o)}).toBool(); }

    Dynamic util_;
};

TEST_F(SpriteFlicker, DefaultsBlinkForASecondOnTheFrameLoop) {
    auto o = make<LumObject>();
    Dynamic f = call("flicker", {Dynamic::instance(o.get())});
    auto* flicker = f.as<LumFlicker>();
    ASSERT_NE(flicker, nullptr);
    EXPECT_DOUBLE_EQ(flicker->duration, 1.0);
    EXPECT_DOUBLE_EQ(flicker->interval, 0.04);
    EXPECT_TRUE(flicker->endVisibility);
    EXPECT_TRUE(flickering(o.get()));

    // Visibility seen after each 1/60 s frame: toggles every 0.04 s, ends visible at 1 s.
    double now = 0, lastToggle = -1;
    int toggles = 0;
    bool was = o->visible;
    // The limit of 3 s turns a flicker that does not stop into a failed check on now instead of an
    // endless loop.
    while (flickering(o.get()) && now < 3) {
        now += 1.0 / 60;
        step(1.0 / 60);
        if (o->visible != was) {
            ++toggles;
            // Toggles are seen at frame ends, so a gap can be off by up to one frame of 1/60 s.
            // The start value of -1 skips the first toggle, which has no earlier one to measure
            // from.
            if (lastToggle >= 0) { EXPECT_NEAR(now - lastToggle, 0.04, 1.0 / 60 + 1e-9); }
            lastToggle = now;
            was = o->visible;
        }
    }
    EXPECT_NEAR(now, 1.0, 1.0 / 60 + 1e-9);
    EXPECT_GE(toggles, 20);
    EXPECT_TRUE(o->visible);
    EXPECT_FALSE(flickering(o.get()));
}

TEST_F(SpriteFlicker, ArgumentsAndScriptCallbacksPassThrough) {
    auto o = make<LumObject>();
    int progress = 0, completions = 0;
    LumFlicker* seen = nullptr;
    Dynamic onDone = Dynamic::function([&](runtime::Args a) {
        ++completions;
        seen = a.empty() ? nullptr : a[0].as<LumFlicker>();
        return Dynamic();
    });
    Dynamic onStep = Dynamic::function([&](runtime::Args) {
        ++progress;
        return Dynamic();
    });
    Dynamic f = call("flicker", {Dynamic::instance(o.get()), 0.2, 0.05, false, true, onDone, onStep});
    ASSERT_NE(f.as<LumFlicker>(), nullptr);
    LumFlicker* started = f.as<LumFlicker>();
    // Without a forced restart the running flicker comes back unchanged.
    EXPECT_EQ(call("flicker", {Dynamic::instance(o.get()), 5.0, 0.5, true, false}).as<LumFlicker>(), started);
    // Runs 20 x 0.02 = 0.4 s, twice the duration, so callbacks that went on after the end would be
    // counted too. The 4 progress calls are 0.2 s divided by the interval of 0.05 s.
    for (int i = 0; i < 20; ++i) step(0.02);
    EXPECT_EQ(progress, 4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(seen, started);
    EXPECT_FALSE(o->visible);  // the chosen end visibility
    EXPECT_FALSE(flickering(o.get()));
}

TEST_F(SpriteFlicker, StoppingGivesTheObjectBackAndNullObjectsAreRefused) {
    auto o = make<LumObject>();
    call("flicker", {Dynamic::instance(o.get()), 1.0, 0.05});
    // 0.06 s passes one interval of 0.05 s, so the object has been toggled once and is hidden when
    // the flicker is stopped.
    step(0.06);
    EXPECT_FALSE(o->visible);
    EXPECT_EQ(call("stopFlickering", {Dynamic::instance(o.get())}).as<LumObject>(), o.get());
    EXPECT_TRUE(o->visible);
    EXPECT_FALSE(flickering(o.get()));

    // An object that does not flicker comes back untouched.
    o->set_visible(false);
    EXPECT_EQ(LumSpriteUtil::stopFlickering(o.get()), o.get());
    EXPECT_FALSE(o->visible);

    for (const char* name : {"flicker", "isFlickering", "stopFlickering"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(call(name, {Dynamic()}), runtime::Exception);
    }
    // Neither the stopped flicker nor the refused calls may leave an entry behind.
    EXPECT_TRUE(LumFlicker::_boundObjects.empty());
}

}  // namespace
