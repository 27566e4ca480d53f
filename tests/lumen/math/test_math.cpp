/*
 * Checks conversions and LumMath helpers first, then LumMatrix, by comparing results with
 * hand-worked values or with the standard library. The table-driven tests loop over rows of input
 * and expected output and stream the input into the failure message, so a new edge case is one
 * more row. Exact comparison guards results that must not drift, such as quarter turns, while a
 * tolerance is used where an approximation is measured. The matrix tests pass their results
 * through expectMatrix, which compares six coefficients with an M6, and the tests share no mutable
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/Exception.hpp"

using lumen::LumMath;
using lumen::LumMatrix;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

// The value is cut toward zero first and then reduced to its low 32 bits as a signed number.
// 4294967297.5 becomes 4294967297, which is 2^32 + 1, so 1 remains; 3e9 wraps to -1294967296.
TEST(FloatToInt, TruncatesKeepsLow32BitsAndMapsNaN) {
    struct Case {
        double in;
        int32_t out;
    } cases[] = {{2.9, 2},
                 {-2.9, -2},
                 {2147483647.0, 2147483647},
                 {-2147483647.0, -2147483647},
                 {-2147483648.0, -2147483648},  // outside the kept range, same low bits
                 {3e9, int32_t(3000000000u)},
                 {4294967297.5, 1},
                 {-4294967296.0 - 5, -5},
                 {kNaN, -2147483648}};
    for (const Case& c : cases) EXPECT_EQ(lumen::floatToInt(c.in), c.out) << c.in;
}

// The first table is compared without tolerance, so a sine of 180 degrees that came out as 1e-16
// would fail. The last row is 2^60 quarter turns, a multiple of four, so it must land on angle 0
// again.
TEST(SinCosDegrees, QuarterTurnsAreExactAndEveryAngleMatchesTheLibrary) {
    struct Case {
        double degrees, sine, cosine;
    } exact[] = {{0, 0, 1},     {90, 1, 0},    {180, 0, -1},  {270, -1, 0},   {360, 0, 1},
                 {-90, -1, 0},  {-180, 0, -1}, {450, 1, 0},   {-720, 0, 1},   {0x1p60 * 90, 0, 1}};
    for (const Case& c : exact) {
        double s, co;
        lumen::sinCosDegrees(c.degrees, s, co);
        EXPECT_EQ(s, c.sine) << c.degrees;
        EXPECT_EQ(co, c.cosine) << c.degrees;
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of a zero needs its own check.
        EXPECT_FALSE(std::signbit(s) && s == 0) << c.degrees << ": a zero sine is positive";
        EXPECT_FALSE(std::signbit(co) && co == 0) << c.degrees << ": a zero cosine is positive";
    }
    // Within a couple of units in the last place, every octant, both signs: against the long
    // double library on the whole turn's remainder, which is exact.
    const long double kPiLong = 3.14159265358979323846264338327950288L;
    for (double d = -1000; d <= 1000; d += 0.37) {
        double s, co;
        lumen::sinCosDegrees(d, s, co);
        // The remainder is taken in degrees, before the inexact factor pi/180 comes in; reducing
        // in radians would add an error that grows with the angle.
        const long double r = std::fmod((long double)d, 360.0L) * (kPiLong / 180);
        EXPECT_NEAR(s, double(std::sin(r)), 3e-16) << d;
        EXPECT_NEAR(co, double(std::cos(r)), 3e-16) << d;
    }
    {
        // Past 2^52 degrees the whole turns come off first.
        double s, co;
        lumen::sinCosDegrees(1e300, s, co);
        const double r = std::fmod(1e300, 360) * (kPi / 180);
        EXPECT_NEAR(s, std::sin(r), 1e-15);
        EXPECT_NEAR(co, std::cos(r), 1e-15);
    }
    for (double bad : {kNaN, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        // Both start at 0 so that a call which left them unwritten would fail the NaN check.
        double s = 0, co = 0;
        lumen::sinCosDegrees(bad, s, co);
        EXPECT_TRUE(std::isnan(s) && std::isnan(co)) << bad;
    }
}

// Halves round upward, not away from zero: 2.5 gives 3 but -2.5 gives -2, and -1.25 at one place
// gives -1.2. The double nearest 1.005 lies just below it, so two places give 1 and not 1.01. A
// negative precision still rounds to a whole number, as 123.456 shows.
TEST(LumMathHelpers, RoundDecimal) {
    struct Case {
        double value;
        int32_t precision;
        double expect;
    } cases[] = {{1.2345, 2, 1.23}, {3.14159, 3, 3.142}, {2.5, 0, 3},     {-2.5, 0, -2},
                 {0.125, 2, 0.13},  {1.005, 2, 1},       {123.456, -1, 123}, {-1.25, 1, -1.2}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LumMath::roundDecimal(c.value, c.precision), c.expect) << c.value;
    // Ten to the power 400 does not fit in a double, and the expected outcome is NaN rather than
    // the unrounded value.
    EXPECT_TRUE(std::isnan(LumMath::roundDecimal(1, 400)));
}

// A bound that is omitted or nullopt leaves that side open, and both ends of a range belong to it.
TEST(LumMathHelpers, BoundsAndInterpolation) {
    EXPECT_EQ(LumMath::bound(5, 0, 3), 3);
    EXPECT_EQ(LumMath::bound(-1, 0, std::nullopt), 0);
    EXPECT_EQ(LumMath::bound(7), 7);
    EXPECT_EQ(LumMath::bound(5, 10, 3), 3);  // the upper bound wins, applied last
    EXPECT_EQ(LumMath::lerp(10, 20, 0.25), 12.5);
    EXPECT_EQ(LumMath::lerp(10, 20, 1.5), 25);
    EXPECT_TRUE(LumMath::inBounds(3, 3, 5));
    EXPECT_TRUE(LumMath::inBounds(5, 3, 5));
    EXPECT_FALSE(LumMath::inBounds(5.0001, std::nullopt, 5));
    EXPECT_TRUE(LumMath::inBounds(-1000));
    // 25 lies a quarter of the way through 0..100, so on the reversed range 100..0 it maps to 100
    // - 25 = 75. Values outside the source range are extrapolated, not clamped: 150 gives 1.5.
    EXPECT_EQ(LumMath::remapToRange(25, 0, 100, 100, 0), 75);
    EXPECT_EQ(LumMath::remapToRange(150, 0, 100, 0, 1), 1.5);
    // A source range of zero width divides by zero; the result is infinite and no error is raised.
    EXPECT_TRUE(std::isinf(LumMath::remapToRange(1, 2, 2, 0, 1)));
}

// Parity looks at the truncated value, so -2.9 counts as -2 and is even. Zero, negative zero and
// NaN have sign 1, which is why 0 and -1 differ in sign. NaN is neither less nor greater than 2,
// so the comparison returns 0.
TEST(LumMathHelpers, ParitySignAndComparison) {
    EXPECT_TRUE(LumMath::isOdd(3.7));
    EXPECT_TRUE(LumMath::isEven(-2.9));
    EXPECT_TRUE(LumMath::isOdd(-3));
    EXPECT_EQ(LumMath::numericComparison(1, 2), -1);
    EXPECT_EQ(LumMath::numericComparison(2, 1), 1);
    EXPECT_EQ(LumMath::numericComparison(2, 2), 0);
    EXPECT_EQ(LumMath::numericComparison(kNaN, 2), 0);
    EXPECT_EQ(LumMath::signOf(0), 1);
    EXPECT_EQ(LumMath::signOf(-0.0), 1);
    EXPECT_EQ(LumMath::signOf(kNaN), 1);
    EXPECT_FALSE(LumMath::sameSign(0, -1));
    EXPECT_TRUE(LumMath::sameSign(-0.0, 5));
    EXPECT_TRUE(LumMath::equal(0.1 + 0.2, 0.3));
    // In doubles 1.1 - 1 is slightly more than 0.1, so this pair falls just outside the given
    // tolerance.
    EXPECT_FALSE(LumMath::equal(1, 1.1, 0.1));
    EXPECT_FALSE(LumMath::equal(kNaN, kNaN, 1));
    // The smallest 32-bit integer has no positive counterpart in the type and comes back
    // unchanged.
    EXPECT_EQ(LumMath::absInt(-2147483647 - 1), -2147483647 - 1);
    EXPECT_EQ(LumMath::absInt(0), 0);
    EXPECT_EQ(LumMath::absInt(-7), 7);
    EXPECT_EQ(LumMath::maxInt(-3, 2), 2);
    EXPECT_EQ(LumMath::minInt(-3, 2), -3);
}

TEST(LumMathHelpers, PointInRectanglesIncludesTheBorders) {
    EXPECT_TRUE(LumMath::pointInCoordinates(10, 10, 0, 0, 10, 10));
    EXPECT_FALSE(LumMath::pointInCoordinates(10.5, 10, 0, 0, 10, 10));
    runtime::Ref<lumen::LumRect> r = runtime::make<lumen::LumRect>(0, 0, 10, 10);
    EXPECT_TRUE(LumMath::pointInLumRect(10, 10, r.get()));
    EXPECT_FALSE(LumMath::pointInLumRect(10.5, 10, r.get()));
    EXPECT_THROW(LumMath::pointInLumRect(0, 0, nullptr), runtime::Exception);
    // A local struct unrelated to LumRect shows that pointInRectangle needs just these four
    // members.
    struct Plain {
        double x, y, width, height;
    } plain{0, 0, 10, 10};
    EXPECT_TRUE(LumMath::pointInRectangle(10, 0, plain));
    EXPECT_FALSE(LumMath::pointInRectangle(0, 10.5, plain));
}

// The sum is formed first and clamped afterwards: 8 + 5 = 13 is cut to 10, and 2 - 5 = -3 is
// raised to 0 unless the minimum allows it.
TEST(LumMathHelpers, MaxAddClampsInsteadOfWrapping) {
    struct Case {
        int32_t value, amount, max, min, expect;
    } cases[] = {{8, 5, 10, 0, 10}, {2, -5, 10, 0, 0}, {2, -5, 10, -10, -3}, {5, 0, 10, 5, 5},
                 {3, 1, 0, 10, 0},  {-3, 1, 0, 10, 10}};  // min above max: above max gives max, else min
    for (const Case& c : cases)
        EXPECT_EQ(LumMath::maxAdd(c.value, c.amount, c.max, c.min), c.expect) << c.value << "+" << c.amount;
}

// The range includes both ends, so its size is max - min + 1. For 12 in 3..7 the size is 5, the
// offset 9 leaves 4, and 3 + 4 = 7. Negative offsets count back from the top: -6 in 0..4 gives 4.
TEST(LumMathHelpers, WrapKeepsBothEnds) {
    struct Case {
        int32_t value, min, max, expect;
    } cases[] = {{5, 0, 4, 0},   {-1, 0, 4, 4}, {-6, 0, 4, 4},   {12, 3, 7, 7},
                 {360, 0, 359, 0}, {-10, 0, 359, 350}, {7, 3, 7, 7}, {3, 3, 7, 3}};
    for (const Case& c : cases) EXPECT_EQ(LumMath::wrap(c.value, c.min, c.max), c.expect) << c.value;
    try {
        // With min 5 and max 4 the size is 4 - 5 + 1 = 0, so the remainder cannot be formed.
        LumMath::wrap(1, 5, 4);
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Mod by 0 Error.");
    }
}

// The expected counts match the characters after the point in a printed number: 1.5e-07 has five,
// though the value written out in full has eight decimal places. One third counts 15.
TEST(LumMathHelpers, Decimals) {
    struct Case {
        double n;
        int32_t decimals;
    } cases[] = {{0.125, 3}, {10, 0}, {1.0 / 3, 15}, {1.5e-7, 5}, {-2.5, 1}};
    for (const Case& c : cases) EXPECT_EQ(LumMath::getDecimals(c.n), c.decimals) << c.n;
}

TEST(LumMathHelpers, FastSineAndCosine) {
    EXPECT_NEAR(LumMath::fastSin(0), 0, 1e-9);
    EXPECT_NEAR(LumMath::fastSin(kPi / 2), 1, 1e-9);
    EXPECT_NEAR(LumMath::fastSin(3 * kPi / 2), -1, 1e-9);
    EXPECT_NEAR(LumMath::fastSin(-kPi / 2), -1, 1e-9);
    EXPECT_NEAR(LumMath::fastCos(0), 1, 1e-9);
    EXPECT_NEAR(LumMath::fastSin(kPi / 6), 0.5, 1e-9);
    EXPECT_NEAR(LumMath::fastCos(kPi / 6), 0.866666667, 1e-9);
    for (double n = -20; n <= 20; n += 0.37) EXPECT_NEAR(LumMath::fastSin(n), std::sin(n), 0.0011) << n;
}

TEST(LumMathHelpers, VectorsAndSinh) {
    // The arguments are two x, y pairs: 1 * 3 + 2 * 4 = 11.
    EXPECT_EQ(LumMath::dotProduct(1, 2, 3, 4), 11);
    EXPECT_EQ(LumMath::vectorLength(3, 4), 5);
    EXPECT_DOUBLE_EQ(LumMath::sinh(1), std::sinh(1.0));
}

// ---- matrix ----

struct M6 {
    // Same order as the LumMatrix constructor arguments, so a brace list here reads like a
    // constructor call.
    double a, b, c, d, tx, ty;
};

// Compares without tolerance. A negated zero still passes, because -0.0 equals 0.0, so turns may
// flip the sign of a zero coefficient.
void expectMatrix(const LumMatrix& m, M6 e) {
    EXPECT_EQ(m.a, e.a);
    EXPECT_EQ(m.b, e.b);
    EXPECT_EQ(m.c, e.c);
    EXPECT_EQ(m.d, e.d);
    EXPECT_EQ(m.tx, e.tx);
    EXPECT_EQ(m.ty, e.ty);
}

TEST(LumMatrixOps, QuarterTurnsAreExact) {
    LumMatrix m;
    m.rotateByPositive90();
    expectMatrix(m, {0, 1, -1, 0, 0, 0});
    EXPECT_EQ(m.transformX(1, 0), 0);
    EXPECT_EQ(m.transformY(1, 0), 1);

    // Values such as 0.3 are not exact in binary, so multiplying by a rounded sine or cosine could
    // leave a trace after four turns. Swapping and negating coefficients leaves none.
    const M6 start{0.3, -1.7, 2.25, 0.1, 10.5, -3};
    LumMatrix q(start.a, start.b, start.c, start.d, start.tx, start.ty);
    for (int i = 0; i < 4; ++i) q.rotateByPositive90();
    expectMatrix(q, start);
    q.rotateByPositive90()->rotateByNegative90();
    expectMatrix(q, start);
    q.rotateBy180()->rotateBy180();
    expectMatrix(q, start);

    // The translation turns along with the axes, since the rotation is about the origin and
    // applied after the existing transform.
    LumMatrix t(1, 0, 0, 1, 10, 20);
    t.rotateBy180();
    expectMatrix(t, {-1, 0, 0, -1, -10, -20});
}

TEST(LumMatrixOps, TrigRotation) {
    const M6 start{0.3, -1.7, 2.25, 0.1, 10.5, -3};
    LumMatrix m(start.a, start.b, start.c, start.d, start.tx, start.ty);
    // The cosine comes first here, so (1, 0) means no turn. LumPoint::rotateWithTrig takes the
    // sine first, and the same arguments there make a quarter turn.
    m.rotateWithTrig(1, 0);
    expectMatrix(m, start);
    LumMatrix viaTrig(start.a, start.b, start.c, start.d, start.tx, start.ty);
    LumMatrix viaTurn(start.a, start.b, start.c, start.d, start.tx, start.ty);
    viaTrig.rotateWithTrig(0, 1);
    viaTurn.rotateByPositive90();
    expectMatrix(viaTrig, {viaTurn.a, viaTurn.b, viaTurn.c, viaTurn.d, viaTurn.tx, viaTurn.ty});
}

TEST(LumMatrixOps, ConstructionAndPlatformOperations) {
    expectMatrix(LumMatrix(), {1, 0, 0, 1, 0, 0});
    expectMatrix(LumMatrix(2), {2, 0, 0, 1, 0, 0});
    LumMatrix m(2, 0, 0, 4, 6, 8);
    LumMatrix inv(2, 0, 0, 4, 6, 8);
    // The inverse has scales 0.5 and 0.25 and offsets -3 and -2. These are exact in binary, so the
    // product can be compared with the identity without tolerance.
    inv.invert();
    m.concat(inv);
    expectMatrix(m, {1, 0, 0, 1, 0, 0});
    // The determinant is 1 * 4 - 2 * 2 = 0. Inverting raises no error: it clears the four linear
    // coefficients and negates the translation.
    LumMatrix singular(1, 2, 2, 4, 3, 5);
    singular.invert();
    expectMatrix(singular, {0, 0, 0, 0, -3, -5});
    LumMatrix s;
    // The order matters: scaling after the move also scales the offset, from (1, 2) to (2, 6).
    s.translate(1, 2)->scale(2, 3);
    expectMatrix(s, {2, 0, 0, 3, 2, 6});
}

}  // namespace
