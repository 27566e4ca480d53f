// Placing, picking and removing notes and events with the mouse on the chart editor's grid,
// and the grid's playback feedback: dimmed passed notes, the pulsing selection, receptor
// flashes and hit sounds, the metronome, the strum line, the info text and the icons.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "source/Conductor.hpp"
#include "source/HealthIcon.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Note.hpp"
#include "source/StrumNote.hpp"

using namespace charttest;
using editors::ChartingState;
using runtime::Dynamic;

namespace {

// Drives the chart editor with simulated clicks and direct method calls, then reads back the
// chart's rows, the selection and the drawn notes. Each test opens its own four-section chart and
// takes a handle on the live note list once, so later edits show through that same handle. Rows
// are compared by identity where it matters which row is selected, because two rows can hold equal
// values. The playback tests don't let the clock run: they set the last and current song positions
// by hand, then call the feedback or metronome step themselves.
class ChartNotes : public ChartInputWindow {
protected:
    // Four 4-beat sections of the player at 120 beats a minute (125 ms a step); `notes` in the first.
    ChartingState* open(std::vector<Dynamic> notes = {}) {
        return openEditor(chart({section(4, true, std::move(notes)), section(4, true), section(4, true), section(4, true)}));
    }
    static Dynamic row(const Dynamic& list, int i) { return list.arr().get(i); }
    // Reads through toFloat, so a time or hold compares the same whether it is stored as an
    // integer or a float.
    static double num(const Dynamic& r, int i) { return r.arr().get(i).toFloat(); }
    // Indexes the drawn notes, not the chart, so i must be below the number drawn. The pointer is
    // borrowed from the group.
    Note* drawn(int i) const { return editor()->curRenderedNotes->members[size_t(i)].get(); }
};

// Hand-picked cells at the default snap and zoom: 125 ms steps, time = row * 125.
TEST_F(ChartNotes, AClickPlacesANoteAtTheHoverSquaresTimeInTheMousesLane) {
    ChartingState* ed = open();
    ASSERT_NE(ed, nullptr);
    const Dynamic notes = sectionNotes(0);
    // Column 0 belongs to events, so lane = column - 1: column 3 is lane 2 and column 8 is lane 7.
    // Step 15 is the last of the section's 16, at 15 * 125 = 1875 ms.
    struct Case {
        int column, step;
        double time;
        int lane;
    } cases[] = {{1, 0, 0, 0}, {3, 5, 625, 2}, {8, 15, 1875, 7}};
    for (const Case& c : cases) {
        clickCell(c.column, c.step);
        // Stops the test before the index length - 1 below could become -1.
        ASSERT_GT(notes.arr().length(), 0);
        const Dynamic r = ed->curSelectedNote;
        EXPECT_EQ(r.identity(), row(notes, notes.arr().length() - 1).identity()) << "the new row is selected";
        EXPECT_DOUBLE_EQ(num(r, 0), c.time) << c.column;
        EXPECT_EQ(r.arr().get(1).toInt(), c.lane);
        EXPECT_EQ(r.arr().get(2).toInt(), 0) << "a new note has no hold";
        EXPECT_EQ(ed->strumTimeInputText->text, runtime::formatFloat(c.time));
    }
    EXPECT_EQ(notes.arr().length(), 3);
    // The top edge of the grid is outside it: nothing is placed there.
    clickWorld(2.5 * 40, 0);
    // x = 2.5 * 40 = 100 is the middle of column 2, so only the height kept that click out.
    EXPECT_EQ(notes.arr().length(), 3);
}

TEST_F(ChartNotes, CtrlClickAddsTheMirroredLaneToo) {
    ChartingState* ed = open();
    ASSERT_NE(ed, nullptr);
    const Dynamic notes = sectionNotes(0);
    clickCell(3, 2, kCtrl);  // lane 2
    ASSERT_EQ(notes.arr().length(), 2);
    EXPECT_EQ(row(notes, 0).arr().get(1).toInt(), 2);
    // The mirror lies four lanes away and is appended after the clicked lane: 2 + 4 = 6.
    EXPECT_EQ(row(notes, 1).arr().get(1).toInt(), 6);
    EXPECT_EQ(ed->curSelectedNote.identity(), row(notes, 0).identity()) << "the first stays selected";
    clickCell(7, 6, kCtrl);  // lane 6
    ASSERT_EQ(notes.arr().length(), 4);
    // The mirror wraps within the eight lanes: 6 + 4 = 10 becomes lane 2. Row 2 is the clicked
    // lane, row 3 its mirror.
    EXPECT_EQ(row(notes, 3).arr().get(1).toInt(), 2);
}

TEST_F(ChartNotes, AClickInTheEventColumnAddsAnEventWithBothValues) {
    ChartingState* ed = open();
    ASSERT_NE(ed, nullptr);
    // The drop-down's id is the index into eventStuff written as a string. The three widgets must
    // be filled before the click, because the new event takes its name and values from them.
    ed->eventDropDown->set_selectedId(std::string("2"));
    ed->value1InputText->set_text("0.5");
    ed->value2InputText->set_text("bf");
    clickCell(0, 8);
    const Dynamic events = chartField("events");
    ASSERT_EQ(events.arr().length(), 1);
    const Dynamic e = row(events, 0);
    EXPECT_DOUBLE_EQ(num(e, 0), 1000);
    // An event row is [time, [[name, value 1, value 2], ...]], so its second element is a list of
    // entries even when there is only one.
    ASSERT_EQ(e.arr().get(1).arr().length(), 1);
    const Dynamic entry = e.arr().get(1).arr().get(0);
    EXPECT_EQ(entry.arr().get(0).toString(), ed->eventStuff[2][0]);
    EXPECT_EQ(entry.arr().get(1).toString(), "0.5");
    EXPECT_EQ(entry.arr().get(2).toString(), "bf");
    EXPECT_EQ(ed->curSelectedNote.identity(), e.identity());
    EXPECT_EQ(ed->curEventSelected, 0);
    // A click on the marker removes the whole row.
    clickCell(0, 8);
    EXPECT_EQ(events.arr().length(), 0);
    // The selection has to be dropped with the row, or it would still hold an event that is no
    // longer in the chart.
    EXPECT_TRUE(ed->curSelectedNote.isNull());
}

TEST_F(ChartNotes, OneClickRemovesEveryNoteUnderThePointer) {
    // The third row shares the lane but not the time, which shows that the removal is limited to
    // the clicked cell: column 2, step 4 is lane 1 at 500 ms.
    ChartingState* ed = open({noteRow(500, 1), noteRow(500, 1), noteRow(750, 1)});
    ASSERT_NE(ed, nullptr);
    const Dynamic notes = sectionNotes(0);
    clickCell(2, 4);
    ASSERT_EQ(notes.arr().length(), 1) << "both identical rows went";
    EXPECT_DOUBLE_EQ(num(row(notes, 0), 0), 750);
}

TEST_F(ChartNotes, CtrlClickSelectsAndTurnsToTheDuplicateRow) {
    ChartingState* ed = open({noteRow(500, 1, 0, Dynamic("")), noteRow(500, 1, 0, Dynamic("")), noteRow(750, 2)});
    ASSERT_NE(ed, nullptr);
    const Dynamic notes = sectionNotes(0);
    clickCell(3, 6, kCtrl);
    EXPECT_EQ(ed->curSelectedNote.identity(), row(notes, 2).identity());
    clickCell(3, 6, kCtrl);
    EXPECT_EQ(ed->curSelectedNote.identity(), row(notes, 2).identity()) << "the only row stays selected";
    clickCell(2, 4, kCtrl);
    // The two rows at 500 ms have equal contents, so only identity can tell which of them ended up
    // selected.
    EXPECT_EQ(ed->curSelectedNote.identity(), row(notes, 1).identity()) << "both drawn notes in turn: the second row";
    EXPECT_EQ(notes.arr().length(), 3) << "nothing removed";
}

TEST_F(ChartNotes, AltClickGivesTheNoteTheChosenTypeAndLeavesEventsAlone) {
    ChartingState* ed = open({noteRow(500, 1, 0, Dynamic("Hurt Note")), noteRow(750, 2)});
    ASSERT_NE(ed, nullptr);
    chartField("events").arr().items.push_back(
        runtime::Dynamic::array({Dynamic(1000), Dynamic::array({Dynamic::array({Dynamic("Hey!"), Dynamic("1"), Dynamic("")})})}));
    // The event was pushed straight into the chart's list, so the grid has to be redrawn before a
    // click can find its marker at step 8 (1000 ms).
    ed->updateGrid();
    const Dynamic notes = sectionNotes(0);
    // The index differs from the type the first note already carries, so an overwrite can be told
    // from a note left as it was.
    ed->currentType = 1;
    clickCell(2, 4, kAlt);
    EXPECT_EQ(row(notes, 0).arr().get(3).toString(), ed->noteTypeIntMap[1]) << "the chosen type, not its own";
    EXPECT_EQ(ed->curSelectedNote.identity(), row(notes, 0).identity());
    EXPECT_EQ(ed->currentType, 1);
    clickCell(3, 6, kAlt);
    EXPECT_EQ(row(notes, 1).arr().get(3).toString(), ed->noteTypeIntMap[1]);
    clickCell(0, 8, kAlt);
    const Dynamic e = row(chartField("events"), 0);
    // A note keeps its type at index 3; writing one there on an event row would lengthen it.
    EXPECT_EQ(e.arr().length(), 2) << "an event row keeps its two elements";
    // Ctrl with Alt only selects.
    ed->currentType = 2;
    // Type 2 is current now, so a write here would replace the type 1 name that the next line
    // expects.
    clickCell(2, 4, kCtrl | kAlt);
    EXPECT_EQ(row(notes, 0).arr().get(3).toString(), ed->noteTypeIntMap[1]);
}

TEST_F(ChartNotes, LaneOperationsByCode) {
    ChartingState* ed = open();
    ASSERT_NE(ed, nullptr);
    const Dynamic notes = sectionNotes(0);
    // The strum line at 0 ms: receptor 3 stands over lane 3's cell of row 0.
    ed->doANoteThing(0, 3, 0);
    ASSERT_EQ(notes.arr().length(), 1);
    // Type 0 is the empty name, which drawing the row then drops.
    EXPECT_EQ(row(notes, 0).arr().length(), 3);
    // The same call on an occupied cell takes the note away instead of stacking a second one.
    ed->doANoteThing(0, 3, 0);
    EXPECT_EQ(notes.arr().length(), 0);
    // A hold never goes below 0; an event row changes nothing.
    ed->addNote(Dynamic(250), Dynamic(1), Dynamic(0));
    ed->changeNoteSustain(-Conductor::stepCrochet);
    EXPECT_DOUBLE_EQ(num(row(notes, 0), 2), 0);
    ed->changeNoteSustain(60);
    // The hold is 60 and a step is 125 ms, so the plain sum would be -65; a partly used hold must
    // stop at 0 too.
    ed->changeNoteSustain(-Conductor::stepCrochet);
    EXPECT_DOUBLE_EQ(num(row(notes, 0), 2), 0);
    // Lane -1 makes an event row and selects it, so the next sustain change is aimed at an event.
    ed->addNote(Dynamic(250), Dynamic(-1), Dynamic(0));
    const Dynamic ev = ed->curSelectedNote;
    ed->changeNoteSustain(125);
    // A hold would be written at index 2 and give the row a third element.
    EXPECT_EQ(ev.arr().length(), 2);
    ed->redo();
    ed->undo();  // nothing recorded: nothing to drop
    EXPECT_EQ(notes.arr().length(), 1);
}

TEST_F(ChartNotes, PassedNotesDimFlashTheirReceptorsAndPlayOneHitSoundPerDirection) {
    ChartingState* ed = open({noteRow(100, 1, 500), noteRow(100, 5), noteRow(300, 2)});
    ASSERT_NE(ed, nullptr);
    ed->playSoundBf->checked = true;
    ed->playSoundDad->checked = true;
    ed->curSelectedNote = row(sectionNotes(0), 2);
    LumG::sound->music->play();
    // The update spans 50 to 150 ms: the notes at 100 are passed within it, while the one at 300
    // is still ahead.
    ed->lastConductorPos = 50;
    Conductor::songPosition = 150;
    // One flag per direction (lane modulo 4), shared by the calls of one update; this is what
    // keeps lane 5 silent after lane 1.
    bool played[4] = {false, false, false, false};
    const int before = soundsPlaying("hitsound");
    for (int i = 0; i < 3; ++i) ed->notePlaybackFeedback(drawn(i), played, 0.5);
    EXPECT_EQ(soundsPlaying("hitsound") - before, 1) << "lanes 1 and 5 share direction 1";
    EXPECT_TRUE(played[1]);
    EXPECT_NEAR(drawn(0)->alpha, 0.4, 1e-9);
    EXPECT_NEAR(drawn(2)->alpha, 1, 1e-9);
    EXPECT_EQ(ed->strumLineNotes->members[1]->currentAnimation(), "confirm");
    EXPECT_EQ(ed->strumLineNotes->members[5]->currentAnimation(), "confirm");
    // 500 ms is 0.5 s, and the receptor stays lit 0.15 s beyond the hold.
    EXPECT_NEAR(ed->strumLineNotes->members[1]->resetAnim, 0.65, 1e-9) << "a 500 ms hold";
    // Three notes were handled with 0.5 s each, but only the selected one advances the sine;
    // otherwise it would stand at 1.5.
    EXPECT_NEAR(ed->colorSine, 0.5, 1e-9);
    // sin(pi * 0.5) = 1, so the brightness is 0.7 + 0.3 = 1 and each channel is 255.
    const uint32_t grey = uint32_t(std::lround((0.7 + 0.3 * std::sin(M_PI * 0.5)) * 255));
    EXPECT_EQ(uint32_t(drawn(2)->color) & 0xFFFFFFu, grey << 16 | grey << 8 | grey) << "the selection pulses";
    LumG::sound->music->pause();
}

TEST_F(ChartNotes, HitSoundsComeFromTheirHalfAndTheGirlfriendHasHerOwn) {
    // Lanes 0 and 6 are directions 0 and 2, so neither silences the other through the shared
    // flags.
    ChartingState* ed = open({noteRow(100, 0), noteRow(100, 6)});
    ASSERT_NE(ed, nullptr);
    ed->playSoundBf->checked = true;
    ed->playSoundDad->checked = true;
    LumG::sound->music->play();
    ed->lastConductorPos = 50;
    Conductor::songPosition = 150;
    bool played[4] = {false, false, false, false};
    ed->notePlaybackFeedback(drawn(0), played, 0);
    ed->notePlaybackFeedback(drawn(1), played, 0);
    const std::vector<double> pans = pansOf("hitsound");
    ASSERT_EQ(pans.size(), 2u);
    EXPECT_NEAR(pans[0], -0.3, 1e-6) << "lane 0: the left half";
    EXPECT_NEAR(pans[1], 0.3, 1e-6) << "lane 6: the right half";
    // A paused instrumental and passed events play nothing.
    runtime::Reflect::setField(ed->_song, "player1", Dynamic("gf"));
    // Direction 2 is already marked in the first array, so a fresh one is needed for the same note
    // to sound again.
    bool again[4] = {false, false, false, false};
    ed->notePlaybackFeedback(drawn(1), again, 0);
    EXPECT_EQ(pansOf("GF_3").size(), 1u) << "direction 2 is the third of her sounds";
    LumG::sound->music->pause();
    bool paused[4] = {false, false, false, false};
    ed->notePlaybackFeedback(drawn(0), paused, 0);
    EXPECT_FALSE(paused[0]);
}

TEST_F(ChartNotes, TheMetronomeTicksOnEveryBeatItsTempoCrosses) {
    ChartingState* ed = open();
    ASSERT_NE(ed, nullptr);
    ed->metronome->checked = true;
    ed->metronomeStepper->set_value(120);
    ed->metronomeOffsetStepper->set_value(0);
    // At 120 beats a minute a beat lasts 500 ms. 499 to 501 goes from beat 0 to 1 and ticks; 900
    // back to 400 changes beat too and ticks. 1000 to 2600 goes from beat 2 to 5, yet a single
    // update gives one tick.
    struct Step {
        double from, to;
        int ticks;
    } steps[] = {{400, 499, 0}, {499, 501, 1}, {900, 400, 1}, {900, 900, 0}, {1000, 2600, 1}};
    for (const Step& s : steps) {
        const int before = soundsAsked("Metronome_Tick");
        ed->lastConductorPos = s.from;
        Conductor::songPosition = s.to;
        ed->tickMetronome();
        EXPECT_EQ(soundsAsked("Metronome_Tick") - before, s.ticks) << s.from << " to " << s.to;
    }
}

TEST_F(ChartNotes, StrumLineInfoTextAndIcons) {
    ChartingState* ed = open();
    ASSERT_NE(ed, nullptr);
    Conductor::songPosition = 2500;  // section 1 starts at 2000
    // The line's height is measured from the current section's start, so the section must match
    // the position: 2500 - 2000 = 500 ms, or 4 steps.
    ChartingState::curSec = 1;
    ed->strumLineUpdateY();
    EXPECT_NEAR(ed->strumLine->y, 4 * 40, 1e-6) << "four steps into the section";
    ed->curZoom = 3;
    ed->updateZoom();
    ed->strumLineUpdateY();
    EXPECT_NEAR(ed->strumLine->y, 4 * 80, 1e-6);
    // Back to the default zoom, so the checks below don't run on the enlarged grid.
    ed->curZoom = 2;
    ed->updateZoom();

    // The beat is cut, not rounded, to one decimal: 24.6913 shows as 24.6. The position is rounded
    // to two: 12345.6 ms shows as 12.35.
    ed->curDecBeat = 24.6913;
    ed->curStep = 98;
    ChartingState::curSec = 3;
    Conductor::songPosition = 12345.6;
    ed->writeInfoText();
    // Milliseconds to seconds with two decimals: 12345.6 / 10 rounds to 1235, and / 100 gives
    // 12.35.
    const std::string length = runtime::formatFloat(std::round(LumG::sound->music->get_length() / 10) / 100);
    EXPECT_EQ(ed->bpmTxt->text, "12.35 / " + length + "\nSection: 3\n\nBeat: 24.6\n\nStep: 98\n\nBeat Snap: 16th");

    // The icons follow the current section, so it must be section 0 again, the one whose fields
    // are changed next.
    ChartingState::curSec = 0;
    Dynamic section = sectionAt(0);
    runtime::Reflect::setField(section, "mustHitSection", Dynamic(false));
    runtime::Reflect::setField(section, "gfSection", Dynamic(true));
    ed->updateHeads();
    EXPECT_EQ(ed->leftIcon->getCharacter(), "gf");
    EXPECT_EQ(ed->rightIcon->getCharacter(), ed->loadHealthIconFromCharacter("bf"));
    EXPECT_EQ(ed->loadHealthIconFromCharacter("nobody-at-all"), ed->loadHealthIconFromCharacter("bf"))
        << "a character without a file has the default character's icon";
}

}  // namespace
