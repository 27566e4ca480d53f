// The chart editor's Section tab: the current section's flags, length and tempo, and the
// buttons that copy, paste, clear, swap, duplicate and mirror its notes and events.

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "source/Conductor.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace editors {

namespace {

using rows::at;
using rows::field;

using rows::isList;

// The section at that index of the chart, null when there is none.
Dynamic sectionAt(const Dynamic& song, int64_t index) { return at(field(song, "notes"), index); }

// The section's note list; null when the section holds none.
Dynamic notesOf(const Dynamic& section) {
    // Callers take null as "nothing to do" and return, so a section without a list is left as it
    // was.
    const Dynamic list = field(section, "sectionNotes");
    return isList(list) ? list : Dynamic();
}

// The chart's event list, made (empty) when the chart has none.
Dynamic eventsOf(const Dynamic& song) {
    Dynamic events = field(song, "events");
    // The new list is stored in the chart before it is returned, so entries that callers push end
    // up in the chart and not in a loose list.
    if (!isList(events) && song.isRecord()) {
        events = Dynamic::array();
        song.rec().set("events", events);
    }
    return events;
}

double timeOf(const Dynamic& entry) { return rows::number(at(entry, 0)); }

// New [name, value 1, value 2] lists for every event of an event entry's list.
Dynamic copyEvents(const Dynamic& events) {
    // Each event gets a new inner list, so editing a pasted event leaves the one it came from
    // unchanged. Anything that is not a list gives an empty result.
    Dynamic copy = Dynamic::array();
    if (const auto* list = rows::items(events))
        for (const Dynamic& e : *list) copy.arr().items.push_back(Dynamic::array({at(e, 0), at(e, 1), at(e, 2)}));
    return copy;
}

Ref<lumen::LumButton> button(double x, double y, const char* label, runtime::Callable<void()> onClick) {
    return make<lumen::LumButton>(x, y, std::string(label), std::move(onClick));
}

}  // namespace

