/*
 * Checks tweens that move an object along lines, curves, circles and point paths, comparing
 * positions after chosen clock steps with values worked out by hand. A test creates the tween
 * through a LumTween factory, moves the clock with the fixture's advance, then reads the object or
 * the tween's own fields. The line, curve and circle motions compute a position in one step and
 * hand it to the object in a later one, while the paths place the object in the step itself. Step
 * sizes therefore matter: splitting or merging advance calls changes which position a check sees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "lumen/LumObject.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/TweenFixture.hpp"
#include "lumen/tweens/motion/CircularMotion.hpp"
#include "lumen/tweens/motion/CubicMotion.hpp"
#include "lumen/tweens/motion/LinearMotion.hpp"
#include "lumen/tweens/motion/LinearPath.hpp"
#include "lumen/tweens/motion/QuadMotion.hpp"
#include "lumen/tweens/motion/QuadPath.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::CircularMotion;
using lumen::CubicMotion;
using lumen::LinearMotion;
using lumen::LinearPath;
using lumen::LumObject;
using lumen::LumPoint;
using lumen::LumTween;
using lumen::QuadMotion;
using lumen::QuadPath;
using lumen::TweenOptions;
using runtime::Dynamic;
using runtime::Ref;

namespace {

using Positions = std::vector<std::pair<double, double>>;

class MotionTweens : public lumen::test::TweenTest {
protected:
    // Built anew with the fixture for each test, so a position or immovable flag never carries
    // over from one test to another.
    Ref<LumObject> object = runtime::make<LumObject>();

    std::pair<double, double> at() const { return {object->x, object->y}; }

    static std::vector<Ref<LumPoint>> points(std::initializer_list<std::pair<double, double>> xy) {
        std::vector<Ref<LumPoint>> out;
        for (auto [x, y] : xy) out.push_back(LumPoint::_new(x, y));
        return out;
    }
};

// The do/while wrapper makes the two checks one statement, so the macro also works after an
// unbraced if. The tolerance absorbs rounding in curve and angle arithmetic; at() with EXPECT_EQ
// is for values that come out exact.
#define EXPECT_AT(px, py, ex, ey)        \
    do {                                 \
        EXPECT_NEAR((px), (ex), 1e-9);   \
        EXPECT_NEAR((py), (ey), 1e-9);   \
    } while (0)

TEST_F(MotionTweens, TheObjectTrailsTheLineByOneStepAndLandsOnTheEnd) {
    LinearMotion* speed = LumTween::linearMotion(object.get(), 0, 0, 30, 40, 50, false);
    // The step of 30 by 40 has length 50. With the last argument false, the 50 passed in is a
    // speed, so the duration is 50 / 50 = 1; left at its default, as in the call with 2 below, the
    // value is the duration itself.
    EXPECT_EQ(speed->get_distance(), 50);
    EXPECT_EQ(speed->duration, 1);
    speed->cancel();
    EXPECT_EQ(LumTween::linearMotion(object.get(), 0, 0, 30, 40, 2)->duration, 2);
    global->clear();

    // Starting off the line makes the first write visible: after 0.25 the object stands at (0, 0)
    // although the motion has already worked out (10, 20). The position (30, 60) is never seen,
    // because the step that ends the run puts the object on the end point at once.
    object->setPosition(-5, -5);
    LumTween::linearMotion(object.get(), 0, 0, 40, 80, 1);
    Positions seen;
    for (int i = 0; i < 4; ++i) {
        advance(0.25);
        seen.push_back(at());
    }
    EXPECT_EQ(seen, (Positions{{0, 0}, {10, 20}, {20, 40}, {40, 80}}));
}

TEST_F(MotionTweens, TheImmovableFlagComesBackWhenTheMotionEnds) {
    struct Case {
        bool before;
        bool cancel;
    };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        // The flag has to be set before the motion is made, since that is the value the motion
        // must give back, whether it runs out or is cancelled.
        object->set_immovable(c.before);
        LinearMotion* m = LumTween::linearMotion(object.get(), 0, 0, 10, 0, 1);
        EXPECT_TRUE(object->immovable);
        if (c.cancel) m->cancel();
        else advance(1);
        EXPECT_EQ(object->immovable, c.before);
    }
    TweenOptions loop;
    loop.type = LumTween::LOOPING;
    object->set_immovable(false);
    LumTween::linearMotion(object.get(), 0, 0, 10, 0, 1, true, loop);
    advance(1);
    EXPECT_TRUE(object->immovable);  // a loop does not end
    EXPECT_EQ(errorOf([] { LumTween::linearMotion(nullptr, 0, 0, 1, 1); }), "Null Object Reference");
}

TEST_F(MotionTweens, MotionsMatchTheirObjectForPositionFieldsOnly) {
    LinearMotion* m = LumTween::linearMotion(object.get(), 0, 0, 10, 0, 1);
    const Dynamic o = Dynamic::instance(object.get());
    // Without a field name the object alone decides the match; a name narrows it to the fields a
    // motion writes.
    EXPECT_TRUE(m->isTweenOf(o));
    EXPECT_TRUE(m->isTweenOf(o, "x"));
    EXPECT_TRUE(m->isTweenOf(o, "y"));
    EXPECT_FALSE(m->isTweenOf(o, "angle"));
    auto other = runtime::make<LumObject>();
    EXPECT_FALSE(m->isTweenOf(Dynamic::instance(other.get())));
}

TEST_F(MotionTweens, TheLineCanEndBeforeItsDelayHasPassed) {
    TweenOptions o;
    o.startDelay = 1;
    // Counter 1.5 is 0.5 past the delay, and 0.5 / 2 = 0.25 of the run, where this ease jumps to
    // 1. The motion is then at its end point with three quarters of its run left.
    o.ease = lumen::EaseFunction([](double t) { return t >= 0.25 ? 1.0 : t; });  // reaches 1 early
    LinearMotion* m = LumTween::linearMotion(object.get(), 0, 0, 10, 0, 2, true, o);
    advance(1);
    advance(0.5);  // counter 1.5: below the duration
    EXPECT_FALSE(m->finished);
    advance(0.5);  // counter 2 >= duration and on the end point, while delay + duration is 3
    EXPECT_TRUE(global->_tweens.empty());
    EXPECT_EQ(at(), (std::pair<double, double>{10, 0}));
}

TEST_F(MotionTweens, QuadraticLengthsAndPositions) {
    struct Case {
        // Control point, end point and expected length for a curve from (0, 0). In the case that
        // folds back, x(t) = 20t - 15t^2 climbs to 20/3 at t = 2/3 and returns to 5, so the length
        // is 20/3 + 5/3 = 25/3, not 5.
        double kx, ky, ex, ey, length;
    };
    const Case cases[] = {
        {1, 0, 3, 0, 3},
        {50, 100, 100, 0, 147.894},
        {0, 100, 100, 100, 162.323},
        // No closed form: control midway, on the start, on the end; and a curve folding back.
        {50, 0, 100, 0, 100},
        {0, 0, 100, 0, 100},
        {100, 0, 100, 0, 100},
        {10, 0, 5, 0, 25.0 / 3},
    };
    for (const Case& c : cases) {
        QuadMotion* q = LumTween::quadMotion(object.get(), 0, 0, c.kx, c.ky, c.ex, c.ey, 1);
        EXPECT_NEAR(q->get_distance(), c.length, 5e-4) << c.kx << "," << c.ky;
        // The cases share one object, so a motion is cancelled before the next one is made.
        q->cancel();
    }
    QuadMotion* q = LumTween::quadMotion(object.get(), 0, 0, 50, 100, 100, 0, 147.8942, false);
    EXPECT_NEAR(q->duration, 1, 1e-4);
    advance(q->duration * 0.5);
    // A step of no length leaves the progress at one half but lets the object catch up with the
    // position computed in the step before.
    advance(0);
    EXPECT_AT(object->x, object->y, (0 + 2 * 50 + 100) / 4.0, (0 + 2 * 100 + 0) / 4.0);

    CubicMotion* c = LumTween::cubicMotion(object.get(), 0, 0, 10, 40, 60, 40, 80, 0, 1);
    advance(0.5);
    advance(0);
    // At t = 0.5 the four points weigh 1, 3, 3 and 1 eighths, which gives (290 / 8, 240 / 8) =
    // (36.25, 30).
    EXPECT_AT(c->x, c->y, (0 + 3 * 10 + 3 * 60 + 80) / 8.0, (0 + 3 * 40 + 3 * 40 + 0) / 8.0);
    EXPECT_AT(object->x, object->y, c->x, c->y);
}

TEST_F(MotionTweens, OneTurnOfACircleStartsOnTheCircle) {
    struct Case {
        bool clockwise;
        // Angle 90 is the point above the centre, (100, 90), as y grows downwards. A quarter turn
        // from there reaches the left side at (90, 100), or the right side at (110, 100) when
        // clockwise.
        std::pair<double, double> quarter;
    };
    for (const Case& c : {Case{false, {90, 100}}, Case{true, {110, 100}}}) {
        object->setPosition(0, 0);
        CircularMotion* m = LumTween::circularMotion(object.get(), 100, 100, 10, 90, c.clockwise, 1);
        advance(0.25);
        EXPECT_AT(object->x, object->y, 100, 90);  // the first step already places it on the circle
        EXPECT_AT(m->x, m->y, c.quarter.first, c.quarter.second);
        advance(0.75);
        EXPECT_AT(object->x, object->y, 100, 90);
    }
    // The speed equals the circumference of a circle of radius 10, so one turn takes exactly one
    // second.
    CircularMotion* speed = LumTween::circularMotion(object.get(), 0, 0, 10, 0, true, 2 * std::numbers::pi * 10, false);
    EXPECT_NEAR(speed->duration, 1, 1e-12);
    EXPECT_NEAR(speed->get_circumference(), 20 * std::numbers::pi, 1e-12);
}

TEST_F(MotionTweens, ALinearPathSharesTheRunByLength) {
    const auto pts = points({{0, 0}, {30, 40}, {30, 100}});
    LinearPath* p = LumTween::linearPath(object.get(), &pts, 1);
    EXPECT_EQ(p->distance, 110);
    // _pointD holds the running length at each point, 50 and then 50 + 60, and _pointT the same as
    // a share of the total, so speed is even along the path however long its segments are.
    EXPECT_EQ(p->_pointD, (std::vector<double>{0, 50, 110}));
    EXPECT_NEAR(p->_pointT[1], 5.0 / 11, 1e-15);
    struct Case {
        double scale;
        double x, y;
    };
    // Scale 0.25 is 27.5 of 110 units, or 0.55 of the first segment: (16.5, 22). Scale 1.1 is 121
    // units, 71 past the corner at (30, 40), so an ease that overshoots carries on along the last
    // segment to y = 111.
    const Case cases[] = {{0.25, 16.5, 22}, {0.5, 30, 45}, {1, 30, 100}, {1.1, 30, 111}};
    for (bool backward : {false, true}) {
        for (const Case& c : cases) {
            p->backward = backward;
            // start() follows the change of direction because the segment a run begins with
            // depends on it.
            p->start();
            p->scale = c.scale;
            p->_secondsSinceStart = 0;
            p->duration = 1e9;  // one step that leaves the scale where the case put it
            p->ease = lumen::EaseFunction([s = c.scale](double) { return s; });
            // A backward tween takes 1 minus the eased value, so the ease returns 1 - s for the
            // scale to come out as s again.
            if (backward) p->ease = lumen::EaseFunction([s = c.scale](double) { return 1 - s; });
            p->update(0.5);
            EXPECT_NEAR(p->x, c.x, 1e-9) << c.scale << (backward ? " backward" : "");
            EXPECT_NEAR(p->y, c.y, 1e-9) << c.scale << (backward ? " backward" : "");
        }
    }
    EXPECT_EQ(LumTween::linearPath(object.get(), &pts, 55, false)->duration, 2);
    EXPECT_EQ(p->getPoint()->x, 0);
    // These results match a remainder by the 3 points: 5 gives 2, the last point, and -3 gives 0,
    // while -1 stays negative and yields null.
    EXPECT_EQ(p->getPoint(5)->y, 100);
    EXPECT_EQ(p->getPoint(-1), nullptr);
    EXPECT_EQ(p->getPoint(-3)->x, 0);

    const auto four = points({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    TweenOptions back;
    back.type = LumTween::BACKWARD;
    // A backward path begins at the last of its four points.
    EXPECT_EQ(LumTween::linearPath(object.get(), &four, 1, true, back)->_index, 3);
}

TEST_F(MotionTweens, AQuadPathSharesTheRunBySegmentLength) {
    const auto pts = points({{0, 0}, {1, 0}, {3, 0}, {3, 4}, {3, 10}});
    QuadPath* p = LumTween::quadPath(object.get(), &pts, 1);
    EXPECT_NEAR(p->_distance, 13, 1e-9);
    ASSERT_EQ(p->_curveT.size(), 3u);
    // The two curves share the point (3, 0) and measure 3 and 10, so the first one ends at 3/13 of
    // the run.
    EXPECT_NEAR(p->_curveT[1], 3.0 / 13, 1e-12);
    EXPECT_EQ(p->_curveT[2], 1);
    advance(0.5);
    EXPECT_NEAR(object->x, 3, 1e-9);
    // Scale 0.5 lies (0.5 - 3/13) / (10/13) = 0.35 into the second curve, and 2 * 0.65 * 0.35 * 4
    // + 0.35^2 * 10 = 3.045.
    EXPECT_NEAR(object->y, 3.045, 1e-9);
    advance(0.5);
    EXPECT_AT(object->x, object->y, 3, 10);

    const auto wave = points({{0, 0}, {50, 100}, {100, 0}, {150, -100}, {200, 0}});
    TweenOptions back;
    back.type = LumTween::BACKWARD;
    QuadPath* w = LumTween::quadPath(object.get(), &wave, 1, true, back);
    // For a quad path the index counts curves, not points: five points make two curves, and
    // backward begins with the second.
    EXPECT_EQ(w->_index, 1);
    EXPECT_NEAR(w->_curveT[1], 0.5, 1e-12);
    advance(0.25);  // backward: scale 0.75
    EXPECT_AT(object->x, object->y, 150, -50);
    advance(0.5);  // scale 0.25
    EXPECT_AT(object->x, object->y, 50, 50);
}

TEST_F(MotionTweens, PathsRefuseTooFewPointsAndReturnTheirPointsOnce) {
    struct Case {
        bool quad;
        size_t count;
        const char* error;
    };
    // Neighbouring curves share an end point, so n curves need 2n + 1 points; a count of 4 would
    // leave the second curve without its end.
    const Case cases[] = {
        {false, 1, "A LinearPath must have at least 2 points to operate."},
        {true, 4, "A QuadPath must have at least 3 points to operate and number of points must be a odd."},
        {true, 1, "A QuadPath must have at least 3 points to operate and number of points must be a odd."},
    };
    for (const Case& c : cases) {
        std::vector<Ref<LumPoint>> pts;
        for (size_t i = 0; i < c.count; ++i) pts.push_back(LumPoint::_new(double(i), 0));
        const auto make = [&] {
            if (c.quad) LumTween::quadPath(object.get(), &pts, 1);
            else LumTween::linearPath(object.get(), &pts, 1);
        };
        EXPECT_EQ(errorOf(make), c.error);
        // A refused path must not stay behind in the manager's list, where later steps would reach
        // it.
        EXPECT_TRUE(global->_tweens.empty());
    }
    EXPECT_EQ(errorOf([] { runtime::make<LinearPath>()->getPoint(); }), "No points have been added to the path yet.");

    const auto pts = points({{0, 0}, {5, 5}, {10, 0}});
    LinearPath* lp = LumTween::linearPath(object.get(), &pts, 1);
    QuadPath* qp = LumTween::quadPath(object.get(), &pts, 1);
    advance(0.5);
    // The references are gathered before the cancels, so the check below does not depend on what
    // cancelling leaves in the paths.
    std::vector<Ref<LumPoint>> taken = lp->points;
    taken.insert(taken.end(), qp->_points.begin(), qp->_points.end());
    lp->cancel();
    qp->cancel();
    const auto& pool = *LumPoint::pool();
    for (const Ref<LumPoint>& t : taken) {
        EXPECT_TRUE(t->_inPool);
        int listed = 0;
        // Only the first _count slots are searched. A point put back twice would be listed twice,
        // and the pool could then hand it to two users.
        for (int32_t i = 0; i < pool._count; ++i) listed += pool._pool[size_t(i)] == t;
        EXPECT_EQ(listed, 1);
    }
    // Null entries are skipped; a degenerate path of one place stays on it.
    std::vector<Ref<LumPoint>> same{LumPoint::_new(7, 7), nullptr, LumPoint::_new(7, 7)};
    LumTween::linearPath(object.get(), &same, 1);
    advance(0.5);
    EXPECT_AT(object->x, object->y, 7, 7);
}

TEST_F(MotionTweens, ScriptsMakeMotionsByName) {
    const Dynamic cls = Dynamic::classValue(&LumTween::staticClass());
    std::vector<Dynamic> list{Dynamic::instance(LumPoint::_new(0, 0).get()), Dynamic::instance(LumPoint::_new(10, 0).get())};
    const Dynamic args[] = {Dynamic::instance(object.get()), Dynamic::array(list)};
    // Just the object and the points are passed, so the duration of 1 below is the default.
    LinearPath* p = runtime::Reflect::callMethod(cls, "linearPath", runtime::Args(args, 2)).as<LinearPath>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->duration, 1);
    EXPECT_EQ(runtime::Reflect::getProperty(Dynamic::instance(p), "distance").toFloat(), 10);
    const Dynamic m[] = {Dynamic::instance(object.get()), Dynamic(0), Dynamic(0), Dynamic(10), Dynamic(0)};
    Dynamic line = runtime::Reflect::callMethod(cls, "linearMotion", runtime::Args(m, 5));
    EXPECT_EQ(runtime::Reflect::getProperty(line, "distance").toFloat(), 10);
}

}  // namespace

namespace {

TEST_F(MotionTweens, APathWhoseDirectionFlipsWithoutARestartStaysOnItsPoints) {
    const auto pts = points({{0, 0}, {10, 0}, {20, 0}});
    LinearPath* lp = LumTween::linearPath(object.get(), &pts, 1);
    const auto qpts = points({{0, 0}, {5, 5}, {10, 0}, {15, -5}, {20, 0}});
    QuadPath* qp = LumTween::quadPath(object.get(), &qpts, 1);
    advance(0.75);
    lp->backward = true;  // the held segment now faces the wrong way
    qp->backward = true;
    advance(0.125);
    // After 0.875 of the run, backward gives 1 - 0.875 = 0.125 of 20 units. The segment held from
    // the forward steps covers 10 to 20, so the update has to find the right one again instead of
    // extending the held one.
    EXPECT_NEAR(lp->x, 2.5, 1e-9);  // backward at scale 0.125
    EXPECT_NEAR(qp->x, 2.5, 1e-9);
    lp->backward = false;
    // An index far beyond the two segments must be recovered from as well: 0.9375 * 20 = 18.75.
    lp->_index = 7;
    advance(0.0625);
    EXPECT_NEAR(lp->x, 18.75, 1e-9);
}

}  // namespace
