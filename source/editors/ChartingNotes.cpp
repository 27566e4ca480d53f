// The chart editor's note operations: placing, removing and toggling notes and events,
// stretching holds, picking the selected row, the grid's click and playback feedback, the
// strum line, the zoom label and the two health icons.

#include <cmath>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/ui/LumTypedButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/Sound.hpp"
#include "runtime/Trace.hpp"
#include "source/Character.hpp"
#include "source/Conductor.hpp"
#include "source/HealthIcon.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Note.hpp"
#include "source/Paths.hpp"
#include "source/StrumNote.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"

namespace editors {

using lumen::LumG;
using lumen::LumKey;
using runtime::Dynamic;
namespace rw = editors::rows;

namespace {

using rw::held;

// The column of a drawn note: its direction, on the other half when its side is not the
// one the section puts on lanes 0 to 3; events stay in column -1.
int32_t laneOf(const Note& note, bool mustHitSection) {
    // The drawn note knows its direction and its side but not its column, so the column is worked
    // out here. With mustHitSection false, a mustPress note of direction 2 gives lane 6. With
    // mustHitSection true it stays in lane 2.
    int32_t lane = note.noteData;
    if (lane > -1 && note.mustPress != mustHitSection) lane += 4;
    return lane;
}

// Whether a note row stands at this time in this column.
bool rowAt(const Dynamic& row, double time, int32_t lane) {
    // The lane is compared as a floating value because swapSection and mirrorNotes store lanes as
    // doubles. Event rows hold a list at index 1, not a number, so they don't match here.
    const Dynamic rowLane = rw::at(row, 1);
    return rw::timeIs(row, time) && rowLane.isNumber() && rowLane.asFloat() == lane;
}

// The living drawn notes as they are now: the operations below redraw the grid, which empties
// the group, while the walk must still visit every note it started with.
std::vector<runtime::Ref<Note>> aliveNotes(lumen::LumTypedGroup<Note>* group) {
    std::vector<runtime::Ref<Note>> out;
    if (!group) return out;
    for (const runtime::Ref<Note>& n : group->members)
        if (n && n->exists && n->alive) out.push_back(n);
    return out;
}

}  // namespace

// Null arguments mean "take it from the pointer": the time comes from dummyArrow, the column from
// the mouse and the type from currentType. doANoteThing passes all three instead. The new row is
// appended, becomes the selection and is then drawn. A column below 0 makes an event in the
// chart's own list rather than a note in the section.
void ChartingState::addNote(const Dynamic& strum, const Dynamic& data, const Dynamic& type) {
    // The grid's y is scaled by beats * 0.25, so a 4-beat section has factor 1 and a 3-beat one
    // 0.75. Adding the section's start turns the result into a time in the whole chart, which is
    // what rows store.
    double time = getStrumTime((dummyArrow ? dummyArrow->y : 0) * (getSectionBeats() * 0.25), false) + sectionStartTime();
    const int32_t mouseX = LumG::mouse ? LumG::mouse->x : 0;
    // The first cell from the left is the event column. floor matters there: halfway into that
    // cell the quotient is -0.5, which floor turns into -1, while a plain cast would give 0 and
    // place a note.
    int32_t lane = int32_t(std::floor(double(mouseX - GRID_SIZE) / GRID_SIZE));
    int32_t typeIndex = currentType;
    if (!strum.isNull()) time = strum.toFloat();
    if (!data.isNull()) lane = data.toInt();
    if (!type.isNull()) typeIndex = type.toInt();

    const Dynamic section = rw::at(rw::field(_song, "notes"), curSec);
    // A type index that the map lacks leaves the row's type null.
    const auto typeName = [&] {
        const auto it = noteTypeIntMap.find(typeIndex);
        return it == noteTypeIntMap.end() ? Dynamic() : Dynamic(it->second);
    }();
    if (lane > -1) {
        const Dynamic notes = rw::listField(section, "sectionNotes");
        if (!rw::isList(notes)) {
            RT_TRACE("Chart editor: section " + std::to_string(curSec) + " is missing; no note placed");
            return;
        }
        // A note row is [time, lane, hold length, type]. The hold starts at 0 and is stretched
        // later by changeNoteSustain.
        notes.arr().items.push_back(Dynamic::array({Dynamic(time), Dynamic(lane), Dynamic(0), typeName}));
        curSelectedNote = notes.arr().items.back();
    } else {
        size_t row = 0;
        if (eventDropDown) {
            const int32_t id = runtime::parseIntPrefix(eventDropDown->get_selectedId().value_or(""));
            // An id outside 1 to eventStuff.size() - 1 leaves row at 0, so the first event kind is
            // used.
            if (id > 0 && size_t(id) < eventStuff.size()) row = size_t(id);
        }
        const std::string name = row < eventStuff.size() && !eventStuff[row].empty() ? eventStuff[row][0] : "";
        const Dynamic events = rw::listField(_song, "events");
        if (!rw::isList(events)) return;
        // An event row is [time, list of events], and each event is [name, value 1, value 2]. The
        // extra list lets several events share one time, and it is why curEventSelected is an
        // index into that list.
        const Dynamic entry = Dynamic::array({Dynamic(name), Dynamic(value1InputText ? value1InputText->text : ""),
                                              Dynamic(value2InputText ? value2InputText->text : "")});
        events.arr().items.push_back(Dynamic::array({Dynamic(time), Dynamic::array({entry})}));
        curSelectedNote = events.arr().items.back();
        // The new row has a single event, so index 0 is the one valid choice, whatever was picked
        // in the previous row.
        curEventSelected = 0;
    }
    changeEventSelected();

    // Control also places a twin on the other half of the grid: lane 1 gives 5 and lane 6 gives 2.
    // The first note stays selected. The list needs no second test, since a section without one
    // has already returned above.
    if (held(LumKey::CONTROL) && lane > -1) {
        const Dynamic notes = rw::field(section, "sectionNotes");
        notes.arr().items.push_back(Dynamic::array({Dynamic(time), Dynamic((lane + 4) % 8), Dynamic(0), typeName}));
    }
    if (strumTimeInputText) strumTimeInputText->set_text(rw::at(curSelectedNote, 0).toString());
    updateGrid();
    updateNoteUI();
}

// Removes the first chart row that matches the drawn note, then redraws. If two rows share the
// time and column, the second stays. When no row matches, just the redraw happens.
void ChartingState::deleteNote(Note* note) {
    if (!note) return;
    const Dynamic section = rw::at(rw::field(_song, "notes"), curSec);
    const int32_t lane = laneOf(*note, rw::field(section, "mustHitSection").toBool());
    if (note->noteData > -1) {
        const Dynamic notes = rw::field(section, "sectionNotes");
        for (int32_t i = 0; i < rw::length(notes); ++i) {
            const Dynamic row = notes.arr().items[size_t(i)];
            if (!rowAt(row, note->strumTime, lane)) continue;
            // The selection is dropped together with its row, so that later edits don't go to a
            // row the chart no longer holds.
            if (rw::sameValue(curSelectedNote, row)) curSelectedNote = Dynamic();
            notes.arr().items.erase(notes.arr().items.begin() + i);
            break;
        }
    } else {
        const Dynamic events = rw::field(_song, "events");
        for (int32_t i = 0; i < rw::length(events); ++i) {
            const Dynamic row = events.arr().items[size_t(i)];
            // Events share one column, so the time alone identifies the row. The whole row goes,
            // with all the events stacked in it.
            if (!rw::timeIs(row, note->strumTime)) continue;
            // Compared before the erase, while the row is still in the list. The event panel is
            // refreshed only if it was showing this row.
            const bool wasSelected = rw::sameValue(curSelectedNote, row);
            events.arr().items.erase(events.arr().items.begin() + i);
            if (wasSelected) {
                curSelectedNote = Dynamic();
                changeEventSelected();
            }
            break;
        }
    }
    updateGrid();
}

// Toggles a note at receptor d: a drawn note under the receptor is deleted, otherwise one is added
// at time cs. If there is no receptor for d, the search is skipped and the call goes straight to
// addNote.
void ChartingState::doANoteThing(double cs, int32_t d, int32_t style) {
    bool deleted = false;
    StrumNote* receptor = strumLineNotes && d >= 0 && size_t(d) < strumLineNotes->members.size()
                              ? strumLineNotes->members[size_t(d)].get()
                              : nullptr;
    if (receptor && curRenderedNotes && receptor->overlaps(curRenderedNotes.get())) {
        // One pixel inside the receptor and below the strum line's top, so the point falls within
        // a cell and not on its border.
        const double px = receptor->x + 1, py = (strumLine ? strumLine->y : 0) + 1;
        for (const runtime::Ref<Note>& note : aliveNotes(curRenderedNotes.get())) {
            // Drawn notes carry a direction from 0 to 3, so d is reduced to match: receptor 6
            // looks for direction 2. The tested point already settles which half is meant.
            if (!note->overlapsPoint(lumen::LumPoint::weak(px, py)) || note->noteData != d % 4) continue;
            // One call deletes at most one note, even when several overlap the point. The flag
            // also keeps addNote below from putting a note back.
            if (!deleted) deleteNote(note.get());
            deleted = true;
        }
    }
    if (!deleted) addNote(Dynamic(cs), Dynamic(d), Dynamic(style));
}

// Event rows have nothing at index 2, so they pass through unchanged. The result is kept at 0 or
// above: a hold of 50 changed by -120 becomes 0. The edit is made on the selected row itself, and
// the grid is redrawn from the chart.
void ChartingState::changeNoteSustain(double value) {
    const Dynamic sustain = rw::at(curSelectedNote, 2);
    // A hold that is not a number is left as it is.
    if (!sustain.isNull() && sustain.isNumber())
        curSelectedNote.arr().set(2, Dynamic(std::max(sustain.asFloat() + value, 0.0)));
    updateNoteUI();
    updateGrid();
}

void ChartingState::redo() {}

void ChartingState::undo() {
    if (rw::length(undos) > 0) undos.arr().items.pop_back();
}

// Finds the chart row behind a drawn note and makes it the selection. If nothing else matches, the
// old selection stays, and the panels are refreshed either way.
void ChartingState::selectNote(Note* note) {
    if (!note) return;
    const Dynamic section = rw::at(rw::field(_song, "notes"), curSec);
    const int32_t lane = laneOf(*note, rw::field(section, "mustHitSection").toBool());
    if (note->noteData > -1) {
        const Dynamic notes = rw::field(section, "sectionNotes");
        for (int32_t i = 0; i < rw::length(notes); ++i) {
            const Dynamic row = notes.arr().items[size_t(i)];
            // The row already selected is passed over, so clicking again on two notes stacked at
            // the same time and lane switches between them.
            if (rw::sameValue(row, curSelectedNote) || rw::length(row) <= 2) continue;
            if (rowAt(row, note->strumTime, lane)) {
                curSelectedNote = row;
                break;
            }
        }
    } else {
        const Dynamic events = rw::field(_song, "events");
        for (int32_t i = 0; i < rw::length(events); ++i) {
            const Dynamic row = events.arr().items[size_t(i)];
            if (rw::sameValue(row, curSelectedNote) || !rw::timeIs(row, note->strumTime)) continue;
            curSelectedNote = row;
            // Starts at the last event stacked in the row: with three events the index is 2.
            curEventSelected = rw::length(rw::at(row, 1)) - 1;
            break;
        }
    }
    changeEventSelected();
    updateGrid();
    updateNoteUI();
}

// Control selects the note, Alt selects it and gives it the chosen type, and a plain click deletes
// it. Control is tested first, so it wins when both keys are held.
void ChartingState::onNoteClicked(Note* note) {
    if (!note) return;
    if (held(LumKey::CONTROL)) {
        selectNote(note);
    } else if (held(LumKey::ALT)) {
        // The type chosen in the Note tab: selecting shows the note's own type there first.
        const int32_t chosen = currentType;
        selectNote(note);
        // Only note rows carry a type; an event row keeps its two elements.
        if (!rw::at(curSelectedNote, 2).isNull()) {
            const auto it = noteTypeIntMap.find(chosen);
            curSelectedNote.arr().set(3, it == noteTypeIntMap.end() ? Dynamic() : Dynamic(it->second));
        }
        // selectNote has already redrawn the grid, but before the type was written, so it is drawn
        // again.
        updateGrid();
        updateNoteUI();
    } else {
        deleteNote(note);
    }
}

// Sets one drawn note's look for the current song position and plays its hit feedback. The note
// must not be null. The played flags belong to the caller and are shared between notes, one for
// each direction.
void ChartingState::notePlaybackFeedback(Note* note, bool (&played)[4], double elapsed) {
    note->set_alpha(1);
    const Dynamic section = rw::at(rw::field(_song, "notes"), curSec);
    const int32_t lane = laneOf(*note, rw::field(section, "mustHitSection").toBool());
    if (!curSelectedNote.isNull() && rw::timeIs(curSelectedNote, note->strumTime)) {
        const Dynamic sustain = rw::at(curSelectedNote, 2), selLane = rw::at(curSelectedNote, 1);
        // An event row has a null third element, so a drawn event matches by time alone. A note
        // must also be in the selected lane.
        const bool isSelected = sustain.isNull() ? lane < 0 : (selLane.isNumber() && selLane.asFloat() == lane);
        if (isSelected) {
            colorSine += elapsed;
            // The brightness swings between 0.4 and 1.0, so the grey level runs from 102 to 255,
            // and one full swing takes colorSine 2 units.
            const double v = 0.7 + std::sin(M_PI * colorSine) * 0.3;
            const int32_t c = std::clamp(int32_t(std::lround(v * 255)), 0, 255);
            note->set_color(int32_t(0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | uint32_t(c)));
        }
    }
    if (note->strumTime > Conductor::songPosition) return;
    note->set_alpha(0.4);
    lumen::LumSound* music = LumG::sound ? LumG::sound->music.get() : nullptr;
    // A note triggers when the position passes over it: with the last position at 1000 and the
    // current one at 1016, a note at 1016 triggers and one at 1000 does not. Events and stopped
    // music give no feedback.
    if (note->strumTime <= lastConductorPos || !music || !music->get_playing() || note->noteData < 0) return;

    const int32_t d = note->noteData % 4;
    if (strumLineNotes && lane >= 0 && size_t(lane) < strumLineNotes->members.size()) {
        StrumNote* receptor = strumLineNotes->members[size_t(lane)].get();
        receptor->playAnim("confirm", true);
        // The hold length is turned from milliseconds into seconds, plus a short tail: 1000 gives
        // 1.15.
        receptor->resetAnim = note->sustainLength / 1000 + 0.15;
    }
    // Lanes 1 and 5 share direction 1. Both receptors light up above, but the sound is played once
    // for the pair.
    if (played[d]) return;
    const bool bf = playSoundBf && playSoundBf->checked && note->mustPress;
    const bool dad = playSoundDad && playSoundDad->checked && !note->mustPress;
    if (!bf && !dad) return;
    const bool gf = rw::field(_song, "player1").toString() == "gf";
    const std::string name = gf ? "GF_" + std::to_string(d + 1) : "hitsound";
    // LumG::sound needs no test: without it music would be null and the method would have
    // returned. Lanes 0 to 3 are heard to the left, the rest to the right.
    if (lumen::LumSound* sound = LumG::sound->play(Dynamic(Paths::sound(name)), 1)) sound->set_pan(lane < 4 ? -0.3 : 0.3);
    played[d] = true;
}

// The left icon stands over lanes 0 to 3, which belong to player1 when mustHitSection is set and
// to player2 otherwise. The "gf" icon is set last because it replaces whichever one was chosen for
// the left.
void ChartingState::updateHeads() {
    const std::string p1 = loadHealthIconFromCharacter(rw::field(_song, "player1").toString());
    const std::string p2 = loadHealthIconFromCharacter(rw::field(_song, "player2").toString());
    const Dynamic section = rw::at(rw::field(_song, "notes"), curSec);
    const bool mustHit = rw::field(section, "mustHitSection").toBool();
    if (leftIcon) leftIcon->changeIcon(mustHit ? p1 : p2);
    if (rightIcon) rightIcon->changeIcon(mustHit ? p2 : p1);
    if (leftIcon && rw::field(section, "gfSection").toBool()) leftIcon->changeIcon("gf");
}

// Falls back in steps: the character's own icon, then the default character's, then "face". The
// name test stops the recursion after one extra call.
std::string ChartingState::loadHealthIconFromCharacter(const std::string& character) {
    const Dynamic file = Character::readDefinition(character);
    if (const Dynamic icon = rw::field(file, "healthicon"); icon.isString()) return icon.str();
    if (character != Character::DEFAULT_CHARACTER) return loadHealthIconFromCharacter(Character::DEFAULT_CHARACTER);
    return "face";
}

void ChartingState::strumLineUpdateY() {
    if (!strumLine) return;
    const double a = Conductor::songPosition - sectionStartTime();
    const double z = curZoom >= 0 && size_t(curZoom) < zoomList.size() ? zoomList[size_t(curZoom)] : 0;
    const double m = std::fmod(z, Conductor::stepCrochet * 16);
    // The counterpart of the scaling in addNote: there y is multiplied by beats * 0.25 to get a
    // time, here it is divided by it.
    strumLine->set_y(getYfromStrum(a / m) / (getSectionBeats() * 0.25));
}

// curZoom must be a valid index into zoomList here. A zoom of 0.5 is shown as "2 / 1". The grid
// layer is rebuilt because its scale depends on the zoom.
void ChartingState::updateZoom() {
    const double z = zoomList[size_t(curZoom)];
    const std::string label =
        z < 1 ? std::to_string(std::lround(1 / z)) + " / 1" : "1 / " + runtime::formatFloat(z);
    if (zoomTxt) zoomTxt->set_text("Zoom: " + label);
    reloadGridLayer();
}

void ChartingState::setAllLabelsOffset(lumen::LumTypedButton* button, double x, double y) {
    if (!button) return;
    for (const runtime::Ref<lumen::LumPoint>& p : button->labelOffsets)
        if (p) p->set(x, y);
}

}  // namespace editors
