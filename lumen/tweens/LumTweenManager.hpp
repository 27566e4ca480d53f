#pragma once
// The plugin that advances every running tween.
// It empties itself (clear) on every state switch.

#include <vector>

#include "lumen/LumBasic.hpp"
#include "lumen/util/LumSignal.hpp"

namespace lumen {

class LumTween;

class LumTweenManager : public LumBasic {
    RT_CLASS(LumTweenManager)
public:
    // Subscribes clear to the pre-state-switch signal.
    LumTweenManager();
    ~LumTweenManager() override;

    // Cancels every tween.
    virtual void clear();
    void add(LumTween* tween);
    void remove(LumTween* tween);
    void update(double elapsed) override;
    const std::vector<runtime::Ref<LumTween>>& tweens() const { return _tweens; }
    // Takes the subscription off again.
    void destroy() override;

private:
    runtime::Ref<LumSignal> subscribed_;
    std::vector<runtime::Ref<LumTween>> _tweens;
    std::vector<runtime::Ref<LumTween>> running_;  // this step's tweens, kept between steps for its capacity
};

}  // namespace lumen
