/*
 * Places the notes on screen once per update and settles what becomes of them.
 * PlayState::updateNotes walks the group and gives updateNote the beat length and tempo.
 * updateNote then positions the note from its strum, passes on hits, clips sustain pieces and
 * finally removes a note whose time has run out. The order matters: a hit can take the note away,
 * so clipping and removal come after a check that it is still there.
 */
#include <algorithm>
#include <cmath>

#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/Reflect.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"
#include "source/NoteLayout.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"

void PlayState::updateNotes(double /*elapsed*/) {
    if (!notes) return;
    // Until the countdown starts, notes are neither moved nor hit, and their hit flags are kept
    // cleared.
    if (!startedCountdown) {
        for (const runtime::Ref<Note>& note : notes->members)
            if (note && note->alive && note->exists) {
                note->canBeHit = false;
                note->wasGoodHit = false;
            }
        return;
    }

    const double bpm = runtime::Reflect::field(SONG, "bpm").toFloat();
    // Milliseconds per beat: 150 bpm gives 60 / 150 * 1000 = 400. A missing or zero tempo gives 0
    // instead of a division by zero.
    const double beat = bpm > 0 ? 60 / bpm * 1000 : 0;
    // Walk by index: hits and kills take notes out of the group while it is walked.
    for (int32_t i = 0; i < int32_t(notes->members.size()); ++i) {
        // A counted reference, not a reference into the vector: it keeps the note valid while
        // updateNote removes and destroys it.
        const runtime::Ref<Note> note = notes->members[size_t(i)];
        if (!note || !note->alive || !note->exists) continue;
        updateNote(*note, beat, bpm);
        // If note 3 was taken out, the former note 4 now stands at 3, so the index steps back to
        // visit it.
        if (size_t(i) >= notes->members.size() || notes->members[size_t(i)] != note) --i;
    }
}

void PlayState::updateNote(Note& note, double beat, double bpm) {
    lumen::LumTypedGroup<StrumNote>* group = note.mustPress ? playerStrums.get() : opponentStrums.get();
    if (!group || note.noteData < 0 || size_t(note.noteData) >= group->members.size()) return;
    StrumNote* strum = group->members[size_t(note.noteData)].get();
    if (!strum) return;

    const double strumX = strum->x + note.offsetX;
    const double strumY = strum->y + note.offsetY;
    const double strumAngle = strum->angle + note.offsetAngle;
    const double strumDirection = strum->direction;
    const double strumAlpha = strum->alpha * note.multAlpha;
    const bool strumScroll = strum->downScroll;
    const double pos = Conductor::songPosition;

    // Signed pixels from the strum. With songSpeed 2, multSpeed 1 and a note due in 500 ms,
    // upscroll gives 2 * (-0.45 * -500) = 450, below the strum when direction is 90; downscroll
    // gives -450, above it.
    note.distance = songSpeed * ((strumScroll ? 0.45 : -0.45) * (pos - note.strumTime)) * note.multSpeed;
    const double angleDir = strumDirection * M_PI / 180;
    if (note.copyAngle) note.set_angle(strumDirection - 90 + strumAngle);
    if (note.copyAlpha) note.set_alpha(strumAlpha);
    if (note.copyX) note.x = strumX + std::cos(angleDir) * note.distance;
    if (note.copyY) {
        note.y = strumY + std::sin(angleDir) * note.distance;
        if (strumScroll && note.isSustainNote) {
            // Only the tail piece gets this correction. At beat 400 and songSpeed 1 the two lines
            // add 15.75 and take off about 15.33.
            if (note.currentAnimation().ends_with("end")) {
                note.y += 10.5 * (beat / 400) * 1.5 * songSpeed + 46 * (songSpeed - 1);
                note.y -= 46 * (1 - beat / 600) * songSpeed;
                if (isPixelStage) note.y += 8 + (6 - note.originalHeightForCalcs) * daPixelZoom;
                else note.y -= 19;
            }
            note.y += Note::swagWidth / 2 - 60.5 * (songSpeed - 1);
            note.y += 27.5 * (bpm / 100 - 1) * (songSpeed - 1);
        }
    }

    if (!note.mustPress && note.wasGoodHit && !note.hitByOpponent && !note.ignoreNote) opponentNoteHit(&note);
    // For the player's notes under cpuControlled, a sustain piece is hit as soon as it can be, a
    // plain note only once its time has come.
    if (!note.blockHit && note.mustPress && cpuControlled && note.canBeHit) {
        if (note.isSustainNote || note.strumTime <= pos) goodNoteHit(&note);
    }
    // A hit may have taken the note away already.
    if (!note.exists || !note.alive) return;

    const double center = strumY + Note::swagWidth / 2;
    // A piece that can no longer be hit still counts as held for clipping if the one before it was
    // hit.
    const bool passedPiece = note.prevNote && note.prevNote->wasGoodHit && !note.canBeHit;
    if (strum->sustainReduce && note.isSustainNote && (note.mustPress || !note.ignoreNote) &&
        (!note.mustPress || note.wasGoodHit || passedPiece))
        notelayout::clipAtCenter(note, center, strumScroll);

    // The kill line never comes before the end of the late hit window, so fast charts can
    // still be hit late.
    const double killAfter = std::max(noteKillOffset, Conductor::safeZoneOffset * note.lateHitMult);
    // With noteKillOffset 350 and a late window of 400, a note due at 1000 is removed once pos is
    // past 1400.
    if (pos > killAfter + note.strumTime) {
        if (note.mustPress && !cpuControlled && !note.ignoreNote && !endingSong && (note.tooLate || !note.wasGoodHit))
            noteMiss(&note);
        note.active = false;
        note.visible = false;
        // destroy comes last, after the group has let go of the note.
        note.kill();
        notes->remove(&note, true);
        note.destroy();
    }
}
