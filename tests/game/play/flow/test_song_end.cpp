// The song's end: the score saved into the main save slot, the roads back to free play (with
// the menu music fading in), to the next song of a week and past a week's last song, the
// charge for notes left unplayed, the note-offset delay and the script-free one-shot road.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/play/flow/FlowFixture.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/util/LumSave.hpp"
#include "source/ClientPrefs.hpp"
#include "source/CoolUtil.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Highscore.hpp"
#include "source/OnScreenTrace.hpp"
#include "source/StoryMenuState.hpp"
#include "source/TambleLua.hpp"  // the lines shown
#include "source/WeekData.hpp"

using namespace flowtest;
namespace fs = std::filesystem;

namespace {

// Ends a song on a hand-built play screen and checks what is left behind: saved scores, static
// story state, menu music and the screen that follows. The story tests fill PlayState's static
// fields first, take a screen with known marks from playing(), then end the song. finishSong
// honours the note offset before the end, while endSong takes the road at once. The static fields
// outlive a screen, so a test that ends several songs resets them between passes. The roads to
// free play are followed until the new screen is up.
class SongEnd : public FlowWindow {
protected:
    // The base clears its own globals first, then the week list and the completed weeks are
    // emptied. Difficulty 1 is the one the tests read scores back with, as in getScore("rizavu",
    // 1), so the two must change together.
    void clearGlobals() override {
        FlowWindow::clearGlobals();
        WeekData::weeksList.clear();
        StoryMenuState::weekCompleted = Dynamic::stringMap();
        PlayState::storyDifficulty = 1;
    }
    // Gives null when openPlay yields no screen, so callers assert on the result before using it.
    // The save slot is bound before the screen opens, and the flags put the screen past its
    // countdown. The 1234 points, 3 misses and 0.9 accuracy are the numbers the tests look for
    // afterwards.
    HandBuiltPlay* playing(const char* song = "rizavu") {
        EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
        HandBuiltPlay* play = openPlay(chart(song, 120, 1), 120);
        if (!play) return nullptr;
        play->startingSong = false;
        play->startedCountdown = true;
        play->songLength = 60000;
        play->songScore = 1234;
        play->songMisses = 3;
        play->ratingPercent = 0.9;
        return play;
    }
    // A road back to free play is walked to its end: a fade cut short by the test's end would
    // finish into a game that is going.
    void reachFreeplay() { EXPECT_TRUE(runUntil([&] { return state<FreeplayNew>() != nullptr; }, 3000)); }
};

TEST_F(SongEnd, FreePlaySavesTheScoreAndGoesBackWithTheMenuMusicFadingIn) {
    HandBuiltPlay* play = playing();
    ASSERT_NE(play, nullptr);
    // Without a note offset the end happens inside this call, so the flags can be checked before
    // any frame runs.
    play->finishSong();
    EXPECT_TRUE(play->endingSong);
    EXPECT_TRUE(play->transitioning);
    EXPECT_FALSE(play->canPause);
    EXPECT_TRUE(traced("WENT BACK TO FREEPLAY??"));
    EXPECT_EQ(Highscore::getScore("rizavu", 1), 1234);
    EXPECT_DOUBLE_EQ(Highscore::getRating("rizavu", 1), 0.9);
    // This reads the slot's file and not the score table in memory, so a score that was stored but
    // not flushed fails here.
    const std::string saved = mainSlotText();
    EXPECT_NE(saved.find("rizavu"), std::string::npos) << "the score reached the slot's file";
    EXPECT_NE(saved.find("1234"), std::string::npos);

    lumen::LumSound* music = LumG::sound->music.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->get_playing());
    EXPECT_LT(music->get_volume(), 0.1) << "starts from silence";
    ASSERT_TRUE(runUntil([&] { return state<FreeplayNew>() != nullptr; }, 3000));
    // The fade may still be going when free play appears, and the tight 1e-9 bound holds only once
    // it has finished, hence the extra run.
    runFor(400);
    EXPECT_NEAR(LumG::sound->music->get_volume(), 0.7, 1e-9) << "faded in to 0.7 in 0.6 s";
}

TEST_F(SongEnd, ANoteOffsetDelaysTheEndWithTheTracksSilent) {
    ClientPrefs::noteOffset = 250;
    HandBuiltPlay* play = playing();
    ASSERT_NE(play, nullptr);
    play->finishSong();
    EXPECT_FALSE(play->endingSong);
    ASSERT_TRUE(play->finishTimer);
    // 150 ms is short of the 250 ms offset, so the song must not have ended yet. The wait that
    // follows allows 500 ms for the remaining 100.
    runFor(150);
    EXPECT_FALSE(play->endingSong);
    ASSERT_TRUE(runUntil([&] { return play->endingSong; }, 500));
    EXPECT_EQ(Highscore::getScore("rizavu", 1), 1234);
    ClientPrefs::noteOffset = 0;
    reachFreeplay();
}

