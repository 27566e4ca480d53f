/*
 * Checks the angle, velocity and distance helpers against values worked out by hand. Most tests
 * use a small sprite-like class with just the members the helpers touch, and the same class is
 * registered for reflection so that the by-name calls scripts make can be compared with the direct
 * ones. The tests on fresh pools can also count points, which shows whether a helper gave back the
 * weak or temporary points it used. One test runs on the engine's real sprite instead and for that
 * replaces the global camera and mouse, which it must restore at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "PoolFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumAngle.hpp"
#include "lumen/math/LumCallbackPoint.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumVelocity.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumAngle;
using lumen::LumDirectionFlags;
using lumen::LumMath;
using lumen::LumPoint;
using lumen::LumPointRef;
using lumen::LumVelocity;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

constexpr double kPi = std::numbers::pi;

// The parts of a sprite the helpers read and write; reflected so scripts' by-name path can
// be checked against the same object.
class MathSprite : public runtime::Object {
    RT_CLASS(MathSprite)
public:
    // The by-name tests create the sprite without arguments and then set its fields.
    MathSprite() = default;
    // The default initialisers of the members run before this body, so origin already has a point
    // to write to.
    MathSprite(double px, double py, double ox = 0, double oy = 0) : x(px), y(py) { origin->set(ox, oy); }
    double x = 0, y = 0;
    int32_t facing = LumDirectionFlags::RIGHT;
    LumPointRef origin = runtime::make<LumPoint>();
    // Held by reference, so a test can put a different kind of point here, such as one that counts
    // its writes.
    LumPointRef velocity = runtime::make<LumPoint>();
    LumPointRef acceleration = runtime::make<LumPoint>();
    LumPointRef maxVelocity = runtime::make<LumPoint>();
    // Screen position = world position here; it comes from the pool like the real one.
    LumPointRef getScreenPosition() { return LumPoint::get(x, y); }
};

}  // namespace

// Tests find the class by this string and set its fields by the names listed below, so a rename
// here has to be carried over to them.
RT_REFLECT(MathSprite, "test.MathSprite", void) {
    b.field("x", &MathSprite::x)
        .field("y", &MathSprite::y)
        .field("facing", &MathSprite::facing)
        .field("origin", &MathSprite::origin)
        .field("velocity", &MathSprite::velocity)
        .field("acceleration", &MathSprite::acceleration)
        .field("maxVelocity", &MathSprite::maxVelocity)
        .method("getScreenPosition", &MathSprite::getScreenPosition);
}

namespace {

// The touch helpers accept a type that has screenX and screenY, so no real touch is needed.
struct Touch {
    int32_t screenX, screenY;
};

// Wraps a class found by name as the value that callMethod and getProperty take for static
// members.
Dynamic cls(const char* name) { return Dynamic::classValue(runtime::Type::resolveClass(name)); }

using AngleTest = FreshPools;

TEST_F(AngleTest, PivotToPivot) {
    struct Case {
        double bx, by, radians;
    } cases[] = {{10, 0, 0}, {0, 10, kPi / 2}, {0, -10, -kPi / 2}, {-10, 0, kPi}, {0, 0, 0}};
    // Both pivots include the origin: A at (5, 5) with origin (1, 1) pivots at (6, 6).
    MathSprite a(5, 5, 1, 1);
    for (const Case& c : cases) {
        // Places B so that its pivot is (bx, by) away from A's. With bx = 10, B stands at x = 14,
        // its origin of 2 puts the pivot at 16, and A's is at 6.
        MathSprite b(6 + c.bx - 2, 6 + c.by - 2, 2, 2);
        EXPECT_DOUBLE_EQ(LumAngle::angleBetween(a, b), c.radians) << c.bx << "," << c.by;
        EXPECT_DOUBLE_EQ(LumAngle::degreesBetween(a, b), c.radians * (180 / kPi));
    }
}

TEST_F(AngleTest, PointTargetsAreReturnedOnlyWhenWeak) {
    MathSprite s(0, 0);
    // A weak point is given up to the helper, which returns it to the pool once it is read. The
    // point from get() below still belongs to the caller and must stay out of the pool.
    LumPointRef weak = LumPoint::weak(0, 5);
    EXPECT_DOUBLE_EQ(LumAngle::angleBetweenPoint(s, weak, true), 90);
    EXPECT_TRUE(weak->_inPool);
    LumPointRef held = LumPoint::get(0, 5);
    LumAngle::angleBetweenPoint(s, held);
    EXPECT_FALSE(held->_inPool);
}

TEST_F(AngleTest, MouseAndTouchAngles) {
    // The type is spelled out because it can't be deduced from nullptr. A null sprite gives 0
    // before a screen position is asked for.
    EXPECT_EQ(LumAngle::angleBetweenMouse<MathSprite>(nullptr), 0);
    EXPECT_EQ(pooledPoints(), 0);  // took nothing from the pool
    MathSprite s(10, 10);
    // From (10, 10) to (10, 30) is straight down, which is 90 degrees. The pool started empty, so
    // the count of 1 afterwards is the sprite's temporary screen position.
    EXPECT_DOUBLE_EQ(LumAngle::angleBetweenTouch(s, Touch{10, 30}, true), 90);
    EXPECT_EQ(pooledPoints(), 1);  // the screen position went back
}

TEST_F(AngleTest, OriginFacingAndConversions) {
    EXPECT_DOUBLE_EQ(LumAngle::degreesFromOrigin(1, 1), 45);
    EXPECT_DOUBLE_EQ(LumAngle::radiansFromOrigin(0, 1), kPi / 2);
    EXPECT_DOUBLE_EQ(LumAngle::angleFromOrigin(-1, 0, true), 180);
    // Facings combine as flags, and two neighbouring ones give the diagonal between them: up is
    // -90 and left is 180, so the result is -135. No facing at all gives 0.
    const LumDirectionFlags upLeft = LumDirectionFlags::UP.with(LumDirectionFlags::LEFT);
    EXPECT_DOUBLE_EQ(LumAngle::angleFromFacing(upLeft, true), -135);
    EXPECT_DOUBLE_EQ(LumAngle::angleFromFacing(upLeft), -135 * LumAngle::get_TO_RAD());
    EXPECT_EQ(LumAngle::angleFromFacing(LumDirectionFlags::NONE, true), 0);
    EXPECT_DOUBLE_EQ(LumAngle::asDegrees(kPi), 180);
    EXPECT_DOUBLE_EQ(LumAngle::asRadians(180), kPi);
    // Compared with EXPECT_EQ on purpose strict terms: the last digit counts here, while
    // EXPECT_DOUBLE_EQ would let nearby values pass.
    EXPECT_EQ(LumAngle::get_TO_DEG(), 57.29577951308232);
    EXPECT_EQ(LumAngle::get_TO_RAD(), 0.017453292519943295);
}

TEST_F(AngleTest, WrapAngle) {
    struct Case {
        double in, out;
    } cases[] = {{190, -170}, {-190, 170}, {720, 0},     {180, 180},      {-180, -180},
                 {540, 180},  {-540, -180}, {900, 180}, {1e20, std::fmod(1e20, 360) - 360}, {45, 45}};
    // 190 becomes 190 - 360 = -170. Both 180 and -180 are kept, and whole turns beyond them keep
    // their sign, so 540 gives 180 and -540 gives -180. For 1e20 the remainder is 280, which wraps
    // to -80; subtracting 360 again and again would never change a number that large.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LumAngle::wrapAngle(c.in), c.out) << c.in;
    // Neither NaN nor infinity has a remainder, so the result is NaN.
    EXPECT_TRUE(std::isnan(LumAngle::wrapAngle(NAN)));
    EXPECT_TRUE(std::isnan(LumAngle::wrapAngle(INFINITY)));
}

TEST_F(AngleTest, CartesianAndPolarCoordinates) {
    LumPointRef c = LumAngle::getCartesianCoords(10, 60);
    EXPECT_EQ(c->x, 5.000000000000001);
    EXPECT_EQ(c->y, 8.660254037844386);
    LumPointRef p = LumAngle::getPolarCoords(3, 4);
    // The polar result reuses the point's fields: x holds the length and y the angle in degrees.
    EXPECT_EQ(p->x, 5);
    EXPECT_EQ(p->y, 53.13010235415598);
    int writes = 0;
    runtime::Ref<lumen::LumCallbackPoint> cp = runtime::make<lumen::LumCallbackPoint>([&writes](LumPoint*) { ++writes; });
    // A point passed in is filled and returned. It reports each write, and the two writes are one
    // for x and one for y, so the helper goes through the setters.
    EXPECT_EQ(LumAngle::getCartesianCoords(1, 0, cp).get(), cp.get());
    EXPECT_EQ(writes, 2);
}

TEST_F(AngleTest, ScriptsReachTheSameResultsByName) {
    Dynamic a = runtime::Type::createInstance(runtime::Type::resolveClass("test.MathSprite"), {});
    Dynamic b = runtime::Type::createInstance(runtime::Type::resolveClass("test.MathSprite"), {});
    Reflect::setField(b, "y", 10);
    // The final true asks for degrees. A is at (0, 0) and B at (0, 10), so the answer is 90.
    Dynamic args[] = {a, b, true};
    EXPECT_DOUBLE_EQ(Reflect::callMethod(cls("lumen.math.LumAngle"), "angleBetween", args).toFloat(), 90);
    EXPECT_DOUBLE_EQ(Reflect::getProperty(cls("lumen.math.LumAngle"), "TO_DEG").toFloat(), 180 / kPi);
    // An empty Dynamic is null, so this follows the same path as the direct call with nullptr and
    // gives 0.
    Dynamic none[] = {Dynamic()};
    EXPECT_EQ(Reflect::callMethod(cls("lumen.math.LumAngle"), "angleBetweenMouse", none).toFloat(), 0);
    Dynamic wrap[] = {190};
    EXPECT_EQ(Reflect::callMethod(cls("lumen.math.LumAngle"), "wrapAngle", wrap).toFloat(), -170);
}

// ---- velocity ----

TEST(Velocity, ComputeVelocity) {
    // Drag works when there is no acceleration: 100 - 50 * 0.5 = 75, and 10 - 25 would pass zero,
    // so it stops at 0. With acceleration drag is ignored, so 100 + 10 = 110. The maximum caps
    // both directions, 300 to 150, and a maximum of 0 means no cap.
    struct Case {
        double v, a, drag, max, elapsed, expect;
    } cases[] = {
        {100, 0, 50, 0, 0.5, 75},    {10, 0, 50, 0, 0.5, 0},      {-10, 0, 50, 0, 0.5, 0},
        {-100, 0, 50, 0, 0.5, -75},  {100, 10, 50, 0, 1, 110},    {100, 200, 0, 150, 1, 150},
        {-100, -200, 0, 150, 1, -150}, {100, 200, 0, 0, 1, 300},  {0, 0, 0, 150, 1, 0},
        {0, 0, 10, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LumVelocity::computeVelocity(c.v, c.a, c.drag, c.max, c.elapsed), c.expect)
            << c.v << " " << c.a << " " << c.drag << " " << c.max;
    // NaN counts as "not 0": a NaN acceleration passes through, drag brings a NaN velocity to 0.
    EXPECT_TRUE(std::isnan(LumVelocity::computeVelocity(0, NAN, 0, 100, 1)));
    EXPECT_EQ(LumVelocity::computeVelocity(NAN, 0, 10, 100, 1), 0);
}

using VelocityTest = FreshPools;

TEST_F(VelocityTest, MoveTowardsObject) {
    MathSprite source(0, 0);
    MathSprite right(300, 0);
    // The time of 1500 ms overrides the speed of 60: covering 300 pixels in 1.5 seconds takes 200
    // per second. Without a time, as in the next call, the speed is used.
    LumVelocity::moveTowardsObject(source, right, 60, 1500);
    EXPECT_EQ(source.velocity->x, 200);
    EXPECT_EQ(source.velocity->y, 0);
    LumVelocity::moveTowardsObject(source, right);
    EXPECT_EQ(source.velocity->x, 60);
    MathSprite below(0, 300);
    LumVelocity::moveTowardsObject(source, below);
    // cos(pi / 2) isn't exactly 0 in floating point, so the expected value is computed the same
    // way instead of being written as 0.
    EXPECT_EQ(source.velocity->x, std::cos(kPi / 2) * 60);
    EXPECT_EQ(source.velocity->y, 60);
}

TEST_F(VelocityTest, MoveTowardsAWeakPointReturnsItOnce) {
    MathSprite source(0, 0);
    LumPointRef target = LumPoint::weak(0, 100);
    LumVelocity::moveTowardsPoint(source, target, 60, 500);
    // 100 pixels in 500 ms is 200 per second. The helper needs both the direction and the distance
    // of the target, yet the count of 1 below shows that the point went back once.
    EXPECT_EQ(source.velocity->y, 200);
    EXPECT_TRUE(target->_inPool);
    EXPECT_EQ(pooledPoints(), 1);
}

TEST_F(VelocityTest, Acceleration) {
    MathSprite s(0, 0);
    s.velocity->set(5, 5);
    // The angle is in radians. By default the old velocity is cleared, and the limit is split
    // along the direction like the acceleration, so angle 0 puts all 50 on x.
    LumVelocity::accelerateFromAngle(s, 0, 100, 50);
    EXPECT_EQ(s.velocity->x, 0);
    EXPECT_EQ(s.velocity->y, 0);
    EXPECT_EQ(s.acceleration->x, 100);
    EXPECT_EQ(s.acceleration->y, 0);
    EXPECT_EQ(s.maxVelocity->x, 50);
    EXPECT_EQ(s.maxVelocity->y, 0);
    s.velocity->set(5, 5);
    // The final false keeps the old velocity, so x stays at 5 while the limit moves to y.
    LumVelocity::accelerateFromAngle(s, kPi / 2, 100, 50, false);
    EXPECT_EQ(s.velocity->x, 5);
    EXPECT_EQ(s.maxVelocity->y, 50);
}

// The accelerate helpers on the engine's own sprite, whose acceleration and speed limits sit
// behind accessors: each aims the acceleration at its target, and an update then runs the
// sprite up to the limit along that line.
TEST_F(VelocityTest, AccelerateHelpersAimARealSprite) {
    using lumen::LumG;
    using lumen::LumSprite;
    const runtime::Ref<lumen::LumCamera> savedCamera = LumG::camera;
    const runtime::Ref<lumen::LumMouse> savedMouse = LumG::mouse;
    LumG::camera = runtime::make<lumen::LumCamera>(0, 0, 320, 240);
    LumG::mouse = runtime::make<lumen::LumMouse>();
    // Seen from a sprite at (0, 0), the mouse at (300, 300) lies on the diagonal, hence the pi / 4
    // expected in the last case.
    LumG::mouse->screenX = 300;
    LumG::mouse->screenY = 300;
    const runtime::Ref<LumSprite> dest = runtime::make<LumSprite>(0, 300);

    // Each row pairs a helper with the direction it should aim in; the name is there for failure
    // messages. All rows use acceleration 100 and limit 50, so the same checks fit every one.
    const struct Case {
        const char* helper;
        std::function<void(LumSprite&)> aim;
        double radians;
    } cases[] = {
        {"fromAngle", [](LumSprite& s) { LumVelocity::accelerateFromAngle(s, 0, 100, 50); }, 0},
        {"towardsObject", [&](LumSprite& s) { LumVelocity::accelerateTowardsObject(s, *dest, 100, 50); }, kPi / 2},
        {"towardsPoint", [](LumSprite& s) { LumVelocity::accelerateTowardsPoint(s, LumPoint::weak(-100, 0), 100, 50); },
         kPi},
        {"towardsTouch", [](LumSprite& s) { LumVelocity::accelerateTowardsTouch(s, Touch{0, -200}, 100, 50); },
         -kPi / 2},
        {"towardsMouse", [](LumSprite& s) { LumVelocity::accelerateTowardsMouse(s, 100, 50); }, kPi / 4},
    };
    for (const Case& c : cases) {
        auto s = runtime::make<LumSprite>();
        // Starts with some speed so that the checks for 0 show that the helper cleared it.
        s->velocity.set(5, 5);
        c.aim(*s);
        const double cx = std::cos(c.radians), sy = std::sin(c.radians);
        EXPECT_EQ(s->velocity.x(), 0) << c.helper;
        EXPECT_EQ(s->velocity.y(), 0) << c.helper;
        // Compared with a small tolerance because cosines and sines that should be 0 come out as
        // tiny values.
        EXPECT_NEAR(s->acceleration().x(), cx * 100, 1e-9) << c.helper;
        EXPECT_NEAR(s->acceleration().y(), sy * 100, 1e-9) << c.helper;
        // A limit has no direction, so its absolute value is expected: aiming left gives an
        // acceleration of -100 on x but a limit of 50.
        EXPECT_NEAR(s->maxVelocity().x(), std::fabs(cx * 50), 1e-9) << c.helper;
        EXPECT_NEAR(s->maxVelocity().y(), std::fabs(sy * 50), 1e-9) << c.helper;
        // One second on: the speed reaches its limit along the line.
        s->update(1);
        // One second at 100 would give a speed of 100, and the limit holds it at 50. Where the
        // limit on an axis is 0, which means none, the acceleration on that axis is 0 too, so the
        // speed stays 0.
        EXPECT_NEAR(s->velocity.x(), cx * 50, 1e-9) << c.helper;
        EXPECT_NEAR(s->velocity.y(), sy * 50, 1e-9) << c.helper;
    }
    // The EXPECT checks above don't leave the function when they fail, so this is still reached.
    // An ASSERT inside the loop would skip it and leave the test's camera and mouse to later
    // tests.
    LumG::mouse = savedMouse;
    LumG::camera = savedCamera;
}

TEST_F(VelocityTest, VelocityVectors) {
    // This angle is in degrees, unlike that of accelerateFromAngle. The point returned isn't weak,
    // so a helper it is passed to won't put it back in the pool.
    LumPointRef a = LumVelocity::velocityFromAngle(90, 10);
    EXPECT_EQ(a->x, 6.123233995736766e-16);
    EXPECT_EQ(a->y, 10);
    EXPECT_FALSE(a->_weak);
    MathSprite left(0, 0);
    left.facing = LumDirectionFlags::LEFT;
    LumPointRef f = LumVelocity::velocityFromFacing(left, 10);
    EXPECT_EQ(f->x, -10);
    // Left is 180 degrees, and the sine of pi in floating point is a tiny number, not 0.
    EXPECT_EQ(f->y, 1.2246467991473533e-15);
    // No facing counts as angle 0, so the result points right at full speed and isn't a zero
    // vector.
    LumPointRef none = LumVelocity::velocityFromFacing(LumDirectionFlags::NONE, 10);
    EXPECT_EQ(none->x, 10);
    EXPECT_EQ(none->y, 0);
}

TEST_F(VelocityTest, ScriptsMoveThroughThePointsSetters) {
    Dynamic source = runtime::Type::createInstance(runtime::Type::resolveClass("test.MathSprite"), {});
    Dynamic dest = runtime::Type::createInstance(runtime::Type::resolveClass("test.MathSprite"), {});
    int writes = 0;
    auto* sprite = source.as<MathSprite>();
    // Replaces the velocity with a point that counts writes. The two expected writes, x and y,
    // show that the by-name path sets the values through the setters as well.
    sprite->velocity = runtime::make<lumen::LumCallbackPoint>([&writes](LumPoint*) { ++writes; });
    Reflect::setField(dest, "x", 300);
    Dynamic args[] = {source, dest, 60, 1500};
    Reflect::callMethod(cls("lumen.math.LumVelocity"), "moveTowardsObject", args);
    EXPECT_EQ(sprite->velocity->x, 200);
    EXPECT_EQ(writes, 2);
    // A null source throws here, while angleBetweenMouse answers 0 for a null sprite.
    Dynamic noSource[] = {Dynamic(), dest};
    EXPECT_THROW(Reflect::callMethod(cls("lumen.math.LumVelocity"), "moveTowardsObject", noSource),
                 runtime::Exception);
}

// ---- distances between pivots ----

TEST_F(AngleTest, PivotDistances) {
    MathSprite a(0, 0), b(3, 4.9);
    // The square root of 3 * 3 + 4.9 * 4.9 is about 5.75, and the fraction is cut off, which gives
    // 5.
    EXPECT_EQ(LumMath::distanceBetween(a, b), 5);
    MathSprite c(5, 0);
    // A distance equal to the limit counts as within it when the last argument is true, and not by
    // default. The limit is compared squared, so -6 acts like 6: 25 is less than 36.
    EXPECT_FALSE(LumMath::isDistanceWithin(a, c, 5));
    EXPECT_TRUE(LumMath::isDistanceWithin(a, c, 5, true));
    EXPECT_TRUE(LumMath::isDistanceWithin(a, c, -6));
    LumPointRef w = LumPoint::weak(0, 7.5);
    EXPECT_EQ(LumMath::distanceToPoint(a, w), 7);
    EXPECT_TRUE(w->_inPool);
    EXPECT_EQ(LumMath::distanceToTouch(a, Touch{6, 8}), 10);
    // A null rectangle stands for no restriction, so the answer is true.
    EXPECT_TRUE(LumMath::mouseInLumRect(true, nullptr));

    Dynamic da = runtime::Type::createInstance(runtime::Type::resolveClass("test.MathSprite"), {});
    Dynamic db = runtime::Type::createInstance(runtime::Type::resolveClass("test.MathSprite"), {});
    Reflect::setField(db, "x", 3);
    Reflect::setField(db, "y", 4.9);
    Dynamic args[] = {da, db};
    EXPECT_EQ(Reflect::callMethod(cls("lumen.math.LumMath"), "distanceBetween", args).toInt(), 5);
}

}  // namespace
