// The test play's rules one at a time, on screens started straight from a chart (no editor,
// no fades): which notes are built, where the receptors stand, what the note-type script host
// offers, how presses, the ghost-tapping rule and passed notes count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"
#include "source/StrumNote.hpp"
#include "source/editors/EditorPlayState.hpp"

using namespace charttest;
using editors::EditorPlayState;
using runtime::Dynamic;

namespace {

class TestPlayRules : public ChartInputWindow {
protected:
    void TearDown() override {
        ChartInputWindow::TearDown();
        ClientPrefs::ghostTapping = true;
        ClientPrefs::controllerMode = false;
    }
    // A test play of `song` from `start`, entered straight, at the editor's tempo of 120.
    EditorPlayState* start(const Dynamic& song, double startPos) {
        PlayState::SONG = song;
        Conductor::changeBPM(120);
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(runtime::make<EditorPlayState>(startPos).get());
        frame();
        return play();
    }
    EditorPlayState* startPlaying(const Dynamic& song, double startPos) {
        EditorPlayState* tp = start(song, startPos);
        for (int i = 0; tp && i < 200 && tp->startingSong; ++i) frame();
        return tp && !tp->startingSong ? tp : nullptr;
    }
    EditorPlayState* play() const { return dynamic_cast<EditorPlayState*>(game->_state.get()); }
    lumen::LumSound* music() const { return LumG::sound->music.get(); }
    void settleAt(double ms) {
        music()->set_time(ms - 17);
        Conductor::songPosition = ms - 17;
        frame();
    }
    void pressAtMusic(const char* key, double ms) {
        settleAt(ms);
        music()->set_time(ms);
        bmtest::pushNamedKeyDown(key);
        frame();
        bmtest::pushNamedKeyUp(key);
        frame();
    }
    // Every note built, on screen or still waiting.
    std::vector<Note*> built() const {
        std::vector<Note*> out;
        for (const auto& n : play()->notes->members)
            if (n && n->alive) out.push_back(n.get());
        for (const auto& n : play()->unspawnNotes) out.push_back(n.get());
        return out;
    }
    void writeNoteType(const std::string& type, const std::string& text) const {
        const fs::path dir = fs::path(folder_) / "mods" / "custom_notetypes";
        fs::create_directories(dir);
        std::ofstream(dir / (type + ".lua")) << text;
    }
};

TEST_F(TestPlayRules, NotesAreBuiltFromTheStartPositionOn) {
    const Dynamic song = chart({section(4, true,
                                        {noteRow(999, 1, 250), noteRow(1000, 0), noteRow(1000, 5), noteRow(1200, -1),
                                         noteRow(1500, 2, 312.5), noteRow(1600, 3, 100), noteRow(1700, 0, 0, Dynamic(99)),
                                         noteRow(1800, 1, 0, Dynamic(3))})});
    struct Case {
        double startPos;
        size_t built;  // sustain pieces included
    };
    // From 0 the note at 999 and its three pieces come too; from 1000 the hold goes with its head.
    for (const Case c : {Case{0, 13}, Case{1000, 9}, Case{1801, 0}}) {
        EditorPlayState* tp = start(song, c.startPos);
        ASSERT_NE(tp, nullptr);
        EXPECT_EQ(built().size(), c.built) << c.startPos;
        const auto& waiting = tp->unspawnNotes;
        for (size_t i = 1; i < waiting.size(); ++i) EXPECT_LE(waiting[i - 1]->strumTime, waiting[i]->strumTime);
        for (Note* n : built()) EXPECT_GE(n->strumTime, c.startPos);
    }
    EditorPlayState* tp = start(song, 1000);
    int opponent = 0;
    std::vector<double> pieces1500;
    for (Note* n : built()) {
        if (!n->mustPress) {
            ++opponent;
            EXPECT_EQ(n->noteData, 1) << "lane code 5 is the other side's lane 1";
        }
        if (n->isSustainNote && n->noteData == 2) pieces1500.push_back(n->strumTime);
        if (n->isSustainNote) { EXPECT_NE(n->noteData, 3) << "a hold below one step has no pieces"; }
        if (std::abs(n->strumTime - 1700) < 1) { EXPECT_TRUE(n->noteType.isNull() || n->noteType.toString().empty()); }
        if (std::abs(n->strumTime - 1800) < 1) { EXPECT_EQ(n->noteType.toString(), "Hurt Note"); }
    }
    EXPECT_EQ(opponent, 1);
    std::sort(pieces1500.begin(), pieces1500.end());
    EXPECT_EQ(pieces1500, (std::vector<double>{1625, 1750, 1875})) << "2.5 steps: floor 2, plus 1, a step apart";
    EXPECT_TRUE(tp->startingSong);
    EXPECT_FALSE(music()->get_playing()) << "the count-in waits with the music paused";
}

TEST_F(TestPlayRules, ReceptorsAndTextsFollowTheSettings) {
    struct Case {
        bool opponentStrums, middleScroll, downScroll, hideHud;
        double opponentAlpha;
        double opponentX[4], playerX0;
    };
    const Case cases[] = {
        {true, false, false, false, 1, {92, 204, 316, 428}, 732},
        {false, false, true, true, 0, {92, 204, 316, 428}, 732},
        {true, true, false, false, 0.35, {82, 194, 971, 1083}, 412},
        {false, true, false, false, 0, {82, 194, 971, 1083}, 412},
    };
    const Dynamic song = chart({section(4, true)});
    for (const Case& c : cases) {
        ClientPrefs::opponentStrums = c.opponentStrums;
        ClientPrefs::middleScroll = c.middleScroll;
        ClientPrefs::downScroll = c.downScroll;
        ClientPrefs::hideHud = c.hideHud;
        EditorPlayState* tp = start(song, 0);
        ASSERT_NE(tp, nullptr);
        ASSERT_EQ(tp->strumLineNotes->members.size(), 8u);
        for (int lane = 0; lane < 4; ++lane) {
            StrumNote* o = tp->opponentStrums->members[size_t(lane)].get();
            EXPECT_DOUBLE_EQ(o->x, c.opponentX[lane]) << lane;
            EXPECT_DOUBLE_EQ(o->alpha, c.opponentAlpha);
            EXPECT_DOUBLE_EQ(o->y, c.downScroll ? 570 : 50);
            EXPECT_DOUBLE_EQ(tp->playerStrums->members[size_t(lane)]->x, c.playerX0 + 112 * lane);
        }
        EXPECT_EQ(tp->scoreTxt->visible, !c.hideHud);
        EXPECT_TRUE(tp->sectionTxt->visible && tp->beatTxt->visible && tp->stepTxt->visible);
    }
    ClientPrefs::opponentStrums = true;
    ClientPrefs::middleScroll = ClientPrefs::downScroll = ClientPrefs::hideHud = false;
}

// One script reads and writes the screen through every kind of host function.
TEST_F(TestPlayRules, TheScriptHostReachesTheScreenByFieldName) {
    writeNoteType("Probe",
                  "function onCreate()\n"
                  "  setPropertyFromGroup('unspawnNotes', 0, 'noteSplashHue', 0.5)\n"
                  "  setProperty('COMBO_Y', getPropertyFromGroup('opponentStrums', 1, 'ID'))\n"
                  "  setProperty('strumLine.y', getColorFromHex('0x00FF00'))\n"
                  "  setProperty('COMBO_X', (getProperty('noSuchField') == nil and getProperty('nothing.at.all') == nil) and 1 or 0)\n"
                  "  setProperty('spawnTime', getProperty('notes.length') + 1000)\n"
                  "  setGraphicSize('strumLine', 20)\n"
                  "  scaleObject('notes', 2, 2)\n"
                  "  removeFromGroup('strumLineNotes', 0, true)\n"
                  "  removeFromGroup('unspawnNotes', 1)\n"
                  "end\n");
    const Dynamic song =
        chart({section(4, true, {noteRow(500, 0, 0, Dynamic("Probe")), noteRow(600, 1), noteRow(700, 2)})});
    EditorPlayState* tp = start(song, 0);
    ASSERT_NE(tp, nullptr);
    const std::vector<Note*> notes = built();
    ASSERT_EQ(notes.size(), 2u) << "the second waiting note was removed";
    for (Note* n : notes) {
        EXPECT_NE(n->strumTime, 600);
        if (n->strumTime == 500) { EXPECT_DOUBLE_EQ(n->noteSplashHue, 0.5) << "the first waiting note"; }
    }
    EXPECT_EQ(tp->COMBO_Y, 1);
    EXPECT_EQ(tp->strumLine->y, 65280);
    EXPECT_EQ(tp->COMBO_X, 1) << "names that lead to nothing give nil";
    EXPECT_EQ(tp->spawnTime, 1000) << "no note is on screen during create";
    EXPECT_EQ(tp->strumLine->width, 20);
    EXPECT_EQ(tp->strumLineNotes->members.size(), 7u) << "the removed receptor is only taken out";
    EXPECT_TRUE(tp->opponentStrums->members[0]->exists);
}

TEST_F(TestPlayRules, PressesHitStacksAndTheGhostTapRuleDecidesEmptyPresses) {
    // Lane 0: two notes 0.5 ms apart at 1000, one at 1400 and one 1 ms after it; lane 2 notes at
// 2000 and 2450; a hurt note on lane 1 at 2600.
    const Dynamic song = chart({section(8, true,
                                        {noteRow(1000, 0), noteRow(1000.5, 0), noteRow(1400, 0), noteRow(1401, 0),
                                         noteRow(2000, 2), noteRow(2450, 2), noteRow(2600, 1, 0, Dynamic("Hurt Note"))})});
    EditorPlayState* tp = startPlaying(song, 0);
    ASSERT_NE(tp, nullptr);
    pressAtMusic("Left", 1000);
    EXPECT_EQ(tp->songHits, 2) << "a press takes notes less than 1 ms apart together";
    EXPECT_EQ(tp->combo, 2);
    pressAtMusic("Left", 1400);
    EXPECT_EQ(tp->songHits, 3) << "1 ms apart needs a press each";
    pressAtMusic("Left", 1410);
    EXPECT_EQ(tp->songHits, 4);

    // Ghost tapping on: an empty lane is free while nothing is hittable, a miss while lane 2 is.
    ClientPrefs::ghostTapping = true;
    pressAtMusic("Right", 1700);
    EXPECT_EQ(tp->songMisses, 0);
    pressAtMusic("Right", 1990);
    EXPECT_EQ(tp->songMisses, 1);
    EXPECT_EQ(tp->combo, 0);
    pressAtMusic("Up", 2000);
    EXPECT_EQ(tp->songHits, 5);
    // Ghost tapping off: every empty press misses.
    ClientPrefs::ghostTapping = false;
    pressAtMusic("Right", 2300);
    EXPECT_EQ(tp->songMisses, 2);

    // A pressed hurt note costs the combo and no miss.
    ClientPrefs::ghostTapping = true;
    pressAtMusic("Up", 2450);
    EXPECT_EQ(tp->combo, 1);
    EXPECT_EQ(tp->songHits, 6);
    pressAtMusic("Down", 2600);
    EXPECT_EQ(tp->combo, 0);
    EXPECT_EQ(tp->songMisses, 2);
    EXPECT_EQ(tp->songHits, 6);
}

// The instrumental waits paused during the count-in, so a press on a note at the start, a
// little early, is judged against the song clock counting in.
TEST_F(TestPlayRules, APressDuringTheCountInIsJudgedOnTheSongClock) {
    menutest::recordRequests();
    EditorPlayState* tp = start(chart({section(4, true, {noteRow(1000, 0)})}), 1000);
    ASSERT_NE(tp, nullptr);
    for (int i = 0; i < 100 && Conductor::songPosition < 965; ++i) frame();
    ASSERT_TRUE(tp->startingSong);
    ASSERT_FALSE(music()->get_playing());
    bmtest::pushNamedKeyDown("Left");
    frame();
    bmtest::pushNamedKeyUp("Left");
    frame();
    EXPECT_EQ(tp->songHits, 1);
    int sick = 0;
    for (const menutest::Request& r : menutest::requests()) sick += r.kind == "image" && r.key == "sick";
    EXPECT_EQ(sick, 1);
}

// In controller mode the screen listens to no key events: the lane's just-pressed action makes
// the one press (a second one would be an empty press, a miss with ghost tapping off).
TEST_F(TestPlayRules, ControllerModePressesThroughTheActionsOnce) {
    ClientPrefs::controllerMode = true;
    ClientPrefs::ghostTapping = false;
    EditorPlayState* tp = startPlaying(chart({section(4, true, {noteRow(1000, 0)})}), 0);
    ASSERT_NE(tp, nullptr);
    pressAtMusic("Left", 1000);
    EXPECT_EQ(tp->songHits, 1);
    EXPECT_EQ(tp->songMisses, 0);
    ClientPrefs::controllerMode = false;
}

TEST_F(TestPlayRules, PassedNotesGoAtTheKillLineScaledBySpeed) {
    struct Case {
        double speed;
        double spawnBefore;  // ms before its time a note comes on screen
        double killAfter;    // ms after its time it goes
    };
    for (const Case c : {Case{1, 2000, 350}, Case{2, 2000, 175}, Case{0.5, 4000, 700}}) {
        Dynamic song = chart({section(16, true, {noteRow(5000, 0), noteRow(5000, 6), noteRow(5005, 4)})});
        song.rec().set("speed", Dynamic(c.speed));
        EditorPlayState* tp = startPlaying(song, 0);
        ASSERT_NE(tp, nullptr);
        settleAt(5000 - c.spawnBefore - 20);
        EXPECT_EQ(tp->notes->members.size(), 0u) << c.speed;
        settleAt(5000 - c.spawnBefore + 20);
        EXPECT_EQ(tp->notes->members.size(), 3u) << c.speed;
        // The opponent's notes, due since the last frame, are hit in the next two: the pass
        // steps over the member that follows a removed one.
        settleAt(5000 + c.killAfter - 40);
        frame();
        frame();
        EXPECT_EQ(tp->songMisses, 0) << c.speed;
        EXPECT_EQ(tp->notes->members.size(), 1u) << "the opponent's notes went at their time";
        settleAt(5000 + c.killAfter + 10);
        frame();
        EXPECT_EQ(tp->notes->members.size(), 0u) << c.speed;
        EXPECT_EQ(tp->songMisses, 1) << "the player's note passed unhit";
    }
}

}  // namespace
