#pragma once
// The animation over a pre-rotated graphic: one frame per baked rotation step, chosen by
// angle. Unlike the frame animations it moves the sprite's frame whether or not it is its
// controller's current animation.

#include <cstdint>

#include "lumen/animation/LumBaseAnimation.hpp"

namespace lumen {

class LumPrerotatedAnimation : public LumBaseAnimation {
    RT_CLASS(LumPrerotatedAnimation)
public:
    static constexpr const char* PREROTATED = "prerotated_animation";

    // The step is in degrees; a step that gives fewer than one rotation counts as one.
    LumPrerotatedAnimation(LumAnimationController* parent, double baked);

    int32_t rotations = 1;
    double baked = 0;
    double angle = 0;  // written through set_angle

    // Throws for a NaN angle, before anything changes.
    double set_angle(double value);
    int32_t set_curIndex(int32_t value) override;
    runtime::Ref<LumBaseAnimation> clone(LumAnimationController* newParent) override;
};

}  // namespace lumen
