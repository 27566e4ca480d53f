// The test play's frame: the song clock (one beat of count-in, then the frame time), spawning,
// the note pass with the opponent's own hits and the removal of passed notes, resyncing, and
// the way back to the chart editor.

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/input/LumKeyManager.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumSort.hpp"
#include "runtime/Reflect.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/LoadingState.hpp"
#include "source/Note.hpp"
#include "runtime/KeptRoom.hpp"
#include "source/NoteLayout.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"
#include "source/editors/ChartingState.hpp"
#include "source/editors/EditorLua.hpp"
#include "source/editors/EditorPlayState.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

namespace editors {

namespace {

double chartNumber(const char* name) {
    return PlayState::SONG.isNull() ? 0 : runtime::Reflect::field(PlayState::SONG, name).toFloat();
}

lumen::LumSound* music() { return LumG::sound ? LumG::sound->music.get() : nullptr; }

}  // namespace

double EditorPlayState::songSpeed() const { return chartNumber("speed"); }

void EditorPlayState::update(double elapsed) {
    if (LumG::keys && LumG::keys->justPressedKeys().check(lumen::LumKey::ESCAPE) && !leaving_) {
        leaving_ = true;
        if (lumen::LumSound* m = music()) m->pause();
        vocals->pause();
        LoadingState::loadAndSwitchState(runtime::make<ChartingState>().get());
    }

    if (startingSong) {
        timerToStart -= elapsed * 1000;
        Conductor::songPosition = startPos - timerToStart;
        if (timerToStart < 0) startSong();
    } else {
        Conductor::songPosition += elapsed * 1000;
    }

    if (!unspawnNotes.empty() && notes) {
        const double speed = songSpeed();
        double window = spawnTime;
        if (speed < 1) window /= speed;
        runtime::KeptRoom<Ref<Note>, struct SpawnDue> due;
        notelayout::spawnDue(unspawnNotes, *notes, window, due.items);
    }

    if (generatedMusic && notes) {
        const double bpm = chartNumber("bpm");
        const double beat = bpm > 0 ? 60 / bpm * 1000 : 0;
        // By index with the count read anew: a removed note shifts the rest down, and the one
        // after it waits for the next frame.
        for (size_t i = 0; i < notes->members.size(); ++i) {
            const Ref<Note> note = notes->members[i];
            if (!note || !note->alive || !note->exists) continue;
            updateNote(*note, beat, bpm);
        }
    }

    keyShit();

    scoreTxt->set_text("Hits: " + std::to_string(songHits) + " | Misses: " + std::to_string(songMisses));
    sectionTxt->set_text("Section: " + std::to_string(curSection));
    beatTxt->set_text("Beat: " + std::to_string(curBeat));
    stepTxt->set_text("Step: " + std::to_string(curStep));
    MusicBeatState::update(elapsed);
}

void EditorPlayState::updateNote(Note& note, double beat, double bpm) {
    lumen::LumTypedGroup<StrumNote>* side = note.mustPress ? playerStrums.get() : opponentStrums.get();
    if (!side || note.noteData < 0 || size_t(note.noteData) >= side->members.size()) return;
    StrumNote* strum = side->members[size_t(note.noteData)].get();
    if (!strum) return;
    const double speed = songSpeed();
    const double pos = Conductor::songPosition;

    const double targetX = strum->x + note.offsetX;
    const double targetY = strum->y + note.offsetY;
    const double center = targetY + Note::swagWidth / 2;
    if (note.copyAlpha) note.set_alpha(strum->alpha * note.multAlpha);
    if (note.copyX) note.x = targetX;
    if (note.copyY) {
        const bool hitCondition =
            !note.mustPress || note.wasGoodHit || (note.prevNote && note.prevNote->wasGoodHit && !note.canBeHit);
        const bool clippable = note.isSustainNote && (note.mustPress || !note.ignoreNote) && hitCondition;
        if (ClientPrefs::downScroll) {
            note.y = targetY + 0.45 * (pos - note.strumTime) * speed;
            if (note.isSustainNote) {
                if (note.currentAnimation().ends_with("end")) {
                    note.y += 10.5 * (beat / 400) * 1.5 * speed + 46 * (speed - 1);
                    note.y -= 46 * (1 - beat / 600) * speed;
                    note.y += PlayState::isPixelStage ? 8 : -19;
                }
                note.y += Note::swagWidth / 2 - 60.5 * (speed - 1);
                note.y += 27.5 * (bpm / 100 - 1) * (speed - 1);
            }
        } else {
            note.y = targetY - 0.45 * (pos - note.strumTime) * speed;
        }
        if (clippable) notelayout::clipAtCenter(note, center, ClientPrefs::downScroll);
    }

    if (!note.mustPress && note.wasGoodHit && !note.hitByOpponent && !note.ignoreNote) {
        if (runtime::Reflect::field(PlayState::SONG, "needsVoices").toBool()) vocals->set_volume(1);
        const bool longGlow = note.isSustainNote && !note.currentAnimation().ends_with("end");
        StrumPlayAnim(true, int32_t(std::abs(note.noteData)) % 4, longGlow ? 0.3 : 0.15);
        note.hitByOpponent = true;
        if (!note.isSustainNote) {
            dropNote(&note);
            return;
        }
    }

    if (pos > note.strumTime + noteKillOffset / speed) {
        Ref<Note> keep(&note);
        if (note.mustPress && (note.tooLate || !note.wasGoodHit)) {
            for (size_t j = 0; j < notes->members.size();) {
                Note* other = notes->members[j].get();
                if (other && other != &note && other->alive && other->exists && other->noteData == note.noteData &&
                    other->isSustainNote == note.isSustainNote && std::abs(note.strumTime - other->strumTime) < 10) {
                    dropNote(other);
                    continue;
                }
                ++j;
            }
            if (!note.ignoreNote) {
                songMisses = lumen::addSaturated(songMisses, 1);
                vocals->set_volume(0);
            }
        }
        dropNote(&note);
    }
}

void EditorPlayState::dropNote(Note* note) {
    Ref<Note> keep(note);  // the group's reference may be the last one
    note->active = false;
    note->visible = false;
    note->kill();
    if (notes) notes->remove(note, true);
    note->destroy();
}

void EditorPlayState::beatHit() {
    MusicBeatState::beatHit();
    if (generatedMusic && notes)
        notes->sort(lumen::LumSort::byY, ClientPrefs::downScroll ? lumen::LumSort::ASCENDING : lumen::LumSort::DESCENDING);
}

void EditorPlayState::stepHit() {
    MusicBeatState::stepHit();
    // During the count-in both tracks wait paused at volume 0 and startSong puts them at the
    // start, so there is nothing to resync: resuming them would set the clock back to where the
    // paused track stands and the next count-in step would set it forward again, every step.
    if (startingSong) return;
    lumen::LumSound* m = music();
    if (m && std::abs(m->get_time() - Conductor::songPosition) > 20) resyncVocals();
}

void EditorPlayState::resyncVocals() {
    vocals->pause();
    if (lumen::LumSound* m = music()) {
        m->play();
        Conductor::songPosition = m->get_time();
    }
    vocals->set_time(Conductor::songPosition);
    vocals->play();
}

void EditorPlayState::onFocusLost() {
    vocals->pause();
    MusicBeatState::onFocusLost();
}

void EditorPlayState::onFocus() {
    vocals->play();
    MusicBeatState::onFocus();
}

void EditorPlayState::endSong() {
    if (leaving_) return;  // ESC already asked for the editor
    leaving_ = true;
    LoadingState::loadAndSwitchState(runtime::make<ChartingState>().get());
}

void EditorPlayState::destroy() {
    if (lumen::LumSound* m = music()) {
        m->onComplete = nullptr;
        m->stop();
    }
    if (vocals) {
        vocals->stop();
        vocals->destroy();
    }
    if (!ClientPrefs::controllerMode) unregisterKeyHandlers();
    // A test play left within the scripts' 0.1 s still closes their Lua states.
    for (const Ref<EditorLua>& host : scripts_)
        if (host) host->stop();
    scripts_.clear();
    // Notes name their neighbours and their hold pieces: only destroying them lets them go.
    for (const Ref<Note>& note : unspawnNotes)
        if (note) note->destroy();
    unspawnNotes.clear();
    MusicBeatState::destroy();
}

}  // namespace editors
