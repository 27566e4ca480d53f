/*
 * Moves an object along a chain of quadratic curves in which neighbours share an end point.
 * addPoint only marks the tables stale; updatePath, run by setMotion, measures each curve and
 * builds the fractions in `_curveT`. update then finds the segment that holds `scale`, turns it
 * into a local parameter f and evaluates that curve. The start index depends on `_numSegs`, so
 * updatePath has to run before start.
 */
#include "lumen/tweens/motion/QuadPath.hpp"

#include "lumen/math/LumPoint.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "lumen/tweens/motion/PathPoints.hpp"
#include "lumen/tweens/motion/QuadMotion.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

QuadPath* QuadPath::addPoint(double x, double y) {
    _updateCurve = true;
    _points.push_back(LumPoint::get(x, y));
    return this;
}

LumPoint* QuadPath::getPoint(int32_t index) {
    return path_points::at(_points, index);
}

QuadPath* QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
    // Besides checking the points, this fills `_distance` for the speed case and `_numSegs` for
    // start.
    updatePath();
    duration = useDuration ? durationOrSpeed : _distance / durationOrSpeed;
    start();
    return this;
}

LumTween* QuadPath::start() {
    _index = backward ? _numSegs - 1 : 0;
    return LumTween::start();
}

double QuadPath::getCurveLength(const LumPoint& start, const LumPoint& control, const LumPoint& finish) const {
    return QuadMotion::curveLength(start.x, start.y, control.x, control.y, finish.x, finish.y);
}

void QuadPath::updatePath() {
    const size_t n = _points.size();
    // The first segment takes three points and each further one adds two: 5 points make the
    // segments 0-1-2 and 2-3-4. An even count would leave a control point without an end.
    if (n % 2 == 0 || n < 3)
        throw runtime::Exception("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
    if (!_updateCurve) return;
    _updateCurve = false;
    _distance = 0;
    _numSegs = int32_t((n - 1) / 2);
    _curveD.assign(size_t(_numSegs), 0);
    for (size_t k = 0; k < size_t(_numSegs); ++k) {
        // Segment k begins at point 2k, which is also the end of the segment before it.
        _curveD[k] = getCurveLength(*_points[2 * k], *_points[2 * k + 1], *_points[2 * k + 2]);
        _distance += _curveD[k];
    }
    // A path of no length: every segment starts at 0 but the table still ends with 1.
    _curveT.clear();
    // Lengths 30 and 10 give 0.75 and 1; with the 0 put in front the table reads 0, 0.75, 1, one
    // entry more than there are segments.
    double s = 0;
    for (size_t k = 0; k < size_t(_numSegs); ++k) {
        s += _curveD[k];
        _curveT.push_back(_distance > 0 ? s / _distance : 0);
    }
    // Set outright, so rounding in the running sum cannot leave the table ending just short of 1.
    _curveT[size_t(_numSegs) - 1] = 1;
    _curveT.insert(_curveT.begin(), 0.0);
}

void QuadPath::update(double elapsed) {
    stepAndPlace(elapsed);
    // Nothing to follow until updatePath has filled the table.
    if (_numSegs < 1 || int32_t(_curveT.size()) < _numSegs + 1) return;
    const std::vector<double>& T = _curveT;
    // start gives -1 for a backward run when no segments have been counted yet, and `_index` can
    // also be set from scripts.
    if (_index < 0) _index = 0;
    if (_index > _numSegs - 1) _index = _numSegs - 1;
    double f;
    if (!backward) {
        // The index only moves forward here and stops at the last segment, so a scale above 1
        // carries on along the last curve with f above 1.
        if (_index < _numSegs - 1)
            while (scale > T[size_t(_index) + 1] && ++_index != _numSegs - 1) {
            }
        const size_t i = size_t(_index);
        const double span = T[i + 1] - T[i];
        // A segment of no length has a span of 0 and holds f at 0.
        f = span != 0 ? (scale - T[i]) / span : 0;
        _a = _points[2 * i];
        _b = _points[2 * i + 1];
        _c = _points[2 * i + 2];
    } else {
        // Backward the index only falls. With T = 0, 0.75, 1 and scale 0.6 it goes from 1 to 0,
        // and f is -0.15 / -0.75 = 0.2, counted from the segment's far end.
        if (_index > 0)
            while (T[size_t(_index)] > scale && --_index != 0) {
            }
        const size_t i = size_t(_index);
        const double span = T[i] - T[i + 1];
        f = span != 0 ? (scale - T[i + 1]) / span : 0;
        // The ends are swapped to match, so f = 0 is the higher point and the same formula serves
        // both directions.
        _a = _points[2 * i + 2];
        _b = _points[2 * i + 1];
        _c = _points[2 * i];
    }
    const double u = 1 - f;
    x = u * u * _a->x + 2 * u * f * _b->x + f * f * _c->x;
    y = u * u * _a->y + 2 * u * f * _b->y + f * f * _c->y;
    // stepAndPlace has already placed the object at the old position; this second placing makes it
    // current within the same step.
    postUpdate();
}

void QuadPath::destroy() {
    Motion::destroy();
    // `_a`, `_b` and `_c` refer to points from the list, so they must be let go along with it.
    path_points::putBack(_points, {&_a, &_b, &_c});
}

}  // namespace lumen

using lumen::QuadPath;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(QuadPath, "lumen.tweens.motion.QuadPath", lumen::Motion) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<QuadPath>(QuadPath::staticClass());
    b.field("_points", [](QuadPath& p) { return tr::pointsToDynamic(p._points); },
            [](QuadPath& p, const Dynamic& v) { p._points = tr::pointsFromDynamic(v); })
        .field("_distance", &QuadPath::_distance)
        .field("_index", &QuadPath::_index)
        .field("_numSegs", &QuadPath::_numSegs)
        .field("_updateCurve", &QuadPath::_updateCurve)
        .field("_curveT", [](QuadPath& p) { return tr::numbersToDynamic(p._curveT); },
               [](QuadPath& p, const Dynamic& v) { p._curveT = tr::numbersFromDynamic(v); })
        .field("_curveD", [](QuadPath& p) { return tr::numbersToDynamic(p._curveD); },
               [](QuadPath& p, const Dynamic& v) { p._curveD = tr::numbersFromDynamic(v); })
        .field("_a", &QuadPath::_a)
        .field("_b", &QuadPath::_b)
        .field("_c", &QuadPath::_c)
        .method("addPoint", &QuadPath::addPoint, runtime::arg("x", 0.0), runtime::arg("y", 0.0))
        .method("getPoint", &QuadPath::getPoint, runtime::arg("index", 0))
        .rawMethod("setMotion",
                   [](QuadPath& p, Args a) {
                       // Only a value that is not null and converts to false makes the first
                       // argument a speed.
                       const Dynamic& use = tr::scriptArg(a, 1);
                       return Dynamic::instance(p.setMotion(tr::numberAt(a, 0, 0), use.isNull() || use.toBool()));
                   })
        .method("updatePath", &QuadPath::updatePath)
        .rawMethod("getCurveLength", [](QuadPath& p, Args a) {
            lumen::LumPoint *s = tr::scriptArg(a, 0).as<lumen::LumPoint>(), *c = tr::scriptArg(a, 1).as<lumen::LumPoint>(),
                            *e = tr::scriptArg(a, 2).as<lumen::LumPoint>();
            // Checked before the call because getCurveLength takes references, which cannot stand
            // for a null point.
            if (!s || !c || !e) runtime::throwNullObject();
            return Dynamic(p.getCurveLength(*s, *c, *e));
        });
}
