// The chart editor's sections, its time-to-grid mapping and the drawing of the grid with its
// notes, holds, event markers and labels.

#include <algorithm>
#include <cmath>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/display/LumGridOverlay.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/BitmapData.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"
#include "source/Paths.hpp"
#include "source/editors/AttachedLumText.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace editors::rows {

// The slot is tested first, so without a save slot each flag reads as false.
bool savedFlag(const char* key) {
    return lumen::LumG::save && field(lumen::LumG::save->data, key).toBool();
}
bool held(int32_t key) { return lumen::LumG::keys && lumen::LumG::keys->pressedKeys().check(key); }
lumen::LumSound* music() { return lumen::LumG::sound ? lumen::LumG::sound->music.get() : nullptr; }
// Without music both time and length read as 0. A next section starting later than 0 then counts
// as past the end, and reloadGridLayer draws no grid for it.
double musicTime() {
    lumen::LumSound* m = music();
    return m ? m->get_time() : 0;
}
double musicLength() {
    lumen::LumSound* m = music();
    return m ? m->get_length() : 0;
}

}  // namespace editors::rows

namespace editors {

namespace {

// A negative zoom index reads the first entry. There is no such guard at the upper end, so curZoom
// must stay below the size of zoomList.
double zoomOf(const ChartingState& s) { return s.zoomList[size_t(std::max(0, s.curZoom))]; }

// Bitmaps have a largest side, which a long section at a high zoom passes: such a picture is
// drawn that many times shorter and stretched back, so the sprite keeps its exact height (the
// time mapping reads it) and cells keep their look.
int32_t shrinkFor(int64_t height) {
    const int64_t most = platform::BitmapData::kMaxSide;
    if (height <= most) return 1;
    // The factors tried are divisors of 40, and the first that brings the height within the limit
    // wins. With a limit of 1000, a height of 2500 fails at 2 (1250 rows) and settles on 4 (625
    // rows).
    for (int32_t k : {2, 4, 5, 8, 10, 20, 40})
        if ((height + k - 1) / k <= most) return k;
    // For heights that even a factor of 40 can't bring down, rounding the division up gives the
    // smallest factor that fits.
    return int32_t((height + most - 1) / most);
}

// The height is assigned last because updateHitbox works it out again from the scaled frame.
// Setting it afterwards gives callers the exact requested value.
void stretchTo(lumen::LumSprite& s, int64_t height, int32_t k) {
    if (k == 1) return;
    s.scale.setY(double(height) / s.frameHeight);
    s.updateHitbox();
    s.height = double(height);
}

// One section's grid: a checkerboard of cells, whatever its height (a fraction of a step included).
Ref<lumen::LumSprite> makeGrid(double beats, double zoom) {
    // Nine columns: the first holds events, the other eight hold lanes 0 to 7.
    const int32_t w = ChartingState::GRID_SIZE * 9;
    // A beat is four rows, so 4 beats at zoom 1 give 16 rows of GRID_SIZE pixels. A section of no
    // beats still gets a picture one pixel high, since a bitmap needs a size.
    const int64_t h = std::max<int64_t>(1, int64_t(zoom * (beats * ChartingState::GRID_SIZE * 4)));
    const int32_t k = shrinkFor(h);
    auto grid = runtime::make<lumen::LumSprite>(0, 0);
    // Only the cell height is divided by the factor, since only the height is stretched back. The
    // picture height is rounded up so that no partial row at the bottom is lost.
    grid->set_pixels(lumen::LumGridOverlay::createGrid(ChartingState::GRID_SIZE,
                                                       std::max(1, ChartingState::GRID_SIZE / k), w,
                                                       int32_t((h + k - 1) / k), true, int32_t(0xFFE7E6E6),
                                                       int32_t(0xFFD9D5D5))
                         .get());
    stretchTo(*grid, h, k);
    return grid;
}

// Width and height are raised to at least 1, so callers may pass a computed size that came out as
// zero or negative.
Ref<lumen::LumSprite> block(double x, double y, int32_t w, int64_t h, uint32_t color) {
    auto s = runtime::make<lumen::LumSprite>(x, y);
    h = std::max<int64_t>(1, h);
    const int32_t k = shrinkFor(h);
    s->makeGraphic(std::max(1, w), int32_t((h + k - 1) / k), int32_t(color));
    stretchTo(*s, h, k);
    return s;
}

// Notes link to themselves (a head is its own previous note), so they are destroyed, not just
// dropped, when the drawing is redone.
void emptyNotes(lumen::LumTypedGroup<Note>& group) {
    for (const Ref<Note>& n : group.members)
        if (n) n->destroy();
    group.clear();
}

// A minute is 60000 ms and a step a quarter of a beat, so 120 beats a minute give 125 ms. The
// tempo must be above zero; setupNoteData tests that before it calls.
double stepOfTempo(double bpm) { return 60000.0 / bpm / 4.0; }

}  // namespace

// The section records the song's tempo, but with changeBPM false that value has no effect on
// timing until the flag is turned on. The section is only appended here; nothing is redrawn.
void ChartingState::addSection(double sectionBeats) {
    Dynamic section = Dynamic::record({{"sectionBeats", Dynamic(sectionBeats)},
                                       {"bpm", rows::field(_song, "bpm")},
                                       {"changeBPM", Dynamic(false)},
                                       {"mustHitSection", Dynamic(true)},
                                       {"gfSection", Dynamic(false)},
                                       {"sectionNotes", Dynamic::array()},
                                       {"typeOfSection", Dynamic(0)},
                                       {"altAnim", Dynamic(false)}});
    Dynamic notes = rows::field(_song, "notes");
    if (!rows::items(notes)) {
        // A chart without a section list gets one rather than losing the section.
        notes = Dynamic::array();
        runtime::Reflect::setField(_song, "notes", notes);
    }
    rows::items(notes)->push_back(section);
}

// A section that doesn't exist sends the call on to the default section. The condition on that
// fallback stops the default call from calling itself when the chart has no sections.
void ChartingState::changeSection(int32_t sec, bool updateMusic) {
    const Dynamic notes = rows::field(_song, "notes");
    if (sec >= 0 && sec < rows::length(notes) && !rows::at(notes, sec).isNull()) {
        // This must come first, because sectionStartTime and getSectionBeats below count from
        // curSec.
        curSec = sec;
        if (updateMusic) {
            if (lumen::LumSound* m = rows::music()) {
                m->pause();
                m->set_time(sectionStartTime());
                if (vocals) {
                    vocals->pause();
                    // The vocals take the time the music reports after its move, not the computed
                    // start, so both tracks stand at the same position.
                    vocals->set_time(m->get_time());
                }
            }
            updateCurStep();
        }
        const double beats = getSectionBeats();
        double nextBeats = getSectionBeats(Dynamic(curSec + 1));
        // A next section that starts after the music ends counts as 0 beats, the same rule
        // reloadGridLayer uses when it stores the values compared below.
        if (sectionStartTime(1) > rows::musicLength()) nextBeats = 0;
        // The grid pictures depend on the two section lengths, so they are rebuilt only when one
        // differs. Going from lengths 4 and 4 to 4 and 4 redraws just the notes; going to 4 and 3
        // rebuilds the grids too.
        if (beats != lastSecBeats || nextBeats != lastSecBeatsNext) reloadGridLayer();
        else updateGrid();
        updateSectionUI();
    } else if (sec != 0 || !updateMusic) {
        changeSection();
    }
    // (a chart with no section at all stays where it is instead of asking for section 0 forever)
    if (lumen::LumSound* m = rows::music()) Conductor::songPosition = m->get_time();
    updateWaveform();
}

// A null argument means the current section. A section that doesn't exist, or one without a
// length, counts as 4 beats, so asking for the section after the last one still gives a usable
// number.
double ChartingState::getSectionBeats(const Dynamic& section) const {
    const int64_t index = section.isNull() ? curSec : int64_t(section.toInt());
    const Dynamic beats = rows::field(rows::at(rows::field(_song, "notes"), index), "sectionBeats");
    return beats.isNull() ? 4 : beats.toFloat();
}

// There is one entry for each section, even for one without a note list, so an index in the result
// is also a section index.
Dynamic ChartingState::getNotes() const {
    std::vector<Dynamic> list;
    if (const auto* sections = rows::items(rows::field(_song, "notes")))
        for (const Dynamic& s : *sections) list.push_back(rows::field(s, "sectionNotes"));
    return Dynamic::array(std::move(list));
}

// The result is counted from the top of the grid, not from the start of the song: the top gives 0
// and halfway down gives 8 steps. getYfromStrum is the inverse, provided both get the same
// doZoomCalc.
double ChartingState::getStrumTime(double y, bool doZoomCalc) const {
    const double z = doZoomCalc ? zoomOf(*this) : 1;
    const double top = gridBG ? gridBG->y : 0, h = gridBG ? gridBG->height : 0;
    return lumen::LumMath::remapToRange(y, top, top + h * z, 0, 16 * Conductor::stepCrochet);
}

double ChartingState::getYfromStrum(double strumTime, bool doZoomCalc) const {
    const double z = doZoomCalc ? zoomOf(*this) : 1;
    const double top = gridBG ? gridBG->y : 0, h = gridBG ? gridBG->height : 0;
    return lumen::LumMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, top, top + h * z);
}

