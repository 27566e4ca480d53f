#pragma once
// A state that plays a transition when it is created and another one before it is left:
// asked by the engine whether it may be switched away from, it first plays its out-transition
// and holds the switch back until that has finished, then lets it (and every later request)
// through. With no settings, or settings of type "none", it switches at once.
//
// The class-wide defaults are taken at construction by states built without settings of their
// own; the skip flags drop the next in- or out-transition once and are cleared by it.

#include "lumen/LumState.hpp"
#include "runtime/Callable.hpp"

namespace lumen {

class Transition;
class TransitionData;

class LumTransitionableState : public LumState {
    RT_CLASS(LumTransitionableState)
public:
    using ExitCallback = runtime::Callable<void()>;

    static runtime::Ref<TransitionData> defaultTransIn;
    static runtime::Ref<TransitionData> defaultTransOut;
    static bool skipNextTransIn;
    static bool skipNextTransOut;

    explicit LumTransitionableState(TransitionData* transIn = nullptr, TransitionData* transOut = nullptr);
    ~LumTransitionableState() override;

    runtime::Ref<TransitionData> transIn;
    runtime::Ref<TransitionData> transOut;
    bool transOutFinished = false;
    bool _exiting = false;  // a switch away has begun; never cleared
    ExitCallback _onExit;

    void destroy() override;
    void create() override;
    bool switchTo(LumState* nextState) override;

    void transitionToState(LumState* nextState);
    void transitionIn();
    // Plays the out-transition, then runs onExit; without one runs onExit at once.
    void transitionOut(ExitCallback onExit = nullptr);
    // A transition for "fade" and "tiles", null for any other type.
    runtime::Ref<Transition> createTransition(TransitionData* data);
    void finishTransIn();
    void finishTransOut();

    bool get_hasTransIn() const;
    bool get_hasTransOut() const;
};

}  // namespace lumen
