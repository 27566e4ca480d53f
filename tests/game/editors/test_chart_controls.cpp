// The chart editor's keys, pushed as SDL events into a real window: sections, seeking by keys
// and by the wheel, snap, zoom, playback rate, play and pause, holds, vortex lane keys, tab
// turns, keys held back while a field has focus or a list is open, and the three ways out.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumSave.hpp"
#include "source/AttachedSprite.hpp"
#include "source/Conductor.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"
#include "source/editors/EditorPlayState.hpp"
#include "source/editors/MasterEditorMenu.hpp"

using namespace charttest;
using editors::ChartingState;
using runtime::Dynamic;

namespace {

// Drives an open chart editor with key, wheel and click events, then compares its members, the
// chart's rows and the music position with hand-worked numbers. An event or a direct seek takes
// effect when a frame runs, so the helpers run frames before a test reads anything back. At 120
// beats a minute a beat lasts 500 ms and a section 2000 ms, and the expected times build on that.
// The current section, the snap and vortex mode are static members of the editor, so they outlive
// one editor object, which the return from the test play relies on.
class ChartControls : public ChartInputWindow {
protected:
    // Ten 4-beat sections at 120 beats a minute (125 ms a step) over a real instrumental.
    ChartingState* open10() {
        // The editor's set-up appends one more section, so the open chart has eleven, with indices
        // 0 to 10. The wrap tests depend on that count.
        std::vector<Dynamic> sections;
        for (int i = 0; i < 10; ++i) sections.push_back(section(4, true));
        return openEditor(chart(sections));
    }
    // Without music this gives -1, a time no test expects, so a missing track shows up as a failed
    // comparison and not as a null dereference.
    double musicTime() const { return LumG::sound->music ? LumG::sound->music->get_time() : -1; }
    // The music must be loaded. The frame lets the editor take up the new position, turning the
    // section if the strum line has left it.
    void seekTo(double ms) {
        LumG::sound->music->set_time(ms);
        frame();
    }
};

TEST_F(ChartControls, ZoomKeysStepThroughTheFactorsAndCtrlZIsUndo) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->curZoom, 2);
    tap("X");
    EXPECT_EQ(ed->curZoom, 3);
    EXPECT_EQ(ed->zoomTxt->text, "Zoom: 1 / 2");
    // 40 px a cell, 4 beats of 4 steps, times the zoom factor 2 behind "1 / 2": 1280 px.
    EXPECT_DOUBLE_EQ(ed->gridBG->height, 40 * 4 * 4 * 2);
    // Plain numbers will do as entries, because the test looks at the list's length and not at
    // what an entry holds.
    ed->undos = runtime::Dynamic::array({runtime::Dynamic(1), runtime::Dynamic(2)});
    tapWith("Z", kCtrl);
    EXPECT_EQ(ed->curZoom, 3) << "Ctrl+Z never zooms";
    EXPECT_EQ(ed->undos.arr().length(), 1) << "it drops the newest undo entry";
    tap("Z");
    EXPECT_EQ(ed->curZoom, 2);
    // Zoom stops at both ends of its eleven factors, indices 0 and 10, where the snap would wrap
    // round.
    ed->curZoom = 0;
    tap("Z");
    EXPECT_EQ(ed->curZoom, 0);
    ed->curZoom = 10;
    tap("X");
    EXPECT_EQ(ed->curZoom, 10);

    const char* labels[] = {"4 / 1", "2 / 1", "1 / 1", "1 / 2", "1 / 3", "1 / 4",
                            "1 / 6", "1 / 8", "1 / 12", "1 / 16", "1 / 24"};
    // (The two largest factors build grids taller than a picture can be: left out here.)
    for (int i = 0; i < 9; ++i) {
        // Setting the index alone leaves the label and the grid as they were; updateZoom brings
        // them in line.
        ed->curZoom = i;
        ed->updateZoom();
        EXPECT_EQ(ed->zoomTxt->text, std::string("Zoom: ") + labels[i]) << i;
    }
}

