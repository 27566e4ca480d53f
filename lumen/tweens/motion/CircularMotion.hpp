#pragma once
// One full turn of a circle, starting at an angle in degrees counted counter-clockwise on
// screen from the positive x axis (90 is straight above the centre).

#include "lumen/tweens/motion/Motion.hpp"

namespace lumen {

class CircularMotion : public Motion {
    RT_CLASS(CircularMotion)
public:
    using Motion::Motion;

    double angle = 0;  // radians, y down: the start angle negated
    double _centerX = 0, _centerY = 0;
    double _radius = 0;
    double _angleStart = 0;
    double _angleFinish = 0;  // the sweep: 2 pi clockwise, -2 pi counter-clockwise

    // Also puts the motion's position on the start point, so the first step places the
    // object on the circle.
    CircularMotion* setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                              double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    double get_circumference() const;
};

}  // namespace lumen
