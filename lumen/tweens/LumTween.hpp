#pragma once
// A running interpolation between two numbers over a time in seconds, advanced by its
// manager (the global one by default) each engine step. Only number tweens so far: the
// value reaches the tween's function, shaped by an optional ease.

#include <functional>

#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumTweenManager;

class LumTween : public runtime::Object {
    RT_CLASS(LumTween)
public:
    using Callback = runtime::Callable<void(LumTween*)>;
    using Ease = double (*)(double);

    static runtime::Ref<LumTweenManager> globalManager;

    // Starts a tween on the global manager; fn gets each value from `from` to `to`.
    static runtime::Ref<LumTween> num(double from, double to, double duration, Callback onComplete,
                                      std::function<void(double)> fn, Ease ease = nullptr);

    double from = 0, to = 1, duration = 1;
    double _secondsSinceStart = 0;
    bool active = true;
    bool finished = false;
    Callback onComplete;
    Ease ease = nullptr;

    // Takes the tween out of its manager; its function is not called again.
    void cancel();
    // Advances by elapsed seconds; calls the function, and at the end onComplete.
    void update(double elapsed);

    LumTweenManager* manager = nullptr;

private:
    std::function<void(double)> fn_;
};

}  // namespace lumen