TEST_F(ChartControls, TheStrumLineTurnsTheSectionsAndAddsOnePastTheLast) {
    ChartingState* ed = openEditor(chart({section(4, true), section(4, true)}));
    ASSERT_NE(ed, nullptr);
    // The count is read after opening because it includes the section the set-up appended. At 2000
    // ms a section, the chart ends at sections * 2000.
    const int sections = chartField("notes").arr().length();
    ed->changeSection(sections - 1);
    frame();
    // A seek just past the last section's end: one more 4-beat section, shown, music left there.
    seekTo(sections * 2000 + 100);
    EXPECT_EQ(chartField("notes").arr().length(), sections + 1);
    EXPECT_EQ(ChartingState::curSec, sections);
    EXPECT_DOUBLE_EQ(runtime::Reflect::field(sectionAt(sections), "sectionBeats").toFloat(), 4);
    EXPECT_NEAR(musicTime(), sections * 2000 + 100, 1);
    // Back before the section's start: the section before.
    seekTo(sections * 2000 - 500);
    EXPECT_EQ(ChartingState::curSec, sections - 1);
    // With auto-scrolling off the strum line runs past the grid and the section stays.
    ed->disableAutoScrolling->checked = true;
    seekTo(sections * 2000 + 900);
    // The position is 2900 ms after this section's start, 900 ms beyond its end, so with
    // auto-scrolling on the section would have turned.
    EXPECT_EQ(ChartingState::curSec, sections - 1);
    EXPECT_GT(ed->strumLine->y, ed->gridBG->height);
}

TEST_F(ChartControls, ArrowKeysChangeTheSnapAndWrapAtBothEnds) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ChartingState::quantization, 16);
    tap("Right");
    EXPECT_EQ(ChartingState::quantization, 20);
    EXPECT_EQ(ChartingState::curQuant, 4);
    // The index and the snap value are stored separately, so both are set to describe the last
    // entry, 192 at index 10. Right from there wraps to index 0, snap 4.
    ChartingState::curQuant = 10;
    ChartingState::quantization = 192;
    tap("Right");
    EXPECT_EQ(ChartingState::quantization, 4);
    tap("Left");
    EXPECT_EQ(ChartingState::quantization, 192);
    EXPECT_EQ(ChartingState::curQuant, 10);
    // From index 10 the first press wraps to 0 and the second goes to 1, which is the frame
    // expected below.
    tap("Right");
    tap("Right");
    lumen::LumAnimation* shown = ed->quant->animation->get_curAnim();
    ASSERT_NE(shown, nullptr) << "the snap marker plays \"q\"";
    EXPECT_EQ(shown->curFrame, 1) << "the frame of the snap's index";
}

// D and A move one section, and with Shift four. Beyond either end the section wraps, and the
// music is placed at the new section's start.
TEST_F(ChartControls, SectionKeysMoveTheMusicAndWrap) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    tap("D");
    EXPECT_EQ(ChartingState::curSec, 1);
    EXPECT_NEAR(musicTime(), 2000, 1);
    ed->changeSection(8);
    frame();
    // 8 + 4 = 12 is past the last index 10, so the jump lands on section 0 and not on the last
    // section.
    tapWith("D", kShift);
    EXPECT_EQ(ChartingState::curSec, 0) << "index 12 has no section";
    EXPECT_NEAR(musicTime(), 0, 1);
    tap("A");
    EXPECT_EQ(ChartingState::curSec, 10) << "the set-up's appended section is the last";
    // 10 - 4 = 6, an ordinary jump without a wrap.
    tapWith("A", kShift);
    EXPECT_EQ(ChartingState::curSec, 6);
}

TEST_F(ChartControls, HeldSeekKeysRunAtSevenHundredMillisecondsASecond) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    seekTo(4000);
    // The base move is 700 * 0.017 = 11.9 ms a frame. Shift multiplies it by 4 to 47.6, and Ctrl
    // divides it by 4 to 2.975.
    struct Case {
        const char* key;
        unsigned held;
        double perFrame;  // 700 ms a second, 17 ms frames
    } cases[] = {{"S", kNone, 11.9}, {"W", kNone, -11.9}, {"S", kShift, 47.6}, {"W", kCtrl, -2.975}};
    for (const Case& c : cases) {
        // Measured afresh for each case, since a case starts where the one before it stopped.
        const double before = musicTime();
        holdKey(c.key, 10, c.held);
        // The tolerance is just over one frame's move, so the key may count as held for one frame
        // more or less than ten.
        EXPECT_NEAR(musicTime() - before, 10 * c.perFrame, std::fabs(c.perFrame) * 1.01) << c.key << " " << c.held;
        EXPECT_FALSE(LumG::sound->music->get_playing());
    }
}

