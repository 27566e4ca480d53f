#include "source/MusicBeatState.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/util/LumSave.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "source/Conductor.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/FreeplayNew.hpp"
#include "source/FreeplayState.hpp"
#include "source/MainMenuState.hpp"
#include "source/OnScreenTrace.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/Song.hpp"
#include "source/SongSteps.hpp"
#include "source/StoryMenuState.hpp"
#include "source/TitleState.hpp"
#include "vlcvideo/vlc/VLCBitmap.hpp"

using lumen::LumG;
using runtime::Dynamic;

runtime::Ref<lumen::LumCamera> MusicBeatState::camBeat;

namespace {

Dynamic chartNotes() {
    const Dynamic& song = PlayState::SONG;
    if (song.isNull()) return Dynamic();
    const Dynamic notes = song.isRecord() ? song.rec().get("notes") : runtime::Reflect::getProperty(song, "notes");
    return notes.isArray() || notes.isList() ? notes : Dynamic();
}

// Asks the current screen whether it may leave and, when it agrees, requests the change.
void requestSwitch(lumen::LumState* target) { LumG::switchState(target); }

// A screen that runs out of memory while it is made: the main menu opens instead and says why.
// The menus a player goes back to are the game's own: whatever a mod holds, they open.
const runtime::Registrar kScreenRefusal([] {
    lumen::LumGame::screenRefusal.instead = [] {
        return runtime::Ref<lumen::LumState>(runtime::make<MainMenuState>());
    };
    lumen::LumGame::screenRefusal.tell = &OnScreenTrace::show;
    lumen::LumGame::screenRefusal.neverRefused = [](const lumen::LumState& screen) {
        const runtime::ClassInfo* cls = screen.classInfo();
        for (const runtime::ClassInfo* own : {&TitleState::staticClass(), &MainMenuState::staticClass(),
                                              &FreeplayNew::staticClass(), &FreeplayState::staticClass(),
                                              &StoryMenuState::staticClass()})
            if (cls == own) return true;
        return false;
    };
    // What Paths kept for a screen that ended goes before the next is made, and so does every
    // video still playing (held by a script's value or over the game): the next screen starts
    // from the same level.
    lumen::LumGame::screenEnded = [] {
        vlcvideo::VLCBitmap::endAll();
        Paths::releaseUnused();
    };
});

}  // namespace

MusicBeatState::MusicBeatState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : Base(transIn, transOut) {}

MusicBeatState::~MusicBeatState() = default;

Controls* MusicBeatState::get_controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

void MusicBeatState::create() {
    camBeat = LumG::camera;
    const bool skip = skipNextTransOut;
    Base::create();
    if (!skip) openSubState(runtime::make<CustomFadeTransition>(0.7, true).get());
    skipNextTransOut = false;
}

void MusicBeatState::update(double elapsed) {
    const int32_t oldStep = curStep;
    updateCurStep();
    updateBeat();
    if (oldStep != curStep) {
        if (curStep > 0) stepHit();
        if (!PlayState::SONG.isNull()) {
            if (oldStep < curStep) updateSection();
            else rollbackSection();
        }
    }
    if (LumG::save && LumG::save->data.isRecord()) LumG::save->data.rec().set("fullscreen", Dynamic(LumG::get_fullscreen()));
    Base::update(elapsed);
    onScreenTrace.update(elapsed);
}

void MusicBeatState::draw() {
    Base::draw();
    onScreenTrace.draw();
}

void MusicBeatState::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatState::updateCurStep() {
    const SongSteps s = SongSteps::at(Conductor::songPosition);
    curStep = s.step;
    curDecStep = s.decStep;
}

void MusicBeatState::updateBeat() {
    curBeat = int32_t(std::floor(curStep / 4.0));
    curDecBeat = curDecStep / 4;
}

double MusicBeatState::getBeatsOnSection() const {
    if (PlayState::SONG.isNull()) return 4;
    return Conductor::getSectionBeats(PlayState::SONG, curSection);
}

