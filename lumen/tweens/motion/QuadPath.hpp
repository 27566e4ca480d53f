#pragma once
// Along quadratic curves through a list of points in which every second point is a control
// point: start, then a control and an end point per segment. Segments share the run by their
// lengths; inside a segment the curve parameter moves in step with `scale`.

#include <cstdint>
#include <vector>

#include "lumen/tweens/motion/Motion.hpp"

namespace lumen {

class QuadPath : public Motion {
    RT_CLASS(QuadPath)
public:
    using Motion::Motion;

    std::vector<runtime::Ref<LumPoint>> _points;
    double _distance = 0;
    int32_t _index = 0;  // the segment held
    int32_t _numSegs = 0;
    bool _updateCurve = true;
    std::vector<double> _curveT;  // fraction covered at the start of each segment, then 1
    std::vector<double> _curveD;  // length of each segment
    runtime::Ref<LumPoint> _a;
    runtime::Ref<LumPoint> _b;
    runtime::Ref<LumPoint> _c;

    QuadPath* addPoint(double x = 0, double y = 0);
    LumPoint* getPoint(int32_t index = 0);
    // Raises an error unless the point count is odd and at least 3.
    QuadPath* setMotion(double durationOrSpeed, bool useDuration = true);
    LumTween* start() override;
    void update(double elapsed) override;
    void updatePath();
    double getCurveLength(const LumPoint& start, const LumPoint& control, const LumPoint& finish) const;
    void destroy() override;
};

}  // namespace lumen