TEST_F(SongEnd, OnlyThePlayersUnplayedNotesCostHealth) {
    HandBuiltPlay* play = playing();
    ASSERT_NE(play, nullptr);
    // The song stands at 30000 of 60000 ms, so 31000 and 50000 are still to come, 29000 has passed
    // and 59900 is 100 ms from the end.
    Conductor::songPosition = 30000;
    struct Case {
        double time;
        bool player, hit, sustain, ignore, spawned;
    };
    const Case cases[] = {
        {31000, true, false, false, false, true},   // charged
        {50000, true, false, false, false, false},  // charged, not spawned yet
        {29000, true, false, true, false, true},    // a held piece already passed: free
        {31000, true, true, false, false, true},    // hit: free
        {31000, false, false, false, false, true},  // the opponent's: free
        {31000, true, false, false, true, true},    // one to avoid: free
        {59900, true, false, false, false, false},  // inside the last safe zone: free
    };
    for (const Case& c : cases) {
        Ref<Note> n = runtime::make<Note>(c.time, 0, nullptr, c.sustain);
        n->mustPress = c.player;
        n->wasGoodHit = c.hit;
        n->ignoreNote = c.ignore;
        // Notes wait in two places, the spawned group and the unspawned list, and the charge has
        // to cover both. The 50000 ms row is the one that proves the second.
        if (c.spawned) play->notes->add(n.get());
        else play->unspawnNotes.push_back(n);
    }
    play->health = 1;
    play->endSong();
    // Two of the seven notes are charged, 0.05 each: 1 - 2 * 0.05 = 0.9. One charge too many would
    // give 0.85.
    EXPECT_NEAR(play->health, 0.9, 1e-9);
    reachFreeplay();
}

TEST_F(SongEnd, TheRoadIsTakenOnceAndAnInvalidChartSavesNothing) {
    HandBuiltPlay* play = playing();
    ASSERT_NE(play, nullptr);
    runtime::Reflect::setField(PlayState::SONG, "validScore", Dynamic(false));
    // The accuracy is made not-a-number as well, so the road is also taken with a rating that
    // cannot be compared or saved as it is.
    play->ratingPercent = std::nan("");
    play->endSong();
    EXPECT_EQ(Highscore::getScore("rizavu", 1), 0);
    EXPECT_TRUE(play->transitioning);
    // With the chart valid again, a second pass through the saving would store 1234. The score
    // staying 0 is what shows that the second call did nothing.
    runtime::Reflect::setField(PlayState::SONG, "validScore", Dynamic(true));
    play->endSong();
    EXPECT_EQ(Highscore::getScore("rizavu", 1), 0) << "a second end takes no road";
    reachFreeplay();
}

TEST_F(SongEnd, AStorySongLoadsTheNextOneWithoutTransitions) {
    PlayState::isStoryMode = true;
    PlayState::storyPlaylist = Dynamic::array({Dynamic("rizavu"), Dynamic("dade-zaroze")});
    PlayState::campaignScore = 100;
    CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();  // as the story menu leaves it
    HandBuiltPlay* play = playing();
    ASSERT_NE(play, nullptr);
    play->camFollow->set(321, 123);
    play->endSong();
    // The song's points are added to the week's running total: 100 + 1234 = 1334.
    EXPECT_EQ(PlayState::campaignScore, 1334);
    EXPECT_EQ(PlayState::campaignMisses, 3);
    // The finished song has left the front of the playlist, so the one entry remaining is the song
    // to load.
    ASSERT_EQ(PlayState::storyPlaylist.arr().items.size(), 1u);
    // The playlist holds the song's folder-style name, while this is the name written inside the
    // loaded chart.
    EXPECT_EQ(runtime::Reflect::field(PlayState::SONG, "song").toString(), "Dade Zaroze");
    EXPECT_TRUE(traced("LOADING NEXT SONG"));
    EXPECT_TRUE(traced("dade-zaroze"));
    EXPECT_TRUE(lumen::LumTransitionableState::skipNextTransOut) << "the next screen opens without its fade";
    // The pointers are compared, so the next screen must receive the same follow point and not a
    // copy with equal coordinates.
    EXPECT_EQ(PlayState::prevCamFollow.get(), play->camFollow.get());
    EXPECT_EQ(Highscore::getScore("rizavu", 1), 1234);
    // Holding the old screen keeps its address from being reused, without which the new screen
    // could compare equal to it.
    const Ref<PlayState> old(play);
    ASSERT_TRUE(runUntil([&] { return state<PlayState>() && state<PlayState>() != old.get(); }, 2000));
    EXPECT_EQ(dynamic_cast<HandBuiltPlay*>(state<PlayState>()), nullptr) << "a new play screen of its own";
}

