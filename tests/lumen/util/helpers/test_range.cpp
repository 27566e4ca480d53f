/*
 * Checks the start/end and min/max holders: how missing arguments are filled in, how equality
 * treats mixed number types, identity and tiny rounding differences, and how the text form reads.
 * The same holders are then driven by class path through reflection, where script-made and
 * engine-made ones answer to the same names. The point-based holder takes its points from the
 * shared LumPoint pool, so the tests that build one give the points back with destroy, and the
 * test that counts pooled points empties the pool first.
 */
#include <gtest/gtest.h>

#include <string>

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumColor.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "lumen/util/helpers/LumBounds.hpp"
#include "lumen/util/helpers/LumPointRangeBounds.hpp"
#include "lumen/util/helpers/LumRange.hpp"
#include "lumen/util/helpers/LumRangeBounds.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumBounds;
using lumen::LumPoint;
using lumen::LumPointRangeBounds;
using lumen::LumRange;
using lumen::LumRangeBounds;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;
namespace Type = runtime::Type;

TEST(LumRange, OneValueFillsBothAndZeroIsAValue) {
    LumRange<double> r(3);
    EXPECT_EQ(r.start, 3);
    EXPECT_EQ(r.end, 3);
    EXPECT_TRUE(r.active);
    r.active = false;
    // set hands back the range itself, so calls can be chained. With one argument the 5 also
    // replaces the old end of 3.
    EXPECT_EQ(r.set(5), &r);
    EXPECT_EQ(r.end, 5);
    EXPECT_FALSE(r.active);  // set leaves the switch alone
    // A fallback that tested the end for being non-zero would wrongly leave 1 here.
    r.set(1, 0.0);
    EXPECT_EQ(r.end, 0);  // an end of 0 is given, not missing

    // Equality crosses element types: whole numbers 1 and 2 match the doubles 1.0 and 2.0 by
    // value.
    LumRange<int32_t> ints(1, 2);
    LumRange<double> doubles(1.0, 2.0);
    EXPECT_TRUE(ints.equals(doubles));
    EXPECT_FALSE(ints.equals(LumRange<double>(1.0, 2.5)));
    // A dynamic range may mix kinds, here a string start with a number end, and an Int 1 still
    // equals a Float 1.0.
    EXPECT_TRUE(LumRange<Dynamic>(Dynamic("a"), Dynamic(1)).equals(LumRange<Dynamic>(Dynamic("a"), Dynamic(1.0))));
    // A dynamic end that is null counts as left out.
    EXPECT_EQ(LumRange<Dynamic>(Dynamic("x"), Dynamic()).end.toString(), "x");

    lumen::LumColor red = lumen::LumColor::RED;
    LumRange<lumen::LumColor> colors(red, lumen::LumColor::BLUE);
    EXPECT_EQ(colors.end.bits(), 0xFF0000FFu);

    // Whole doubles print without a fraction, so the end reads 2 and not 2.0.
    EXPECT_EQ(LumRange<double>(1.5, 2).toString(), "(start: 1.5 | end: 2)");
}

TEST(LumRange, RangesOfPointsCompareByIdentity) {
    // Nothing is put back between the two calls, so a and b are separate objects with the same
    // coordinates.
    lumen::LumPointRef a = LumPoint::get(1, 1), b = LumPoint::get(1, 1);
    LumRange<lumen::LumPointRef> r1(a), r2(a), r3(b);
    EXPECT_TRUE(r1.equals(r2));
    EXPECT_FALSE(r1.equals(r3));  // equal coordinates, another point
    a->put();
    b->put();
}

TEST(LumBounds, MinMaxAndEquality) {
    LumBounds<double> three(3);
    EXPECT_EQ(three.min, 3);
    EXPECT_EQ(three.max, 3);
    // Only the max differs, 4 against 5, so equality has to look at both fields.
    EXPECT_FALSE(LumBounds<double>(3, 4).equals(LumBounds<double>(3, 5)));
    EXPECT_TRUE(LumBounds<double>(3, 4).equals(LumBounds<int32_t>(3, 4)));
    EXPECT_EQ(LumBounds<double>(0.1, 0.25).toString(), "(min: 0.1 | max: 0.25)");
}