TEST_F(ChartControls, TheWheelSeeksByStepsOrBySnappedBeats) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    seekTo(4000);
    moveToWorld(200, 200);
    bmtest::pushWheel(-1);
    frame();
    // One notch is 0.8 of a 125 ms step, so the music goes from 4000 to 4100 ms.
    EXPECT_NEAR(musicTime(), 4000 + 125 * 0.8, 0.5) << "a negative wheel moves on in time";
    // Beat 7.9, snap 16 (4 a beat): rounded to beat 8, one snap either way.
    ed->mouseQuant = true;
    for (auto [wheel, beat] : {std::pair{-1, 8.25}, std::pair{1, 7.75}}) {
        // Seeking again inside the loop gives both wheel directions the same start, 3950 ms.
        seekTo(7.9 * 500);
        frame();
        bmtest::pushWheel(wheel);
        frame();
        // The targets are 4125 and 3875 ms. Adding a snap without rounding first would give beat
        // 8.15, or 4075 ms, and fail.
        EXPECT_NEAR(musicTime(), beat * 500, 0.5) << wheel;
    }
}

TEST_F(ChartControls, UpAndDownStepOneSnapFromTheRoundedBeat) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    seekTo(1000);  // beat 2
    frame();
    tap("Down");
    // Snap 16 is four a beat, so one snap is 500 / 4 = 125 ms.
    EXPECT_NEAR(musicTime(), 1125, 0.5);
    frame();
    tap("Up");
    EXPECT_NEAR(musicTime(), 1000, 0.5);
    tap("Right");  // snap 20: five a beat
    frame();
    tap("Down");
    // Five snaps a beat make one snap 500 / 5 = 100 ms, taken from beat 2 again.
    EXPECT_NEAR(musicTime(), 1100, 0.5);
}

TEST_F(ChartControls, BracketsChangeThePlaybackRateWithinItsBoundsEvenWhileTyping) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    tap("[");
    EXPECT_NEAR(ed->playbackSpeed, 0.99, 1e-9);
    tap("]");
    tap("]");
    EXPECT_NEAR(ed->playbackSpeed, 1.01, 1e-9);
    // The rate is applied as pitch to the instrumental and the voices alike; if one were left out,
    // the two would drift apart.
    EXPECT_NEAR(LumG::sound->music->get_pitch(), 1.01, 1e-9);
    ASSERT_TRUE(ed->vocals);
    EXPECT_NEAR(ed->vocals->get_pitch(), 1.01, 1e-9);
    holdKey("[", 100, kShift);
    // Compared as an exact double because the rate is held at its lower bound; 100 frames are more
    // than enough to get there from 1.01.
    EXPECT_DOUBLE_EQ(ed->playbackSpeed, 0.5);
    // Alt resets the rate to 1 at once; an ordinary step from 0.5 would give 0.51.
    tapWith("]", kAlt);
    EXPECT_DOUBLE_EQ(ed->playbackSpeed, 1);

    ed->UI_songTitle->set_hasFocus(true);
    tap("]");
    EXPECT_NEAR(ed->playbackSpeed, 1.01, 1e-9) << "the rate keys are not held back";
    ed->UI_songTitle->set_hasFocus(false);
}

TEST_F(ChartControls, SpacePlaysAndPausesTheInstrumentalWithTheVoices) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    // The editor opens with the music paused, so the first Space starts it.
    EXPECT_FALSE(LumG::sound->music->get_playing());
    tap("Space");
    EXPECT_TRUE(LumG::sound->music->get_playing());
    EXPECT_EQ(ed->strumLineNotes->members[0]->alpha, 1) << "receptors light up while playing";
    tap("Space");
    EXPECT_FALSE(LumG::sound->music->get_playing());
    ASSERT_TRUE(ed->vocals);
    EXPECT_FALSE(ed->vocals->get_playing());
    EXPECT_NEAR(ed->strumLineNotes->members[0]->alpha, 0.35, 1e-9);
}

TEST_F(ChartControls, EAndQStretchAndShortenTheSelectedHoldByOneStep) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    // Column 0 belongs to events, so lane n is in column n + 1. The click places a note and
    // selects it, which E and Q need.
    clickCell(2, 4);  // lane 1, step 4
    ASSERT_FALSE(ed->curSelectedNote.isNull());
    // This handle shares the note's row with the chart, so the length in entry 2 can be read after
    // each key without fetching the row again.
    const runtime::Dynamic row = ed->curSelectedNote;
    tap("E");
    tap("E");
    EXPECT_DOUBLE_EQ(row.arr().get(2).toFloat(), 250);
    tap("Q");
    EXPECT_DOUBLE_EQ(row.arr().get(2).toFloat(), 125);
    // The first of these takes the hold from 125 to 0 ms, and the second would make it -125
    // without the lower limit.
    tap("Q");
    tap("Q");
    EXPECT_DOUBLE_EQ(row.arr().get(2).toFloat(), 0) << "never below 0";
}

