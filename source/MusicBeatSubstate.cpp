/*
 * Gives a substate its own view of the song clock. Each update works out step and beat from
 * Conductor::songPosition, calls the step hook on a change, and then runs the base update and the
 * on-screen trace. On closing, destroy can pass the trace's content to the screen below.
 */
#include "source/MusicBeatSubstate.hpp"

#include <cmath>

#include "runtime/ClassBuilder.hpp"
#include "source/Conductor.hpp"
#include "source/PlayerSettings.hpp"
#include "source/SongSteps.hpp"

MusicBeatSubstate::MusicBeatSubstate() : LumSubState(0) {}
MusicBeatSubstate::~MusicBeatSubstate() = default;

// Null while there is no player one, so callers have to check.
Controls* MusicBeatSubstate::get_controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

void MusicBeatSubstate::update(double elapsed) {
    const int32_t oldStep = curStep;
    updateCurStep();
    updateBeat();
    // One call per update in which the step changed, not one per step: a jump from 7 to 10 calls
    // stepHit once with 10, and beat 2 at step 8 gets no beatHit. A step back also counts, as long
    // as the new step is above 0.
    if (oldStep != curStep && curStep > 0) stepHit();
    LumSubState::update(elapsed);
    onScreenTrace.update(elapsed);
}

void MusicBeatSubstate::draw() {
    LumSubState::draw();
    // Drawn after the base so the messages lie on top.
    onScreenTrace.draw();
}

void MusicBeatSubstate::destroy() {
    // Closed or replaced (not torn down with its screen): what it shows belongs to the screen
    // that stays, like an error raised by the action of its last button.
    if (_parentState && _parentState->subState.get() == this)
        if (OnScreenTrace* below = OnScreenTrace::of(_parentState.get())) onScreenTrace.passTo(*below);
    // The hand-over above reads _parentState and the trace, so it comes before the base teardown.
    LumSubState::destroy();
}

void MusicBeatSubstate::stepHit() {
    // update has already refreshed curBeat here, so beatHit sees the new beat.
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatSubstate::updateCurStep() {
    const SongSteps s = SongSteps::at(Conductor::songPosition);
    curStep = s.step;
    curDecStep = s.decStep;
}

// Needs updateCurStep to have run first, as both values derive from its results.
void MusicBeatSubstate::updateBeat() {
    // floor keeps steps before the song's start in negative beats: step -1 gives beat -1, where
    // integer division would give 0.
    curBeat = int32_t(std::floor(curStep / 4.0));
    curDecBeat = curDecStep / 4;
}

RT_REFLECT(MusicBeatSubstate, "MusicBeatSubstate", lumen::LumSubState) {
    b.constructor<>()
        .field("lastBeat", &MusicBeatSubstate::lastBeat)
        .field("lastStep", &MusicBeatSubstate::lastStep)
        .field("curStep", &MusicBeatSubstate::curStep)
        .field("curBeat", &MusicBeatSubstate::curBeat)
        .field("curDecStep", &MusicBeatSubstate::curDecStep)
        .field("curDecBeat", &MusicBeatSubstate::curDecBeat)
        .property("controls", &MusicBeatSubstate::get_controls)
        .method("update", &MusicBeatSubstate::update, runtime::arg("elapsed"))
        .method("stepHit", &MusicBeatSubstate::stepHit)
        .method("beatHit", &MusicBeatSubstate::beatHit)
        .method("updateCurStep", &MusicBeatSubstate::updateCurStep)
        .method("updateBeat", &MusicBeatSubstate::updateBeat)
        .method("get_controls", &MusicBeatSubstate::get_controls);
}