// Each row goes through the constructor and through set, and both routes must fill the gaps alike.
// With {1, 2} the end copies the start and becomes 1 to 2.
TEST(LumRangeBounds, FallbacksOfConstructionAndSet) {
    struct Case {
        // One to four numbers in the order start min, start max, end min, end max. The first is
        // read without a check, so a row must not be empty.
        std::vector<double> args;
        double sMin, sMax, eMin, eMax;
    } cases[] = {
        {{1}, 1, 1, 1, 1},
        {{1, 2}, 1, 2, 1, 2},
        // Only the end's min given: the end is that single value (never a min above its max).
        {{1, 2, 5}, 1, 2, 5, 5},
        {{1, 2, 5, 7}, 1, 2, 5, 7},
        {{0, 0, 0}, 0, 0, 0, 0},
    };
    // Turns a position past the end of the row into a missing argument. For {1, 2, 5} index 3
    // gives nullopt, while the zeros of {0, 0, 0} are passed as real values.
    auto opt = [](const std::vector<double>& v, size_t i) {
        return i < v.size() ? std::optional<double>(v[i]) : std::nullopt;
    };
    for (const Case& c : cases) {
        LumRangeBounds<double> built(c.args[0], opt(c.args, 1), opt(c.args, 2), opt(c.args, 3));
        // No row contains -9, so a field that set fails to write shows up in the comparisons.
        LumRangeBounds<double> reset(-9, -9, -9, -9);
        auto* startBounds = reset.start.get();
        reset.set(c.args[0], opt(c.args, 1), opt(c.args, 2), opt(c.args, 3));
        EXPECT_EQ(reset.start.get(), startBounds);  // set writes into the same bounds objects
        for (LumRangeBounds<double>* rb : {&built, &reset}) {
            EXPECT_EQ(rb->start->min, c.sMin);
            EXPECT_EQ(rb->start->max, c.sMax);
            EXPECT_EQ(rb->end->min, c.eMin);
            EXPECT_EQ(rb->end->max, c.eMax);
        }
        EXPECT_TRUE(built.equals(reset));
    }
    // The two differ in the last of the four numbers alone.
    LumRangeBounds<double> a(1, 2, 3, 4), b(1, 2, 3, 5);
    EXPECT_FALSE(a.equals(b));
    EXPECT_EQ(a.toString(), "(start.min: 1 | start.max: 2 | end.min: 3 | end.max: 4)");
}

TEST(LumPointRangeBounds, FallbacksCopyEarlierCoordinates) {
    // Lists the eight coordinates as start min, start max, end min, end max, x before y, so one
    // vector comparison covers the whole holder.
    auto numbers = [](const LumPointRangeBounds& p) {
        return std::vector<double>{p.start->min->x, p.start->min->y, p.start->max->x, p.start->max->y,
                                   p.end->min->x,   p.end->min->y,   p.end->max->x,   p.end->max->y};
    };
    LumPointRangeBounds ten(10);
    EXPECT_EQ(numbers(ten), std::vector<double>(8, 10.0));
    // Four numbers fill the start, and the end repeats them.
    LumPointRangeBounds four(1, 2, 3, 4);
    EXPECT_EQ(numbers(four), (std::vector<double>{1, 2, 3, 4, 1, 2, 3, 4}));
    LumPointRangeBounds five(1, 2, 3, 4, 7);
    // x falls back to the new end.min.x, y to start.max.y.
    EXPECT_EQ(numbers(five), (std::vector<double>{1, 2, 3, 4, 7, 2, 7, 4}));

    // The address is taken before set, to show afterwards that the same point object is still in
    // use.
    lumen::LumPoint* kept = five.end->max.get();
    five.set(0);
    EXPECT_EQ(five.end->max.get(), kept);  // the points are changed in place
    EXPECT_EQ(numbers(five), std::vector<double>(8, 0.0));
    ten.destroy();
    four.destroy();
    five.destroy();
}

TEST(LumPointRangeBounds, EqualityWithinTolerance) {
    LumPointRangeBounds a(1, 2, 3, 4, 5, 6, 7, 8);
    // The first coordinate is 5e-8 too high and the last 5e-8 too low, so the tolerance must work
    // in both directions. The next holder is off by 0.001 in its last coordinate, which is already
    // too much.
    LumPointRangeBounds close(1 + 5e-8, 2, 3, 4, 5, 6, 7, 8 - 5e-8);
    LumPointRangeBounds far(1, 2, 3, 4, 5, 6, 7, 8.001);
    EXPECT_TRUE(a.equals(close));
    EXPECT_FALSE(a.equals(far));
    EXPECT_EQ(a.toString(),
              "(start.min.x: 1 | start.min.y: 2 | start.max.x: 3 | start.max.y: 4 | "
              "end.min.x: 5 | end.min.y: 6 | end.max.x: 7 | end.max.y: 8)");
    a.destroy();
    close.destroy();
    far.destroy();
}

