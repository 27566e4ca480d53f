#pragma once
// Static motion helpers: the one-axis velocity rule every moving object applies per update,
// and helpers that aim a sprite's velocity or acceleration at a target. Velocities are in
// pixels per second; maxTime arguments are milliseconds.
//
// The sprite helpers are templates over the sprite type: x, y, an origin point and the points
// velocity, acceleration and maxVelocity (fields, or accessors as an object has them), written
// through their setters; facing for velocityFromFacing. Touches have screenX and screenY;
// the mouse helpers go through LumAngle.

#include <cmath>
#include <cstdint>

#include "lumen/math/LumAngle.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumVelocity : public runtime::Object {
    RT_CLASS(LumVelocity)
public:
    // Acceleration wins over drag; drag stops exactly at 0; a max of 0 means no limit.
    static double computeVelocity(double velocity, double acceleration, double drag, double max,
                                  double elapsed) noexcept {
        if (acceleration != 0) {
            velocity += acceleration * elapsed;
        } else if (drag != 0) {
            const double d = drag * elapsed;
            if (velocity - d > 0) velocity -= d;
            else if (velocity + d < 0) velocity += d;
            else velocity = 0;
        }
        if (velocity != 0 && max != 0) {
            if (velocity > max) velocity = max;
            else if (velocity < -max) velocity = -max;
        }
        return velocity;
    }

    template <class Sprite>
    static void moveTowardsObject(Sprite& source, const Sprite& dest, double speed = 60, int32_t maxTime = 0) {
        const double a = LumAngle::angleBetween(source, dest);
        if (maxTime > 0) speed = timedSpeed(distance(source, dest), maxTime);
        setVelocity(source, a, speed);
    }
    template <class Sprite>
    static void moveTowardsPoint(Sprite& source, const LumPointRef& target, double speed = 60, int32_t maxTime = 0) {
        const LumPoint& t = needPoint(target);
        const double dx = t.x - (source.x + source.origin->x), dy = t.y - (source.y + source.origin->y);
        const double a = std::atan2(dy, dx);
        if (maxTime > 0) speed = timedSpeed(floatToInt(std::sqrt(dx * dx + dy * dy)), maxTime);
        target->putWeak();
        setVelocity(source, a, speed);
    }
    template <class Sprite>
    static void moveTowardsMouse(Sprite& source, double speed = 60, int32_t maxTime = 0) {
        const double a = LumAngle::angleBetweenMouse(&source);
        if (maxTime > 0) {
            double mx, my;
            LumMath::mousePosition(false, mx, my);
            speed = timedSpeed(pivotDistance(source, mx, my), maxTime);
        }
        setVelocity(source, a, speed);
    }
    template <class Sprite, class Touch>
    static void moveTowardsTouch(Sprite& source, const Touch& touch, double speed = 60, int32_t maxTime = 0) {
        const double a = LumAngle::angleBetweenTouch(source, touch);
        if (maxTime > 0) speed = timedSpeed(pivotDistance(source, touch.screenX, touch.screenY), maxTime);
        setVelocity(source, a, speed);
    }

    template <class Sprite>
    static void accelerateFromAngle(Sprite& source, double radians, double acceleration, double maxSpeed,
                                    bool resetVelocity = true) {
        const double s = std::sin(radians), c = std::cos(radians);
        if (resetVelocity) put(source.velocity, 0, 0);
        put(accelerationOf(source), c * acceleration, s * acceleration);
        put(maxVelocityOf(source), std::fabs(c * maxSpeed), std::fabs(s * maxSpeed));
    }
    template <class Sprite>
    static void accelerateTowardsObject(Sprite& source, const Sprite& dest, double acceleration, double maxSpeed) {
        accelerateFromAngle(source, LumAngle::angleBetween(source, dest), acceleration, maxSpeed);
    }
    template <class Sprite>
    static void accelerateTowardsPoint(Sprite& source, const LumPointRef& target, double acceleration,
                                       double maxSpeed) {
        accelerateFromAngle(source, LumAngle::angleBetweenPoint(source, target), acceleration, maxSpeed);
    }
    template <class Sprite>
    static void accelerateTowardsMouse(Sprite& source, double acceleration, double maxSpeed) {
        accelerateFromAngle(source, LumAngle::angleBetweenMouse(&source), acceleration, maxSpeed);
    }
    template <class Sprite, class Touch>
    static void accelerateTowardsTouch(Sprite& source, const Touch& touch, double acceleration, double maxSpeed) {
        accelerateFromAngle(source, LumAngle::angleBetweenTouch(source, touch), acceleration, maxSpeed);
    }

    // A held point from the pool: the velocity of `speed` along `angle` degrees.
    static LumPointRef velocityFromAngle(double angle, double speed) {
        const double r = angle * LumAngle::get_TO_RAD();
        return LumPoint::get(std::cos(r) * speed, std::sin(r) * speed);
    }
    // A held point from the pool; a facing that is no single side or diagonal gives (speed, 0).
    static LumPointRef velocityFromFacing(LumDirectionFlags facing, double speed) {
        LumPointRef p = LumPoint::get();
        p->setPolarRadians(speed, facing.get_degrees() * LumAngle::get_TO_RAD());
        return p;
    }
    template <class Sprite>
        requires requires(const Sprite& s) { s.facing; }
    static LumPointRef velocityFromFacing(const Sprite& sprite, double speed) {
        return velocityFromFacing(LumDirectionFlags(sprite.facing), speed);
    }

    // The speed that covers `distance` pixels in `maxTime` milliseconds, truncated.
    static double timedSpeed(int32_t distance, int32_t maxTime) noexcept {
        return floatToInt(distance / (maxTime / 1000.0));
    }

private:
    LumVelocity() = delete;

    static const LumPoint& needPoint(const LumPointRef& p) {
        if (!p) runtime::throwNullObject();
        return *p;
    }
    template <class Sprite>
    static int32_t distance(const Sprite& a, const Sprite& b) {
        return pivotDistance(a, b.x + b.origin->x, b.y + b.origin->y);
    }
    template <class Sprite>
    static int32_t pivotDistance(const Sprite& a, double x, double y) {
        const double dx = (a.x + a.origin->x) - x, dy = (a.y + a.origin->y) - y;
        return floatToInt(std::sqrt(dx * dx + dy * dy));
    }
    template <class Sprite>
    static void setVelocity(Sprite& source, double radians, double speed) {
        put(source.velocity, std::cos(radians) * speed, std::sin(radians) * speed);
    }
    // An object keeps its rarely set motion points behind accessors; a plain record has fields.
    template <class Sprite>
    static auto& accelerationOf(Sprite& s) {
        if constexpr (requires { s.acceleration(); }) return s.acceleration();
        else return s.acceleration;
    }
    template <class Sprite>
    static auto& maxVelocityOf(Sprite& s) {
        if constexpr (requires { s.maxVelocity(); }) return s.maxVelocity();
        else return s.maxVelocity;
    }
    // x, then y, each through the point's setter; a point slot makes no object for it.
    template <class Point>
    static void put(Point& p, double x, double y) {
        if constexpr (requires { p.setX(x); }) {
            p.setX(x);
            p.setY(y);
        } else {
            p->set_x(x);
            p->set_y(y);
        }
    }
};

}  // namespace lumen
