#pragma once
// Along straight segments through a list of points; each segment gets a share of the run in
// proportion to its length. The points come from the shared point pool and go back in destroy.

#include <cstdint>
#include <vector>

#include "lumen/tweens/motion/Motion.hpp"

namespace lumen {

class LinearPath : public Motion {
    RT_CLASS(LinearPath)
public:
    using Motion::Motion;

    double distance = 0;
    std::vector<runtime::Ref<LumPoint>> points;
    std::vector<double> _pointD{0.0};  // running length at each point
    std::vector<double> _pointT{0.0};  // the same as fractions of `distance`
    int32_t _index = 0;  // the segment held, named by its point on the side travel comes from
    runtime::Ref<LumPoint> _last;
    runtime::Ref<LumPoint> _prevPoint;
    runtime::Ref<LumPoint> _nextPoint;

    LinearPath* addPoint(double x = 0, double y = 0);
    // Modulo the point count, the remainder keeping the sign of the index (a negative one gives null).
    LumPoint* getPoint(int32_t index = 0);
    // Raises an error with fewer than 2 points; with useDuration false the value is a speed.
    LinearPath* setMotion(double durationOrSpeed, bool useDuration = true);
    LumTween* start() override;
    void update(double elapsed) override;
    void updatePath();
    void destroy() override;
};

}  // namespace lumen
