// Keys pushed as SDL events at chosen song times, judged into counts, score, combo, health,
// accuracy and the rating labels; the choice among the notes one press may hit.

#include "JudgeWindow.hpp"

#include <chrono>
#include <cmath>
#include <thread>

#include "lumen/LumSubState.hpp"
#include "source/GameOverSubstate.hpp"
#include "support/SoundTestSupport.hpp"

namespace judgetest {
namespace {

class PlayKeys : public JudgeWindow {};

// Worked out by hand: at 150 bpm (a step is 100 ms) with the default windows 45/90/135 ms.
//   lane 0 note at 1000 pressed at 1000: 0 ms, sick, +350
//   lane 1 note at 1500 pressed at 1560: 60 ms, good, +200
//   lane 2 note at 2000 pressed at 2120: 120 ms, bad, +100
//   lane 3 note at 2500 pressed at 2640: 140 ms, shit, +50
//   lane 0 pressed at 2800 on an empty lane (ghost tapping off): miss press, -10, health -0.05
//   lane 1 note at 3000 never pressed: missed, -10, health -0.0475
//   lane 2 held note at 3500 pressed at 3500 and held through its pieces at 3600 and 3700:
//     sick, +350; each piece adds its 0.023 health, no combo, no score
// Five judged hits add 5 x 0.023 health. Accuracy (1 + 0.7 + 0.4 + 0 + 1) / 7 = 0.442857:
// the first row above it is "Bad"; two misses make the label "SDCB".
TEST_F(PlayKeys, AChartPlayedWithKeysGivesTheWorkedOutTable) {
    Note* n1 = note(1000, 0);
    Note* n2 = note(1500, 1);
    Note* n3 = note(2000, 2);
    Note* n4 = note(2500, 3);
    Note* n5 = note(3000, 1);
    Note* n6 = note(3500, 2);
    Note* s1 = note(3600, 2, n6, true);
    Note* s2 = note(3700, 2, s1, true);
    ASSERT_TRUE(n1 && n2 && n3 && n4 && n5 && s2);
    const auto black = shot();

    tapAt("Left", 1000);
    EXPECT_EQ(ps->sicks, 1);
    EXPECT_EQ(n1->rating, "sick");
    EXPECT_EQ(ps->combo, 1);
    EXPECT_EQ(ps->notes->members.size(), 7u);  // the hit note left the notes at once
    EXPECT_EQ(ps->grpNoteSplashes->countLiving(), 1);  // a sick hit splashes
    {
        // The tier picture, the combo digits and the score line are drawn on the HUD.
        const auto drawn = shot();
        int changed = 0;
        for (double y = 200; y < 560; y += 8)
            for (double x = 300; x < 640; x += 8)
                if (pixel(*drawn, x, y) != pixel(*black, x, y)) ++changed;
        EXPECT_GT(changed, 20);
    }
    tapAt("Down", 1560);
    tapAt("Up", 2120);
    tapAt("Right", 2640);
    EXPECT_EQ(ps->combo, 4);
    tapAt("Left", 2800);
    EXPECT_EQ(ps->combo, 0);
    EXPECT_EQ(ps->songMisses, 1);

    at(3400);  // the note pass finds the lane 1 note past its kill line
    EXPECT_TRUE(n5->tooLate);
    EXPECT_EQ(ps->songMisses, 2);

    down("Up", 3500);
    EXPECT_FALSE(s1->wasGoodHit);
    while (Conductor::songPosition < 3600) frame();  // held: each piece is hit as it comes due
    EXPECT_TRUE(s1->wasGoodHit);
    EXPECT_FALSE(s2->wasGoodHit);
    while (Conductor::songPosition < 3720) frame();
    EXPECT_TRUE(s2->wasGoodHit);
    up("Up");
    EXPECT_EQ(receptor(2), "static");

    EXPECT_EQ(ps->sicks, 2);
    EXPECT_EQ(ps->goods, 1);
    EXPECT_EQ(ps->bads, 1);
    EXPECT_EQ(ps->shits, 1);
    EXPECT_EQ(ps->songHits, 5);
    EXPECT_EQ(ps->songMisses, 2);
    EXPECT_EQ(ps->totalPlayed, 7);
    EXPECT_EQ(ps->songScore, 1030);
    EXPECT_EQ(ps->combo, 1);
    EXPECT_NEAR(ps->health, 1 + 7 * 0.023 - 0.05 - 0.0475, 1e-9);
    EXPECT_NEAR(ps->totalNotesHit, 3.1, 1e-9);
    EXPECT_NEAR(ps->ratingPercent, 3.1 / 7, 1e-9);
    EXPECT_EQ(ps->ratingName, "Bad");
    EXPECT_EQ(ps->ratingFC.toString(), "SDCB");
    EXPECT_EQ(ps->scoreTxt->text, "Score: 1030 / Misses: 2");
    EXPECT_EQ(ps->keysPressed, (std::vector<bool>{true, true, true, true}));

    // The song's end keeps that score and accuracy in the save slot, under the chart played
    // (a chart read from its file is marked as one whose scores count).
    PlayState::SONG.rec().set("validScore", runtime::Dynamic(true));
    ps->finishSong();
    EXPECT_EQ(Highscore::getScore("judge-test", PlayState::storyDifficulty), 1030);
    EXPECT_NEAR(Highscore::getRating("judge-test", PlayState::storyDifficulty), 3.1 / 7, 1e-9);
    const std::string saved = mainSlotText();
    EXPECT_NE(saved.find("judge-test"), std::string::npos) << "the score did not reach the slot's file";
    EXPECT_NE(saved.find("1030"), std::string::npos);
    for (int i = 0; i < 400 && game->_state.get() == ps.get(); ++i) frame();  // the way back ends
}

TEST_F(PlayKeys, APressIsJudgedAtTheSongTimeItArrivedAt) {
    // The key arrives 60 ms before the frame that handles it. Judged at that frame's clock
    // (1100) the hit would be 100 ms late, a bad; at its arrival (about 1040) it is a sick.
    note(1000, 0);
    at(1083);
    bmtest::pushNamedKeyDown("Left");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    frame();
    EXPECT_NEAR(Conductor::songPosition, 1100, 1e-9);  // the clock is given back, then moves on
    EXPECT_EQ(ps->sicks, 1);
    EXPECT_EQ(ps->bads, 0);
}

TEST_F(PlayKeys, OnePressHitsStackedNotesButNotTheNextOne) {
    const struct {
        double second;
        bool lowPriority;
        int hits;
        const char* what;
    } cases[] = {
        {1000.5, false, 2, "0.5 ms apart: both fall"},
        {1020, false, 1, "20 ms apart: only the earlier"},
    };
    for (const auto& c : cases) {
        // Notes name their neighbours: cleared out of the group, only destroy frees them.
        for (const auto& n : ps->notes->members)
            if (n) {
                n->kill();
                n->destroy();
            }
        ps->notes->clear();
        ps->sicks = ps->goods = ps->bads = ps->shits = 0;
        Note* a = note(1000, 0);
        Note* b = note(c.second, 0);
        b->lowPriority = c.lowPriority;
        tapAt("Left", 1000);
        EXPECT_TRUE(a->wasGoodHit) << c.what;
        EXPECT_EQ(b->wasGoodHit, c.hits == 2) << c.what;
        EXPECT_EQ(ps->sicks + ps->goods, c.hits) << c.what;
    }
}

TEST_F(PlayKeys, ALowPriorityNoteGivesWayToANormalOne) {
    Note* early = note(990, 0);
    early->lowPriority = true;
    Note* normal = note(1030, 0);
    tapAt("Left", 1000);
    EXPECT_TRUE(normal->wasGoodHit);
    EXPECT_FALSE(early->wasGoodHit);
}

TEST_F(PlayKeys, KeysThatMustNotJudge) {
    Note* n = note(1000, 0);
    // An unbound key: nothing at all.
    tapAt("Q", 1000);
    EXPECT_EQ(receptor(0), "static");
    EXPECT_EQ(ps->getKeyFromEvent(-1), -1);
    EXPECT_EQ(ps->getKeyFromEvent(81), -1);
    // Auto-play: the keyboard is ignored (and auto-play itself leaves this note alone).
    ps->cpuControlled = true;
    n->ignoreNote = true;
    tapAt("Left", 1000);
    EXPECT_FALSE(n->wasGoodHit);
    EXPECT_EQ(receptor(0), "static");
    ps->cpuControlled = false;
    n->ignoreNote = false;
    // Paused: ignored.
    ps->paused = true;
    tapAt("Left", 1000);
    EXPECT_FALSE(n->wasGoodHit);
    ps->paused = false;
    // A repeated key-down of a held key is not a new press.
    down("Left", 1000);
    EXPECT_TRUE(n->wasGoodHit);
    Note* next = note(1010, 0);
    at(1010);
    bmtest::pushNamedKeyDown("Left");  // auto-repeat
    frame();
    EXPECT_FALSE(next->wasGoodHit);
    up("Left");
}

TEST_F(PlayKeys, AKeyBoundToTwoLanesActsOnTheLowerOne) {
    ps->keysArray[2].push_back(ps->keysArray[0][0]);
    EXPECT_EQ(ps->getKeyFromEvent(ps->keysArray[0][0]), 0);
    EXPECT_EQ(ps->getKeyFromEvent(ps->keysArray[2][1]), 2);
}

TEST_F(PlayKeys, EmptyLanePresses) {
    struct Case {
        bool ghostTapping;
        bool stunned;
        bool otherLaneHasANote;
        bool miss;
        const char* what;
    };
    const Case cases[] = {
        {true, false, true, false, "ghost tapping on: never a miss, whatever other lanes hold"},
        {false, false, false, true, "ghost tapping off: a miss press"},
        {false, true, false, false, "stunned: nothing judged, the receptor still lights"},
    };
    for (const Case& c : cases) {
        ClientPrefs::ghostTapping = c.ghostTapping;
        ps->boyfriend->stunned = c.stunned;
        ps->songMisses = ps->songScore = ps->totalPlayed = 0;
        ps->health = 1;
        // Notes name their neighbours: cleared out of the group, only destroy frees them.
        for (const auto& n : ps->notes->members)
            if (n) {
                n->kill();
                n->destroy();
            }
        ps->notes->clear();
        if (c.otherLaneHasANote) note(1000, 1);
        down("Left", 1000);
        EXPECT_EQ(receptor(0), "pressed") << c.what;
        up("Left");
        EXPECT_EQ(ps->songMisses, c.miss ? 1 : 0) << c.what;
        EXPECT_EQ(ps->songScore, c.miss ? -10 : 0) << c.what;
        EXPECT_NEAR(ps->health, c.miss ? 0.95 : 1, 1e-9) << c.what;
    }
}

TEST_F(PlayKeys, ABlockedLaneTakesNoPressAndIsReleasedWithAnyRelease) {
    Note* n = note(1000, 0);
    ps->strumsBlocked = {true};
    down("Left", 1000);
    EXPECT_FALSE(n->wasGoodHit);
    EXPECT_EQ(receptor(0), "static");
    up("Left");
    ps->strumsBlocked = {};
    tapAt("Left", 1000);
    EXPECT_TRUE(n->wasGoodHit);
}

TEST_F(PlayKeys, TheIdleRuleReturnsThePlayerToTheDanceOnlyWhenNoLaneIsHeld) {
    ClientPrefs::ghostTapping = true;
    down("Down", 500);
    ps->boyfriend->playAnim("singLEFT", true);
    ps->boyfriend->holdTimer = 10;
    frame();
    EXPECT_EQ(ps->boyfriend->currentAnimName(), "singLEFT");
    up("Down");
    EXPECT_EQ(ps->boyfriend->currentAnimName(), "idle");
    // A miss animation plays out.
    ps->boyfriend->playAnim("singLEFTmiss", true);
    ps->boyfriend->holdTimer = 10;
    frame();
    EXPECT_EQ(ps->boyfriend->currentAnimName(), "singLEFTmiss");
}

TEST_F(PlayKeys, DeathAtZeroHealthOpensTheGameOverScreenOnceAndPracticeNeverDies) {
    ps->practiceMode = true;
    ps->health = 0.04;
    tapAt("Left", 1000);  // a miss press: 0.04 - 0.05
    EXPECT_LE(ps->health, 0);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(ps->subState, nullptr);
    EXPECT_FALSE(ps->isDead);
    EXPECT_EQ(PlayState::deathCounter, 0);

    ps->practiceMode = false;
    frame();  // the frame's death check
    EXPECT_TRUE(ps->isDead);
    frame();  // the sub-state opens on the next step
    EXPECT_NE(dynamic_cast<GameOverSubstate*>(ps->subState.get()), nullptr);
    EXPECT_TRUE(ps->paused);
    EXPECT_TRUE(ps->boyfriend->stunned);
    EXPECT_FALSE(ps->persistentUpdate);
    EXPECT_FALSE(ps->persistentDraw);
    EXPECT_EQ(PlayState::deathCounter, 1);
    EXPECT_FALSE(ps->doDeathCheck());  // one death per screen
    EXPECT_EQ(PlayState::deathCounter, 1);
}

TEST_F(PlayKeys, InstakillKillsOnAMissWhateverTheHealth) {
    ps->instakillOnMiss = true;
    Note* n = note(1000, 0);
    ps->noteMiss(n);
    EXPECT_TRUE(ps->isDead);
    EXPECT_NEAR(ps->health, 1 - 0.0475, 1e-9);
}

TEST_F(PlayKeys, ControllerModeTurnsControlPressesIntoPresses) {
    ps->unregisterKeyHandlers();  // with controller mode on, no listener
    ClientPrefs::controllerMode = true;
    Note* n = note(1000, 0);
    down("Left", 1000);  // no listener: the frame's input step makes the press
    EXPECT_TRUE(n->wasGoodHit);
    EXPECT_EQ(receptor(0), "confirm");
    up("Left");
    EXPECT_EQ(receptor(0), "static");
}

class MissSound : public JudgeWindow {
protected:
    void beforeGame() override { wave = std::make_unique<soundtest::WaveOutput>("judge_miss"); }
    std::unique_ptr<soundtest::WaveOutput> wave;
};

TEST_F(MissSound, OnlyAMissPressIsHeardAndItIsQuiet) {
    SOUNDTEST_REQUIRE_WAVE(*wave);
    note(1000, 0);
    tapAt("Left", 1000);  // a hit: the hit sound is off by default
    soundtest::sleepMs(200);
    ClientPrefs::ghostTapping = true;
    tapAt("Down", 1500);  // a ghost tap: silent
    soundtest::sleepMs(200);
    ClientPrefs::ghostTapping = false;
    tapAt("Up", 2000);  // a miss press: one of the three miss sounds at 0.1 to 0.2 volume
    soundtest::sleepMs(600);
    EXPECT_EQ(ps->sicks, 1);
    EXPECT_EQ(ps->songMisses, 1);

    platform::SoundDevice::close();
    const soundtest::Mix m = soundtest::readWave(wave->file);
    ASSERT_TRUE(m.ok());
    const auto seg = soundtest::segments(m, 4800);
    ASSERT_EQ(seg.size(), 1u);
    const double loudest = std::max(soundtest::peak(m.left, seg[0].first, seg[0].second),
                                    soundtest::peak(m.right, seg[0].first, seg[0].second));
    EXPECT_GT(loudest, 0.001);
    EXPECT_LE(loudest, 0.2 + 1e-3);
}

// A chart without vocals leaves the screen's vocal track unloaded, dead in the sound list;
// the miss sound must be a sound of its own, not that track, which the miss then silences.
TEST_F(MissSound, AMissInASongWithoutVocalsIsHeard) {
    SOUNDTEST_REQUIRE_WAVE(*wave);
    ps->generateSong("");
    ASSERT_TRUE(ps->vocals);
    ASSERT_FALSE(ps->vocals->exists);
    tapAt("Up", 2000);  // a miss press on an empty lane
    soundtest::sleepMs(600);
    EXPECT_EQ(ps->songMisses, 1);
    EXPECT_FALSE(ps->vocals->exists) << "the vocal track was handed out for the miss sound";

    platform::SoundDevice::close();
    const soundtest::Mix m = soundtest::readWave(wave->file);
    ASSERT_TRUE(m.ok());
    const auto seg = soundtest::segments(m, 4800);
    ASSERT_EQ(seg.size(), 1u) << "the miss is not heard";
    const double loudest = std::max(soundtest::peak(m.left, seg[0].first, seg[0].second),
                                    soundtest::peak(m.right, seg[0].first, seg[0].second));
    EXPECT_GT(loudest, 0.001);
    EXPECT_LE(loudest, 0.2 + 1e-3);
}

}  // namespace
}  // namespace judgetest