// One step is one row of GRID_SIZE x zoom pixels whatever the section's length, so the beats
// cancel out (and a section of no beats still maps).
double ChartingState::getYfromStrumNotes(double strumTime, double) const {
    // The time is relative to the section's start. Three steps at zoom 2 land 6 x GRID_SIZE pixels
    // below the top.
    const double top = gridBG ? gridBG->y : 0;
    return top + strumTime * GRID_SIZE * zoomOf(*this) / Conductor::stepCrochet;
}

// The lengths of all sections before the wanted one are added up, each at the tempo in force
// there. With a song tempo of 120, a first section of 4 beats lasts 2000 ms; if the second changes
// to 60, its 4 beats last 4000 ms, and the third starts at 6000.
double ChartingState::sectionStartTime(int32_t add) const {
    double bpm = rows::number(rows::field(_song, "bpm"));
    double position = 0;
    const Dynamic notes = rows::field(_song, "notes");
    // The sum may be negative or lie past the last section. A negative one gives 0, and sections
    // that don't exist add nothing, so the result stops at the end of the chart.
    const int64_t end = int64_t(curSec) + add;
    for (int64_t i = 0; i < end; ++i) {
        const Dynamic section = rows::at(notes, i);
        if (section.isNull()) continue;
        // The change is applied before the section's length is added, since it holds from that
        // section's first beat, and it carries over to later sections.
        if (rows::flag(rows::field(section, "changeBPM"))) bpm = rows::number(rows::field(section, "bpm"));
        position += getSectionBeats(Dynamic(int32_t(i))) * (60000 / bpm);
    }
    return position;
}

