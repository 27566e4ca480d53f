/*
 * Checks a rectangle's geometry and the pool its instances come from. Receivers are made directly
 * by a helper, while weak rectangles and points stand for temporaries that the called method gives
 * back to the pool once it has read them. Tests that look at the pool keep their own reference to
 * the temporary, so its _inPool mark can still be read after the call. The fixture matters here,
 * because pool counts and instance identity depend on what earlier code left in the pools.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PoolFixture.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/Exception.hpp"

using lumen::LumPoint;
using lumen::LumRect;
using lumen::LumRectRef;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

LumRectRef rect(double x, double y, double w, double h) { return runtime::make<LumRect>(x, y, w, h); }

struct Box {
    double x, y, w, h;
};

// Without a tolerance the comparison still allows four units in the last place, as
// EXPECT_DOUBLE_EQ does, and takes -0.0 as 0. A NaN equals nothing, so a test that expects one has
// to ask std::isnan.
void expectBox(const LumRect& r, Box b, double tol = 0) {
    if (tol == 0) {
        EXPECT_DOUBLE_EQ(r.x, b.x);
        EXPECT_DOUBLE_EQ(r.y, b.y);
        EXPECT_DOUBLE_EQ(r.width, b.w);
        EXPECT_DOUBLE_EQ(r.height, b.h);
    } else {
        EXPECT_NEAR(r.x, b.x, tol);
        EXPECT_NEAR(r.y, b.y, tol);
        EXPECT_NEAR(r.width, b.w, tol);
        EXPECT_NEAR(r.height, b.h, tol);
    }
}

using RectTest = FreshPools;

TEST_F(RectTest, GetReusesThePutRectangle) {
    LumRectRef r = LumRect::get(1, 2, 3, 4);
    EXPECT_FALSE(r->_weak);
    EXPECT_FALSE(r->_inPool);
    r->put();
    // r still refers to the pooled instance, so the address comparison means the same object came
    // back. Its old 1, 2, 3, 4 must have been overwritten by the default zeros.
    LumRectRef again = LumRect::get();
    EXPECT_EQ(again.get(), r.get());
    expectBox(*again, {0, 0, 0, 0});
}

TEST_F(RectTest, WeakArgumentsArePooledByEveryConsumer) {
    struct Case {
        const char* name;
        std::function<void(LumRect&, const LumRectRef&)> use;
    } cases[] = {
        {"overlaps", [](LumRect& r, const LumRectRef& w) { r.overlaps(w); }},
        {"equals", [](LumRect& r, const LumRectRef& w) { r.equals(w); }},
        {"union", [](LumRect& r, const LumRectRef& w) { r.union_(w); }},
        {"intersection", [](LumRect& r, const LumRectRef& w) { r.intersection(w); }},
        {"intersection, none", [](LumRect& r, const LumRectRef& w) { w->x = 100; r.intersection(w); }},
        {"copyFrom", [](LumRect& r, const LumRectRef& w) { r.copyFrom(w); }},
    };
    // The case that moves w to x = 100 takes the no-overlap way out of intersection, which must
    // give the weak argument back just as the normal way does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumRectRef receiver = rect(0, 0, 10, 10);
        LumRectRef w = LumRect::weak(5, 5, 5, 5);
        c.use(*receiver, w);
        EXPECT_TRUE(w->_inPool);
        const int32_t count = pooledRects();
        // A second put of a rectangle already in the pool must not enter it twice, or two later
        // gets would share one instance.
        w->put();
        EXPECT_EQ(pooledRects(), count);
        EXPECT_FALSE(receiver->_inPool);
    }
}

TEST_F(RectTest, CopyToKeepsItsWeakTargetOutOfThePool) {
    LumRectRef target = LumRect::weak();
    LumRectRef result = rect(1, 2, 3, 4)->copyTo(target);
    EXPECT_EQ(result.get(), target.get());
    expectBox(*target, {1, 2, 3, 4});
    EXPECT_FALSE(target->_inPool);
    EXPECT_EQ(pooledRects(), 0);
    // The target still serves: a later get cannot hand it to someone else.
    EXPECT_NE(LumRect::get().get(), target.get());
}

// Edges that touch do not overlap: a rectangle starting at x = 10 is out, at 9.5 it is in. A
// zero-sized one strictly inside counts, since 5 < 10 and 5 + 0 > 0 hold on both axes.
TEST_F(RectTest, Overlaps) {
    struct Case {
        Box other;
        bool overlaps;
    } cases[] = {{{10, 0, 5, 5}, false}, {{9.5, 0, 5, 5}, true}, {{5, 5, 0, 0}, true}, {{0, 10, 10, 10}, false},
                 {{-5, -5, 5.001, 5.001}, true}};
    LumRectRef r = rect(0, 0, 10, 10);
    for (const Case& c : cases) {
        EXPECT_EQ(r->overlaps(rect(c.other.x, c.other.y, c.other.w, c.other.h)), c.overlaps) << c.other.x;
    }
}

// Borders are inclusive here, unlike in overlaps: the corner (10, 10) is inside.
TEST_F(RectTest, ContainsPointIncludesTheBorders) {
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {10, 10, true}, {10, 5, true}, {10.001, 5, false}, {5, -0.001, false}};
    LumRectRef r = rect(0, 0, 10, 10);
    for (const Case& c : cases) {
        lumen::LumPointRef p = LumPoint::weak(c.x, c.y);
        EXPECT_EQ(r->containsPoint(p), c.inside) << c.x << "," << c.y;
        EXPECT_TRUE(p->_inPool);
    }
}

TEST_F(RectTest, Intersection) {
    LumRectRef r = rect(0, 0, 10, 10);
    expectBox(*r->intersection(rect(5, 5, 10, 10)), {5, 5, 5, 5});
    LumRectRef none = r->intersection(rect(10, 0, 5, 5));
    expectBox(*none, {0, 0, 0, 0});
    EXPECT_TRUE(none->get_isEmpty());
    // Without an overlap a passed result keeps its old values, so a caller who reuses a rectangle
    // cannot read emptiness from it. Without a passed result the answer is a zeroed rectangle.
    LumRectRef given = rect(7, 7, 7, 7);
    EXPECT_EQ(r->intersection(rect(0, 20, 5, 5), given).get(), given.get());
    expectBox(*given, {7, 7, 7, 7});
    expectBox(*r, {0, 0, 10, 10});
}

TEST_F(RectTest, UnionsAndSpans) {
    // An empty receiver gets no special treatment: its corner (0, 0) takes part, so the union
    // reaches from 0 to 15 and is not just the 5 x 5 argument.
    LumRectRef empty = rect(0, 0, 0, 0);
    empty->union_(rect(10, 10, 5, 5));
    expectBox(*empty, {0, 0, 15, 15});
    LumRectRef r = rect(0, 0, 10, 10);
    // The top drops to -5 while the bottom stays at 10, so the height is 15; the right edge moves
    // from 10 to 20.
    r->unionWithPoint(LumPoint::weak(20, -5));
    expectBox(*r, {0, -5, 20, 15});
    LumRectRef span = rect(0, 0, 0, 0);
    lumen::LumPointRef p1 = LumPoint::weak(10, 2), p2 = LumPoint::weak(4, 8);
    span->fromTwoPoints(p1, p2);
    expectBox(*span, {4, 2, 6, 6});
    EXPECT_TRUE(p1->_inPool && p2->_inPool);
    // A NaN edge must spread into the result. A plain comparison such as a < b ? a : b could drop
    // it, depending on the order of its operands.
    LumRectRef withNaN = rect(0, 0, 1, 1);
    withNaN->union_(rect(kNaN, 0, 1, 1));
    EXPECT_TRUE(std::isnan(withNaN->x));
}

// The steps build on each other. Left 2 against the right edge 10 leaves width 8; top 1 against
// the bottom edge 4 leaves height 3; right 5 against left 2 leaves width 3.
TEST_F(RectTest, EdgePropertiesKeepTheOppositeEdge) {
    LumRectRef r = rect(0, 0, 10, 10);
    r->set_left(2);
    expectBox(*r, {2, 0, 8, 10});
    r->set_bottom(4);
    expectBox(*r, {2, 0, 8, 4});
    r->set_top(1);
    expectBox(*r, {2, 1, 8, 3});
    r->set_right(5);
    expectBox(*r, {2, 1, 3, 3});
}

// Empty means a width or height equal to zero: a negative size is not empty, and neither is a NaN,
// which never equals zero.
TEST_F(RectTest, EmptinessIsExact) {
    struct Case {
        Box b;
        bool empty;
    } cases[] = {{{5, 5, 0, 3}, true}, {{5, 5, -1, 3}, false}, {{0, 0, 3, 0}, true}, {{0, 0, kNaN, 1}, false}};
    for (const Case& c : cases) EXPECT_EQ(rect(c.b.x, c.b.y, c.b.w, c.b.h)->get_isEmpty(), c.empty) << c.b.w;
}

TEST_F(RectTest, EqualsWithinEpsilon) {
    LumRectRef r = rect(0, 0, 10, 10);
    EXPECT_TRUE(r->equals(rect(1e-7, 0, 10, 10)));
    EXPECT_FALSE(r->equals(rect(2e-7, 0, 10, 10)));
    EXPECT_FALSE(r->equals(rect(0, 0, 10, kNaN)));
}

// Halves go up, towards positive infinity: 2.5 gives 3, but -2.5 gives -2 and -0.5 gives 0.
// std::round would send -2.5 to -3, so it cannot stand in for this rule.
TEST_F(RectTest, Rounding) {
    struct Case {
        LumRect* (LumRect::*op)();
        Box in, out;
    } cases[] = {
        {&LumRect::round, {2.5, -2.5, 0.49, -0.5}, {3, -2, 0, 0}},
        {&LumRect::round, {-2.6, 0, 0, 0}, {-3, 0, 0, 0}},
        {&LumRect::floor, {-0.5, 1.9, 3, 3}, {-1, 1, 3, 3}},
        {&LumRect::ceil, {-0.5, 1.1, 3, 3}, {0, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        LumRectRef r = rect(c.in.x, c.in.y, c.in.w, c.in.h);
        ((*r).*c.op)();
        expectBox(*r, c.out);
    }
}

TEST_F(RectTest, RotatedBounds) {
    struct Case {
        double degrees;
        Box expect;
    } cases[] = {{90, {-20, 0, 20, 10}}, {-90, {0, -10, 20, 10}}, {180, {-10, -20, 10, 20}},
                 {450, {-20, 0, 20, 10}}, {270, {0, -10, 20, 10}}};
    // With no origin given the turn is about the top left corner, with y pointing down. At 90
    // degrees (x, y) goes to (-y, x), so the 10 x 20 box covers x from -20 to 0 and y from 0 to
    // 10. 450 and 270 must match 90 and -90.
    LumRectRef r = rect(0, 0, 10, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        expectBox(*r->getRotatedBounds(c.degrees), c.expect, 1e-12);
    }
    // Whole turns are compared exactly, without the tolerance used above: the sine of a full turn
    // in radians is not quite zero in doubles and could leave a trace in the result.
    for (double whole : {360.0, 720.0, -360.0, 0.0}) {
        LumRectRef exact = r->getRotatedBounds(whole);
        EXPECT_EQ(exact->x, 0);
        EXPECT_EQ(exact->y, 0);
        EXPECT_EQ(exact->width, 10);
        EXPECT_EQ(exact->height, 20);
    }
    // The weak point made for a missing origin goes back to the pool.
    EXPECT_GE(pooledPoints(), 1);

    // The result may be the rectangle itself, as objects compute their own bounds in place.
    LumRectRef self = rect(0, 0, 10, 20);
    // Source and result are one object, so the old position and size must be read before the
    // result is written.
    EXPECT_EQ(self->getRotatedBounds(90, nullptr, self).get(), self.get());
    expectBox(*self, {-20, 0, 20, 10}, 1e-12);

    lumen::LumPointRef origin = LumPoint::weak(5, 5);
    // About the centre (5, 5) the half diagonal is 5 * sqrt(2) = 7.0710678, so the left edge is 5
    // - 7.0710678 = -2.0710678 and the side is 14.1421356.
    LumRectRef turned = rect(0, 0, 10, 10)->getRotatedBounds(45, origin);
    expectBox(*turned, {-2.0710678, -2.0710678, 14.1421356, 14.1421356}, 1e-6);
    EXPECT_TRUE(origin->_inPool);
    expectBox(*r, {0, 0, 10, 20});
}

TEST_F(RectTest, PlatformRectangleExchange) {
    // The struct is local to the test, so the exchange can rest on nothing but the member names x,
    // y, width and height.
    struct Plain {
        double x = 0, y = 0, width = 0, height = 0;
    } f{1, 2, 3, 4};
    LumRectRef r = rect(0, 0, 0, 0);
    r->copyFromFlash(f);
    expectBox(*r, {1, 2, 3, 4});
    Plain out;
    rect(5, 6, 7, 8)->copyToFlash(out);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.height, 8);
}

TEST_F(RectTest, TextRoundsToThreePlaces) {
    EXPECT_EQ(rect(1, 2.5, 30, 0.12345)->toString(), "(x: 1 | y: 2.5 | w: 30 | h: 0.123)");
}

TEST_F(RectTest, NullArgumentsRaiseAndLeaveTheRectangle) {
    LumRectRef r = rect(1, 2, 3, 4);
    EXPECT_THROW(r->union_(nullptr), runtime::Exception);
    // The first point is valid and the second is null: the call must raise before it writes the
    // first point's values into the rectangle.
    EXPECT_THROW(r->fromTwoPoints(LumPoint::weak(1, 1), nullptr), runtime::Exception);
    EXPECT_THROW(r->overlaps(nullptr), runtime::Exception);
    expectBox(*r, {1, 2, 3, 4});
}

}  // namespace