// Builds the tab's widgets with the current section's values. The ones kept as members are
// refreshed later by updateSectionUI and read by the copy, paste and clear operations.
void ChartingState::addSectionUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    tab->name = "Section";
    const Dynamic section = sectionAt(_song, curSec);

    stepperBeats = make<lumen::LumUINumericStepper>(10, 100, 1, 4, 1, 6, 2);
    stepperBeats->set_value(getSectionBeats());
    stepperBeats->name = "section_beats";
    blockPressWhileTypingOnStepper.push_back(stepperBeats);
    auto beatsLabel = make<lumen::LumText>(stepperBeats->x, stepperBeats->y - 15, 0, std::string("Beats per Section:"));

    check_mustHitSection = make<lumen::LumUICheckBox>(10, 15, Dynamic(), Dynamic(), "Must hit section", 100);
    check_mustHitSection->name = "check_mustHit";
    check_mustHitSection->set_checked(field(section, "mustHitSection").toBool());

    check_gfSection = make<lumen::LumUICheckBox>(10, check_mustHitSection->y + 22, Dynamic(), Dynamic(), "GF section", 100);
    check_gfSection->name = "check_gf";
    check_gfSection->set_checked(field(section, "gfSection").toBool());

    check_altAnim = make<lumen::LumUICheckBox>(check_gfSection->x + 120, check_gfSection->y, Dynamic(), Dynamic(),
                                               "Alt Animation", 100);
    check_altAnim->name = "check_altAnim";
    check_altAnim->set_checked(field(section, "altAnim").toBool());

    check_changeBPM = make<lumen::LumUICheckBox>(10, stepperBeats->y + 30, Dynamic(), Dynamic(), "Change BPM", 100);
    check_changeBPM->name = "check_changeBPM";
    check_changeBPM->set_checked(field(section, "changeBPM").toBool());

    stepperSectionBPM =
        make<lumen::LumUINumericStepper>(10, check_changeBPM->y + 20, 1, Conductor::bpm, 0, 999, 1);
    // A section that doesn't change the tempo shows the tempo now in force instead of its own
    // stored value.
    stepperSectionBPM->set_value(check_changeBPM->checked ? field(section, "bpm").toFloat() : Conductor::bpm);
    stepperSectionBPM->name = "section_bpm";
    blockPressWhileTypingOnStepper.push_back(stepperSectionBPM);

    auto copyButton = button(10, 190, "Copy Section", [this] { copySection(); });
    auto pasteButton = button(copyButton->x + 100, copyButton->y, "Paste Section", [this] { pasteSection(); });
    auto clearButton = button(pasteButton->x + 100, pasteButton->y, "Clear", [this] { clearSection(); });
    clearButton->set_color(int32_t(0xffff0000));
    clearButton->label->set_color(int32_t(0xffffffff));

    check_notesSec = make<lumen::LumUICheckBox>(10, clearButton->y + 25, Dynamic(), Dynamic(), "Notes", 100);
    check_notesSec->set_checked(true);
    check_eventsSec = make<lumen::LumUICheckBox>(check_notesSec->x + 100, check_notesSec->y, Dynamic(), Dynamic(),
                                                 "Events", 100);
    check_eventsSec->set_checked(true);
    // A check box's clickable row spans its whole label field, which here reaches over the
    // "Events" box: the "Notes" row ends where that box begins.
    check_notesSec->button->set_width(
        std::min(check_notesSec->button->get_width(), check_eventsSec->x - check_notesSec->x));

    auto swapButton = button(10, check_notesSec->y + 40, "Swap section", [this] { swapSection(); });
    auto copyLastButton = button(10, swapButton->y + 30, "Copy last section", [this] { copyLastSection(); });
    copyLastButton->setGraphicSize(80, 30);
    copyLastButton->updateHitbox();
    stepperCopy = make<lumen::LumUINumericStepper>(copyLastButton->x + 100, copyLastButton->y, 1, 1, -999, 999, 0);
    blockPressWhileTypingOnStepper.push_back(stepperCopy);

    auto duetButton = button(10, copyLastButton->y + 45, "Duet Notes", [this] { duetNotes(); });
    auto mirrorButton = button(duetButton->x + 100, duetButton->y, "Mirror Notes", [this] { mirrorNotes(); });

    tab->add(beatsLabel.get());
    tab->add(stepperBeats.get());
    tab->add(stepperSectionBPM.get());
    tab->add(check_mustHitSection.get());
    tab->add(check_gfSection.get());
    tab->add(check_altAnim.get());
    tab->add(check_changeBPM.get());
    tab->add(copyButton.get());
    tab->add(pasteButton.get());
    tab->add(clearButton.get());
    tab->add(check_notesSec.get());
    tab->add(check_eventsSec.get());
    tab->add(swapButton.get());
    tab->add(stepperCopy.get());
    tab->add(copyLastButton.get());
    tab->add(duetButton.get());
    tab->add(mirrorButton.get());

    UI_box->addGroup(tab.get());
}

// Brings the widgets in line with the section at curSec. The null tests let it run before
// addSectionUI has built them. The icons come last, since they depend on the same mustHitSection
// and gfSection flags.
void ChartingState::updateSectionUI() {
    const Dynamic section = sectionAt(_song, curSec);
    if (stepperBeats) stepperBeats->set_value(getSectionBeats());
    if (check_mustHitSection) check_mustHitSection->set_checked(field(section, "mustHitSection").toBool());
    if (check_gfSection) check_gfSection->set_checked(field(section, "gfSection").toBool());
    if (check_altAnim) check_altAnim->set_checked(field(section, "altAnim").toBool());
    if (check_changeBPM) check_changeBPM->set_checked(field(section, "changeBPM").toBool());
    if (stepperSectionBPM) stepperSectionBPM->set_value(field(section, "bpm").toFloat());
    updateHeads();
}

