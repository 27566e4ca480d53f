#pragma once
// The base of the pictures a transition shows (the fade, the tiles): a sprite group that keeps
// the settings, the status it ends in and a one-shot finish callback. An effect is started once;
// when its own animation is over it calls delayThenFinish, and the finish is reported by a
// timer after _finalDelayTime seconds (at the earliest on the next timer update).

#include <cstdint>

#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/Callable.hpp"

namespace lumen {

class LumTimer;
class TransitionData;

class TransitionEffect : public LumTypedSpriteGroup {
    RT_CLASS(TransitionEffect)
public:
    using Callback = runtime::Callable<void()>;

    explicit TransitionEffect(TransitionData* data);
    ~TransitionEffect() override;

    Callback finishCallback;  // run once at the finish, then cleared
    bool finished = false;
    bool _started = false;
    int32_t _endStatus = 0;  // meaningful once started
    double _finalDelayTime = 0.0;
    runtime::Ref<TransitionData> _data;

    // IN covers the screen, OUT uncovers it; derived effects run this first.
    virtual void start(int32_t status);
    // Shows the still picture of a status at once; the base shows nothing.
    virtual void setStatus(int32_t status) {}
    void delayThenFinish();
    void onFinish(LumTimer* timer);
    // Safe to run again on a destroyed effect.
    void destroy() override;
};

}  // namespace lumen