// Everything in the layer is built anew, the two grids first and the shade and lines after them.
// updateGrid comes after the new grid because note positions are measured from gridBG.
void ChartingState::reloadGridLayer() {
    gridLayer->clear();
    const double zoom = zoomOf(*this);
    gridBG = makeGrid(getSectionBeats(), zoom);
    if (rows::savedFlag("chart_waveformInst") || rows::savedFlag("chart_waveformVoices")) updateWaveform();

    int64_t totalHeight = int64_t(gridBG->height);
    // A next section that starts exactly at the end of the music still gets its grid.
    const bool hasNext = !(sectionStartTime(1) > rows::musicLength());
    if (hasNext) {
        nextGridBG = makeGrid(getSectionBeats(Dynamic(curSec + 1)), zoom);
        totalHeight = int64_t(gridBG->height + nextGridBG->height);
    } else {
        // A single transparent pixel stands in for the grid, so nextGridBG is valid for the code
        // that follows.
        nextGridBG = block(0, 0, 1, 1, 0);
    }
    nextGridBG->set_y(gridBG->height);
    gridLayer->add(nextGridBG);
    gridLayer->add(gridBG);

    if (hasNext) {
        Ref<lumen::LumSprite> dim = block(0, gridBG->height, GRID_SIZE * 9, int64_t(nextGridBG->height), 0xFF000000);
        dim->set_alpha(0.4);
        gridLayer->add(dim);
    }
    // Nine columns less four puts this line at 5 x GRID_SIZE, between lanes 3 and 4, where one
    // side's lanes end and the other's begin.
    gridLayer->add(block(gridBG->x + gridBG->width - GRID_SIZE * 4, 0, 2, totalHeight, 0xFF000000));
    // These lines mark rows 4, 8 and 12 of the current section, the starts of its second, third
    // and fourth beats.
    if (vortex)
        for (int i = 1; i < 4; ++i)
            gridLayer->add(block(gridBG->x, GRID_SIZE * 4 * zoom * i, int32_t(gridBG->width), 1, 0x44FF0000));
    // This line separates the event column from lane 0.
    gridLayer->add(block(gridBG->x + GRID_SIZE, 0, 2, totalHeight, 0xFF000000));
    updateGrid();

    // These are the values changeSection compares with to decide whether the grids can stay.
    lastSecBeats = getSectionBeats();
    lastSecBeatsNext = sectionStartTime(1) > rows::musicLength() ? 0 : getSectionBeats(Dynamic(curSec + 1));
}