void MusicBeatState::updateSection() {
    if (stepsToDo < 1) stepsToDo = Song::sectionSteps(getBeatsOnSection());
    const Dynamic notes = chartNotes();
    const int32_t charted = notes.isNull() ? 0 : notes.arr().length();
    while (curStep >= stepsToDo) {
        ++curSection;
        const int32_t steps = Song::sectionSteps(getBeatsOnSection());
        // Past the chart every section is alike: a clock that leapt far ahead (a huge playback
        // rate) passes them in one count, not one call each.
        const int64_t ahead = int64_t(curStep) - stepsToDo;
        if (curSection >= charted && steps > 0 && ahead >= steps) {
            const int64_t skipped = ahead / steps;
            curSection = int32_t(std::min<int64_t>(int64_t(curSection) + skipped, INT32_MAX - 1));
            stepsToDo = int32_t(stepsToDo + skipped * steps);
        }
        stepsToDo += steps;
        sectionHit();
    }
}

void MusicBeatState::rollbackSection() {
    if (curStep < 0) return;
    const int32_t lastSection = curSection;
    curSection = 0;
    stepsToDo = 0;
    const Dynamic notes = chartNotes();
    const int32_t count = notes.isNull() ? 0 : notes.arr().length();
    for (int32_t i = 0; i < count; ++i) {
        if (notes.arr().get(i).isNull()) continue;
        stepsToDo += Song::sectionSteps(getBeatsOnSection());
        if (stepsToDo > curStep) break;
        ++curSection;
    }
    if (curSection > lastSection) sectionHit();
}

void MusicBeatState::switchState(lumen::LumState* nextState) {
    // Its fade would open on the screen being ended and switch once the next one is up.
    LumG::refuseSwitchWhileEnding(&staticClass(), "switchState");
    runtime::Ref<lumen::LumState> target(nextState);
    auto* current = dynamic_cast<MusicBeatState*>(LumG::game ? LumG::get_state() : nullptr);
    if (!skipNextTransIn && current) {
        current->openSubState(runtime::make<CustomFadeTransition>(0.6, false).get());
        if (target.get() == current) CustomFadeTransition::finishCallback = [] { LumG::resetState(); };
        else {
            // Handed on to the engine when the fade ends, so the static keeps no screen alive.
            auto held = std::make_shared<runtime::Ref<lumen::LumState>>(target);
            CustomFadeTransition::finishCallback = [held] {
                if (runtime::Ref<lumen::LumState> next = std::move(*held)) requestSwitch(next.get());
            };
        }
        return;
    }
    skipNextTransIn = false;
    // The current screen itself is about to be destroyed: a new one of its class replaces it.
    if (LumG::game && target.get() == LumG::get_state()) LumG::resetState();
    else requestSwitch(target.get());
}

void MusicBeatState::resetState() { switchState(LumG::game ? LumG::get_state() : nullptr); }

MusicBeatState* MusicBeatState::getState() { return dynamic_cast<MusicBeatState*>(LumG::game ? LumG::get_state() : nullptr); }

RT_REFLECT(MusicBeatState, "MusicBeatState", lumen::LumUIState) {
    using runtime::arg;
    b.constructor<lumen::TransitionData*, lumen::TransitionData*>(runtime::opt("TransIn"), runtime::opt("TransOut"))
        .staticField("camBeat", &MusicBeatState::camBeat)
        .field("curSection", &MusicBeatState::curSection)
        .field("stepsToDo", &MusicBeatState::stepsToDo)
        .field("curStep", &MusicBeatState::curStep)
        .field("curBeat", &MusicBeatState::curBeat)
        .field("curDecStep", &MusicBeatState::curDecStep)
        .field("curDecBeat", &MusicBeatState::curDecBeat)
        .property("controls", &MusicBeatState::get_controls)
        .method("create", &MusicBeatState::create)
        .method("update", &MusicBeatState::update, arg("elapsed"))
        .method("stepHit", &MusicBeatState::stepHit)
        .method("beatHit", &MusicBeatState::beatHit)
        .method("sectionHit", &MusicBeatState::sectionHit)
        .method("updateCurStep", &MusicBeatState::updateCurStep)
        .method("updateBeat", &MusicBeatState::updateBeat)
        .method("updateSection", &MusicBeatState::updateSection)
        .method("rollbackSection", &MusicBeatState::rollbackSection)
        .method("getBeatsOnSection", &MusicBeatState::getBeatsOnSection)
        .method("get_controls", &MusicBeatState::get_controls)
        .staticMethod("switchState", &MusicBeatState::switchState, arg("nextState"))
        .staticMethod("resetState", &MusicBeatState::resetState)
        .staticMethod("getState", &MusicBeatState::getState);
}
