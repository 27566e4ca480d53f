#pragma once
// Along a quadratic curve from a start point through the pull of a control point to an end point.

#include "lumen/tweens/motion/Motion.hpp"

namespace lumen {

class QuadMotion : public Motion {
    RT_CLASS(QuadMotion)
public:
    using Motion::Motion;

    double _distance = -1;  // -1: not measured yet
    double _fromX = 0, _fromY = 0;
    double _toX = 0, _toY = 0;
    double _controlX = 0, _controlY = 0;

    QuadMotion* setMotion(double fromX, double fromY, double controlX, double controlY, double toX, double toY,
                          double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    // The length of the curve from the current position through the control point to the end.
    double get_distance();

    // The exact length of a quadratic curve; curves the closed form cannot measure (control
    // point midway, on an end point, or the curve folding back on itself) are measured by
    // summing short chords instead.
    static double curveLength(double startX, double startY, double controlX, double controlY, double endX,
                              double endY);
};

}  // namespace lumen
