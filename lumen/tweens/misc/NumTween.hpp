#pragma once
// A number from a start to an end value, handed on every step to a function of the caller's.
// Matches no object: cancelTweensOf and completeTweensOf never find it.

#include "lumen/tweens/LumTween.hpp"

namespace lumen {

class NumTween : public LumTween {
    RT_CLASS(NumTween)
public:
    using TweenFunction = runtime::Callable<void(double)>;
    using LumTween::LumTween;

    double value = 0;
    TweenFunction _tweenFunction;
    double _start = 0;
    double _range = 0;

    NumTween* tween(double fromValue, double toValue, double duration, TweenFunction tweenFunction = nullptr);
    // Recomputed and handed on during the delays too, from the scale held then.
    void update(double elapsed) override;
    void destroy() override;
};

}  // namespace lumen