// A week's next chart that is missing, broken or refused ends the week on the story menu,
// which shows why; the game goes on.
TEST_F(SongEnd, AWeeksNextChartThatCannotBePlayedGoesBackToTheStoryMenu) {
    struct Case {
        const char* song;
        const char* text;  // none: no file
        const char* why;
    };
    // Three ways to fail: no file at all, JSON cut off in the middle, and JSON that parses but
    // holds a note for 1e9 ms. The last must be refused by a check on the chart's contents, since
    // the parser accepts it.
    const Case cases[] = {
        {"unwritten", nullptr, "unwritten"},
        {"garbled", "{\"song\":{\"song\":", "mods/data/garbled/garbled.json"},
        {"endless",
         R"({"song":{"song":"Endless","bpm":150,"speed":1,"needsVoices":false,"notes":[)"
         R"({"sectionBeats":4,"mustHitSection":true,"sectionNotes":[[0,0,1e9]]}]}})",
         "mods/data/endless/endless.json: a hold of 1e+09 ms is longer than the song"},
    };
    for (const Case& c : cases) {
        if (c.text) {
            fs::create_directories(std::string("mods/data/") + c.song);
            std::FILE* f = std::fopen((std::string("mods/data/") + c.song + "/" + c.song + ".json").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(c.text, f);
            std::fclose(f);
        }
        // Each pass stands for a week started afresh, so the record of the previous start is
        // dropped before a new screen is opened.
        PlayState::started.reset();
        PlayState::isStoryMode = true;
        PlayState::storyPlaylist = Dynamic::array({Dynamic("rizavu"), Dynamic(c.song)});
        CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
        HandBuiltPlay* play = playing();
        ASSERT_NE(play, nullptr);
        play->endSong();
        EXPECT_TRUE(traced("[ERROR] ")) << c.song;
        EXPECT_TRUE(traced(c.why)) << c.song;
        EXPECT_EQ(Highscore::getScore("rizavu", 1), 1234) << "the song played is saved";
        ASSERT_TRUE(runUntil([&] { return state<StoryMenuState>() != nullptr; }, 3000)) << c.song;
        const OnScreenTrace* shown = OnScreenTrace::of(state<StoryMenuState>());
        ASSERT_TRUE(shown && shown->lines()) << c.song;
        // Exactly one line is expected on the menu, so a failure reported twice on screen would be
        // caught too.
        EXPECT_EQ(shown->lines()->members.size(), 1u) << c.song;
        runFor(100);
        ASSERT_NE(state<StoryMenuState>(), nullptr) << "the menu stays";
        // The same song and score are used in every pass. Clearing the table keeps the 1234 of one
        // pass from satisfying the check in the next.
        Highscore::staticInit();
        if (LumG::sound->music) LumG::sound->music->stop();
    }
    // The next week plays.
    PlayState::started.reset();
    PlayState::storyPlaylist = Dynamic::array({Dynamic("rizavu"), Dynamic("dade-zaroze")});
    HandBuiltPlay* play = playing();
    ASSERT_NE(play, nullptr);
    play->endSong();
    EXPECT_EQ(runtime::Reflect::field(PlayState::SONG, "song").toString(), "Dade Zaroze");
}

TEST_F(SongEnd, AWeeksLastSongMarksTheWeekUnlessAChangerHelped) {
    // The pass without botplay goes first and leaves a marked week and a week score, which is why
    // both are cleared before the botplay pass expects neither.
    for (bool botplay : {false, true}) {
        PlayState::started.reset();  // the week chosen anew, as from the story menu
        PlayState::isStoryMode = true;
        PlayState::storyPlaylist = Dynamic::array({Dynamic("rizavu")});
        PlayState::campaignScore = 0;
        WeekData::weeksList = {"weekOne"};
        // The week is an index into weeksList, so 0 picks "weekOne", the key under which the mark
        // and the week score are looked up.
        PlayState::storyWeek = 0;
        StoryMenuState::weekCompleted = Dynamic::stringMap();
        ClientPrefs::gameplaySettings.smap().items["botplay"] = Dynamic(botplay);
        HandBuiltPlay* play = playing();
        ASSERT_NE(play, nullptr);
        play->endSong();
        EXPECT_EQ(Highscore::getScore("rizavu", 1), 1234) << "the song's score is saved either way";
        const bool marked = StoryMenuState::weekCompleted.smap().items.count("weekOne") > 0;
        EXPECT_EQ(marked, !botplay);
        // The total started at 0, so a week of one song is worth that song's 1234. With botplay
        // the week score stays 0 although the song's own score was saved.
        EXPECT_EQ(Highscore::getWeekScore("weekOne", 1), botplay ? 0 : 1234);
        if (!botplay) {
            EXPECT_TRUE(LumG::save->data.rec().has("weekCompleted"));
            EXPECT_NE(mainSlotText().find("weekOne"), std::string::npos) << "flushed to the slot's file";
        }
        EXPECT_TRUE(LumG::sound->music && LumG::sound->music->get_playing()) << "the menu music plays";
        Highscore::staticInit();
        LumG::sound->music->stop();
    }
}

}  // namespace