// Gathers notes and events into one clipboard list. Events are rewritten as [time, -1, events], so
// the lane tells pasteSection which kind an entry is. The "Notes" and "Events" boxes are not
// looked at here but when pasting. A section without a note list leaves the previous clipboard in
// place.
void ChartingState::copySection() {
    const Dynamic notes = notesOf(sectionAt(_song, curSec));
    if (notes.isNull()) return;
    notesCopied = Dynamic::array();
    // pasteSection needs the source section to work out how far to move the times.
    sectionToCopy = curSec;
    auto& copied = notesCopied.arr().items;
    for (const Dynamic& note : notes.arr().items) copied.push_back(note);

    const double start = sectionStartTime(0), end = sectionStartTime(1);
    const Dynamic events = field(_song, "events");
    if (!isList(events)) return;
    for (const Dynamic& entry : events.arr().items) {
        const double t = timeOf(entry);
        // The window includes its start but not its end: from 2000 to 4000, an event at 2000 is
        // taken, while one at 4000 belongs to the next section.
        if (entry.isNull() || t < start || t >= end) continue;
        copied.push_back(Dynamic::array({at(entry, 0), Dynamic(-1), copyEvents(at(entry, 1))}));
    }
}

// Builds new rows from the clipboard, so it can be pasted any number of times. sectionStartTime
// takes an offset from curSec: if section 2 starts at 4000 and section 5 at 10000, pasting into 5
// asks for offset -3, the shift is 6000, and a note at 4500 lands at 10500.
void ChartingState::pasteSection() {
    if (!isList(notesCopied) || notesCopied.arr().items.empty()) return;
    const Dynamic notes = notesOf(sectionAt(_song, curSec));
    if (notes.isNull()) return;
    // From the copied section's start to this one's, so the notes keep their place in the
    // section whatever the lengths and tempos of the sections between.
    const double shift = sectionStartTime(0) - sectionStartTime(sectionToCopy - curSec);
    // A check box that has not been built counts as ticked.
    const bool withNotes = !check_notesSec || check_notesSec->checked;
    const bool withEvents = !check_eventsSec || check_eventsSec->checked;
    for (const Dynamic& entry : notesCopied.arr().items) {
        const Dynamic newTime(timeOf(entry) + shift);
        const Dynamic lane = at(entry, 1);
        if (lane.isNumber() && lane.asFloat() < 0) {
            // The event lists are copied again here, so two pastes of the same clipboard don't
            // share them.
            if (withEvents) eventsOf(_song).arr().items.push_back(Dynamic::array({newTime, copyEvents(at(entry, 2))}));
        } else if (withNotes) {
            Dynamic copy = Dynamic::array({newTime, lane, at(entry, 2), at(entry, 3)});
            // The fifth element is added only when the source has one, so ordinary rows stay four
            // elements long.
            if (!at(entry, 4).isNull()) copy.arr().items.push_back(at(entry, 4));
            notes.arr().items.push_back(copy);
        }
    }
    updateGrid();
}

// Clears the notes, the events or both, as the two boxes say. Notes belong to the section and go
// as a whole list, while events sit in one chart-wide list and must be picked out by time.
void ChartingState::clearSection() {
    const Dynamic section = sectionAt(_song, curSec);
    if (!section.isRecord()) return;
    // A new list takes the old one's place. The clipboard is a list of its own, so a section that
    // was copied can still be pasted after it is cleared.
    if (!check_notesSec || check_notesSec->checked) section.rec().set("sectionNotes", Dynamic::array());
    if (!check_eventsSec || check_eventsSec->checked) {
        const double start = sectionStartTime(0), end = sectionStartTime(1);
        const Dynamic events = field(_song, "events");
        if (isList(events)) {
            auto& list = events.arr().items;
            // Walking backwards means that an erase moves only entries already visited. Going
            // forwards, the entry after each erased one would be skipped.
            for (size_t i = list.size(); i-- > 0;) {
                const double t = timeOf(list[i]);
                if (!list[i].isNull() && t >= start && t < end) list.erase(list.begin() + std::ptrdiff_t(i));
            }
        }
    }
    updateGrid();
    updateNoteUI();
}

// Moves each note to the same direction on the other half: lane 1 becomes 5, and lane 6 becomes 10
// and wraps to 2. The lanes are stored as doubles. The section's mustHitSection flag is left
// alone.
void ChartingState::swapSection() {
    const Dynamic notes = notesOf(sectionAt(_song, curSec));
    if (notes.isNull()) return;
    for (const Dynamic& note : notes.arr().items)
        if (isList(note)) note.arr().set(1, Dynamic(std::fmod(at(note, 1).toFloat() + 4, 8)));
    updateGrid();
}

