/*
 * Builds the engine's signal objects and makes them readable by name through reflection. The
 * constructor fills every signal field, so listeners can be added as soon as the front end exists.
 * Each signal is registered through one getter template and without a setter, while gameStarted
 * and stateSwitched hand out the same objects as postGameStart and preStateSwitch, so a listener
 * added under either name lands in one signal.
 */
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"

#include "lumen/LumState.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

SignalFrontEnd::SignalFrontEnd()
    : preStateSwitch(runtime::make<Signal>()),
      postStateSwitch(runtime::make<Signal>()),
      preStateCreate(runtime::make<StateSignal>()),
      gameResized(runtime::make<SizeSignal>()),
      preGameReset(runtime::make<Signal>()),
      postGameReset(runtime::make<Signal>()),
      preGameStart(runtime::make<Signal>()),
      postGameStart(runtime::make<Signal>()),
      preUpdate(runtime::make<Signal>()),
      postUpdate(runtime::make<Signal>()),
      preDraw(runtime::make<Signal>()),
      postDraw(runtime::make<Signal>()),
      focusGained(runtime::make<Signal>()),
      focusLost(runtime::make<Signal>()) {}

SignalFrontEnd::~SignalFrontEnd() = default;

}  // namespace lumen

namespace {

using lumen::SignalFrontEnd;
using runtime::Dynamic;

// A signal field read by name; only the engine replaces the signals it dispatches.
template <class S, runtime::Ref<S> SignalFrontEnd::*Member>
std::function<Dynamic(SignalFrontEnd&)> getSignal() {
    // The member is a template argument, so the lambda captures nothing and each field gets a
    // getter of its own.
    return [](SignalFrontEnd& f) { return Dynamic::instance((f.*Member).get()); };
}

}  // namespace

// The field's own spelling becomes its reflected name, so renaming a member also renames what
// scripts look up. The macro starts at field( without a dot, which lets it follow both b. and a
// chained call.
#define LUMEN_SIGNAL_FIELD(name, type) \
    field(#name, getSignal<SignalFrontEnd::type, &SignalFrontEnd::name>(), nullptr)

RT_REFLECT(SignalFrontEnd, "lumen.system.frontEnds.SignalFrontEnd", void) {
    SignalFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.LUMEN_SIGNAL_FIELD(preStateSwitch, Signal)
        .LUMEN_SIGNAL_FIELD(postStateSwitch, Signal)
        .LUMEN_SIGNAL_FIELD(preStateCreate, StateSignal)
        .LUMEN_SIGNAL_FIELD(gameResized, SizeSignal)
        .LUMEN_SIGNAL_FIELD(preGameReset, Signal)
        .LUMEN_SIGNAL_FIELD(postGameReset, Signal)
        .LUMEN_SIGNAL_FIELD(preGameStart, Signal)
        .LUMEN_SIGNAL_FIELD(postGameStart, Signal)
        .LUMEN_SIGNAL_FIELD(preUpdate, Signal)
        .LUMEN_SIGNAL_FIELD(postUpdate, Signal)
        .LUMEN_SIGNAL_FIELD(preDraw, Signal)
        .LUMEN_SIGNAL_FIELD(postDraw, Signal)
        .LUMEN_SIGNAL_FIELD(focusGained, Signal)
        .LUMEN_SIGNAL_FIELD(focusLost, Signal)
        .property("gameStarted", &SignalFrontEnd::get_gameStarted)
        .property("stateSwitched", &SignalFrontEnd::get_stateSwitched)
        .method("get_gameStarted", &SignalFrontEnd::get_gameStarted)
        .method("get_stateSwitched", &SignalFrontEnd::get_stateSwitched);
}
