/*
 * Takes a motion along a straight line, timed by a duration or by a speed. setMotion() stores the
 * start and the displacement, and update() adds the eased share of that displacement to the start,
 * after stepAndPlace() has run with the previous position.
 */
#include "lumen/tweens/motion/LinearMotion.hpp"

#include <cmath>

#include "lumen/LumObject.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LinearMotion* LinearMotion::setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                                      bool useDuration) {
    // Marks the cached length as unknown, so a tween set up again does not reuse the old line's
    // length.
    _distance = -1;
    x = _fromX = fromX;
    y = _fromY = fromY;
    _moveX = toX - fromX;
    _moveY = toY - fromY;
    // Needs the displacement set above: 30 across and 40 down is a distance of 50, which at speed
    // 25 gives a duration of 2.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

double LinearMotion::get_distance() {
    // A length of 0 is a valid cached value. Later changes to _moveX or _moveY do not refresh it;
    // setMotion() does.
    if (_distance >= 0) return _distance;
    return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

void LinearMotion::update(double elapsed) {
    stepAndPlace(elapsed);
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    // The line may reach its end before the base does (an ease that gets to 1 early).
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration) finished = true;
    // Tested last, so an end detected just above is handled in the same step.
    if (finished) postUpdate();
}

}  // namespace lumen

using lumen::LinearMotion;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(LinearMotion, "lumen.tweens.motion.LinearMotion", lumen::Motion) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<LinearMotion>(LinearMotion::staticClass());
    b.field("_fromX", &LinearMotion::_fromX)
        .field("_fromY", &LinearMotion::_fromY)
        .field("_moveX", &LinearMotion::_moveX)
        .field("_moveY", &LinearMotion::_moveY)
        .field("_distance", &LinearMotion::_distance)
        .property("distance", &LinearMotion::get_distance)
        .rawMethod("setMotion", [](LinearMotion& t, Args a) {
            const Dynamic& use = tr::scriptArg(a, 5);
            // A null flag selects duration, as the fallback for speed must be asked for with
            // false.
            return Dynamic::instance(t.setMotion(tr::numberAt(a, 0, 0), tr::numberAt(a, 1, 0), tr::numberAt(a, 2, 0),
                                                 tr::numberAt(a, 3, 0), tr::numberAt(a, 4, 0),
                                                 use.isNull() || use.toBool()));
        });
}
