/*
 * Moves an object along a chain of straight segments. Points go in through addPoint, which keeps
 * running lengths in `_pointD`; setMotion has updatePath turn these into fractions in `_pointT`,
 * then sets the duration and starts. On each step update moves `_index` to the segment that holds
 * `scale` and interpolates between its two ends. Points must be added before setMotion, since both
 * tables and the starting index depend on them.
 */
#include "lumen/tweens/motion/LinearPath.hpp"

#include <cmath>

#include "lumen/math/LumPoint.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "lumen/tweens/motion/PathPoints.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

LinearPath* LinearPath::addPoint(double x, double y) {
    // The first point has no segment behind it, and its length 0 is already in the table. Points
    // (0,0), (3,4), (3,10) give `_pointD` 0, 5, 11.
    if (_last) {
        distance += std::hypot(x - _last->x, y - _last->y);
        const size_t index = points.size();
        if (_pointD.size() <= index) _pointD.resize(index + 1);
        _pointD[index] = distance;
    }
    _last = LumPoint::get(x, y);
    points.push_back(_last);
    return this;
}

LumPoint* LinearPath::getPoint(int32_t index) {
    return path_points::at(points, index);
}

LinearPath* LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
    // Comes first because it raises the error before duration or state change.
    updatePath();
    duration = useDuration ? durationOrSpeed : distance / durationOrSpeed;
    start();
    return this;
}

LumTween* LinearPath::start() {
    // A backward run starts at the last point, because there a segment is named by its higher end.
    _index = backward ? int32_t(points.size()) - 1 : 0;
    return LumTween::start();
}

// All points in one place: every fraction is 0 but the last, so the path is its last point.
void LinearPath::updatePath() {
    if (points.size() < 2) throw runtime::Exception("A LinearPath must have at least 2 points to operate.");
    // Equal sizes count as up to date: adding a point lengthens `_pointD` alone, which triggers
    // the rebuild.
    if (_pointD.size() == _pointT.size()) return;
    _pointT.resize(_pointD.size());
    for (size_t i = 0; i < _pointD.size(); ++i)
        _pointT[i] = distance > 0 ? _pointD[i] / distance : (i + 1 == _pointD.size() ? 1 : 0);
}

void LinearPath::update(double elapsed) {
    stepAndPlace(elapsed);
    const int32_t n = int32_t(points.size());
    // Covers a path emptied by destroy and points added since updatePath last ran.
    if (n < 2 || int32_t(_pointT.size()) < n) return;
    const std::vector<double>& T = _pointT;
    double f;
    if (!backward) {
        if (_index > n - 2) _index = n - 2;  // backward was flipped without a restart
        if (_index < 0) _index = 0;
        if (_index < n - 1) {
            // With T = 0, 0.25, 1 and scale 0.5 the index moves to 1 and f becomes 0.25 / 0.75, a
            // third. The index stops at n - 2, so a scale above 1 runs on past the end along the
            // last segment.
            while (scale > T[size_t(_index) + 1]) {
                if (++_index == n - 1) {
                    _index = n - 2;
                    break;
                }
            }
        }
        const double span = T[size_t(_index) + 1] - T[size_t(_index)];
        // Two equal points make a span of 0; f stays 0 instead of dividing by it.
        f = span != 0 ? (scale - T[size_t(_index)]) / span : 0;
        _prevPoint = points[size_t(_index)];
        _nextPoint = points[size_t(_index) + 1];
    } else {
        if (_index < 1) _index = 1;
        if (_index > n - 1) _index = n - 1;
        if (_index > 0) {
            // The mirror case expects a falling scale. With T = 0, 0.25, 1 and scale 0.1 the index
            // drops from 2 to 1, and f is -0.15 / -0.25 = 0.6 of the way from point 1 to point 0.
            while (T[size_t(_index) - 1] > scale) {
                if (--_index == 0) {
                    _index = 1;
                    break;
                }
            }
        }
        const double span = T[size_t(_index) - 1] - T[size_t(_index)];
        f = span != 0 ? (scale - T[size_t(_index)]) / span : 0;
        _prevPoint = points[size_t(_index)];
        _nextPoint = points[size_t(_index) - 1];
    }
    x = _prevPoint->x + (_nextPoint->x - _prevPoint->x) * f;
    y = _prevPoint->y + (_nextPoint->y - _prevPoint->y) * f;
    postUpdate();
}

void LinearPath::destroy() {
    Motion::destroy();
    // The three held references name points that were also in the list, so they are handed over
    // together with it.
    path_points::putBack(points, {&_last, &_prevPoint, &_nextPoint});
}

}  // namespace lumen

using lumen::LinearPath;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(LinearPath, "lumen.tweens.motion.LinearPath", lumen::Motion) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<LinearPath>(LinearPath::staticClass());
    b.field("distance", &LinearPath::distance)
        .field("points", [](LinearPath& p) { return tr::pointsToDynamic(p.points); },
               [](LinearPath& p, const Dynamic& v) { p.points = tr::pointsFromDynamic(v); })
        .field("_pointD", [](LinearPath& p) { return tr::numbersToDynamic(p._pointD); },
               [](LinearPath& p, const Dynamic& v) { p._pointD = tr::numbersFromDynamic(v); })
        .field("_pointT", [](LinearPath& p) { return tr::numbersToDynamic(p._pointT); },
               [](LinearPath& p, const Dynamic& v) { p._pointT = tr::numbersFromDynamic(v); })
        .field("_index", &LinearPath::_index)
        .field("_last", &LinearPath::_last)
        .field("_prevPoint", &LinearPath::_prevPoint)
        .field("_nextPoint", &LinearPath::_nextPoint)
        .method("addPoint", &LinearPath::addPoint, runtime::arg("x", 0.0), runtime::arg("y", 0.0))
        .method("getPoint", &LinearPath::getPoint, runtime::arg("index", 0))
        .rawMethod("setMotion",
                   [](LinearPath& p, Args a) {
                       // A null second argument means a duration, matching the C++ default.
                       const Dynamic& use = tr::scriptArg(a, 1);
                       return Dynamic::instance(p.setMotion(tr::numberAt(a, 0, 0), use.isNull() || use.toBool()));
                   })
        .method("updatePath", &LinearPath::updatePath);
}