// The note sprites are thrown away and made again from the chart, so a pointer to a drawn note
// must not be kept across this call. Any edit of the chart's rows needs a call here to show.
void ChartingState::updateGrid() {
    emptyNotes(*curRenderedNotes);
    curRenderedSustains->clear();
    curRenderedNoteType->clear();
    emptyNotes(*nextRenderedNotes);
    nextRenderedSustains->clear();

    const Dynamic notes = rows::field(_song, "notes");
    const Dynamic section = rows::at(notes, curSec);
    // The tempo is settled before any note is placed, since rows and holds are measured in
    // Conductor::stepCrochet. The section's own change counts only if its tempo is above zero.
    if (rows::flag(rows::field(section, "changeBPM")) && rows::number(rows::field(section, "bpm")) > 0) {
        Conductor::changeBPM(rows::number(rows::field(section, "bpm")));
    } else {
        double bpm = rows::number(rows::field(_song, "bpm"));
        // Without a change of its own, the section runs at the last tempo change before it, or at
        // the song's tempo if there was none.
        for (int64_t i = 0; i < curSec; ++i) {
            const Dynamic earlier = rows::at(notes, i);
            if (!earlier.isNull() && rows::flag(rows::field(earlier, "changeBPM"))) bpm = rows::number(rows::field(earlier, "bpm"));
        }
        Conductor::changeBPM(bpm);
    }

    const std::string font = Paths::font("vcr.ttf");
    // The pointer shares its name with the namespace. That works because a name in front of :: is
    // looked up only among namespaces and types.
    if (const auto* rows = rows::items(rows::field(section, "sectionNotes"))) {
        for (size_t r = 0; r < rows->size(); ++r) {
            const Dynamic row = (*rows)[r];
            Ref<Note> note = setupNoteData(row, false);
            curRenderedNotes->add(note);
            if (note->sustainLength > 0) curRenderedSustains->add(setupSusNote(note.get()));
            // The row's length is tested after setupNoteData, which may have removed an empty
            // type. A type that is still a number gets no label, and a name missing from the list
            // shows as a question mark.
            if (rows::length(row) > 3 && note->noteType.isString() && !note->noteType.str().empty()) {
                const auto found = noteTypeMap.find(note->noteType.str());
                auto label = runtime::make<AttachedLumText>(
                    0, 0, 100, found == noteTypeMap.end() ? std::string("?") : std::to_string(found->second), 24);
                label->setFormat(font, 24, int32_t(0xFFFFFFFF), lumen::LumTextAlign::CENTER,
                                 lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
                label->xAdd = -32;
                label->yAdd = 6;
                label->borderSize = 1;
                label->sprTracker = note;
                // The label is put in place here as well, so its position is right from the start
                // and not only once it follows its note.
                label->setPosition(note->x + label->xAdd, note->y + label->yAdd);
                curRenderedNoteType->add(label);
            }
            const bool mustHit = rows::flag(rows::field(section, "mustHitSection"));
            // Lanes 4 to 7 belong to the side opposite the section's own: with mustHitSection on,
            // lane 5 is not the player's, and with it off, it is.
            note->mustPress = rows::number(rows::at(row, 1)) > 3 ? !mustHit : mustHit;
        }
    }

    const Dynamic events = rows::field(_song, "events");
    // Each range includes its start and excludes its end, so no event is drawn twice. With bounds
    // 2000, 4000 and 6000, an event at 4000 belongs to the next section's part. On the last
    // section the last two bounds are equal and that part is empty.
    const double start = sectionStartTime(), end = sectionStartTime(1), after = sectionStartTime(2);
    if (const auto* rows = rows::items(events)) {
        for (const Dynamic& row : *rows) {
            const double t = rows::number(rows::at(row, 0));
            if (!(start <= t && t < end)) continue;
            Ref<Note> note = setupNoteData(row, false);
            curRenderedNotes->add(note);
            std::string text;
            if (note->eventLength > 1)
                text = std::to_string(note->eventLength) + " Events:\n" + note->eventName;
            else
                text = "Event: " + note->eventName + " (" + runtime::formatFloat(std::floor(note->strumTime)) +
                       " ms)\nValue 1: " + note->eventVal1 + "\nValue 2: " + note->eventVal2;
            auto label = runtime::make<AttachedLumText>(0, 0, 400, text, 12);
            label->setFormat(font, 12, int32_t(0xFFFFFFFF), lumen::LumTextAlign::RIGHT,
                             lumen::LumTextBorderStyle::OUTLINE_FAST, int32_t(0xFF000000));
            // The label is 400 wide, so an offset of -410 ends it 10 pixels left of the event's
            // arrow.
            label->xAdd = -410;
            label->borderSize = 1;
            if (note->eventLength > 1) label->yAdd += 8;
            label->sprTracker = note;
            label->setPosition(note->x + label->xAdd, note->y + label->yAdd);
            curRenderedNoteType->add(label);
        }
    }

    // The following section is drawn as a fainter preview below the current one, without labels.
    if (curSec < rows::length(notes) - 1) {
        if (const auto* rows = rows::items(rows::field(rows::at(notes, curSec + 1), "sectionNotes"))) {
            for (size_t r = 0; r < rows->size(); ++r) {
                Ref<Note> note = setupNoteData((*rows)[r], true);
                note->set_alpha(0.6);
                nextRenderedNotes->add(note);
                if (note->sustainLength > 0) nextRenderedSustains->add(setupSusNote(note.get()));
            }
        }
    }
    if (const auto* rows = rows::items(events)) {
        for (const Dynamic& row : *rows) {
            const double t = rows::number(rows::at(row, 0));
            if (!(end <= t && t < after)) continue;
            Ref<Note> note = setupNoteData(row, true);
            note->set_alpha(0.6);
            nextRenderedNotes->add(note);
        }
    }
}

// One row becomes one sprite, placed by its lane and time. Drawing can also change the chart: an
// old or empty note type is tidied in the row itself, so even a redraw may alter what is saved
// later.
Ref<Note> ChartingState::setupNoteData(const Dynamic& row, bool isNextSection) {
    const Dynamic laneValue = rows::at(row, 1);
    const double time = rows::number(rows::at(row, 0));
    const Dynamic hold = rows::at(row, 2);
    // A note row is time, lane, hold length and perhaps a type. An event row has its list of
    // events in second place and nothing in third, and that gap is what tells the two apart.
    const bool isEvent = hold.isNull();
    const double lane = isEvent ? 0 : rows::number(laneValue);

    // The sprite gets the direction within one side, so lane 6 becomes 2. The full lane is kept
    // apart for the column.
    Ref<Note> note = runtime::make<Note>(time, int32_t(std::fmod(lane, 4)), nullptr, false, true);
    double column = lane;  // the whole lane, 0 to 7: lane n sits in column n + 1
    if (!isEvent) {
        auto& list = row.arr().items;
        // An old numeric note type becomes its name; one the list lacks becomes null. The
        // set-up draws once before the Note tab has listed the types: that drawing leaves it.
        if (!rows::at(row, 3).isString() && !noteTypeIntMap.empty()) {
            const Dynamic type = rows::at(row, 3);
            Dynamic name;
            if (!type.isNull()) {
                const auto found = noteTypeIntMap.find(type.toInt());
                if (found != noteTypeIntMap.end()) name = Dynamic(found->second);
            }
            if (list.size() > 3) list[3] = name;
        }
        // A note with no special type is stored without a fourth entry, so a row of 1000, 2, 0 and
        // an empty string shrinks to its first three values. The type read below is then null.
        if (list.size() > 3 && (list[3].isNull() || (list[3].isString() && list[3].str().empty())))
            list.erase(list.begin() + 3);
        note->sustainLength = hold.toFloat();
        note->set_noteType(rows::at(row, 3));
    } else {
        note->loadGraphic(Dynamic(Paths::image("eventArrow")));
        const Dynamic entries = rows::at(row, 1);
        note->eventName = getEventName(entries);
        note->eventLength = int32_t(rows::length(entries));
        // The two values are kept only for a single event; a row with several shows just their
        // names in its label.
        if (note->eventLength == 1) {
            const Dynamic entry = rows::at(entries, 0);
            note->eventVal1 = rows::at(entry, 1).isNull() ? std::string() : rows::at(entry, 1).toString();
            note->eventVal2 = rows::at(entry, 2).isNull() ? std::string() : rows::at(entry, 2).toString();
        }
        note->noteData = -1;
        // With the shift of one column below, -1 lands at x = 0, the event column.
        column = -1;
    }
    note->setGraphicSize(GRID_SIZE, GRID_SIZE);
    note->updateHitbox();
    note->set_x(std::floor(column * GRID_SIZE) + GRID_SIZE);

    const Dynamic notes = rows::field(_song, "notes");
    // The preview is laid out by the current section's sides. If the next section has them the
    // other way round, its notes move over by four lanes: lane 1 goes from column 2 to column 6,
    // lane 6 from column 7 to column 3. Events stay put.
    if (isNextSection && rows::flag(rows::field(rows::at(notes, curSec), "mustHitSection")) !=
                             rows::flag(rows::field(rows::at(notes, curSec + 1), "mustHitSection"))) {
        if (!isEvent) note->set_x(note->x + (lane > 3 ? -GRID_SIZE * 4 : GRID_SIZE * 4));
    }

    double y;
    if (isNextSection) {
        // The next section's rows are drawn with its own step length: a tempo change there
        // would otherwise put its notes off the rows of the grid below.
        const Dynamic next = rows::at(notes, curSec + 1);
        const double nextStep = rows::flag(rows::field(next, "changeBPM")) && rows::number(rows::field(next, "bpm")) > 0
                                    ? stepOfTempo(rows::number(rows::field(next, "bpm")))
                                    : Conductor::stepCrochet;
        const double nextStart = sectionStartTime(1);
        // The first part is the current section's height at the current tempo, the second the time
        // into the next section at that section's tempo. After 16 rows, a note 250 ms into a
        // section at 60 beats a minute, where a step is 250 ms, lands on row 17.
        y = getYfromStrumNotes(nextStart - sectionStartTime(), getSectionBeats()) +
            (time - nextStart) * GRID_SIZE * zoomOf(*this) / nextStep;
    } else {
        y = getYfromStrumNotes(time - sectionStartTime(), getSectionBeats());
    }
    // A row that lies far before its section is held at 150 pixels above zero instead of running
    // off further.
    note->set_y(std::max(y, -150.0));
    return note;
}

Ref<lumen::LumSprite> ChartingState::setupSusNote(Note* note, double) {
    const double zoom = zoomOf(*this);
    int64_t height = int64_t(std::floor(lumen::LumMath::remapToRange(note->sustainLength, 0, Conductor::stepCrochet * 16,
                                                                     0, GRID_SIZE * 16 * zoom) +
                                        GRID_SIZE * zoom - GRID_SIZE / 2.0));
    // A very short hold still gets a visible bar, one full cell long at zoom 1.
    const int64_t minimum = int64_t(GRID_SIZE * zoom / 2 + GRID_SIZE / 2.0);
    height = std::max<int64_t>({height, minimum, 1});
    // The bar is 8 pixels wide, so moving it back by 4 centres it in the column.
    return block(note->x + GRID_SIZE * 0.5 - 4, note->y + GRID_SIZE / 2.0, 8, height, 0xFFFFFFFF);
}

// The step is counted from the last tempo change at or before the music's position, with that
// change's own step length: the change is where its step count is exact.
int32_t ChartingState::recalculateSteps(double add) {
    const double position = rows::musicTime();
    const BPMChangeRecord* last = nullptr;
    // The loop has no early exit, so the last change that qualifies wins. That is the latest one
    // only while the map is in time order.
    for (const BPMChangeRecord& change : Conductor::bpmChangeMap)
        if (position >= change.songTime) last = &change;
    const double stepTime = last ? last->stepTime : 0, songTime = last ? last->songTime : 0;
    const double step = last && last->stepCrochet > 0 ? last->stepCrochet : Conductor::stepCrochet;
    // With a change at 2000 ms on step 16 and steps of 250 ms, a position of 2600 gives 16 plus 2,
    // the whole steps in 600 ms, so 18.
    curStep = int32_t(stepTime + std::floor((position - songTime + add) / step));
    updateBeat();
    return curStep;
}

// Returns the music and vocals to the start of the current section, or of the song, and leaves
// both paused.
void ChartingState::resetSection(bool songBeginning) {
    updateGrid();
    lumen::LumSound* m = rows::music();
    if (m) {
        m->pause();
        m->set_time(sectionStartTime());
    }
    if (songBeginning) {
        if (m) m->set_time(0);
        // The section changes only after the music was moved, so the grid has to be drawn again
        // below to show section 0.
        curSec = 0;
    }
    if (vocals) {
        vocals->pause();
        // The vocals follow last, once the music has reached its final position.
        if (m) vocals->set_time(m->get_time());
    }
    updateCurStep();
    updateGrid();
    updateSectionUI();
    updateWaveform();
}

// Rows with equal times compare as 0, so their order is left to the sort that uses this.
int32_t ChartingState::sortByTime(const Dynamic& a, const Dynamic& b) {
    const double ta = rows::number(rows::at(a, 0)), tb = rows::number(rows::at(b, 0));
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

// Leaves out the last section if it is the very one the editor appended and it still has no notes.
// Identity is compared, not content, so an empty last section that came with the chart is kept.
Dynamic ChartingState::savedChart() const {
    const Dynamic notes = rows::field(_song, "notes");
    const auto* sections = rows::items(notes);
    if (!_song.isRecord() || !sections || sections->empty() || appendedSection.isNull() ||
        sections->back().identity() != appendedSection.identity() ||
        rows::length(rows::field(appendedSection, "sectionNotes")) != 0)
        return _song;
    // Only the outer record and the section list are copied, so the chart being edited keeps its
    // appended section. The sections and events are shared with it, which makes the result fit for
    // writing out but not for editing.
    Dynamic copy = Dynamic::record();
    for (const auto& [name, value] : _song.rec().fields) copy.rec().set(name, value);
    copy.rec().set("notes", Dynamic::array(std::vector<Dynamic>(sections->begin(), sections->end() - 1)));
    return copy;
}

}  // namespace editors
