/*
 * Carries an effect from its start to a single report of its finish. start notes the status to end
 * in, a derived effect animates, and delayThenFinish sets a one-shot timer that leads to onFinish
 * and the callback. destroy removes the callback, so a timer still running then has nobody to
 * report to.
 */
#include "lumen/addons/transition/TransitionEffect.hpp"

#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/addons/transition/TransitionStatus.hpp"
#include "lumen/util/LumTimer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

TransitionEffect::TransitionEffect(TransitionData* data) : LumTypedSpriteGroup(0, 0, 0), _data(data) {}

TransitionEffect::~TransitionEffect() = default;

void TransitionEffect::start(int32_t status) {
    _started = true;
    // A status other than IN, be it OUT or UNSET, ends in EMPTY.
    _endStatus = status == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
}

void TransitionEffect::delayThenFinish() {
    // The timer holds the effect: it may be taken off its sub-state before the timer fires.
    runtime::Ref<TransitionEffect> self(this);
    runtime::make<LumTimer>()->start(_finalDelayTime, [self](LumTimer* t) { self->onFinish(t); }, 1);
}

void TransitionEffect::onFinish(LumTimer*) {
    finished = true;
    if (finishCallback) {
        // Copied and cleared before the call, so the callback may destroy this effect or set a new
        // callback: the running function stays alive, and the new one is not wiped afterwards.
        // finished is already true by then.
        const Callback callback = finishCallback;
        finishCallback = nullptr;
        callback();
    }
}

// _data is kept, because TransitionFade::destroy runs this first and still needs the settings to
// clean up its tween options.
void TransitionEffect::destroy() {
    LumTypedSpriteGroup::destroy();
    finishCallback = nullptr;
}

}  // namespace lumen

using lumen::TransitionEffect;
using runtime::arg;

namespace {
runtime::Dynamic callbackOf(TransitionEffect& e) { return e.finishCallback.scriptFunction(); }
void setCallbackOf(TransitionEffect& e, const runtime::Dynamic& v) {
    e.finishCallback = TransitionEffect::Callback::fromDynamic(v);
}
}  // namespace

// start and setStatus are registered through pointers to virtual members, so a call on a derived
// effect reaches its override.
RT_REFLECT(TransitionEffect, "lumen.addons.transition.TransitionEffect", lumen::LumTypedSpriteGroup) {
    b.constructor<lumen::TransitionData*>(arg("data"))
        .field("finishCallback", &callbackOf, &setCallbackOf)
        .field("finished", &TransitionEffect::finished)
        .field("_started", &TransitionEffect::_started)
        .field("_endStatus", &TransitionEffect::_endStatus)
        .field("_finalDelayTime", &TransitionEffect::_finalDelayTime)
        .field("_data", &TransitionEffect::_data)
        .method("start", &TransitionEffect::start, arg("status"))
        .method("setStatus", &TransitionEffect::setStatus, arg("status"))
        .method("delayThenFinish", &TransitionEffect::delayThenFinish)
        .method("onFinish", &TransitionEffect::onFinish, arg("timer"))
        .method("destroy", &TransitionEffect::destroy);
}
