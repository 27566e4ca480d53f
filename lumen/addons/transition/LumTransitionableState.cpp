/*
 * Plays a covering transition when a state opens and holds back the switch to the next state until
 * another has played. create uncovers the new state. On leaving, switchTo answers false while the
 * out-transition runs; its end sets transOutFinished and calls the stored _onExit, which asks
 * LumG::switchState again, and switchTo then answers true. The defaults and the skip flags are
 * static, so they are shared by all states and carry over from one to the next.
 */
#include "lumen/addons/transition/LumTransitionableState.hpp"

#include "lumen/LumG.hpp"
#include "lumen/addons/transition/Transition.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/addons/transition/TransitionStatus.hpp"
#include "lumen/addons/transition/TransitionType.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

runtime::Ref<TransitionData> LumTransitionableState::defaultTransIn;
runtime::Ref<TransitionData> LumTransitionableState::defaultTransOut;
bool LumTransitionableState::skipNextTransIn = false;
bool LumTransitionableState::skipNextTransOut = false;

namespace {
// Differs from knownType on purpose: settings of an unknown type count as a transition here, yet
// createTransition returns null for them. transitionIn and transitionOut each handle that case.
bool hasTransition(const TransitionData* data) { return data && data->type != TransitionType::NONE; }
bool knownType(const TransitionData* data) {
    return data && (data->type == TransitionType::FADE || data->type == TransitionType::TILES);
}
}  // namespace

// The defaults are read at construction, so changing them later does not affect a state that
// already exists. A null argument means "use the default", not "no transition"; for that, pass
// settings of type NONE or clear the field afterwards.
LumTransitionableState::LumTransitionableState(TransitionData* in, TransitionData* out)
    : LumState(0), transIn(in ? in : defaultTransIn.get()), transOut(out ? out : defaultTransOut.get()) {}

LumTransitionableState::~LumTransitionableState() = default;

void LumTransitionableState::destroy() {
    // A transition still waiting to open (the switch came before the state's next update)
    // goes with the state, as an open one does: it must not call back into a state that is
    // gone, nor keep its cover's graphic in use.
    runtime::Ref<Transition> pending(dynamic_cast<Transition*>(_requestedSubState.get()));
    LumState::destroy();
    if (pending) pending->destroy();
    transIn = nullptr;
    transOut = nullptr;
    // Also lets go of the next state, which the stored callback may hold.
    _onExit = nullptr;
}

void LumTransitionableState::create() {
    LumState::create();
    transitionIn();
}

// May be asked repeatedly: _exiting makes sure the out-transition is started once. The result is
// read after transitionToState, since a skipped transition finishes within that call and the
// answer is then true at once.
bool LumTransitionableState::switchTo(LumState* nextState) {
    if (!get_hasTransOut()) return true;
    if (!_exiting) transitionToState(nextState);
    return transOutFinished;
}

void LumTransitionableState::transitionToState(LumState* nextState) {
    _exiting = true;
    // The callback captures a counted reference, so the next state stays alive for as long as the
    // transition runs.
    runtime::Ref<LumState> next(nextState);
    transitionOut([next] { LumG::switchState(next.get()); });
    // The transition has already been opened here, and skipping ends it straight away. The flag is
    // cleared first because finishTransOut runs the exit callback, which asks for the state
    // switch.
    if (skipNextTransOut) {
        skipNextTransOut = false;
        finishTransOut();
    }
}

void LumTransitionableState::transitionIn() {
    // Tested before the skip flag, so a state without an in-transition leaves the flag set for a
    // later state.
    if (!get_hasTransIn()) return;
    if (skipNextTransIn) {
        skipNextTransIn = false;
        finishTransIn();
        return;
    }
    // Settings of no known effect play nothing, as "none" would.
    runtime::Ref<Transition> transition = createTransition(transIn.get());
    if (!transition) return;
    // IN and OUT describe the cover, not the state: entering begins fully covered and plays OUT to
    // reveal the state. The full cover is set before the sub-state opens; transitionOut does the
    // reverse, from EMPTY with IN.
    transition->setStatus(TransitionStatus::FULL);
    openSubState(transition.get());
    transition->set_finishCallback(ExitCallback::method<&LumTransitionableState::finishTransIn>(this));
    transition->start(TransitionStatus::OUT);
}

