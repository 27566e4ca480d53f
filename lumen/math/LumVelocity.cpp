/*
 * Gives scripts the motion helpers of LumVelocity, working on objects whose properties are read by
 * name where the header's templates need a sprite type. An angleTo function turns source and
 * target into a direction in radians and hands the target's coordinates back through x and y. The
 * direction then goes to move, which sets velocity, or to accelerate, which sets acceleration and
 * maxVelocity. The script entries at the end join the two halves, so the angle has to be taken
 * before x and y are read.
 */
#include "lumen/math/LumVelocity.hpp"

#include "lumen/math/ScriptAccess.hpp"
#include "runtime/ClassBuilder.hpp"

using lumen::LumAngle;
using lumen::LumMath;
using lumen::LumPoint;
using lumen::LumVelocity;
using runtime::arg;
using runtime::Dynamic;
namespace detail = lumen::detail;
namespace Reflect = runtime::Reflect;

namespace {

// Scripts hand in any object; these read it by name and write its motion points' coordinates
// through the points' setters, as code does.
LumPoint& pointField(const Dynamic& sprite, const char* name) {
    // A property that is missing or holds something other than a point ends in the null-object
    // exception. The Dynamic read here is gone by the return, so the reference lasts only as long
    // as the sprite keeps its point.
    LumPoint* p = Reflect::getProperty(detail::needObject(sprite), name).as<LumPoint>();
    if (!p) runtime::throwNullObject();
    return *p;
}

// Angle 0 points along positive x: radians 0 and speed 60 give (60, 0).
void setVelocity(const Dynamic& source, double radians, double speed) {
    LumPoint& v = pointField(source, "velocity");
    v.set_x(std::cos(radians) * speed);
    v.set_y(std::sin(radians) * speed);
}

// Measures from the source's pivot and cuts off the fraction, so offsets of 3 and 4 give 5, while
// 1 and 1 give 1.
int32_t distanceTo(const Dynamic& source, double x, double y) {
    double sx, sy;
    detail::pivotOf(source, sx, sy);
    const double dx = sx - x, dy = sy - y;
    return lumen::floatToInt(std::sqrt(dx * dx + dy * dy));
}

void accelerate(Dynamic source, double radians, double acceleration, double maxSpeed, bool reset) {
    const double s = std::sin(radians), c = std::cos(radians);
    // Clearing the old velocity first makes the object start from rest; without it, earlier motion
    // would carry on beside the new acceleration.
    if (reset) {
        LumPoint& v = pointField(source, "velocity");
        v.set_x(0);
        v.set_y(0);
    }
    LumPoint& a = pointField(source, "acceleration");
    a.set_x(c * acceleration);
    a.set_y(s * acceleration);
    LumPoint& m = pointField(source, "maxVelocity");
    // The limits are magnitudes, since computeVelocity clamps between -max and max. For radians pi
    // and maxSpeed 100 the cosine is -1, and fabs turns -100 into a limit of 100.
    m.set_x(std::fabs(c * maxSpeed));
    m.set_y(std::fabs(s * maxSpeed));
}

// x and y return the pivot of dest, which move needs for its timed speed.
double angleToSprite(const Dynamic& source, const Dynamic& dest, double& x, double& y) {
    double sx, sy;
    detail::pivotOf(source, sx, sy);
    detail::pivotOf(dest, x, y);
    return std::atan2(y - sy, x - sx);
}

double angleToPoint(const Dynamic& source, LumPoint* target, double& x, double& y) {
    if (!target) runtime::throwNullObject();
    double sx, sy;
    detail::pivotOf(source, sx, sy);
    // The coordinates are copied out before putWeak, because the pool may hand the point to
    // someone else afterwards.
    x = target->x;
    y = target->y;
    target->putWeak();
    return std::atan2(y - sy, x - sx);
}

// Measures from the object's screen position as getScreenPosition reports it, with no origin
// added, unlike the pivot-based angles above.
double angleToScreen(const Dynamic& source, double x, double y) {
    double px, py;
    detail::screenPositionOf(source, px, py);
    return std::atan2(y - py, x - px);
}

// The mouse position has to be filled in first, since the angle is computed from it.
double angleToMouse(const Dynamic& source, double& x, double& y) {
    LumMath::mousePosition(false, x, y);
    return angleToScreen(detail::needObject(source), x, y);
}

// A null touch throws before the source is looked at.
double angleToTouch(const Dynamic& source, const Dynamic& touch, double& x, double& y) {
    detail::touchScreenOf(touch, x, y);
    return angleToScreen(detail::needObject(source), x, y);
}

void move(const Dynamic& source, double radians, double x, double y, double speed, int32_t maxTime) {
    // A positive maxTime replaces the given speed, so x and y matter only then: 300 pixels in 1500
    // ms give 200. The test also keeps a zero time out of the division in timedSpeed.
    if (maxTime > 0) speed = LumVelocity::timedSpeed(distanceTo(source, x, y), maxTime);
    setVelocity(source, radians, speed);
}

}  // namespace

