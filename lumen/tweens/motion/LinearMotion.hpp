#pragma once
// Along a straight line from a start point to an end point, timed by a duration or a speed.

#include "lumen/tweens/motion/Motion.hpp"

namespace lumen {

class LinearMotion : public Motion {
    RT_CLASS(LinearMotion)
public:
    using Motion::Motion;

    double _fromX = 0, _fromY = 0;
    double _moveX = 0, _moveY = 0;
    double _distance = -1;  // -1: not measured yet

    // With useDuration false the value is a speed in units per second.
    LinearMotion* setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                            bool useDuration = true);
    void update(double elapsed) override;
    double get_distance();
};

}  // namespace lumen
