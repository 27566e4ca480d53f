/*
 * Moves an object along one quadratic curve, evaluated directly from `scale`. setMotion stores the
 * three points and, when given a speed, needs the length from get_distance to work out the
 * duration. That length comes from a closed formula, with a sum of short chords where the formula
 * gives no finite number.
 */
#include "lumen/tweens/motion/QuadMotion.hpp"

#include <cmath>

#include "lumen/math/LumPoint.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
double chordLength(double px, double py, double kx, double ky, double ex, double ey) {
    constexpr int kPieces = 1024;
    double length = 0, lx = px, ly = py;
    for (int i = 1; i <= kPieces; ++i) {
        // Dividing i by the piece count, rather than adding up a step, makes the last s exactly 1,
        // so the final chord ends on the end point.
        const double s = double(i) / kPieces, u = 1 - s;
        const double nx = u * u * px + 2 * u * s * kx + s * s * ex, ny = u * u * py + 2 * u * s * ky + s * s * ey;
        length += std::hypot(nx - lx, ny - ly);
        lx = nx;
        ly = ny;
    }
    return length;
}
}  // namespace

// With the curve written as a*s*s + b*s + start, its squared speed is A*s*s + B*s + C; the formula
// is the integral of the root of that from 0 to 1.
double QuadMotion::curveLength(double px, double py, double kx, double ky, double ex, double ey) {
    LumPointRef a = LumPoint::get(px - 2 * kx + ex, py - 2 * ky + ey);
    LumPointRef b = LumPoint::get(2 * kx - 2 * px, 2 * ky - 2 * py);
    const double A = 4 * (a->x * a->x + a->y * a->y);
    const double B = 4 * (a->x * b->x + a->y * b->y);
    const double C = b->x * b->x + b->y * b->y;
    // Both points can go back to the pool here, as only A, B and C are used from now on.
    a->put();
    b->put();
    const double S = 2 * std::sqrt(A + B + C), R = std::sqrt(A), T = 2 * A * R, Q = 2 * std::sqrt(C), U = B / R;
    const double length = (T * S + R * B * (S - Q) + (4 * C * A - B * B) * std::log((2 * R + U + S) / (U + Q))) / (4 * T);
    // Points (0,0), (5,0), (10,0) make A and R zero, so U is 0 / 0 and the result NaN; the chords
    // then add up to 10.
    return std::isfinite(length) ? length : chordLength(px, py, kx, ky, ex, ey);
}

QuadMotion* QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                  double toY, double durationOrSpeed, bool useDuration) {
    // Without this reset get_distance would return the length of the previous curve.
    _distance = -1;
    // x and y must be at the start before get_distance runs, because it measures from them.
    x = _fromX = fromX;
    y = _fromY = fromY;
    _controlX = controlX;
    _controlY = controlY;
    _toX = toX;
    _toY = toY;
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

double QuadMotion::get_distance() {
    if (_distance >= 0) return _distance;
    return _distance = curveLength(x, y, _controlX, _controlY, _toX, _toY);
}

void QuadMotion::update(double elapsed) {
    stepAndPlace(elapsed);
    const double s = scale, u = 1 - s;
    x = u * u * _fromX + 2 * u * s * _controlX + s * s * _toX;
    y = u * u * _fromY + 2 * u * s * _controlY + s * s * _toY;
    // The object is otherwise placed by the next step, one position behind; a finished motion has
    // no next step to do it.
    if (finished) postUpdate();
}

}  // namespace lumen

using lumen::QuadMotion;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(QuadMotion, "lumen.tweens.motion.QuadMotion", lumen::Motion) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<QuadMotion>(QuadMotion::staticClass());
    b.field("_distance", &QuadMotion::_distance)
        .field("_fromX", &QuadMotion::_fromX)
        .field("_fromY", &QuadMotion::_fromY)
        .field("_toX", &QuadMotion::_toX)
        .field("_toY", &QuadMotion::_toY)
        .field("_controlX", &QuadMotion::_controlX)
        .field("_controlY", &QuadMotion::_controlY)
        .property("distance", &QuadMotion::get_distance)
        .rawMethod("setMotion", [](QuadMotion& t, Args a) {
            // Null counts as true here, so the seventh argument is then a duration.
            const Dynamic& use = tr::scriptArg(a, 7);
            return Dynamic::instance(t.setMotion(tr::numberAt(a, 0, 0), tr::numberAt(a, 1, 0), tr::numberAt(a, 2, 0),
                                                 tr::numberAt(a, 3, 0), tr::numberAt(a, 4, 0), tr::numberAt(a, 5, 0),
                                                 tr::numberAt(a, 6, 0), use.isNull() || use.toBool()));
        });
}
