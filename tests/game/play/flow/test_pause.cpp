// Pause and the song clock: the pause key opens the pause menu over a playing song and stops
// the music, the clock stands while it is open and goes on from there once it closes; an
// open sub-screen freezes the countdown; key times map through the clock; focus reports.

#include <gtest/gtest.h>

#include "game/play/flow/FlowFixture.hpp"
#include "platform/SoundChannel.hpp"
#include "platform/PresenceClient.hpp"
#include "source/DiscordClient.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayerSettings.hpp"

using namespace flowtest;

namespace {

class Pause : public FlowWindow {
protected:
    void SetUp() override {
        FlowWindow::SetUp();
        if (game) PlayerSettings::init();
    }
    // A song playing on its music for `ms`.
    HandBuiltPlay* playingFor(double ms) {
        HandBuiltPlay* play = openPlay(chart("rizavu", 172, 1), 172);
        if (!play) return nullptr;
        play->skipCountdown = true;
        play->startCountdown();
        if (!runUntil([&] { return !play->startingSong; }, 1000)) return nullptr;
        runFor(ms);
        return play;
    }
};

TEST_F(Pause, ThePauseKeyStopsTheSongAndTheClockGoesOnFromWhereItStood) {
    HandBuiltPlay* play = playingFor(600);
    ASSERT_NE(play, nullptr);
    lumen::LumSound* music = LumG::sound->music.get();
    ASSERT_TRUE(music && music->get_playing());
    EXPECT_GT(Conductor::songPosition, 550);

    bmtest::pushNamedKeyDown("Return");
    frame();
    bmtest::pushNamedKeyUp("Return");
    const double stood = Conductor::songPosition;
    ASSERT_TRUE(play->subState);
    EXPECT_NE(dynamic_cast<PauseSubState*>(play->subState.get()), nullptr);
    EXPECT_TRUE(play->paused);
    EXPECT_FALSE(play->persistentUpdate);
    EXPECT_TRUE(play->persistentDraw);
    EXPECT_FALSE(music->get_playing());

    const double musicStood = music->get_time();
    runFor(500);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, stood) << "no update while the menu is open";
    EXPECT_DOUBLE_EQ(music->get_time(), musicStood);

    // The menu's resume: the screen's own return clears the pause and resyncs the tracks.
    play->closeSubState();
    play->paused = false;
    play->persistentUpdate = true;
    play->resyncVocals();
    EXPECT_TRUE(music->get_playing());
    // The clock takes the music's place up again, not the frame-counted estimate it had run on.
    EXPECT_NEAR(Conductor::songPosition, musicStood, 5);
    const double resumedMusic = music->channel()->position();
    runFor(300);
    // The last frame may have come a slow frame's length before the 300 ms were up.
    const double played = music->channel()->position() - resumedMusic;
    EXPECT_GT(played, 200) << "the music plays on";
    EXPECT_GT(Conductor::songPosition, musicStood + 150) << "the clock goes on from where it stood";
    EXPECT_LT(Conductor::songPosition, musicStood + played + 50);
    EXPECT_NEAR(Conductor::songPosition, music->channel()->position(), 20);
    music->stop();
}

TEST_F(Pause, ThePauseKeyBeforeTheCountdownDoesNothing) {
    HandBuiltPlay* play = openPlay(chart("rizavu", 120, 1), 120);
    ASSERT_NE(play, nullptr);
    bmtest::pushNamedKeyDown("Return");
    frame();
    bmtest::pushNamedKeyUp("Return");
    frame();
    EXPECT_FALSE(play->subState);
    EXPECT_FALSE(play->paused);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, -2500) << "held five beats before the song";
}

TEST_F(Pause, AnOpenSubScreenHoldsTheCountdownTimer) {
    HandBuiltPlay* play = openPlay(chart("rizavu", 120, 1), 120);
    ASSERT_NE(play, nullptr);
    play->startCountdown();
    ASSERT_TRUE(runUntil([&] { return play->countdownReady; }, 2000));
    play->openPauseMenu();
    frame();
    EXPECT_FALSE(play->startTimer->active);
    const int32_t loops = play->startTimer->get_loopsLeft();
    runFor(1100);
    EXPECT_EQ(play->startTimer->get_loopsLeft(), loops);
    EXPECT_FALSE(play->countdownGo);
    // Closing reactivates it: the countdown goes on.
    play->closeSubState();
    play->startTimer->active = true;
    play->paused = false;
    play->persistentUpdate = true;
    ASSERT_TRUE(runUntil([&] { return play->countdownGo; }, 1500));
}

TEST_F(Pause, AKeyTimeMapsThroughTheSongClockAtThePlaybackRate) {
    HandBuiltPlay* play = playingFor(200);
    ASSERT_NE(play, nullptr);
    const int now = platform::getTimer();
    const double base = play->songTimeAt(now);
    EXPECT_NEAR(base, Conductor::songPosition, 20);
    EXPECT_NEAR(play->songTimeAt(now - 30) - base, -30, 1e-9);
    play->set_playbackRate(1.5);
    EXPECT_NEAR(play->songTimeAt(now + 40) - play->songTimeAt(now), 60, 1e-9);
    LumG::sound->music->stop();
}

TEST_F(Pause, FocusReportsOnlyWhileAliveAndNotPaused) {
    HandBuiltPlay* play = openPlay(chart("rizavu", 120, 1), 120);
    ASSERT_NE(play, nullptr);
    play->storyDifficultyText = "Hard";
    play->detailsText = "Free play";
    platform::PresenceClient* saved = DiscordClient::client;
    auto reportOf = [&](auto call) {
        platform::PresenceClient client{"/nonexistent-folder"};
        DiscordClient::client = &client;
        call();
        DiscordClient::client = saved;
        return client.lastPresence();
    };
    auto before = reportOf([&] { play->onFocus(); });
    ASSERT_TRUE(before);
    EXPECT_EQ(before->state.value_or(""), "rizavu") << "before the song: the name alone";
    EXPECT_EQ(before->startTimestamp, 0);
    Conductor::songPosition = 5000;
    auto during = reportOf([&] { play->onFocus(); });
    ASSERT_TRUE(during);
    EXPECT_EQ(during->state.value_or(""), "rizavu (Hard)");
    EXPECT_NE(during->startTimestamp, 0);
    play->paused = true;
    EXPECT_FALSE(reportOf([&] { play->onFocusLost(); })) << "no report while paused";
    play->paused = false;
    play->health = 0;
    EXPECT_FALSE(reportOf([&] { play->onFocusLost(); })) << "no report once dead";
}

}  // namespace
