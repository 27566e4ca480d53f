#pragma once
// Static angle helpers. Angles follow the screen's axes: 0 along +x, growing toward +y
// (down), so positive angles turn clockwise on screen; results of two positions come from
// atan2 and lie in -pi..pi (-180..180 degrees).
//
// The object helpers are templates over the object type: a sprite has x, y and an origin
// point (its pivot is x + origin.x, y + origin.y); an object has getScreenPosition(); a
// touch has screenX and screenY.

#include <cmath>
#include <numbers>

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumDirectionFlags.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumAngle : public runtime::Object {
    RT_CLASS(LumAngle)
public:
    static double get_TO_DEG() noexcept { return 180 / std::numbers::pi; }
    static double get_TO_RAD() noexcept { return std::numbers::pi / 180; }

    static double asDegrees(double radians) noexcept { return radians * get_TO_DEG(); }
    static double asRadians(double degrees) noexcept { return degrees * get_TO_RAD(); }

    static double angleFromOrigin(double x, double y, bool asDegrees = false) noexcept {
        return convert(std::atan2(y, x), asDegrees);
    }
    static double degreesFromOrigin(double x, double y) noexcept { return std::atan2(y, x) * get_TO_DEG(); }
    static double radiansFromOrigin(double x, double y) noexcept { return std::atan2(y, x); }
    static double angleFromFacing(LumDirectionFlags facing, bool asDegrees = false) noexcept {
        const double d = facing.get_degrees();
        return asDegrees ? d : d * get_TO_RAD();
    }
    // `point`, or a held point from the pool, at (radius, angle in degrees) in cartesian form.
    static LumPointRef getCartesianCoords(double radius, double angle, const LumPointRef& point = nullptr);
    // `point`, or a held point from the pool, holding the length as x and the angle in degrees as y.
    static LumPointRef getPolarCoords(double x, double y, const LumPointRef& point = nullptr);
    // The same direction within -180..180; both ends stay as they are.
    static double wrapAngle(double angle) noexcept;

    // ---- from pivot to pivot, or to a point ----
    template <class Sprite>
    static double angleBetween(const Sprite& a, const Sprite& b, bool asDegrees = false) {
        const double dx = (b.x + b.origin->x) - (a.x + a.origin->x);
        const double dy = (b.y + b.origin->y) - (a.y + a.origin->y);
        return convert(std::atan2(dy, dx), asDegrees);
    }
    template <class Sprite>
    static double angleBetweenPoint(const Sprite& sprite, const LumPointRef& target, bool asDegrees = false) {
        const LumPoint& t = needPoint(target);
        const double dx = t.x - (sprite.x + sprite.origin->x);
        const double dy = t.y - (sprite.y + sprite.origin->y);
        target->putWeak();
        return convert(std::atan2(dy, dx), asDegrees);
    }
    // ---- from the object's screen position to the mouse's or a touch's ----
    template <class Obj>
    static double angleBetweenMouse(Obj* object, bool asDegrees = false) {
        if (!object) return 0;
        double mx, my;
        LumMath::mousePosition(false, mx, my);
        return angleToScreen(*object, mx, my, asDegrees);
    }
    template <class Obj, class Touch>
    static double angleBetweenTouch(Obj& object, const Touch& touch, bool asDegrees = false) {
        return angleToScreen(object, double(touch.screenX), double(touch.screenY), asDegrees);
    }

    template <class Sprite>
    static double degreesBetween(const Sprite& a, const Sprite& b) {
        return angleBetween(a, b, true);
    }
    template <class Sprite>
    static double radiansBetween(const Sprite& a, const Sprite& b) {
        return angleBetween(a, b, false);
    }
    template <class Sprite>
    static double degreesBetweenPoint(const Sprite& s, const LumPointRef& p) {
        return angleBetweenPoint(s, p, true);
    }
    template <class Sprite>
    static double radiansBetweenPoint(const Sprite& s, const LumPointRef& p) {
        return angleBetweenPoint(s, p, false);
    }
    template <class Obj>
    static double degreesBetweenMouse(Obj* o) {
        return angleBetweenMouse(o, true);
    }
    template <class Obj>
    static double radiansBetweenMouse(Obj* o) {
        return angleBetweenMouse(o, false);
    }
    template <class Obj, class Touch>
    static double degreesBetweenTouch(Obj& o, const Touch& t) {
        return angleBetweenTouch(o, t, true);
    }
    template <class Obj, class Touch>
    static double radiansBetweenTouch(Obj& o, const Touch& t) {
        return angleBetweenTouch(o, t, false);
    }

private:
    LumAngle() = delete;

    static double convert(double radians, bool asDegrees) noexcept {
        return asDegrees ? radians * get_TO_DEG() : radians;
    }
    static const LumPoint& needPoint(const LumPointRef& p) {
        if (!p) runtime::throwNullObject();
        return *p;
    }
    // The screen position is a pooled point, returned before the result is computed.
    template <class Obj>
    static double angleToScreen(Obj& object, double sx, double sy, bool asDegrees) {
        LumPointRef p = object.getScreenPosition();
        const double dx = sx - p->x, dy = sy - p->y;
        p->put();
        return convert(std::atan2(dy, dx), asDegrees);
    }
};

}  // namespace lumen
