#pragma once
// The fourteen engine-wide signals (LumG::signals). Only the game object dispatches them,
// at fixed points of a switch, a reset, a step, a frame's drawing, a resize and a focus change.

#include <cstdint>

#include "lumen/util/LumSignal.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumState;

class SignalFrontEnd : public runtime::Object {
    RT_CLASS(SignalFrontEnd)
public:
    using Signal = LumSignal;
    using StateSignal = LumTypedSignal<LumState*>;
    using SizeSignal = LumTypedSignal<int32_t, int32_t>;

    SignalFrontEnd();
    ~SignalFrontEnd() override;

    runtime::Ref<Signal> preStateSwitch;
    runtime::Ref<Signal> postStateSwitch;
    runtime::Ref<StateSignal> preStateCreate;  // the new state, before its create
    runtime::Ref<SizeSignal> gameResized;      // the new width and height in pixels
    runtime::Ref<Signal> preGameReset;
    runtime::Ref<Signal> postGameReset;
    runtime::Ref<Signal> preGameStart;
    runtime::Ref<Signal> postGameStart;
    runtime::Ref<Signal> preUpdate;
    runtime::Ref<Signal> postUpdate;
    runtime::Ref<Signal> preDraw;
    runtime::Ref<Signal> postDraw;
    runtime::Ref<Signal> focusGained;
    runtime::Ref<Signal> focusLost;

    // Second names of two of the signals.
    Signal* get_gameStarted() const { return postGameStart.get(); }
    Signal* get_stateSwitched() const { return preStateSwitch.get(); }
};

}  // namespace lumen
