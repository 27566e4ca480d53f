/*
 * Converts between cartesian and polar form, wraps angles, and offers the class to scripts. The
 * header's templates need a C++ type with known members, so script objects take another path: the
 * local functions read both positions through the detail helpers, subtract start from end, and let
 * toAngle() finish. Registration then binds each of them under a general name with an asDegrees
 * flag and under degrees and radians names with the flag fixed.
 */
#include "lumen/math/LumAngle.hpp"

#include "lumen/math/ScriptAccess.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

// The angle is in degrees: radius 10 at 90 gives about (0, 10), which is straight down on screen.
// A given point is changed and returned, not copied.
LumPointRef LumAngle::getCartesianCoords(double radius, double angle, const LumPointRef& point) {
    LumPointRef p = point ? point : LumPoint::get();
    const double r = angle * get_TO_RAD();
    // Written through the setters, so a point that reports its writes tells its owner about each
    // coordinate separately.
    p->set_x(radius * std::cos(r));
    p->set_y(radius * std::sin(r));
    return p;
}

// For (3, 4) the point becomes x = 5 and y = about 53.13. The origin has no direction; atan2 gives
// 0 there, so the result is (0, 0). The inputs are plain values, so passing a point's own
// coordinates along with that point works.
LumPointRef LumAngle::getPolarCoords(double x, double y, const LumPointRef& point) {
    LumPointRef p = point ? point : LumPoint::get();
    p->set_x(std::sqrt(x * x + y * y));
    p->set_y(std::atan2(y, x) * get_TO_DEG());
    return p;
}

// A remainder by 360 and one step into range give what stepping a turn at a time gives,
// and end for any input (infinity becomes NaN).
double LumAngle::wrapAngle(double angle) noexcept {
    // fmod keeps the sign of the angle and leaves less than a full turn, so a single step of 360
    // is enough below. 725 becomes 5; 550 becomes 190 and then -170; 540 becomes 180 and stays
    // there. Values already in range skip the fmod, which keeps them exact.
    if (angle > 180 || angle < -180) angle = std::fmod(angle, 360);
    if (angle > 180) angle -= 360;
    else if (angle < -180) angle += 360;
    return angle;
}

}  // namespace lumen

using lumen::LumAngle;
using lumen::LumPoint;
using runtime::arg;
using runtime::Dynamic;
using runtime::opt;
namespace detail = lumen::detail;

namespace {

// Takes the offset as dx, dy, while atan2 wants y first. An offset of (0, 10) gives pi / 2, or 90
// with asDegrees.
double toAngle(double dx, double dy, bool asDegrees) {
    const double r = std::atan2(dy, dx);
    return asDegrees ? r * LumAngle::get_TO_DEG() : r;
}

// The direction runs from a to b, so swapping the arguments turns the result by half a turn.
double between(Dynamic a, Dynamic b, bool asDegrees) {
    double ax, ay, bx, by;
    detail::pivotOf(a, ax, ay);
    detail::pivotOf(b, bx, by);
    return toAngle(bx - ax, by - ay, asDegrees);
}

double betweenPoint(Dynamic sprite, LumPoint* target, bool asDegrees) {
    // Checked before anything is read, as needPoint() does for the C++ form.
    if (!target) runtime::throwNullObject();
    double sx, sy;
    detail::pivotOf(sprite, sx, sy);
    // The offset is taken before putWeak(), which may return the point to the pool, where its
    // coordinates can be reused.
    const double dx = target->x - sx, dy = target->y - sy;
    target->putWeak();
    return toAngle(dx, dy, asDegrees);
}

double betweenMouse(Dynamic object, bool asDegrees) {
    // No object gives 0 and not an error, the same answer as angleBetweenMouse() in the header.
    if (object.isNull()) return 0;
    double px, py, mx, my;
    // Both ends are screen positions here, unlike between(), which works from pivots. The false
    // below asks for the mouse's screenX and screenY.
    detail::screenPositionOf(object, px, py);
    lumen::LumMath::mousePosition(false, mx, my);
    return toAngle(mx - px, my - py, asDegrees);
}

double betweenTouch(Dynamic object, Dynamic touch, bool asDegrees) {
    // As with the mouse, the offset runs from the object's screen position to the touch's.
    double px, py, tx, ty;
    detail::screenPositionOf(object, px, py);
    detail::touchScreenOf(touch, tx, ty);
    return toAngle(tx - px, ty - py, asDegrees);
}

}  // namespace