// Lambdas stand in for the template helpers, which have no single address to bind. The defaults
// repeat those in the header and have to be changed together with them.
RT_REFLECT(LumVelocity, "lumen.math.LumVelocity", void) {
    b.staticMethod("computeVelocity", &LumVelocity::computeVelocity, arg("velocity"), arg("acceleration"),
                   arg("drag"), arg("max"), arg("elapsed"))
        .staticMethod("moveTowardsObject",
                      +[](Dynamic s, Dynamic d, double speed, int32_t t) {
                          double x, y;
                          // x and y hold nothing until this call fills them, so it cannot be
                          // folded into the arguments of move, whose evaluation order is not
                          // fixed.
                          const double a = angleToSprite(s, d, x, y);
                          move(s, a, x, y, speed, t);
                      },
                      arg("source"), arg("dest"), arg("speed", 60.0), arg("maxTime", 0))
        .staticMethod("moveTowardsPoint",
                      +[](Dynamic s, LumPoint* p, double speed, int32_t t) {
                          double x, y;
                          const double a = angleToPoint(s, p, x, y);
                          move(s, a, x, y, speed, t);
                      },
                      arg("source"), arg("target"), arg("speed", 60.0), arg("maxTime", 0))
        .staticMethod("moveTowardsMouse",
                      +[](Dynamic s, double speed, int32_t t) {
                          double x, y;
                          const double a = angleToMouse(s, x, y);
                          move(s, a, x, y, speed, t);
                      },
                      arg("source"), arg("speed", 60.0), arg("maxTime", 0))
        .staticMethod("moveTowardsTouch",
                      +[](Dynamic s, Dynamic touch, double speed, int32_t t) {
                          double x, y;
                          const double a = angleToTouch(s, touch, x, y);
                          move(s, a, x, y, speed, t);
                      },
                      arg("source"), arg("touch"), arg("speed", 60.0), arg("maxTime", 0))
        .staticMethod("accelerateFromAngle", +[](Dynamic s, double r, double a, double m, bool reset) {
            accelerate(s, r, a, m, reset);
        }, arg("source"), arg("radians"), arg("acceleration"), arg("maxSpeed"), arg("resetVelocity", true))
        .staticMethod("accelerateTowardsObject",
                      +[](Dynamic s, Dynamic d, double a, double m) {
                          double x, y;
                          // Here x and y serve only as out parameters; the direction alone is
                          // used.
                          accelerate(s, angleToSprite(s, d, x, y), a, m, true);
                      },
                      arg("source"), arg("dest"), arg("acceleration"), arg("maxSpeed"))
        .staticMethod("accelerateTowardsPoint",
                      +[](Dynamic s, LumPoint* p, double a, double m) {
                          double x, y;
                          accelerate(s, angleToPoint(s, p, x, y), a, m, true);
                      },
                      arg("source"), arg("target"), arg("acceleration"), arg("maxSpeed"))
        .staticMethod("accelerateTowardsMouse",
                      +[](Dynamic s, double a, double m) {
                          double x, y;
                          accelerate(s, angleToMouse(s, x, y), a, m, true);
                      },
                      arg("source"), arg("acceleration"), arg("maxSpeed"))
        .staticMethod("accelerateTowardsTouch",
                      +[](Dynamic s, Dynamic touch, double a, double m) {
                          double x, y;
                          accelerate(s, angleToTouch(s, touch, x, y), a, m, true);
                      },
                      arg("source"), arg("touch"), arg("acceleration"), arg("maxSpeed"))
        .staticMethod("velocityFromAngle", &LumVelocity::velocityFromAngle, arg("angle"), arg("speed"))
        .staticMethod("velocityFromFacing",
                      +[](Dynamic s, double speed) {
                          // The facing arrives as a plain integer and is wrapped into flags, so
                          // that the overload taking flags does the work.
                          const int32_t facing = Reflect::getProperty(detail::needObject(s), "facing").toInt();
                          return LumVelocity::velocityFromFacing(lumen::LumDirectionFlags(facing), speed);
                      },
                      arg("sprite"), arg("speed"));
}