// Copies the section that lies count places back into the target. A negative count reaches
// forward: at section 4, a count of -1 copies from section 5 and the times move back.
void ChartingState::copyLastSection() {
    const int32_t count = stepperCopy ? int32_t(std::trunc(stepperCopy->value)) : 1;
    if (count == 0) return;
    // Keeps the source index from going below 0: at section 1 with a count of 3, the target
    // becomes 3 and the source 0.
    const int32_t target = std::max(curSec, count);
    const Dynamic targetNotes = notesOf(sectionAt(_song, target));
    const Dynamic sourceNotes = notesOf(sectionAt(_song, int64_t(target) - count));
    if (targetNotes.isNull() || sourceNotes.isNull()) return;

    // Four steps to a beat: with a stepCrochet of 125, 4 beats and a count of 2, the shift is 125
    // * 16 * 2 = 4000. A negative count makes it negative.
    const double shift = Conductor::stepCrochet * (getSectionBeats(Dynamic(target)) * 4 * count);
    // Copied one by one from a snapshot: the source may be the target's own list.
    const std::vector<Dynamic> source = sourceNotes.arr().items;
    for (const Dynamic& note : source)
        targetNotes.arr().items.push_back(
            Dynamic::array({Dynamic(timeOf(note) + shift), at(note, 1), at(note, 2), at(note, 3)}));

    const double start = sectionStartTime(-count), end = sectionStartTime(1 - count);
    const Dynamic events = eventsOf(_song);
    auto& list = events.arr().items;
    // Copies still inside the window are copied again from their new time; with no shift that
    // would never end, so then only the entries there before the walk are visited.
    const size_t bound = shift == 0 ? list.size() : size_t(-1);
    // The list grows during the walk, so its size is read again on each pass. With a window from 0
    // to 1000 and a shift of 500, an event at 0 is copied to 500, that copy is copied to 1000, and
    // the chain ends there.
    for (size_t i = 0; i < list.size() && i < bound; ++i) {
        // Taken by value and not by reference: the push_back below may move the list's storage,
        // which would leave a reference dangling.
        const Dynamic entry = list[i];
        const double t = timeOf(entry);
        if (entry.isNull() || t < start || t >= end) continue;
        list.push_back(Dynamic::array({Dynamic(t + shift), copyEvents(at(entry, 1))}));
    }
    updateGrid();
}

// Gives each note a twin of the same direction on the other half, with the same time, hold and
// type: lane 2 gains 6 and lane 5 gains 1. Running it twice doubles the notes again, as no check
// is made for a twin already there.
void ChartingState::duetNotes() {
    const Dynamic notes = notesOf(sectionAt(_song, curSec));
    if (notes.isNull()) return;
    // The twins are collected first because pushing into the list while looping over it would
    // invalidate the loop's iterators.
    std::vector<Dynamic> twins;
    for (const Dynamic& note : notes.arr().items) {
        const int32_t lane = at(note, 1).toInt();
        const int32_t other = lane > 3 ? lane - 4 : lane + 4;
        twins.push_back(Dynamic::array({at(note, 0), Dynamic(other), at(note, 2), at(note, 3)}));
    }
    for (Dynamic& twin : twins) notes.arr().items.push_back(std::move(twin));
    updateGrid();
}

void ChartingState::mirrorNotes() {
    const Dynamic notes = notesOf(sectionAt(_song, curSec));
    if (notes.isNull()) return;
    for (const Dynamic& note : notes.arr().items) {
        if (!isList(note)) continue;
        const double lane = at(note, 1).toFloat();
        // Each half is mirrored within itself: lane 0 becomes 3, and lane 5 gives 3 - 1 = 2, then
        // 6 once its half is added back.
        double mirrored = 3 - std::fmod(lane, 4);
        if (lane > 3) mirrored += 4;
        note.arr().set(1, Dynamic(mirrored));
    }
    updateGrid();
}

}  // namespace editors