// The script forms must keep the names, argument order and defaults of the C++ ones. The unary
// plus turns each lambda into a plain function pointer. Points arrive as raw pointers, where null
// for an optional point means one is taken from the pool, and a facing arrives as an integer that
// is wrapped in LumDirectionFlags.
RT_REFLECT(LumAngle, "lumen.math.LumAngle", void) {
    b.anyNumbers()  // conversions of numbers
        .staticMethod("asDegrees", &LumAngle::asDegrees, arg("radians"))
        .staticMethod("asRadians", &LumAngle::asRadians, arg("degrees"))
        .staticMethod("get_TO_DEG", &LumAngle::get_TO_DEG)
        .staticMethod("get_TO_RAD", &LumAngle::get_TO_RAD)
        .staticProperty("TO_DEG", &LumAngle::get_TO_DEG, nullptr)
        .staticProperty("TO_RAD", &LumAngle::get_TO_RAD, nullptr)
        .staticMethod("angleBetween", +[](Dynamic a, Dynamic b, bool d) { return between(a, b, d); },
                      arg("spriteA"), arg("spriteB"), arg("asDegrees", false))
        .staticMethod("angleBetweenPoint", +[](Dynamic s, LumPoint* p, bool d) { return betweenPoint(s, p, d); },
                      arg("sprite"), arg("target"), arg("asDegrees", false))
        .staticMethod("angleBetweenMouse", +[](Dynamic o, bool d) { return betweenMouse(o, d); }, arg("object"),
                      arg("asDegrees", false))
        .staticMethod("angleBetweenTouch", +[](Dynamic o, Dynamic t, bool d) { return betweenTouch(o, t, d); },
                      arg("object"), arg("touch"), arg("asDegrees", false))
        .staticMethod("degreesBetween", +[](Dynamic a, Dynamic b) { return between(a, b, true); }, arg("spriteA"),
                      arg("spriteB"))
        .staticMethod("degreesBetweenPoint", +[](Dynamic s, LumPoint* p) { return betweenPoint(s, p, true); },
                      arg("sprite"), arg("target"))
        .staticMethod("degreesBetweenMouse", +[](Dynamic o) { return betweenMouse(o, true); }, arg("object"))
        .staticMethod("degreesBetweenTouch", +[](Dynamic o, Dynamic t) { return betweenTouch(o, t, true); },
                      arg("object"), arg("touch"))
        .staticMethod("radiansBetween", +[](Dynamic a, Dynamic b) { return between(a, b, false); }, arg("spriteA"),
                      arg("spriteB"))
        .staticMethod("radiansBetweenPoint", +[](Dynamic s, LumPoint* p) { return betweenPoint(s, p, false); },
                      arg("sprite"), arg("target"))
        .staticMethod("radiansBetweenMouse", +[](Dynamic o) { return betweenMouse(o, false); }, arg("object"))
        .staticMethod("radiansBetweenTouch", +[](Dynamic o, Dynamic t) { return betweenTouch(o, t, false); },
                      arg("object"), arg("touch"))
        .staticMethod("angleFromOrigin", &LumAngle::angleFromOrigin, arg("x"), arg("y"), arg("asDegrees", false))
        .staticMethod("degreesFromOrigin", &LumAngle::degreesFromOrigin, arg("x"), arg("y"))
        .staticMethod("radiansFromOrigin", &LumAngle::radiansFromOrigin, arg("x"), arg("y"))
        .staticMethod("angleFromFacing",
                      +[](int32_t facing, bool d) { return LumAngle::angleFromFacing(lumen::LumDirectionFlags(facing), d); },
                      arg("facing"), arg("asDegrees", false))
        .staticMethod("getCartesianCoords",
                      +[](double r, double a, LumPoint* p) { return LumAngle::getCartesianCoords(r, a, p); },
                      arg("radius"), arg("angle"), opt("point"))
        .staticMethod("getPolarCoords", +[](double x, double y, LumPoint* p) { return LumAngle::getPolarCoords(x, y, p); },
                      arg("x"), arg("y"), opt("point"))
        .staticMethod("wrapAngle", &LumAngle::wrapAngle, arg("angle"));
}