void LumTransitionableState::transitionOut(ExitCallback onExit) {
    // Stored before the transition is made, as finishTransOut finds the callback here later.
    _onExit = std::move(onExit);
    runtime::Ref<Transition> transition = get_hasTransOut() ? createTransition(transOut.get()) : nullptr;
    if (transition) {
        transition->setStatus(TransitionStatus::EMPTY);
        openSubState(transition.get());
        transition->set_finishCallback(ExitCallback::method<&LumTransitionableState::finishTransOut>(this));
        transition->start(TransitionStatus::IN);
        return;
    }
    // Settings of no known effect count as an out-transition that is over at once, so that the
    // switch it holds back is let through.
    if (get_hasTransOut()) transOutFinished = true;
    // Reached when nothing is played; without any out-transition the callback runs at once and
    // transOutFinished is left as it was.
    if (_onExit) _onExit();
}

runtime::Ref<Transition> LumTransitionableState::createTransition(TransitionData* data) {
    if (!knownType(data)) return nullptr;
    return runtime::make<Transition>(data);
}

void LumTransitionableState::finishTransIn() { closeSubState(); }

// Sets the flag before the callback, because the switch requested there is answered from it.
void LumTransitionableState::finishTransOut() {
    transOutFinished = true;
    // When leaving, the cover stays open so that the old state does not show again before the
    // switch. It is closed only after an out-transition played without a state change.
    if (!_exiting) closeSubState();
    if (_onExit) {
        const ExitCallback onExit = _onExit;  // it may replace or clear _onExit
        onExit();
    }
}

bool LumTransitionableState::get_hasTransIn() const { return hasTransition(transIn.get()); }
bool LumTransitionableState::get_hasTransOut() const { return hasTransition(transOut.get()); }

}  // namespace lumen

using lumen::LumTransitionableState;
using runtime::arg;
using runtime::Dynamic;
using runtime::opt;

RT_REFLECT(LumTransitionableState, "lumen.addons.transition.LumTransitionableState", lumen::LumState) {
    b.constructor<lumen::TransitionData*, lumen::TransitionData*>(opt("TransIn"), opt("TransOut"))
        .field("transIn", &LumTransitionableState::transIn, runtime::mayBeNull)  // none: no transition
        .field("transOut", &LumTransitionableState::transOut, runtime::mayBeNull)
        .field("transOutFinished", &LumTransitionableState::transOutFinished)
        .field("_exiting", &LumTransitionableState::_exiting)
        .field<LumTransitionableState::ExitCallback>(
            "_onExit", [](LumTransitionableState& s) { return s._onExit.scriptFunction(); },
            [](LumTransitionableState& s, const Dynamic& v) {
                s._onExit = LumTransitionableState::ExitCallback::fromDynamic(v);
            },
            runtime::mayBeNull)
        .property("hasTransIn", &LumTransitionableState::get_hasTransIn)
        .property("hasTransOut", &LumTransitionableState::get_hasTransOut)
        .staticField("defaultTransIn", &LumTransitionableState::defaultTransIn, runtime::mayBeNull)
        .staticField("defaultTransOut", &LumTransitionableState::defaultTransOut, runtime::mayBeNull)
        .staticField("skipNextTransIn", &LumTransitionableState::skipNextTransIn)
        .staticField("skipNextTransOut", &LumTransitionableState::skipNextTransOut)
        .method("destroy", &LumTransitionableState::destroy)
        .method("create", &LumTransitionableState::create)
        .method("switchTo", &LumTransitionableState::switchTo, arg("nextState"))
        .method("transitionToState", &LumTransitionableState::transitionToState, arg("nextState"))
        .method("transitionIn", &LumTransitionableState::transitionIn)
        .rawMethod("transitionOut",
                   [](LumTransitionableState& s, runtime::Args a) {
                       // A call without arguments is treated like one with a null callback.
                       s.transitionOut(LumTransitionableState::ExitCallback::fromDynamic(a.empty() ? Dynamic() : a[0]));
                       return Dynamic();
                   })
        .method("createTransition", &LumTransitionableState::createTransition, arg("data"))
        .method("finishTransIn", &LumTransitionableState::finishTransIn)
        .method("finishTransOut", &LumTransitionableState::finishTransOut)
        .method("get_hasTransIn", &LumTransitionableState::get_hasTransIn)
        .method("get_hasTransOut", &LumTransitionableState::get_hasTransOut);
}
