/*
 * Takes a motion once round a circle. setMotion() turns the start angle into radians and the
 * direction into a signed sweep; update() adds the eased share of that sweep to the start and
 * finds the point by cosine and sine.
 */
#include "lumen/tweens/motion/CircularMotion.hpp"

#include <cmath>
#include <numbers>

#include "lumen/LumObject.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

CircularMotion* CircularMotion::setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                                          double durationOrSpeed, bool useDuration) {
    _centerX = centerX;
    _centerY = centerY;
    _radius = radius;
    // Negated because y grows downward: 90 becomes -pi/2, whose sine of -1 puts the point one
    // radius above the centre.
    this->angle = _angleStart = -angle * std::numbers::pi / 180;
    _angleFinish = clockwise ? 2 * std::numbers::pi : -2 * std::numbers::pi;
    x = _centerX + std::cos(_angleStart) * _radius;
    y = _centerY + std::sin(_angleStart) * _radius;
    // The radius must be set by now. A radius of 100 has a circumference of about 628.3, so a
    // speed of 200 gives a duration of about 3.14.
    duration = useDuration ? durationOrSpeed : get_circumference() / durationOrSpeed;
    start();
    return this;
}

double CircularMotion::get_circumference() const { return 2 * std::numbers::pi * _radius; }

void CircularMotion::update(double elapsed) {
    stepAndPlace(elapsed);
    // Clockwise from -pi/2, a scale of 0.25 gives angle 0, right of the centre.
    angle = _angleStart + _angleFinish * scale;
    x = _centerX + std::cos(angle) * _radius;
    y = _centerY + std::sin(angle) * _radius;
    // Comes after the last point is computed, so that postUpdate() sees the final x and y.
    if (finished) postUpdate();
}

}  // namespace lumen

using lumen::CircularMotion;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(CircularMotion, "lumen.tweens.motion.CircularMotion", lumen::Motion) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<CircularMotion>(CircularMotion::staticClass());
    b.field("angle", &CircularMotion::angle)
        .field("_centerX", &CircularMotion::_centerX)
        .field("_centerY", &CircularMotion::_centerY)
        .field("_radius", &CircularMotion::_radius)
        .field("_angleStart", &CircularMotion::_angleStart)
        .field("_angleFinish", &CircularMotion::_angleFinish)
        .property("circumference", &CircularMotion::get_circumference)
        .rawMethod("setMotion", [](CircularMotion& t, Args a) {
            const Dynamic& use = tr::scriptArg(a, 6);
            // A null flag counts as true, matching the C++ default.
            return Dynamic::instance(t.setMotion(tr::numberAt(a, 0, 0), tr::numberAt(a, 1, 0), tr::numberAt(a, 2, 0),
                                                 tr::numberAt(a, 3, 0), tr::scriptArg(a, 4).toBool(), tr::numberAt(a, 5, 0),
                                                 use.isNull() || use.toBool()));
        });
}
