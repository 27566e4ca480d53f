/*
 * Tests LumPoint arithmetic, geometry and pooling, then LumCallbackPoint, which reports coordinate
 * writes. Points come from three sources: pt makes one directly, get takes one that the caller
 * keeps, and weak takes one that the receiving call may put back in the pool. Many tests check
 * _inPool after a call to see who gave up a point; the local references keep it readable after
 * that. FreshPools is the fixture because identity and count checks depend on what the pool held
 * before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "PoolFixture.hpp"
#include "lumen/math/LumCallbackPoint.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/Exception.hpp"

using lumen::LumCallbackPoint;
using lumen::LumMatrix;
using lumen::LumPoint;
using lumen::LumPointRef;
using lumen::LumRect;
using runtime::Ref;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// Makes the point directly instead of asking the pool, and it is not weak, so passing it to an
// operation does not hand it over.
LumPointRef pt(double x, double y) { return runtime::make<LumPoint>(x, y); }

// A zero tolerance still allows a few units in the last place, through EXPECT_DOUBLE_EQ. NaN fails
// either branch, so tests that expect NaN use std::isnan instead.
void expectAt(const LumPoint& p, double x, double y, double tol = 0) {
    if (tol == 0) {
        EXPECT_DOUBLE_EQ(p.x, x);
        EXPECT_DOUBLE_EQ(p.y, y);
    } else {
        EXPECT_NEAR(p.x, x, tol);
        EXPECT_NEAR(p.y, y, tol);
    }
}

using PointTest = FreshPools;

// The pool hands the same object out again, so p and q are one point here and the old reference
// sees the new coordinates. This is why a point must not be used after put.
TEST_F(PointTest, GetReusesThePutPointWithNewCoordinates) {
    LumPointRef p = LumPoint::get(3, 4);
    expectAt(*p, 3, 4);
    p->put();
    LumPointRef q = LumPoint::get(5, 6);
    EXPECT_EQ(q.get(), p.get());
    expectAt(*q, 5, 6);
    EXPECT_FALSE(q->_inPool);
}

// A second put must not add a second entry, or two later callers would share one point. The first
// get returns p and the next must return another; p stays referenced, so its address cannot be
// reused by a new object.
TEST_F(PointTest, TwoPutsPoolThePointOnce) {
    LumPointRef p = LumPoint::get();
    p->put();
    p->put();
    EXPECT_EQ(LumPoint::get().get(), p.get());
    EXPECT_NE(LumPoint::get().get(), p.get());
}

TEST_F(PointTest, ConstructorDefaultsMissingCoordinatesToZero) {
    expectAt(LumPoint(), 0, 0);
    expectAt(LumPoint(2), 2, 0);
}

// A difference of exactly 1e-7 still counts as equal, and a NaN coordinate makes the points
// unequal. The weak argument goes back whatever the answer is.
TEST_F(PointTest, EqualsWithinEpsilonAndPutsAWeakArgumentBack) {
    struct Case {
        double x, y;
        bool equal;
    } cases[] = {{1e-7, 0, true}, {2e-7, 0, false}, {0, -1e-7, true}, {kNaN, 0, false}, {0, kNaN, false}};
    LumPointRef origin = LumPoint::get(0, 0);
    for (const Case& c : cases) {
        LumPointRef w = LumPoint::weak(c.x, c.y);
        EXPECT_EQ(origin->equals(w), c.equal) << c.x << "," << c.y;
        EXPECT_TRUE(w->_inPool);
    }
    EXPECT_THROW(origin->equals(nullptr), runtime::Exception);
}

TEST_F(PointTest, TextRoundsToThreePlaces) {
    EXPECT_EQ(pt(1, 2.5)->toString(), "(x: 1 | y: 2.5)");
    EXPECT_EQ(pt(0.12345, -3)->toString(), "(x: 0.123 | y: -3)");
}

// The rule is that an operation gives back its weak arguments, not the point it is called on, so a
// weak receiver stays usable for further calls.
TEST_F(PointTest, DistanceToReturnsTheWeakArgumentButNotTheReceiver) {
    LumPointRef receiver = LumPoint::weak(0, 0);
    LumPointRef w = LumPoint::weak(3, 4);
    EXPECT_DOUBLE_EQ(receiver->distanceTo(w), 5);
    EXPECT_TRUE(w->_inPool);
    EXPECT_FALSE(receiver->_inPool);
    EXPECT_TRUE(receiver->_weak);
}

TEST_F(PointTest, ArithmeticInPlace) {
    // Each row starts from a fresh (3, 4), whose length is 5. Setting the length to -5 therefore
    // scales by -1 and reverses the point, and truncate(2.5) halves it, while truncate(20) does
    // nothing because it can only shorten. The transform row gives 2 * 3 + 1 = 7 and 2 * 4 + 1 =
    // 9. Adding a point to itself must double both coordinates.
    struct Case {
        const char* name;
        std::function<void(LumPoint&)> op;
        double x, y;
    } cases[] = {
        {"scale(2)", [](LumPoint& p) { p.scale(2); }, 6, 8},
        {"scale(2,3)", [](LumPoint& p) { p.scale(2, 3); }, 6, 12},
        {"add()", [](LumPoint& p) { p.add(); }, 3, 4},
        {"subtract()", [](LumPoint& p) { p.subtract(); }, 3, 4},
        {"add(1,-1)", [](LumPoint& p) { p.add(1, -1); }, 4, 3},
        {"negate", [](LumPoint& p) { p.negate(); }, -3, -4},
        {"normalize", [](LumPoint& p) { p.normalize(); }, 0.6, 0.8},
        {"zero", [](LumPoint& p) { p.zero(); }, 0, 0},
        {"addPoint self", [](LumPoint& p) { p.addPoint(&p); }, 6, 8},
        {"scalePoint", [](LumPoint& p) { p.scalePoint(pt(2, -1)); }, 6, -4},
        {"length=10", [](LumPoint& p) { p.set_length(10); }, 6, 8},
        {"length=-5", [](LumPoint& p) { p.set_length(-5); }, -3, -4},
        {"truncate(2.5)", [](LumPoint& p) { p.truncate(2.5); }, 1.5, 2},
        {"truncate(20)", [](LumPoint& p) { p.truncate(20); }, 3, 4},
        {"transform", [](LumPoint& p) { p.transform(LumMatrix(2, 0, 0, 2, 1, 1)); }, 7, 9},
        {"identity transform", [](LumPoint& p) { p.transform(LumMatrix()); }, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumPointRef p = pt(3, 4);
        c.op(*p);
        expectAt(*p, c.x, c.y, 1e-12);
    }
}

// The rounded value goes through a signed 32-bit integer and back. 3e9 loses 2^32 and becomes
// -1294967296, infinity becomes 0 and NaN becomes the smallest integer.
TEST_F(PointTest, RoundingPassesThroughThe32BitConversion) {
    struct Case {
        const char* name;
        // A member pointer lets one loop run round, floor and ceil.
        LumPoint* (LumPoint::*op)();
        double x, y, ex, ey;
    } cases[] = {
        {"round halves up", &LumPoint::round, 2.5, -2.5, 3, -2},
        {"floor", &LumPoint::floor, -0.5, 1.9, -1, 1},
        {"floor beyond 32 bits", &LumPoint::floor, 3e9, 0, 3e9 - 4294967296.0, 0},
        {"ceil", &LumPoint::ceil, -0.5, 1.1, 0, 2},
        {"ceil NaN", &LumPoint::ceil, kNaN, 0, -2147483648.0, 0},
        {"round infinity", &LumPoint::round, kInf, 1.49, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumPointRef p = pt(c.x, c.y);
        ((*p).*c.op)();
        EXPECT_EQ(p->x, c.ex);
        EXPECT_EQ(p->y, c.ey);
    }
}

TEST_F(PointTest, Queries) {
    // The limit is exclusive here: 1e-7 is not zero, although equals accepts a difference of that
    // size.
    EXPECT_FALSE(pt(1e-7, 0)->isZero());
    EXPECT_TRUE(pt(9.9e-8, -9.9e-8)->isZero());
    // The zero point has no direction; dx and dy give 0 instead of the NaN that 0 / 0 would
    // produce.
    EXPECT_EQ(pt(0, 0)->get_dx(), 0);
    EXPECT_EQ(pt(0, 0)->get_dy(), 0);
    EXPECT_DOUBLE_EQ(pt(3, 4)->get_dx(), 0.6);
    EXPECT_DOUBLE_EQ(pt(3, 4)->get_dy(), 0.8);
    for (auto p : {pt(kNaN, 0), pt(0, kInf), pt(-kInf, 0)}) EXPECT_FALSE(p->isValid());
    EXPECT_TRUE(pt(1, 2)->isValid());
    EXPECT_TRUE(pt(0.6, 0.8)->isNormalized());
    EXPECT_FALSE(pt(1.0001, 0)->isNormalized());
    // A point this small counts as zero, so normalize leaves it alone instead of blowing it up to
    // length 1.
    LumPointRef tiny = pt(1e-8, -1e-8);
    tiny->normalize();
    expectAt(*tiny, 1e-8, -1e-8);
    EXPECT_TRUE(pt(10, 10)->inCoords(0, 0, 10, 10));
    EXPECT_TRUE(pt(0, 0)->inCoords(0, 0, 10, 10));
    EXPECT_FALSE(pt(10.0001, 5)->inCoords(0, 0, 10, 10));
    Ref<LumRect> r = runtime::make<LumRect>(0, 0, 10, 10);
    EXPECT_TRUE(pt(10, 10)->inRect(r.get()));
    // Without a direction there is nothing to stretch, so setting a length leaves the point at the
    // origin.
    LumPointRef zero = pt(0, 0);
    zero->set_length(10);
    expectAt(*zero, 0, 0);
}

// plusOp returns a new, non-weak point and puts both operands back. plusEqualOp returns its left
// operand as the result, so just the right one is put back.
TEST_F(PointTest, OperatorsPutBackOnlyTheirOperands) {
    LumPointRef a = LumPoint::weak(1, 2), b = LumPoint::weak(3, 5);
    LumPointRef sum = LumPoint::plusOp(a, b);
    expectAt(*sum, 4, 7);
    EXPECT_FALSE(sum->_weak);
    EXPECT_TRUE(a->_inPool);
    EXPECT_TRUE(b->_inPool);

    LumPointRef c = LumPoint::weak(1, 2), d = LumPoint::weak(3, 5);
    LumPoint* same = LumPoint::plusEqualOp(c, d);
    EXPECT_EQ(same, c.get());
    expectAt(*c, 4, 7);
    EXPECT_FALSE(c->_inPool);
    EXPECT_TRUE(d->_inPool);

    // Division by zero follows floating-point rules and keeps the sign of each coordinate.
    LumPointRef q = LumPoint::divideOp(pt(1, -1), 0);
    EXPECT_EQ(q->x, kInf);
    EXPECT_EQ(q->y, -kInf);
}

TEST_F(PointTest, CloneWritesIntoTheGivenPointOrTakesOneFromThePool) {
    LumPointRef src = pt(1, 2);
    LumPointRef target = pt(0, 0);
    EXPECT_EQ(src->clone(target).get(), target.get());
    expectAt(*target, 1, 2);
    // Places one known point in the pool, so the next clone without a target can be recognised by
    // its address.
    LumPointRef pooled = LumPoint::get();
    pooled->put();
    EXPECT_EQ(src->clone().get(), pooled.get());
    LumPointRef weakTarget = LumPoint::weak();
    src->copyTo(weakTarget);
    EXPECT_FALSE(weakTarget->_inPool);  // a result is never put back
}

TEST_F(PointTest, Angles) {
    EXPECT_DOUBLE_EQ(pt(0, -1)->get_radians(), -kPi / 2);
    EXPECT_DOUBLE_EQ(pt(-1, 0)->get_degrees(), 180);
    EXPECT_EQ(pt(0, 0)->get_degrees(), 0);
    LumPointRef origin = pt(0, 0);
    LumPointRef w = LumPoint::weak(0, 1);
    // degreesTo measures from the receiver to the argument and degreesFrom the other way round, so
    // the direction (0, 1) gives 90 and its reverse -90.
    EXPECT_DOUBLE_EQ(origin->degreesTo(w), 90);
    EXPECT_DOUBLE_EQ(origin->degreesFrom(w), -90);
    EXPECT_FALSE(w->_inPool);  // these four leave a weak argument alone

    EXPECT_DOUBLE_EQ(pt(1, 0)->radiansBetween(pt(0, 1)), kPi / 2);
    EXPECT_TRUE(std::isnan(pt(2, 3)->radiansBetween(pt(2, 3))));
    // A side of zero length has no direction, so the angle is NaN, unlike get_degrees, which gives
    // 0 for the zero point.
    EXPECT_TRUE(std::isnan(pt(0, 0)->radiansBetween(pt(1, 0))));
    EXPECT_TRUE(std::isnan(pt(1, 0)->degreesBetween(pt(0, 0))));
}

// Zero points toward negative y and angles grow toward positive x, so (1, 0) is 90 and (0, 1) is
// 180. For (3, 4) the true angle is about 143.13; the approximation gives 135 + 45 / 7 = 141.43.
// Switching to an exact arctangent would fail that row.
TEST_F(PointTest, CompassAngleBetweenUsesTheApproximateArctangent) {
    struct Case {
        double x, y, degrees;
    } cases[] = {{0, -1, 0}, {1, 0, 90}, {0, 1, 180}, {-1, 0, -90}, {1, -1, 45}, {3, 4, 141.42857142857144}, {0, 0, 0}};
    LumPointRef origin = pt(0, 0);
    for (const Case& c : cases) {
        LumPointRef w = LumPoint::weak(c.x, c.y);
        EXPECT_DOUBLE_EQ(origin->angleBetween(w), c.degrees) << c.x << "," << c.y;
        EXPECT_TRUE(w->_inPool);
    }
}

TEST_F(PointTest, RotationAndPivots) {
    LumPointRef p = pt(1, 0);
    p->rotateByDegrees(90);
    // This is the cosine of the double nearest pi / 2, so the point's rotation does not snap
    // quarter turns to exact values the way sinCosDegrees does.
    EXPECT_EQ(p->x, 6.123233995736766e-17);
    EXPECT_EQ(p->y, 1);
    LumPointRef q = pt(2, 1);
    q->pivotDegrees(LumPoint::weak(1, 1), 180);
    expectAt(*q, 0, 1, 1e-12);
    // The offset from the pivot is zero, so no angle may move the point.
    LumPointRef onPivot = pt(1, 1);
    onPivot->rotate(pt(1, 1), 33);
    expectAt(*onPivot, 1, 1);
    // The turn computes x * cos - y * sin = -4 and x * sin + y * cos = 3.
    LumPointRef s = pt(3, 4);
    s->rotateWithTrig(1, 0);  // sin 1, cos 0: a quarter turn
    expectAt(*s, -4, 3);
}

TEST_F(PointTest, NormalsAndProducts) {
    LumPointRef p = pt(1, 2);
    expectAt(*p->leftNormal(), 2, -1);
    expectAt(*p->rightNormal(), -2, 1);
    const std::pair<double, double> others[] = {{3, -7}, {0.5, 0.25}, {-2, -4}};
    // The two products are defined with opposite signs. The last pair is parallel to p, so both
    // are zero there, and a zero's sign does not affect the comparison.
    for (auto [x, y] : others) EXPECT_EQ(p->perpProduct(pt(x, y)), -p->crossProductLength(pt(x, y)));
    EXPECT_TRUE(p->isParallel(pt(-2, -4)));
    EXPECT_TRUE(pt(1, 0)->isPerpendicular(pt(0, 5)));
    EXPECT_FALSE(pt(kNaN, 0)->isParallel(pt(1, 0)));
    // Just the argument is normalized: (10, 0) becomes (1, 0) and the product is 3, not 0.6.
    EXPECT_DOUBLE_EQ(pt(3, 4)->dotProdWithNormalizing(pt(10, 0)), 3);
    EXPECT_DOUBLE_EQ(pt(3, 4)->dot(pt(2, 1)), 10);
}

// The factor is the dot product over the axis length squared: 6 / 4 = 1.5, and 1.5 * (2, 0) = (3,
// 0). A zero axis makes that 0 / 0, hence NaN. projectToNormalized is given an axis of length 1.
TEST_F(PointTest, Projections) {
    expectAt(*pt(3, 4)->projectTo(pt(2, 0)), 3, 0);
    LumPointRef none = pt(3, 4)->projectTo(pt(0, 0));
    EXPECT_TRUE(std::isnan(none->x));
    EXPECT_TRUE(std::isnan(none->y));
    expectAt(*pt(3, 4)->projectToNormalized(pt(0, 1)), 0, 4);
}

// The receiver (10, 0) is a direction starting at a; the other line starts at b and runs along v.
// The ratio t1 says how far along the receiver they meet, so 0.5 means (5, 0). The bounded version
// accepts t1 above 0 up to and including 1, and returns NaN coordinates when there is no hit.
TEST_F(PointTest, LineAndSegmentIntersections) {
    struct Case {
        double bx, by, vx, vy;
        double ratio, lineX, lineY, segX, segY;
    } cases[] = {
        {5, -5, 0, 10, 0.5, 5, 0, 5, 0},
        {5, 5, 0, 10, 0.5, 5, 0, kNaN, kNaN},  // lines meet, segments do not (t2 = -0.5)
        {5, -5, 1, 0, kNaN, kNaN, kNaN, kNaN, kNaN},  // parallel
        {10, -5, 0, 10, 1, 10, 0, 10, 0},  // t1 exactly 1: the end point counts
        {0, -5, 0, 10, 0, 0, 0, kNaN, kNaN},  // t1 exactly 0: the start point does not
    };
    // NaN does not equal itself, so two NaN values have to be matched explicitly.
    auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) < 1e-12; };
    LumPointRef receiver = pt(10, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bx) + "," + std::to_string(c.by) + " v " + std::to_string(c.vx));
        LumPointRef a = LumPoint::weak(0, 0), b = LumPoint::weak(c.bx, c.by), v = LumPoint::weak(c.vx, c.vy);
        EXPECT_TRUE(same(receiver->ratio(a, b, v), c.ratio));
        EXPECT_TRUE(a->_inPool && b->_inPool && v->_inPool);

        // The previous call put these three back in the pool, so new weak points are needed for
        // each call.
        a = LumPoint::weak(0, 0), b = LumPoint::weak(c.bx, c.by), v = LumPoint::weak(c.vx, c.vy);
        LumPointRef line = receiver->findIntersection(a, b, v);
        EXPECT_TRUE(same(line->x, c.lineX) && same(line->y, c.lineY)) << line->x << "," << line->y;
        EXPECT_TRUE(a->_inPool && b->_inPool && v->_inPool);

        a = LumPoint::weak(0, 0), b = LumPoint::weak(c.bx, c.by), v = LumPoint::weak(c.vx, c.vy);
        LumPointRef seg = receiver->findIntersectionInBounds(a, b, v);
        EXPECT_TRUE(same(seg->x, c.segX) && same(seg->y, c.segY)) << seg->x << "," << seg->y;
        EXPECT_TRUE(a->_inPool && b->_inPool && v->_inPool);
    }
}

// The normal (0, -1) reverses y and keeps x. With factors 0.5 and 0.8 the reflected y of 4 becomes
// 2 and x becomes 3 * 0.8, whose rounding error is part of the expected value. By default the
// bounce is full and the sideways part is dropped, giving (0, 4).
TEST_F(PointTest, Bounces) {
    LumPointRef p = pt(3, -4);
    p->bounce(pt(0, -1));
    expectAt(*p, 3, 4);
    LumPointRef f = pt(3, -4);
    f->bounceWithFriction(pt(0, -1), 0.5, 0.8);
    EXPECT_EQ(f->x, 2.4000000000000004);
    EXPECT_EQ(f->y, 2);
    LumPointRef d = pt(3, -4);
    d->bounceWithFriction(pt(0, -1));
    expectAt(*d, 0, 4);
}

// The result is 1 or -1 depending on which way the turn goes, and 0 when the points lie on one
// line. Swapping the arguments flips it. NaN comes out as the smallest 32-bit integer, the same
// value floatToInt gives.
TEST_F(PointTest, SideOfATurn) {
    LumPointRef o = pt(0, 0);
    EXPECT_EQ(o->sign(pt(1, 0), pt(0, 1)), 1);
    EXPECT_EQ(o->sign(pt(0, 1), pt(1, 0)), -1);
    EXPECT_EQ(o->sign(pt(1, 1), pt(2, 2)), 0);
    EXPECT_EQ(o->sign(pt(kNaN, 0), pt(0, 1)), -2147483648);
}

// The null sits between two valid arguments: the call must raise before any weak point is put
// back, so the caller still owns w. A failed addPoint must also leave the receiver's coordinates
// as they were.
TEST_F(PointTest, NullArgumentsRaiseAndPutNothingBack) {
    LumPointRef p = pt(1, 1);
    LumPointRef w = LumPoint::weak(1, 1);
    EXPECT_THROW(p->findIntersection(w, nullptr, w), runtime::Exception);
    EXPECT_FALSE(w->_inPool);
    EXPECT_THROW(p->addPoint(nullptr), runtime::Exception);
    expectAt(*p, 1, 1);
}

// ---- callback points ----

struct Call {
    // Records which callback ran and the coordinates it saw at that moment, so tests can check
    // order as well as count.
    char which;
    double x, y;
};

TEST_F(PointTest, CallbackPointWithOneCallbackReportsEachWrite) {
    std::vector<Call> calls;
    // The letter is captured by value because the returned callback outlives this call; the list
    // is captured by reference and is declared before the points that write to it.
    auto record = [&calls](char which) {
        return [&calls, which](LumPoint* p) { calls.push_back({which, p->x, p->y}); };
    };
    Ref<LumCallbackPoint> cp = runtime::make<LumCallbackPoint>(record('c'));
    EXPECT_TRUE(calls.empty());  // construction fires nothing
    // One callback stands in for x, y and the pair, so set fires three times. The first call sees
    // (1, 0), because y has not been written yet.
    cp->set(1, 2);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].x, 1);
    EXPECT_EQ(calls[0].y, 0);
    EXPECT_EQ(calls[1].y, 2);
    EXPECT_EQ(calls[2].y, 2);
    calls.clear();
    cp->set_y(2);  // same value still fires
    EXPECT_EQ(calls.size(), 1u);

    calls.clear();
    Ref<LumCallbackPoint> three = runtime::make<LumCallbackPoint>(record('x'), record('y'), record('p'));
    three->set(1, 2);
    std::string order;
    for (const Call& c : calls) order += c.which;
    EXPECT_EQ(order, "xyp");

    calls.clear();
    // zero writes y before x and does not fire the pair callback, so the order differs from set.
    three->zero();
    order.clear();
    for (const Call& c : calls) order += c.which;
    EXPECT_EQ(order, "yx");

    calls.clear();
    // Adding a point writes each coordinate once, without a pair call.
    three->addPoint(pt(1, 1));
    EXPECT_EQ(calls.size(), 2u);
}

// Sharing happens only when the x callback is the sole one given. Here the y callback is not
// copied to the others, and set has to skip the two empty ones.
TEST_F(PointTest, CallbackPointWithoutAnXCallbackKeepsTheOthersAsGiven) {
    int y = 0;
    Ref<LumCallbackPoint> cp = runtime::make<LumCallbackPoint>(nullptr, [&y](LumPoint*) { ++y; });
    EXPECT_FALSE(cp->_setXCallback);
    EXPECT_TRUE(cp->_setYCallback);
    EXPECT_FALSE(cp->_setXYCallback);
    cp->set(1, 2);
    EXPECT_EQ(y, 1);
}

// put is ignored for a callback point; otherwise a later LumPoint::get could hand out a point that
// still fires callbacks. destroy drops the callbacks, yet the coordinates can still be written.
TEST_F(PointTest, CallbackPointNeverEntersThePoolAndGoesQuietAfterDestroy) {
    int calls = 0;
    Ref<LumCallbackPoint> cp = runtime::make<LumCallbackPoint>([&calls](LumPoint*) { ++calls; });
    cp->put();
    EXPECT_FALSE(cp->_inPool);
    EXPECT_EQ(pooledPoints(), 0);
    cp->destroy();
    cp->set(5, 5);
    EXPECT_EQ(calls, 0);
    expectAt(*cp, 5, 5);
}

}  // namespace