TEST_F(ChartControls, VortexLaneKeysToggleANoteUnderTheStrumLine) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    EXPECT_FALSE(ed->strumLineNotes->visible) << "receptors only show in vortex mode";
    EXPECT_FALSE(ed->quant->visible) << "nor does the snap marker";
    // The flag is static and takes effect on the receptors in the next frame, not when it is set.
    ChartingState::vortex = true;
    frame();
    EXPECT_TRUE(ed->strumLineNotes->visible);
    seekTo(500);
    frame();
    // A shared handle to section 0's notes, so notes added or removed by later keys show in it.
    const runtime::Dynamic notes = sectionNotes(0);
    tap("1");
    // A note's row holds its time, lane, hold length and, where given, its type, in that order.
    // Keys 1 to 8 stand for lanes 0 to 7.
    ASSERT_EQ(notes.arr().length(), 1);
    EXPECT_DOUBLE_EQ(notes.arr().get(0).arr().get(0).toFloat(), 500);
    EXPECT_EQ(notes.arr().get(0).arr().get(1).toInt(), 0);
    tap("1");
    EXPECT_EQ(notes.arr().length(), 0) << "the same key takes it away";
    tapWith("8", kShift);
    ASSERT_EQ(notes.arr().length(), 1);
    EXPECT_EQ(notes.arr().get(0).arr().get(1).toInt(), 7);
    EXPECT_EQ(notes.arr().get(0).arr().get(3).toString(), ed->noteTypeIntMap[3]) << "Shift gives type 3";
    // A lane key held down places its note and, with Down, stretches it to one snap on (the
    // position tweens there): at snap 4 from beat 1, beat 2.
    for (int i = 0; i < 3; ++i) tap("Left");
    ASSERT_EQ(ChartingState::quantization, 4);
    // Pushed as a bare key-down, not a tap, so that the lane key is still held when Down arrives;
    // a tap would release it first and leave nothing to stretch.
    bmtest::pushNamedKeyDown("3");
    frame();
    ASSERT_EQ(notes.arr().length(), 2);
    const Dynamic placed = notes.arr().get(1);
    // Identity is compared, not contents: the selection must be the very row in the chart, or
    // stretching it would change a copy.
    EXPECT_EQ(ed->curSelectedNote.identity(), placed.identity());
    tap("Down");
    bmtest::pushNamedKeyUp("3");
    settle(10);
    EXPECT_NEAR(musicTime(), 1000, 1) << "the tween reached the next snap";
    // The hold is the distance moved less one step: 1000 - 500 = 500 ms, minus 125, gives 375.
    EXPECT_NEAR(placed.arr().get(2).toFloat(), 1000 - 500 - 125, 1e-6);
}

TEST_F(ChartControls, TabTakesTurnsThroughTheFirstThreeTabsOnly) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    // Going forward, a result outside 0 to 2 becomes 0, so tab 4 leads to 0. Going back, only a
    // result below 0 wraps, to 2, so tab 4 leads to 3.
    struct Case {
        int from;
        bool shift;
        int to;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 0}, {0, true, 2}, {4, false, 0}, {4, true, 3}};
    for (const Case& c : cases) {
        ed->UI_box->set_selected_tab(c.from);
        tapWith("Tab", c.shift ? kShift : kNone);
        EXPECT_EQ(ed->UI_box->get_selected_tab(), c.to) << c.from << (c.shift ? " shift" : "");
    }
}

