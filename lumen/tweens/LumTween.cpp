#include "lumen/tweens/LumTween.hpp"

#include <algorithm>

#include "lumen/tweens/LumTweenManager.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

runtime::Ref<LumTweenManager> LumTween::globalManager;

runtime::Ref<LumTween> LumTween::num(double from, double to, double duration, Callback onComplete,
                                     std::function<void(double)> fn, Ease ease) {
    auto t = runtime::make<LumTween>();
    t->from = from;
    t->to = to;
    t->duration = duration;
    t->onComplete = std::move(onComplete);
    t->ease = ease;
    t->fn_ = std::move(fn);
    if (globalManager) globalManager->add(t.get());
    return t;
}

void LumTween::cancel() {
    active = false;
    fn_ = nullptr;
    if (manager) manager->remove(this);
}

void LumTween::update(double elapsed) {
    if (!active || finished) return;
    _secondsSinceStart += elapsed;
    const double scale = duration > 0 ? std::min(_secondsSinceStart / duration, 1.0) : 1.0;
    const double shaped = ease ? ease(scale) : scale;
    if (fn_) fn_(from + (to - from) * shaped);
    if (scale >= 1 && active) {
        finished = true;
        runtime::Ref<LumTween> keep(this);
        if (manager) manager->remove(this);
        if (onComplete) onComplete(this);
    }
}

}  // namespace lumen

using lumen::LumTween;

RT_REFLECT(LumTween, "lumen.tweens.LumTween", void) {
    b.staticField("globalManager", &LumTween::globalManager)
        .field("duration", &LumTween::duration)
        .field("active", &LumTween::active)
        .field("finished", &LumTween::finished)
        .method("cancel", &LumTween::cancel);
}
