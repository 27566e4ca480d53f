/*
 * Checks 37 easing functions against a table of values computed separately, calling each one both
 * directly and by name through reflection. The table test allows a small rounding error; the tests
 * after it pin what that tolerance hides or the sample points miss: exact end values, the sign of
 * zero, the middle, overshoot and inputs outside 0 to 1. The last test assigns the shared
 * constants of LumEase, so it runs on a fixture that puts them back, because the other tests
 * expect the usual values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lumen/tweens/LumEase.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumEase;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

// The sample points for every row of the table. A new point needs a new value at the same position
// in each row: a row that is too short still compiles, and its missing values become 0.
constexpr double kT[] = {0, 0.1, 0.25, 0.5, 0.6, 0.9, 1};
constexpr size_t kPoints = std::size(kT);

// One row of the table. `name` serves for the byName lookup, the reflection lookup and the failure
// message, so it must match the engine's spelling exactly, including case.
struct EaseCase {
    const char* name;
    LumEase::Function ease;
    // Values in the order of kT. For example, quadOut at 0.25 is 1 - 0.75 * 0.75 = 0.4375, the
    // third number of its row.
    double expected[kPoints];
};

// Expected values worked out apart from the engine, with Python's float arithmetic, from the formulas.
const EaseCase kEases[] = {
    {"linear", &LumEase::linear, {0, 0.1, 0.25, 0.5, 0.6, 0.9, 1}},
    {"quadIn", &LumEase::quadIn, {0, 0.010000000000000002, 0.0625, 0.25, 0.36, 0.81, 1}},
    {"quadOut", &LumEase::quadOut, {0, 0.19, 0.4375, 0.75, 0.84, 0.9900000000000001, 1}},
    {"quadInOut", &LumEase::quadInOut, {0, 0.020000000000000004, 0.125, 0.5, 0.6799999999999999, 0.98, 1}},
    {"cubeIn", &LumEase::cubeIn, {0, 0.0010000000000000002, 0.015625, 0.125, 0.216, 0.7290000000000001, 1}},
    {"cubeOut", &LumEase::cubeOut, {0, 0.2709999999999999, 0.578125, 0.875, 0.9359999999999999, 0.999, 1}},
    {"cubeInOut", &LumEase::cubeInOut, {0, 0.004000000000000001, 0.0625, 0.5, 0.744, 0.996, 1}},
    {"quartIn", &LumEase::quartIn, {0, 0.00010000000000000003, 0.00390625, 0.0625, 0.1296, 0.6561000000000001, 1}},
    {"quartOut", &LumEase::quartOut, {0, 0.3438999999999999, 0.68359375, 0.9375, 0.9744, 0.9999, 1}},
    {"quartInOut", &LumEase::quartInOut, {0, 0.0008000000000000003, 0.03125, 0.5, 0.7951999999999999, 0.9992, 1.0}},
    {"quintIn", &LumEase::quintIn, {0, 1.0000000000000004e-05, 0.0009765625, 0.03125, 0.07776, 0.5904900000000002, 1}},
    {"quintOut", &LumEase::quintOut, {0, 0.4095099999999998, 0.7626953125, 0.96875, 0.98976, 0.99999, 1}},
    {"quintInOut", &LumEase::quintInOut, {0.0, 0.00016000000000000007, 0.015625, 0.5, 0.8361599999999999, 0.99984, 1.0}},
    {"smoothStepIn", &LumEase::smoothStepIn, {0.0, 0.014499999999999999, 0.0859375, 0.3125, 0.432, 0.8505, 1.0}},
    {"smoothStepOut", &LumEase::smoothStepOut, {0.0, 0.14949999999999997, 0.3671875, 0.6875, 0.7919999999999998, 0.9854999999999998, 1.0}},
    {"smoothStepInOut", &LumEase::smoothStepInOut, {0, 0.027999999999999997, 0.15625, 0.5, 0.648, 0.9720000000000001, 1}},
    {"smootherStepIn", &LumEase::smootherStepIn, {0.0, 0.00231625, 0.0321044921875, 0.20703125, 0.32616000000000006, 0.8137462500000001, 1.0}},
    {"smootherStepOut", &LumEase::smootherStepOut, {0.0, 0.1862537500000001, 0.4495849609375, 0.79296875, 0.8841600000000001, 0.9976837499999984, 1.0}},
    {"smootherStepInOut", &LumEase::smootherStepInOut, {0, 0.008560000000000002, 0.103515625, 0.5, 0.68256, 0.9914399999999998, 1}},
    {"sineIn", &LumEase::sineIn, {0.0, 0.01231165940486223, 0.07612046748871326, 0.2928932188134524, 0.41221474770752686, 0.843565534959769, 0.9999999999999999}},
    {"sineOut", &LumEase::sineOut, {0.0, 0.15643446504023087, 0.3826834323650898, 0.7071067811865475, 0.8090169943749475, 0.9876883405951378, 1.0}},
    {"sineInOut", &LumEase::sineInOut, {0.0, 0.024471741852423234, 0.1464466094067262, 0.49999999999999994, 0.6545084971874737, 0.9755282581475768, 1.0}},
    {"bounceIn", &LumEase::bounceIn, {0.0, 0.01187500000000008, 0.02734375, 0.234375, 0.09000000000000019, 0.9243750000000001, 1.0}},
    {"bounceOut", &LumEase::bounceOut, {0.0, 0.07562500000000001, 0.47265625, 0.765625, 0.7725, 0.9881249999999999, 1.0}},
    {"bounceInOut", &LumEase::bounceInOut, {0.0, 0.030000000000000027, 0.1171875, 0.5, 0.6512499999999999, 0.97, 1.0}},
    {"circIn", &LumEase::circIn, {-0.0, 0.005012562893380035, 0.031754163448145745, 0.1339745962155614, 0.19999999999999996, 0.5641101056459328, 1.0}},
    {"circOut", &LumEase::circOut, {0.0, 0.4358898943540673, 0.6614378277661477, 0.8660254037844386, 0.916515138991168, 0.99498743710662, 1.0}},
    {"circInOut", &LumEase::circInOut, {-0.0, 0.010102051443364402, 0.0669872981077807, 0.5, 0.7999999999999999, 0.9898979485566356, 1.0}},
    {"expoIn", &LumEase::expoIn, {0.0009765625, 0.001953125, 0.005524271728019903, 0.03125, 0.0625, 0.5000000000000001, 1}},
    {"expoOut", &LumEase::expoOut, {0, 0.5, 0.8232233047033631, 0.96875, 0.984375, 0.998046875, 0.9990234375}},
    {"expoInOut", &LumEase::expoInOut, {0.00048828125, 0.001953125, 0.015625, 0.5, 0.875, 0.998046875, 0.99951171875}},
    {"backIn", &LumEase::backIn, {-0.0, -0.014314220000000002, -0.06413656250000001, -0.08769750000000004, -0.02902752000000009, 0.5911720199999999, 0.9999999999999998}},
    {"backOut", &LumEase::backOut, {2.220446049250313e-16, 0.4088279800000001, 0.8174096875000001, 1.0876975, 1.09935168, 1.01431422, 1.0}},
    {"backInOut", &LumEase::backInOut, {-0.0, -0.023225280000000004, -0.04384875000000002, 0.5000000000000001, 0.85290112, 1.0232252800000001, 1.0}},
    {"elasticIn", &LumEase::elasticIn, {-0.0009765625, 1.1959441397923372e-18, 0.0039062499999999952, 1.1481063742006436e-17, 0.0625, 5.053215498074304e-16, 1.0}},
    {"elasticOut", &LumEase::elasticOut, {0.0, 1.0, 1.125, 1.0, 1.015625, 1.0, 1.0009765625}},
    {"elasticInOut", &LumEase::elasticInOut, {5.740531871003218e-18, 0.03125, -0.06250000000000001, 0.5, 0.9999999999999999, 0.96875, 1.0}},
};

// Wraps the class itself, not an instance, so that Reflect can read and assign its static members
// by name.
Dynamic easeClass() { return Dynamic::classValue(&LumEase::staticClass()); }

// Takes the route a script would: look the function up as a field, call it with one boxed argument
// and convert the result back. The name must exist, because a lookup of an unknown name gives null
// instead of a function.
double callByName(const char* name, double t) {
    const Dynamic args[] = {Dynamic(t)};
    return runtime::callFunction(Reflect::field(easeClass(), name), runtime::Args(args, 1)).toFloat();
}

// Restores the constants a test assigns.
class EaseConstants : public ::testing::Test {
protected:
    // The constants are static and so shared by all tests in the process; a changed ELASTIC_PERIOD
    // would break the elastic rows of the table if that test ran later. GoogleTest calls this
    // after a failed assertion too. Just these four are restored, so a test that assigns another
    // constant has to add it here.
    void TearDown() override {
        LumEase::ELASTIC_AMPLITUDE = 1;
        LumEase::ELASTIC_PERIOD = 0.4;
        LumEase::B1 = 1 / 2.75;
        LumEase::EL = M_PI * 2 / 0.45;
    }
};

TEST(Ease, EveryEaseFollowsItsFormulaAtEachPoint) {
    int count = 0;
    LumEase::all(count);
    // `all` reports its count through the argument. Both counts are checked, so an ease added to
    // the engine fails here until it has a row in the table, and the loop below cannot silently
    // skip one.
    ASSERT_EQ(count, 37);
    ASSERT_EQ(std::size(kEases), 37u);
    for (const EaseCase& c : kEases) {
        EXPECT_EQ(LumEase::byName(c.name), c.ease) << c.name;
        for (size_t i = 0; i < kPoints; ++i) {
            const double got = c.ease(kT[i]);
            // The tolerance absorbs differences in the last digits between math libraries. It also
            // hides offsets such as backIn(1) falling just short of 1, which the next test checks
            // exactly.
            EXPECT_NEAR(got, c.expected[i], 1e-12) << c.name << "(" << kT[i] << ")";
            // The same function reached by name from a script.
            EXPECT_NEAR(callByName(c.name, kT[i]), c.expected[i], 1e-12) << c.name << " by name";
        }
    }
}

TEST(Ease, EndValuesThatAreNotExactlyZeroOrOne) {
    // The exponential curves do not quite reach their ends. expoIn starts at 2 to the power -10,
    // or 1/1024, and expoOut stops the same distance below 1; for expoInOut the gap is half as
    // large, 1/2048. Code that needs exactly 0 or 1 at the end has to set it itself.
    EXPECT_EQ(LumEase::expoIn(0), 0.0009765625);
    EXPECT_EQ(LumEase::expoOut(1), 0.9990234375);
    EXPECT_EQ(LumEase::expoInOut(0), 0.00048828125);
    EXPECT_EQ(LumEase::expoInOut(1), 0.99951171875);
    EXPECT_NEAR(LumEase::elasticIn(0), -0.0009765625, 1e-15);
    EXPECT_NEAR(LumEase::elasticOut(1), 1.0009765625, 1e-15);
    EXPECT_NEAR(LumEase::elasticInOut(0), 0, 1e-16);
    // Doubles just below 1 lie about 1.1e-16 apart, so this tolerance accepts nothing but exactly
    // 1. At 0 the line above does leave room, for a result of about 5.7e-18.
    EXPECT_NEAR(LumEase::elasticInOut(1), 1, 1e-16);
    EXPECT_EQ(LumEase::backIn(1), 0.9999999999999998);
    EXPECT_EQ(LumEase::backOut(0), 2.220446049250313e-16);
    EXPECT_EQ(LumEase::sineIn(1), 0.9999999999999999);
    for (auto f : {&LumEase::circIn, &LumEase::circInOut, &LumEase::backIn, &LumEase::backInOut}) {
        EXPECT_EQ(f(0), 0.0);
        // -0.0 compares equal to 0.0, so the line above cannot see the sign; signbit can.
        EXPECT_TRUE(std::signbit(f(0)));
    }
    for (auto f : {&LumEase::bounceIn, &LumEase::bounceOut, &LumEase::bounceInOut}) {
        EXPECT_EQ(f(0), 0.0);
        EXPECT_EQ(f(1), 1.0);
    }
    // The bounce already touches 1 at these points, the first of them at t = 1 / 2.75, about
    // 0.364. A value of 1 therefore does not mean that the ease has finished.
    for (double b : {LumEase::B1, LumEase::B2, LumEase::B4}) EXPECT_NEAR(LumEase::bounceOut(b), 1, 1e-15);
}

TEST(Ease, HalfwayAndTheBranchTakenAtOneHalf) {
    for (auto f : {&LumEase::quadInOut, &LumEase::cubeInOut, &LumEase::quartInOut, &LumEase::quintInOut,
                   &LumEase::smoothStepInOut, &LumEase::smootherStepInOut, &LumEase::bounceInOut,
                   &LumEase::circInOut, &LumEase::expoInOut, &LumEase::elasticInOut})
        EXPECT_EQ(f(0.5), 0.5);
    // These two miss the middle by one rounding step: the results are the doubles next to 0.5, one
    // below and one above. An exact comparison with 0.5 would fail for them.
    EXPECT_EQ(LumEase::sineInOut(0.5), 0.49999999999999994);
    EXPECT_EQ(LumEase::backInOut(0.5), 0.5000000000000001);
}

TEST(Ease, OvershootAndInputsOutsideTheRange) {
    // The extremes fall between the points of kT, where elasticOut shows no more than 1.125, so
    // 1001 evenly spaced samples look for them. Starting from 0 works because the peaks lie above
    // it and the dip below.
    double backOutPeak = 0, backInDip = 0, elasticPeak = 0;
    for (int i = 0; i <= 1000; ++i) {
        const double t = i / 1000.0;
        backOutPeak = std::max(backOutPeak, LumEase::backOut(t));
        backInDip = std::min(backInDip, LumEase::backIn(t));
        elasticPeak = std::max(elasticPeak, LumEase::elasticOut(t));
    }
    EXPECT_NEAR(backOutPeak, 1.1, 1e-3);
    EXPECT_NEAR(backInDip, -0.1, 1e-3);
    EXPECT_NEAR(elasticPeak, 1.2748, 1e-3);
    // Input is not clamped to 0 to 1. The line runs on to 1.5, the square of -1 is 1, and circIn
    // needs the root of 1 - 1.5 * 1.5 = -1.25, which is NaN.
    EXPECT_EQ(LumEase::linear(1.5), 1.5);
    EXPECT_EQ(LumEase::quadIn(-1), 1);
    EXPECT_TRUE(std::isnan(LumEase::circIn(1.5)));
}

TEST_F(EaseConstants, ConstantsAreReadOnEveryCallAndAssignableByName) {
    const Dynamic cls = easeClass();
    EXPECT_EQ(Reflect::field(cls, "PI2").toFloat(), 1.5707963267948966);
    EXPECT_EQ(Reflect::field(cls, "EL").toFloat(), 13.962634015954636);
    EXPECT_EQ(Reflect::field(cls, "B6").toFloat(), 0.9545454545454546);

    // Taken before any constant changes, as the values to compare with. A function that kept its
    // own copy of the period would return the same numbers after the assignment.
    const double out = LumEase::elasticOut(0.3), inOut = LumEase::elasticInOut(0.3);
    Reflect::setField(cls, "ELASTIC_PERIOD", Dynamic(0.3));
    EXPECT_NE(LumEase::elasticOut(0.3), out);
    EXPECT_NE(LumEase::elasticInOut(0.3), inOut);

    // 0.3 lies below the original B1 of about 0.364 but above the new 0.2, so the assignment moves
    // the point to the other side of B1.
    const double bounce = LumEase::bounceOut(0.3);
    Reflect::setField(cls, "B1", Dynamic(0.2));
    EXPECT_NE(LumEase::bounceOut(0.3), bounce);

    // Taken after ELASTIC_PERIOD was changed, so that EL is the one difference between the two
    // calls. The exact match shows that elasticInOut does not read EL.
    const double in = LumEase::elasticInOut(0.7);
    Reflect::setField(cls, "EL", Dynamic(1.0));
    EXPECT_EQ(LumEase::elasticInOut(0.7), in);

    // An amplitude of 0.5 leaves elasticIn and elasticOut without a numeric result, while
    // elasticInOut does not depend on it. Whoever assigns this constant has to expect NaN from the
    // first two.
    Reflect::setField(cls, "ELASTIC_AMPLITUDE", Dynamic(0.5));
    EXPECT_TRUE(std::isnan(LumEase::elasticIn(0.5)));
    EXPECT_TRUE(std::isnan(LumEase::elasticOut(0.5)));
    EXPECT_FALSE(std::isnan(LumEase::elasticInOut(0.5)));

    // An unknown name gives null and raises no error, so a misspelt ease shows up only when the
    // result is checked or called.
    EXPECT_TRUE(Reflect::field(cls, "nope").isNull());
    EXPECT_TRUE(Reflect::field(cls, "QuadIn").isNull());  // names are case-sensitive
    // A call through the function value without an argument reads 0.
    EXPECT_EQ(runtime::callFunction(Reflect::field(cls, "expoIn"), {}).toFloat(), 0.0009765625);
}

}  // namespace
