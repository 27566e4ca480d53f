#pragma once
// Along a cubic Bezier curve with two control points A and B; always timed by a duration.

#include "lumen/tweens/motion/Motion.hpp"

namespace lumen {

class CubicMotion : public Motion {
    RT_CLASS(CubicMotion)
public:
    using Motion::Motion;

    double _fromX = 0, _fromY = 0;
    double _toX = 0, _toY = 0;
    double _aX = 0, _aY = 0;
    double _bX = 0, _bY = 0;

    CubicMotion* setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                           double toY, double duration);
    void update(double elapsed) override;
};

}  // namespace lumen
