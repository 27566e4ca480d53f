// The chart editor's frame: the instrumental drives the strum line and turns the sections,
// the mouse places and picks notes, the keys seek, snap, zoom, play and leave, and passed
// notes flash their receptors with hit sounds beside a metronome.

#include <cmath>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "platform/Sound.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "source/AttachedSprite.hpp"
#include "source/Conductor.hpp"
#include "source/LoadingState.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Note.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/StageData.hpp"
#include "source/StrumNote.hpp"
#include "source/TitleState.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"
#include "source/editors/EditorPlayState.hpp"
#include "source/editors/MasterEditorMenu.hpp"

namespace editors {

using lumen::LumG;
using lumen::LumKey;
using runtime::Dynamic;
namespace rw = editors::rows;

namespace {

using rw::held;
// True just on the frame the key goes down, so an action bound to it runs once per press, while
// held stays true for as long as the key is down. Without a keyboard the answer is false.
bool tapped(int32_t key) { return LumG::keys && LumG::keys->justPressedKeys().check(key); }

// Steppers hand out their field as plain text, so the cast is what reaches the focus flag. A null
// field or one that takes no typing fails the cast and counts as unfocused.
bool hasFocus(const lumen::LumText* field) {
    const auto* input = dynamic_cast<const lumen::LumInputText*>(field);
    return input && input->hasFocus;
}

// The index is the lane: key ONE is lane 0 and EIGHT is lane 7. Both vortex placing and the hold
// stretching in beatStep rely on this order.
constexpr int32_t kLaneKeys[8] = {LumKey::ONE,  LumKey::TWO, LumKey::THREE, LumKey::FOUR,
                                  LumKey::FIVE, LumKey::SIX, LumKey::SEVEN, LumKey::EIGHT};

}  // namespace

// The instrumental stays within the song: before the start it waits at 0, past its end it
// goes back to the first section.
void ChartingState::keepMusicInSong() {
    lumen::LumSound* inst = rw::music();
    if (!inst) return;
    if (inst->get_time() < 0) {
        inst->pause();
        inst->set_time(0);
    } else if (inst->get_time() > inst->get_length()) {
        inst->pause();
        inst->set_time(0);
        // The default arguments mean section 0 with the music updated as well.
        changeSection();
    }
}

// The instrumental is the clock: the song position is copied from it and not advanced here.
// Without music the last position stands.
void ChartingState::followMusic() {
    if (lumen::LumSound* inst = rw::music()) Conductor::songPosition = inst->get_time();
}

// Leaves the voices paused at the instrumental's time. The seeks that call this have paused the
// instrumental too, so both stay silent until togglePlayback starts them together.
void ChartingState::vocalsFollowMusic() {
    if (!vocals) return;
    vocals->pause();
    if (lumen::LumSound* inst = rw::music()) vocals->set_time(inst->get_time());
}

// The song position and the strum line are settled twice: once before input, so that section turns
// and clicks work on the current place, and again after it, because the keys and the wheel may
// have moved the music. What is shown and sounded comes after the second pass.
void ChartingState::update(double elapsed) {
    curStep = recalculateSteps();
    keepMusicInSong();
    followMusic();
    if (UI_songTitle && (_song.isRecord() || _song.isInstance()))
        runtime::Reflect::setField(_song, "song", Dynamic(UI_songTitle->text));

    strumLineUpdateY();
    placeReceptors(false);
    if (LumG::mouse) LumG::mouse->set_visible(true);
    if (camPos && strumLine) camPos->set_y(strumLine->y);

    if (!(disableAutoScrolling && disableAutoScrolling->checked) && strumLine && gridBG) {
        if (std::ceil(strumLine->y) >= gridBG->height) {
            // The following section has to exist before it is turned to, so running past the
            // chart's last section appends one. updateMusic is false because the music itself
            // brought the line here.
            if (rw::at(rw::field(_song, "notes"), curSec + 1).isNull()) addSection();
            // The ten pixels of slack keep the editor from turning back at the very top edge: a
            // line at -10 stays in the section, one at -10.5 leaves it.
            changeSection(curSec + 1, false);
        } else if (strumLine->y < -10) {
            changeSection(curSec - 1, false);
        }
    }

    // The rest of the frame is skipped here, the base class update included.
    if (!handleInput()) return;  // left for the editors menu

    // tempBpm has the last word: it replaces the record's tempo on each frame that gets this far.
    if (_song.isRecord() || _song.isInstance()) runtime::Reflect::setField(_song, "bpm", Dynamic(tempBpm));
    if (quant) quant->set_visible(vortex);
    if (strumLineNotes) strumLineNotes->set_visible(vortex);

    keepMusicInSong();
    followMusic();
    strumLineUpdateY();
    if (camPos && strumLine) camPos->set_y(strumLine->y);
    placeReceptors(true);

    updatePlaybackRate();
    writeInfoText();

    // Shared by all notes of this frame through the reference, and fresh on the next one.
    bool played[4] = {false, false, false, false};
    if (curRenderedNotes)
        curRenderedNotes->forEachAlive([&](Note* note) { notePlaybackFeedback(note, played, elapsed); });

    tickMetronome();
    // Has to follow tickMetronome, which compares this value with the new position. Stored any
    // earlier, the two would be equal and no tick would sound.
    lastConductorPos = Conductor::songPosition;
    MusicBeatState::update(elapsed);
}

// The call before input passes false and just moves the receptors. The one after it also sets
// their opacity, full while playing and 0.35 otherwise, from the playing state the keys have left
// behind.
void ChartingState::placeReceptors(bool showPlaying) {
    if (!strumLineNotes || !strumLine) return;
    lumen::LumSound* inst = rw::music();
    const bool playing = inst && inst->get_playing();
    for (const runtime::Ref<StrumNote>& receptor : strumLineNotes->members) {
        if (!receptor) continue;
        receptor->set_y(strumLine->y);
        if (showPlaying) receptor->set_alpha(playing ? 1 : 0.35);
    }
}

bool ChartingState::mouseOnGrid() const {
    if (!LumG::mouse || !gridBG) return false;
    const double mx = LumG::mouse->x, my = LumG::mouse->y;
    // The lower bound comes from the section's beats and not from the sprite's height: 4 beats at
    // zoom 1 give 40 * 4 * 4 = 640 pixels. The comparisons are strict, so a pointer exactly on an
    // edge is off the grid.
    const double zoom = zoomList[size_t(curZoom)];
    return mx > gridBG->x && mx < gridBG->x + gridBG->width && my > gridBG->y &&
           my < gridBG->y + GRID_SIZE * getSectionBeats() * 4 * zoom;
}

void ChartingState::placeCursor() {
    if (!dummyArrow) return;
    if (!mouseOnGrid()) {
        dummyArrow->set_visible(false);
        return;
    }
    dummyArrow->set_visible(true);
    // Columns are counted from x 0, not from the grid's left edge: a pointer at 95 gives
    // floor(2.375) * 40 = 80.
    dummyArrow->set_x(std::floor(double(LumG::mouse->x) / GRID_SIZE) * GRID_SIZE);
    if (held(LumKey::SHIFT)) {
        // Shift turns the row snap off and the cursor follows the pointer freely; the column is
        // still snapped.
        dummyArrow->set_y(LumG::mouse->y);
    } else {
        // A snap of 16 gives cells of 40 pixels and 32 gives 20. The 16.0 matters: in whole
        // numbers 12 / 16 would be 0 and the cell size a division by zero.
        const double cell = GRID_SIZE / (quantization / 16.0);
        dummyArrow->set_y(std::floor(LumG::mouse->y / cell) * cell);
    }
}

void ChartingState::handleClick() {
    if (!LumG::mouse || !LumG::mouse->get_justPressed()) return;
    // Notes come before the grid, so a click on an existing note never also places a new one.
    if (curRenderedNotes && LumG::mouse->overlaps(curRenderedNotes.get())) {
        // Every note under the pointer is treated, also when an earlier one redrew the grid.
        std::vector<runtime::Ref<Note>> clicked;
        // The notes are collected first because handling one can change the group being walked.
        // The references keep each note alive until its turn, even if a redraw has dropped it.
        curRenderedNotes->forEachAlive([&](Note* note) {
            if (LumG::mouse->overlaps(note)) clicked.emplace_back(note);
        });
        for (const runtime::Ref<Note>& note : clicked) onNoteClicked(note.get());
    } else if (mouseOnGrid()) {
        addNote();
    }
}

// Typing and an open drop-down both block the keys, but just typing silences the volume keys as
// well, so that typed characters don't change the volume. They are restored on each frame without
// a focused field.
bool ChartingState::inputBlocked() {
    bool typing = false;
    for (const auto& input : blockPressWhileTypingOn) typing = typing || (input && input->hasFocus);
    for (const auto& stepper : blockPressWhileTypingOnStepper)
        typing = typing || (stepper && hasFocus(stepper->text_field.get()));
    if (typing) {
        TitleState::silenceVolumeKeys();
        return true;
    }
    TitleState::restoreVolumeKeys();
    for (const auto& dropDown : blockPressWhileScrolling)
        if (dropDown && dropDown->dropPanel && dropDown->dropPanel->visible) return true;
    return false;
}

// The cursor and clicks are handled ahead of the block, so the mouse keeps working while a field
// has focus. The result is true also when the keys were blocked, since the editor stays open.
bool ChartingState::handleInput() {
    placeCursor();
    handleClick();

    if (inputBlocked()) {
        // Enter ends the typing in text inputs. The return below keeps the same press from
        // reaching the Enter branch further down, which would start the song.
        if (tapped(LumKey::ENTER))
            for (const auto& input : blockPressWhileTypingOn)
                if (input && input->hasFocus) input->set_hasFocus(false);
        return true;
    }

    if (tapped(LumKey::ESCAPE)) {
        autosaveSong();
        // A chart whose notes would not fit stays in the editor, where it can be mended.
        try {
            const lumen::LumSound* music = LumG::sound ? LumG::sound->music.get() : nullptr;
            Song::checkNotesFit(PlayState::SONG, Song::nameOf(PlayState::SONG), music ? music->get_length() : 0);
            // The preview is given the section's start time, not the exact music position. This
            // branch doesn't return, so the remaining keys and the rest of the frame are still
            // handled.
            LoadingState::loadAndSwitchState(runtime::make<EditorPlayState>(sectionStartTime()).get());
        } catch (const runtime::Exception& e) {
            RT_TRACE(Dynamic(std::string("The chart cannot be played: ") + e.what()));
        }
    }
    if (tapped(LumKey::ENTER)) {
        autosaveSong();
        if (LumG::mouse) LumG::mouse->set_visible(false);
        PlayState::SONG = _song;
        // The player plays the chart being edited: its records are that song's.
        PlayState::startFromMenu(rw::field(_song, "song").toString(), PlayState::storyDifficulty);
        if (lumen::LumSound* inst = rw::music()) inst->stop();
        if (vocals) vocals->stop();
        StageData::loadDirectory(_song);
        LoadingState::loadAndSwitchState(runtime::make<PlayState>().get());
    }
    const Dynamic selectedLane = rw::at(curSelectedNote, 1);
    // A row with a negative lane or one that isn't a number has no hold to change. E and Q move
    // the length by one step per press.
    if (!curSelectedNote.isNull() && selectedLane.isNumber() && selectedLane.asFloat() > -1) {
        if (tapped(LumKey::E)) changeNoteSustain(Conductor::stepCrochet);
        if (tapped(LumKey::Q)) changeNoteSustain(-Conductor::stepCrochet);
    }
    if (tapped(LumKey::BACKSPACE)) {
        PlayState::chartingMode = false;
        MusicBeatState::switchState(runtime::make<MasterEditorMenu>().get());
        if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
        if (LumG::mouse) LumG::mouse->set_visible(false);
        return false;
    }
    if (tapped(LumKey::Z)) {
        // Z is shared: with Ctrl it undoes, and without it zooms out.
        if (held(LumKey::CONTROL)) {
            undo();
        } else if (curZoom > 0) {
            --curZoom;
            updateZoom();
        }
    }
    // Both zoom keys keep curZoom inside zoomList, here 0 to 10, because mouseOnGrid indexes the
    // list without a check.
    if (tapped(LumKey::X) && curZoom < int32_t(zoomList.size()) - 1) {
        ++curZoom;
        updateZoom();
    }
    if (tapped(LumKey::TAB) && UI_box) {
        // Only the first three tabs take turns.
        int32_t tab = UI_box->get_selected_tab();
        // With Shift, tab 0 wraps to 2; without it, tab 2 and any later tab go to 0.
        if (held(LumKey::SHIFT)) tab = tab - 1 < 0 ? 2 : tab - 1;
        else tab = tab + 1 >= 3 ? 0 : tab + 1;
        UI_box->set_selected_tab(tab);
    }
    if (tapped(LumKey::SPACE)) togglePlayback();
    if (tapped(LumKey::R) && !held(LumKey::ALT)) resetSection(held(LumKey::SHIFT));
    if (LumG::mouse && LumG::mouse->wheel != 0) wheelSeek(LumG::mouse->wheel);
    if (held(LumKey::W) || held(LumKey::S)) holdSeek();
    // With vortex on, the same two keys are handled further down with the sliding step, so one
    // press never steps twice.
    if ((tapped(LumKey::UP) || tapped(LumKey::DOWN)) && !vortex) beatStep(false);

    // wheelSeek and holdSeek move just the music's time, so a note placed below still gets the
    // position from before such a seek.
    const double strumTime = Conductor::songPosition;
    const int32_t style = held(LumKey::SHIFT) ? 3 : currentType;
    const int32_t quantCount = int32_t(quantizations.size());
    if (tapped(LumKey::RIGHT)) {
        // Wraps at both ends: after 192 comes 4, and LEFT from 4 gives 192. curQuant and
        // quantization must change together, since the marker uses the index and the snapping uses
        // the value.
        curQuant = curQuant + 1 >= quantCount ? 0 : curQuant + 1;
        quantization = quantizations[size_t(curQuant)];
    }
    if (tapped(LumKey::LEFT)) {
        curQuant = curQuant - 1 < 0 ? quantCount - 1 : curQuant - 1;
        quantization = quantizations[size_t(curQuant)];
    }
    if (quant && quant->animation) quant->animation->play(std::string("q"), true, false, curQuant);
    if (vortex) {
        for (int32_t i = 0; i < 8; ++i)
            if (tapped(kLaneKeys[i])) doANoteThing(strumTime, i, style);
        if (tapped(LumKey::UP) || tapped(LumKey::DOWN)) beatStep(true);
    }

    const int32_t shiftThing = held(LumKey::SHIFT) ? 4 : 1;
    if (tapped(LumKey::D)) changeSection(curSec + shiftThing);
    if (tapped(LumKey::A)) {
        // From the first section A goes round to the last one, with or without Shift: in a chart
        // of 10 sections that is section 9.
        if (curSec <= 0) changeSection(rw::length(rw::field(_song, "notes")) - 1);
        else changeSection(curSec - shiftThing);
    }
    return true;
}

// The voices take the instrumental's time before the two start. This matters after beatStep
// without a tween, which moves the instrumental alone.
void ChartingState::togglePlayback() {
    lumen::LumSound* inst = rw::music();
    if (inst && inst->get_playing()) {
        inst->pause();
        if (vocals) vocals->pause();
        return;
    }
    if (vocals) {
        vocals->play();
        vocals->pause();
        if (inst) vocals->set_time(inst->get_time());
        vocals->play();
    }
    if (inst) inst->play();
}

// The current beat rounded to the snap, one snap back (positive wheel, Up) or on.
double ChartingState::snappedBeat(bool back) const {
    // Snaps per beat: 16 gives 4. Beat 2.6 then becomes floor(10.9) / 4 = 2.5, and the result is
    // 2.25 going back or 2.75 going on.
    const double snap = quantization / 4.0;
    const double beat = std::floor(curDecBeat * snap + 0.5) / snap;
    return back ? beat - 1 / snap : beat + 1 / snap;
}

void ChartingState::wheelSeek(int32_t wheel) {
    lumen::LumSound* inst = rw::music();
    if (!inst) return;
    inst->pause();
    // A positive wheel goes back in time. Without mouseQuant each notch is 0.8 of a step from
    // wherever the music is, with no snapping.
    if (!mouseQuant) inst->set_time(inst->get_time() - wheel * Conductor::stepCrochet * 0.8);
    else inst->set_time(Conductor::beatToSeconds(snappedBeat(wheel > 0)));
    vocalsFollowMusic();
}

void ChartingState::holdSeek() {
    lumen::LumSound* inst = rw::music();
    if (!inst) return;
    inst->pause();
    // Ctrl wins over Shift when both are held, and W over S. An elapsed of 0.02 moves the music 14
    // ms, 3.5 with Ctrl and 56 with Shift.
    const double factor = held(LumKey::CONTROL) ? 0.25 : held(LumKey::SHIFT) ? 4 : 1;
    const double d = 700 * LumG::elapsed * factor;
    inst->set_time(inst->get_time() + (held(LumKey::W) ? -d : d));
    vocalsFollowMusic();
}

void ChartingState::beatStep(bool withTween) {
    lumen::LumSound* inst = rw::music();
    if (!inst) return;
    inst->pause();
    updateCurStep();
    // The result is used as a music time as it is, in milliseconds; scaling it by 1000 would
    // overshoot.
    const double target = Conductor::beatToSeconds(snappedBeat(held(LumKey::UP)));
    if (!withTween) {
        inst->set_time(target);
        return;
    }
    lumen::TweenOptions options;
    options.ease = lumen::LumEase::circOut;
    lumen::LumTween::tween(Dynamic::instance(inst), Dynamic::record({{"time", Dynamic(target)}}), 0.1, options);
    vocalsFollowMusic();

    // Held lane keys stretch the selected note's hold up to the new position.
    bool anyHeld = false;
    for (int32_t key : kLaneKeys) anyHeld = anyHeld || held(key);
    if (curSelectedNote.isNull() || !anyHeld) return;
    // The time is cut to whole milliseconds first. With a target of 2000, a note at 1500.7 and
    // steps of 125 ms, datime is 500 and the stored length 375. Just the key of the note's own
    // lane changes it.
    const double datime = target - std::trunc(rw::at(curSelectedNote, 0).toFloat());
    const Dynamic lane = rw::at(curSelectedNote, 1);
    for (int32_t i = 0; i < 8; ++i)
        if (held(kLaneKeys[i]) && lane.isNumber() && lane.asFloat() == i)
            curSelectedNote.arr().set(2, Dynamic(datime - Conductor::stepCrochet));
    // The selected row belongs to the chart, so the new length is already stored there. The drawn
    // hold and the Note tab still have to catch up.
    updateGrid();
    updateNoteUI();
}

void ChartingState::updatePlaybackRate() {
    const bool shift = held(LumKey::SHIFT);
    const bool lHeld = held(LumKey::LBRACKET), rHeld = held(LumKey::RBRACKET);
    const bool lTap = tapped(LumKey::LBRACKET), rTap = tapped(LumKey::RBRACKET);
    // A tap changes the speed by 0.01, and with Shift a held bracket does so on every frame.
    if (shift ? lHeld : lTap) playbackSpeed -= 0.01;
    if (shift ? rHeld : rTap) playbackSpeed += 0.01;
    // Placed after the steps so that Alt overrides them; the limits of 0.5 and 3 come last.
    if (held(LumKey::ALT) && (lHeld || rHeld || lTap || rTap)) playbackSpeed = 1;
    if (playbackSpeed <= 0.5) playbackSpeed = 0.5;
    if (playbackSpeed >= 3) playbackSpeed = 3;
    // Set every frame on both tracks, so one loaded since the last change takes the speed too.
    if (lumen::LumSound* inst = rw::music()) inst->set_pitch(playbackSpeed);
    if (vocals) vocals->set_pitch(playbackSpeed);
}

void ChartingState::writeInfoText() {
    if (!bpmTxt) return;
    lumen::LumSound* inst = rw::music();
    const double length = inst ? inst->get_length() : 0;
    // Cut as text, not rounded: 12.3456 shows as 12.3.
    const std::string beat = runtime::formatFloat(curDecBeat).substr(0, 4);
    bpmTxt->set_text(runtime::formatFloat(lumen::LumMath::roundDecimal(Conductor::songPosition / 1000, 2)) + " / " +
                     runtime::formatFloat(lumen::LumMath::roundDecimal(length / 1000, 2)) + "\nSection: " +
                     std::to_string(curSec) + "\n\nBeat: " + beat + "\n\nStep: " + std::to_string(curStep) +
                     "\n\nBeat Snap: " + std::to_string(quantization) + "th");
}

void ChartingState::tickMetronome() {
    // An unchanged position means the music is paused, and no beat can have been crossed.
    if (!metronome || !metronome->checked || lastConductorPos == Conductor::songPosition) return;
    const double bpm = metronomeStepper ? metronomeStepper->value : 0;
    const double offset = metronomeOffsetStepper ? metronomeOffsetStepper->value : 0;
    const double interval = 60 / bpm;
    // Ticks when the whole number of beats differs between two frames. At 120 bpm the interval is
    // 0.5 s, so going from 990 to 1005 ms turns 1 into 2. A tempo of 0 makes the interval infinite
    // and both counts 0, which stays silent. Several beats crossed in one frame give one tick.
    const double now = std::floor((Conductor::songPosition + offset) / interval / 1000);
    const double before = std::floor((lastConductorPos + offset) / interval / 1000);
    if (now != before && LumG::sound) LumG::sound->play(Dynamic(Paths::sound("Metronome_Tick")));
}

}  // namespace editors
