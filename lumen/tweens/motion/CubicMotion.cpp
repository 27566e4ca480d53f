/*
 * Takes a motion along a cubic Bezier curve. setMotion() stores the four points and starts the
 * clock; update() evaluates the curve at the eased scale, which is the curve's parameter and not a
 * share of its length, so speed along the path also depends on how the points are spaced.
 */
#include "lumen/tweens/motion/CubicMotion.hpp"

#include "lumen/LumObject.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

CubicMotion* CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                                    double toY, double duration) {
    // x and y start on the curve because the first update() calls stepAndPlace() before it
    // computes a point.
    x = _fromX = fromX;
    y = _fromY = fromY;
    _aX = aX;
    _aY = aY;
    _bX = bX;
    _bY = bY;
    _toX = toX;
    _toY = toY;
    this->duration = duration;
    start();
    return this;
}

void CubicMotion::update(double elapsed) {
    stepAndPlace(elapsed);
    const double s = scale;
    // The Bezier formula sorted by powers of s: at 0 only _fromX is left, at 1 the terms add up to
    // _toX. With 0, 0, 100, 100 at 0.5 it is -25 + 75 + 0 + 0 = 50.
    x = s * s * s * (_toX + 3 * (_aX - _bX) - _fromX) + 3 * s * s * (_fromX - 2 * _aX + _bX) + 3 * s * (_aX - _fromX) +
        _fromX;
    y = s * s * s * (_toY + 3 * (_aY - _bY) - _fromY) + 3 * s * s * (_fromY - 2 * _aY + _bY) + 3 * s * (_aY - _fromY) +
        _fromY;
    if (finished) postUpdate();
}

}  // namespace lumen

using lumen::CubicMotion;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(CubicMotion, "lumen.tweens.motion.CubicMotion", lumen::Motion) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<CubicMotion>(CubicMotion::staticClass());
    b.field("_fromX", &CubicMotion::_fromX)
        .field("_fromY", &CubicMotion::_fromY)
        .field("_toX", &CubicMotion::_toX)
        .field("_toY", &CubicMotion::_toY)
        .field("_aX", &CubicMotion::_aX)
        .field("_aY", &CubicMotion::_aY)
        .field("_bX", &CubicMotion::_bX)
        .field("_bY", &CubicMotion::_bY)
        .rawMethod("setMotion", [](CubicMotion& t, Args a) {
            // Read by position as x, y pairs: start, A, B, end, then the duration.
            return Dynamic::instance(t.setMotion(tr::numberAt(a, 0, 0), tr::numberAt(a, 1, 0), tr::numberAt(a, 2, 0),
                                                 tr::numberAt(a, 3, 0), tr::numberAt(a, 4, 0), tr::numberAt(a, 5, 0),
                                                 tr::numberAt(a, 6, 0), tr::numberAt(a, 7, 0), tr::numberAt(a, 8, 0)));
        });
}
