/*
 * Tests tweens that run named properties of an object or record towards target values. Set-up
 * walks the dotted paths and reports a bad container or path at once, but start values are read
 * only in the first step past the delay, and from then on each step writes start plus eased range.
 * The tests therefore separate errors raised by the tween() call from those raised by advance().
 * They also follow the manager's list, which a one-shot leaves when it ends, and which has to be
 * cleared between cases that share the clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumCallbackPoint.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/TweenFixture.hpp"
#include "lumen/tweens/misc/AngleTween.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumCamera;
using lumen::LumSprite;
using lumen::LumTween;
using lumen::TweenCallback;
using lumen::TweenOptions;
using lumen::VarTween;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

class PropertyTweens : public lumen::test::TweenTest {
protected:
    Ref<LumSprite> sprite = runtime::make<LumSprite>();
    // Wraps the same sprite, not a copy, so writes made by a tween show up in the sprite field.
    Dynamic spriteValue() const { return Dynamic::instance(sprite.get()); }
};

TEST_F(PropertyTweens, AFieldRunsFromItsValueAtTheFirstStepToTheTarget) {
    sprite->set_x(20);
    VarTween* t = LumTween::tween(spriteValue(), Dynamic::record({{"x", 100}}), 1);
    ASSERT_TRUE(t->_propertyInfos);
    // NaN marks a start value that has not been read yet.
    EXPECT_TRUE(std::isnan(t->_propertyInfos->front().startValue));
    advance(0.25);
    EXPECT_EQ(t->_propertyInfos->front().startValue, 20);
    EXPECT_EQ(t->_propertyInfos->front().range, 80);
    // 20 + 80 * 0.25 = 40.
    EXPECT_DOUBLE_EQ(sprite->x, 40);
    advance(0.5);
    EXPECT_DOUBLE_EQ(sprite->x, 80);
    // The clock would reach 1.25 of a run of 1, so the position has to stop at the end instead of
    // going past the target.
    advance(0.5);
    EXPECT_EQ(sprite->x, 100);  // the step that ends the run lands on the target
    EXPECT_TRUE(global->_tweens.empty());
}

TEST_F(PropertyTweens, DottedPathsReachObjectsHeldByEngineObjects) {
    auto camera = runtime::make<LumCamera>(0, 0, 320, 240);
    // Refs keep both tweens readable after the manager has dropped them at the end of the run.
    Ref<VarTween> s = LumTween::tween(spriteValue(), Dynamic::record({{"scale.x", 3}, {"offset.y", -10}, {"alpha", 5}}), 1);
    Ref<VarTween> c = LumTween::tween(Dynamic::instance(camera.get()), Dynamic::record({{"scroll.x", 50}, {"zoom", 2}}), 1);
    advance(0.5);
    EXPECT_DOUBLE_EQ(sprite->scale->x, 2);
    EXPECT_DOUBLE_EQ(sprite->offset->y, -5);
    // Halfway from 1 to 5 the tween hands over 3, which the setter cuts to 1.
    EXPECT_EQ(sprite->alpha, 1);  // written through set_alpha, which clamps
    EXPECT_DOUBLE_EQ(camera->scroll->x, 25);
    EXPECT_DOUBLE_EQ(camera->zoom, 1.5);
    advance(0.5);
    EXPECT_EQ(sprite->scale->x, 3);
    EXPECT_EQ(camera->zoom, 2);
    EXPECT_EQ(s->_object, Dynamic());  // one-shots are destroyed at their end
    EXPECT_EQ(c->_propertyInfos, std::nullopt);
}

TEST_F(PropertyTweens, ANestedPathMatchesTheObjectItFound) {
    // Keeps the first point alive and readable after the sprite's field is given another one.
    const Ref<lumen::LumPoint> scale = sprite->scale;
    VarTween* t = LumTween::tween(spriteValue(), Dynamic::record({{"scale.x", 2}}), 1);
    const Dynamic point = Dynamic::instance(scale.get());
    EXPECT_TRUE(t->isTweenOf(point, "x"));
    EXPECT_TRUE(t->isTweenOf(point));
    // A field name matches only together with the object that holds it. The sprite has its own x,
    // but this tween writes the x of the scale point. Without a field name, both the root object
    // and the point match.
    EXPECT_FALSE(t->isTweenOf(spriteValue(), "x"));
    EXPECT_TRUE(t->isTweenOf(spriteValue()));

    // The point was found at set-up: a new point in the field is not what the tween writes.
    sprite->scale = lumen::LumPoint::_new(1, 1);
    advance(1);
    EXPECT_EQ(scale->x, 2);
    EXPECT_EQ(sprite->scale->x, 1);
}

TEST_F(PropertyTweens, SettersRunWithTheirSideEffects) {
    // A callback point reports every write through its setter.
    int calls = 0;
    auto point = runtime::make<lumen::LumCallbackPoint>([&calls](lumen::LumPoint*) { ++calls; });
    LumTween::tween(Dynamic::instance(point.get()), Dynamic::record({{"x", 10}, {"y", 20}}), 1);
    advance(0.25);
    advance(0.25);
    // Two fields written in two steps make four setter calls.
    EXPECT_EQ(calls, 4);
    EXPECT_DOUBLE_EQ(point->y, 10);

    // Records are written as records.
    Dynamic record = Dynamic::record({{"v", 1}});
    LumTween::tween(record, Dynamic::record({{"v", 3}}), 1);
    advance(0.5);
    // The tween writes into the record this variable refers to: 1 + 2 * 0.5 = 2.
    EXPECT_DOUBLE_EQ(record.rec().get("v").toFloat(), 2);
}

TEST_F(PropertyTweens, SetUpErrorsNameTheProblemAndAddNothing) {
    struct Case {
        const char* what;
        Dynamic properties;
        const char* error;
    };
    const Case cases[] = {
        {"a number", Dynamic(5), "Unsupported properties container - use an object containing key/value pairs."},
        {"a missing object on the path", Dynamic::record({{"foo.x", 1}}),
         "The object does not have the property \"foo\" in \"foo.x\""},
        {"a number on the path", Dynamic::record({{"x.y", 1}}),
         "The object does not have the property \"x\" in \"x.y\""},
    };
    for (const Case& c : cases) {
        // The error has to come from the tween() call itself, with no step taken. A number in the
        // middle of a path, as in "x.y", is reported like a missing property because nothing can
        // be looked up in it.
        EXPECT_EQ(errorOf([&] { LumTween::tween(spriteValue(), c.properties, 1); }), c.error) << c.what;
        EXPECT_TRUE(global->_tweens.empty()) << c.what;
    }
}

TEST_F(PropertyTweens, StartValueErrorsComeWithTheFirstStepPastTheDelay) {
    struct Case {
        const char* what;
        Dynamic object;
        const char* error;
    };
    const Case cases[] = {
        {"a null field", Dynamic::record({{"v", Dynamic()}}), "The object does not have the property \"v\""},
        {"a text that is no number", Dynamic::record({{"v", "abc"}}), "The property \"v\" is not numeric."},
        {"an object", Dynamic::record({{"v", Dynamic::record()}}), "The property \"v\" is not numeric."},
        // A class instance without such a field reads null.
        {"a missing field of an engine object", Dynamic(), "The object does not have the property \"v\""},
    };
    for (const Case& c : cases) {
        // A null object in the table stands for the sprite, which has no field "v".
        const Dynamic object = c.object.isNull() ? spriteValue() : c.object;
        TweenOptions o;
        o.startDelay = 0.25;
        LumTween::tween(object, Dynamic::record({{"v", 1}}), 1, o);
        advance(0.25);  // the step that reaches the delay takes no start values yet
        EXPECT_EQ(errorOf([&] { advance(0.25); }), c.error) << c.what;
        // Drops the tween that failed, so that its error cannot turn up in the next case's steps.
        global->clear();
    }
    // A number field at NaN or an infinity (left by a route that did not check it) starts where
    // the tween ends, so no one's tween of it stops the game; the end is kept from there on.
    for (const double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        Dynamic held = Dynamic::record({{"v", odd}, {"w", 1.0}});
        LumTween::tween(held, Dynamic::record({{"v", 4.0}, {"w", 3.0}}), 1);
        EXPECT_EQ(errorOf([&] { advance(0.5); }), "(no error)") << odd;
        // The odd start is replaced by the target, so the field is at 4 already halfway, while w
        // runs normally: 1 + 2 * 0.5 = 2.
        EXPECT_EQ(held.rec().get("v").toFloat(), 4.0) << odd;
        EXPECT_DOUBLE_EQ(held.rec().get("w").toFloat(), 2.0) << odd << ": the other field runs as before";
        global->clear();
    }
    // A numeric text is a number.
    Dynamic text = Dynamic::record({{"v", " 2.5 "}});
    LumTween::tween(text, Dynamic::record({{"v", 4.5}}), 1);
    advance(0.5);
    // The spaces around the text are ignored: 2.5 + 2 * 0.5 = 3.5.
    EXPECT_DOUBLE_EQ(text.rec().get("v").toFloat(), 3.5);
}

TEST_F(PropertyTweens, TheDelayLeavesFieldsAloneAndChangesMadeMeanwhileCount) {
    sprite->set_x(0);
    TweenOptions o;
    o.startDelay = 1;
    LumTween::tween(spriteValue(), Dynamic::record({{"x", 100}}), 1, o);
    advance(0.5);
    sprite->set_x(50);  // other code moves it during the delay
    advance(0.5);
    // The clock has just reached the delay, so nothing has been written yet.
    EXPECT_EQ(sprite->x, 50);
    advance(0.5);
    // 50 + 50 * 0.5 = 75. A start value taken at creation would have been 0 and given 50 here.
    EXPECT_DOUBLE_EQ(sprite->x, 75);
}

TEST_F(PropertyTweens, OvershootAndLoopsFollowTheStartValues) {
    TweenOptions back;
    back.ease = &lumen::LumEase::backOut;
    sprite->set_x(0);
    LumTween::tween(spriteValue(), Dynamic::record({{"x", 100}}), 1, back);
    advance(0.5);
    EXPECT_NEAR(sprite->x, 100 * lumen::LumEase::backOut(0.5), 1e-9);
    EXPECT_GT(sprite->x, 100);
    // Ends the tween of x before the clock moves on for the looping one.
    global->clear();

    TweenOptions loop;
    loop.type = LumTween::LOOPING;
    sprite->set_y(10);
    LumTween::tween(spriteValue(), Dynamic::record({{"y", 20}}), 1, loop);
    advance(1);
    EXPECT_EQ(sprite->y, 20);
    advance(0.5);
    // 10 + 10 * 0.5 = 15. Reading the start again at the loop would give a range of 0 and hold y
    // at 20.
    EXPECT_DOUBLE_EQ(sprite->y, 15);  // from the first run's start value, not from 20
}

TEST_F(PropertyTweens, ACallbackThatCancelsPreventsTheWrites) {
    sprite->set_x(0);
    TweenOptions o;
    // The update callback runs before the fields are written, so a cancel inside it must stop the
    // writes of that same step. Otherwise x would be 50.
    o.onUpdate = TweenCallback([](LumTween* t) { t->cancel(); });
    LumTween::tween(spriteValue(), Dynamic::record({{"x", 100}}), 1, o);
    advance(0.5);
    EXPECT_EQ(sprite->x, 0);
}

TEST_F(PropertyTweens, EndingFromInsideTheDelayStillLandsOnTheTargets) {
    sprite->set_x(10);
    TweenOptions o;
    o.startDelay = 1;
    LumTween::tween(spriteValue(), Dynamic::record({{"x", 100}}), 1, o);
    // No step has run, so no start value has been read when the tween is told to finish. It must
    // still reach its target.
    global->completeTweensOf(spriteValue(), {"x"});
    EXPECT_EQ(sprite->x, 100);

    sprite->set_y(0);
    LumTween::tween(spriteValue(), Dynamic::record({{"y", 30}}), 1, o);
    // Delay and run together take 2 seconds, so this step passes both the moment when the start is
    // read and the end.
    advance(5);  // one long frame across the delay and the end
    EXPECT_EQ(sprite->y, 30);
}

TEST_F(PropertyTweens, CancelTweensOfFollowsPathsFromTheEnd) {
    LumTween* x = LumTween::tween(spriteValue(), Dynamic::record({{"scale.x", 2}}), 5);
    LumTween* y = LumTween::tween(spriteValue(), Dynamic::record({{"scale.y", 2}}), 5);
    LumTween* a = LumTween::angle(sprite.get(), 0, 90, 5);
    // The callback moves the sprite, but the tween itself knows only numbers, so a search by
    // object cannot find it.
    LumTween* n = LumTween::num(0, 1, 5, {}, [this](double v) { sprite->set_angle(v); });
    global->cancelTweensOf(spriteValue(), {"scale.x", "nothing.x", "clipRect.x"});  // null and missing paths drop
    // The list was x, y, a, n. Removing x moves the last entry, n, into its place, so the order of
    // the rest is not kept.
    EXPECT_EQ(listOf(*global), (std::vector<LumTween*>{n, y, a}));  // the last entry filled the hole
    // Without field names every tween tied to the sprite goes: y through its root object and a
    // through its sprite.
    global->cancelTweensOf(spriteValue());
    EXPECT_EQ(listOf(*global), std::vector<LumTween*>{n});  // the number tween matches nothing
    (void)x;
}

}  // namespace