TEST_F(ChartControls, AFocusedFieldHoldsBackTheKeysAndTheVolumeKeysUntilEnter) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    seekTo(4000);
    ed->UI_songTitle->set_hasFocus(true);
    // Five frames of seeking would move the music back about 60 ms, far outside the tolerance of
    // the next check.
    holdKey("W", 5);
    EXPECT_NEAR(musicTime(), 4000, 0.5) << "w is typed, not a seek";
    // The volume keys belong to the sound front end and not to the editor, so their lists are
    // emptied while typing; otherwise typed characters could change the volume.
    EXPECT_TRUE(LumG::sound->muteKeys.empty());
    EXPECT_TRUE(LumG::sound->volumeUpKeys.empty());
    tap("Return");
    EXPECT_FALSE(ed->UI_songTitle->hasFocus);
    // With no field focused, Enter leaves for the play screen, so the state must still be this
    // editor.
    EXPECT_EQ(game->_state.get(), ed) << "Enter only took the focus away";
    // The volume keys are looked at after one more frame, in which the editor finds no field
    // focused.
    frame();
    EXPECT_FALSE(LumG::sound->muteKeys.empty()) << "the volume keys come back";
    // A stepper's own text field holds the keys back too.
    ASSERT_FALSE(ed->blockPressWhileTypingOnStepper.empty());
    // The stepper's text field is held through a more general type. If it is not an input field,
    // the cast gives null and this part is skipped.
    auto* field = dynamic_cast<lumen::LumInputText*>(ed->blockPressWhileTypingOnStepper[0]->text_field.get());
    if (field) {
        const int32_t sec = ChartingState::curSec;
        field->set_hasFocus(true);
        tap("D");
        EXPECT_EQ(ChartingState::curSec, sec);
        tap("Return");
        EXPECT_TRUE(field->hasFocus) << "Enter leaves a stepper's field its focus";
        field->set_hasFocus(false);
    }
}

TEST_F(ChartControls, AnOpenListHoldsBackSpaceButNotTheRateKeys) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    ASSERT_FALSE(ed->blockPressWhileScrolling.empty());
    ed->blockPressWhileScrolling[0]->showList(true);
    // Checked first because with a closed list Space would start the music and the test would not
    // be about the list.
    ASSERT_TRUE(ed->blockPressWhileScrolling[0]->dropPanel->visible);
    tap("Space");
    EXPECT_FALSE(LumG::sound->music->get_playing());
    tap("]");
    EXPECT_NEAR(ed->playbackSpeed, 1.01, 1e-9);
    ed->blockPressWhileScrolling[0]->showList(false);
}

TEST_F(ChartControls, EscapeAutosavesAndTheTestPlayComesBackOnTheSameSection) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    const runtime::Ref<ChartingState> old(ed);  // its address must not go to the new editor
    tap("D");
    tap("D");
    ASSERT_EQ(ChartingState::curSec, 2);
    tap("Escape");
    const runtime::Dynamic saved = LumG::save->data.rec().get("autosave");
    ASSERT_TRUE(saved.isString());
    EXPECT_NE(saved.str().find("\"Rizavu\""), std::string::npos);
    ASSERT_GE(waitFor<editors::EditorPlayState>(200), 0);
    auto* tp = dynamic_cast<editors::EditorPlayState*>(game->_state.get());
    // Section 2 starts at 2 * 2000 ms, and the test play begins there and not at the song's start.
    EXPECT_DOUBLE_EQ(tp->startPos, 4000);
    for (int i = 0; i < 300 && tp->startingSong; ++i) frame();  // past its fade-in and count-in
    tap("Escape");
    ASSERT_GE(waitFor<ChartingState>(400), 0);
    // The section index is static, so it carries over from the old editor to the new one.
    EXPECT_EQ(ChartingState::curSec, 2);
    EXPECT_NE(game->_state.get(), ed) << "a new editor";
}

TEST_F(ChartControls, EnterAutosavesAndStartsThePlayScreenOnTheChart) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    // Keeps the chart reachable after the switch. The play screen must get this same object, edits
    // included, and not a copy.
    const runtime::Dynamic chart = ed->_song;
    PlayState::chartingMode = true;
    tap("Return");
    EXPECT_TRUE(LumG::save->data.rec().get("autosave").isString());
    EXPECT_FALSE(LumG::mouse->visible);
    EXPECT_EQ(PlayState::SONG.identity(), chart.identity());
    ASSERT_GE(waitFor<PlayState>(400), 0);
    EXPECT_TRUE(PlayState::chartingMode) << "only Backspace clears it";
}

TEST_F(ChartControls, BackspaceGoesToTheEditorsMenuWithItsMusicAndNoSave) {
    ChartingState* ed = open10();
    ASSERT_NE(ed, nullptr);
    // Set beforehand so that the check after the key shows a change; Enter leaves the same flag
    // set.
    PlayState::chartingMode = true;
    tap("Backspace");
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_FALSE(LumG::save->data.rec().has("autosave"));
    ASSERT_GE(waitFor<editors::MasterEditorMenu>(400), 0);
    ASSERT_TRUE(LumG::sound->music);
    // The music object exists in the editor too, so the path is what tells the menu's track from
    // the song's instrumental.
    EXPECT_NE(LumG::sound->music->platformSound()->path().find("freakyMenu"), std::string::npos);
}

}  // namespace
