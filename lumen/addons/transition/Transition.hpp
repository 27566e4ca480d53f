#pragma once
// The overlay a transitionable state opens over itself while a transition runs: a sub-state
// with a transparent background holding exactly one effect, fixed on the screen, to which it
// passes its start, status and finish callback.

#include <cstdint>

#include "lumen/LumSubState.hpp"
#include "lumen/addons/transition/TransitionEffect.hpp"

namespace lumen {

class TransitionData;

class Transition : public LumSubState {
    RT_CLASS(Transition)
public:
    explicit Transition(TransitionData* data);
    ~Transition() override;

    runtime::Ref<TransitionEffect> _effect;  // null for settings of no known effect type

    // Tiles for "tiles", a fade for "fade", null for anything else.
    runtime::Ref<TransitionEffect> createEffect(TransitionData* data);
    void start(int32_t status);
    void setStatus(int32_t status);

    // Kept in the effect: none without an effect.
    TransitionEffect::Callback get_finishCallback() const;
    TransitionEffect::Callback set_finishCallback(TransitionEffect::Callback callback);

    void update(double elapsed) override;
    void destroy() override;
};

}  // namespace lumen
