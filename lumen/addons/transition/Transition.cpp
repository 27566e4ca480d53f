/*
 * Builds one effect from the settings and hands start, status and finish callback on to it. The
 * constructor adds the effect to the sub-state's own members, so the group drives its updates
 * while _effect gives direct access. Set the callback before the effect finishes, because the
 * effect runs and clears it at that point. Once destroy has let the effect go, the forwarding
 * methods find none and do nothing.
 */
#include "lumen/addons/transition/Transition.hpp"

#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/addons/transition/TransitionFade.hpp"
#include "lumen/addons/transition/TransitionTiles.hpp"
#include "lumen/addons/transition/TransitionType.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

Transition::Transition(TransitionData* data) : LumSubState(0) {
    _effect = createEffect(data);
    if (_effect) {
        // A zero scroll factor keeps the effect in place while the camera scrolls.
        _effect->scrollFactor.set(0, 0);
        add(_effect.get());
    }
}

Transition::~Transition() = default;

runtime::Ref<TransitionEffect> Transition::createEffect(TransitionData* data) {
    if (!data) return nullptr;
    if (data->type == TransitionType::TILES) return runtime::make<TransitionTiles>(data);
    if (data->type == TransitionType::FADE) return runtime::make<TransitionFade>(data);
    return nullptr;
}

void Transition::start(int32_t status) {
    if (_effect) _effect->start(status);
}

void Transition::setStatus(int32_t status) {
    if (_effect) _effect->setStatus(status);
}

TransitionEffect::Callback Transition::get_finishCallback() const {
    return _effect ? _effect->finishCallback : TransitionEffect::Callback();
}

// Without an effect the callback is dropped and null comes back, so a caller must not wait for a
// finish then. Otherwise the stored callback is returned, since the argument has been moved from.
TransitionEffect::Callback Transition::set_finishCallback(TransitionEffect::Callback callback) {
    if (!_effect) return nullptr;
    _effect->finishCallback = std::move(callback);
    return _effect->finishCallback;
}

// The group update reaches the effect once per frame, so tile delays and animations run at
// the pace the settings give them.
void Transition::update(double elapsed) { LumSubState::update(elapsed); }

// set_finishCallback goes through _effect, so it has to run before _effect is cleared. The effect
// is then destroyed directly, which it tolerates even if the group has already done so, and the
// local reference keeps it alive during the call. On a second run _effect is null and these steps
// have no effect.
void Transition::destroy() {
    LumSubState::destroy();
    set_finishCallback(nullptr);
    if (runtime::Ref<TransitionEffect> effect = _effect) effect->destroy();
    _effect = nullptr;
}

}  // namespace lumen

using lumen::Transition;
using lumen::TransitionEffect;
using runtime::arg;
using runtime::Dynamic;

namespace {
Dynamic callbackOf(Transition& t) { return t.get_finishCallback().scriptFunction(); }
Dynamic setCallbackOf(Transition& t, const Dynamic& v) {
    return t.set_finishCallback(TransitionEffect::Callback::fromDynamic(v)).scriptFunction();
}
}  // namespace

// The finish callback is offered as a field and as a getter and setter pair, over the same two
// helpers. Calling the setter with no argument passes a null value.
RT_REFLECT(Transition, "lumen.addons.transition.Transition", lumen::LumSubState) {
    b.constructor<lumen::TransitionData*>(arg("data"))
        .field("_effect", &Transition::_effect)
        .field(
            "finishCallback", [](Transition& t) { return callbackOf(t); },
            [](Transition& t, const Dynamic& v) { setCallbackOf(t, v); })
        .method("createEffect", &Transition::createEffect, arg("data"))
        .method("start", &Transition::start, arg("status"))
        .method("setStatus", &Transition::setStatus, arg("status"))
        .rawMethod("get_finishCallback", [](Transition& t, runtime::Args) { return callbackOf(t); })
        .rawMethod("set_finishCallback",
                   [](Transition& t, runtime::Args a) { return setCallbackOf(t, a.empty() ? Dynamic() : a[0]); })
        .method("update", &Transition::update, arg("elapsed"))
        .method("destroy", &Transition::destroy);
}