TEST(LumPointRangeBounds, DestroyGivesThePointsBack) {
    // The pool is shared with the other tests, so it is emptied to let the lengths below count
    // from zero.
    LumPoint::pool()->clear();
    LumPointRangeBounds p(1);
    // This raw pointer is read again after destroy has nulled the holder's own reference; the pool
    // keeps the point alive until then.
    lumen::LumPoint* first = p.start->min.get();
    EXPECT_EQ(LumPoint::pool()->get_length(), 0);
    p.destroy();
    // One point each for the min and max of the start and of the end.
    EXPECT_EQ(LumPoint::pool()->get_length(), 4);
    EXPECT_EQ(p.start->min, nullptr);
    EXPECT_EQ(p.end->max, nullptr);
    EXPECT_TRUE(p.active);  // start, end and active stay
    p.destroy();            // finds null fields
    // Adding the points a second time would make this 8 and let the pool hand one point to two
    // users.
    EXPECT_EQ(LumPoint::pool()->get_length(), 4);
    EXPECT_TRUE(first->_inPool);
    // Used after destroy it raises rather than reading freed points.
    EXPECT_THROW(p.set(3), runtime::Exception);
}

TEST(LumHoldersByName, EveryKindReportsItsClassPath) {
    for (const char* name : {"lumen.util.helpers.LumRange", "lumen.util.helpers.LumBounds",
                             "lumen.util.helpers.LumRangeBounds", "lumen.util.helpers.LumPointRangeBounds"})
        EXPECT_NE(Type::resolveClass(name), nullptr) << name;

    // Three arguments leave out the end's max, which then takes the end's min of 5.
    Dynamic args[] = {1, 2, 5};
    Dynamic rb = Type::createInstance(Type::resolveClass("lumen.util.helpers.LumRangeBounds"), args);
    EXPECT_EQ(Reflect::getPath(rb, "end.max").toInt(), 5);
    Reflect::setPath(rb, "start.min", 0);
    EXPECT_EQ(Reflect::getPath(rb, "start.min").toInt(), 0);

    // A typed holder made by the engine reads and writes by name under the same class path.
    auto typed = runtime::make<LumRangeBounds<double>>(1.5);
    // The wrapper refers to the same object as typed, so the write to end.max below is visible
    // through the C++ pointer.
    Dynamic t = Dynamic::instance(typed.get());
    EXPECT_EQ(lumen::LumStringUtil::getClassName(t), "lumen.util.helpers.LumRangeBounds");
    Reflect::setPath(t, "end.max", 9.25);
    EXPECT_EQ(typed->end->max, 9.25);
    EXPECT_DOUBLE_EQ(Reflect::getPath(t, "start.max").toFloat(), 1.5);
    EXPECT_THROW(Reflect::setField(t, "nothing", 1), runtime::Exception);

    Dynamic oneTwo[] = {1, 2};
    Dynamic dynRange = Type::createInstance(Type::resolveClass("lumen.util.helpers.LumRange"), oneTwo);
    // Dynamic elements on one side and doubles on the other: equals called by name must still
    // match them by value.
    Dynamic typedRange = Dynamic::instance(new LumRange<double>(1.0, 2.0));
    Dynamic other[] = {typedRange};
    EXPECT_TRUE(Reflect::callMethod(dynRange, "equals", other).toBool());
    // A single argument replaces both ends, and a dynamic range may change from numbers to a
    // string.
    Dynamic setArgs[] = {"a"};
    Reflect::callMethod(dynRange, "set", setArgs);
    EXPECT_EQ(Reflect::field(dynRange, "end").toString(), "a");
    EXPECT_EQ(Reflect::callMethod(dynRange, "toString", {}).toString(), "(start: a | end: a)");

    // The fifth number is the end's min x. The end's max x follows it to 7, while the end's min y
    // is copied from the start's min y, 2.
    Dynamic pointArgs[] = {1, 2, 3, 4, 7};
    Dynamic prb = Type::createInstance(Type::resolveClass("lumen.util.helpers.LumPointRangeBounds"), pointArgs);
    EXPECT_DOUBLE_EQ(Reflect::getPath(prb, "end.max.x").toFloat(), 7.0);
    EXPECT_DOUBLE_EQ(Reflect::getPath(prb, "end.min.y").toFloat(), 2.0);
    Dynamic self[] = {prb};
    EXPECT_TRUE(Reflect::callMethod(prb, "equals", self).toBool());
    Reflect::callMethod(prb, "destroy", {});
    // The path still resolves because start stays in place; just its point is gone.
    EXPECT_TRUE(Reflect::getPath(prb, "start.min").isNull());
}
