// Pausing a built-in song on the real play screen with the pause key pushed as SDL key events:
// the pause menu opens over a held song; "Resume" goes on from where it stopped; "Restart Song"
// starts the song again on a fresh screen; "Exit to menu" goes to free play.

#include <gtest/gtest.h>

#include <string>

#include "game/play/e2e/SongRun.hpp"

using namespace e2etest;

namespace {

class PauseInSong : public SongRun {
protected:
    // The song well under way (5 s of its time in), then the pause key.
    PauseSubState* playThenPause() {
        PlayState* ps = enterSong("rizavu", 8, true);
        if (!ps) return nullptr;
        if (!runUntil([&] { return songPlaying() && Conductor::songPosition > 5000; }, 15000)) {
            ADD_FAILURE() << "the song never got under way";
            return nullptr;
        }
        return pause();
    }
    PauseSubState* pause() {
        tap("Return");
        auto* menu = dynamic_cast<PauseSubState*>(play->subState.get());
        EXPECT_NE(menu, nullptr) << "no pause menu after the pause key";
        return menu;
    }
    void choose(PauseSubState* menu, const std::string& text) {
        for (int guard = 0; guard < 12 && menu->menuItems.arr().get(menu->curSelected).toString() != text; ++guard)
            tap("Down");
        ASSERT_EQ(menu->menuItems.arr().get(menu->curSelected).toString(), text);
        tap("Return");
    }
};

TEST_F(PauseInSong, ThePauseKeyHoldsTheSongAndResumeGoesOnFromThere) {
    PauseSubState* menu = playThenPause();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(play->paused);
    const double held = Conductor::songPosition;
    const double musicHeld = LumG::sound->music->get_time();
    const int stepHeld = play->curStep;
    // Half a second of real time paused: the song, its music and its steps stay where they are.
    const int until = realMs() + 500;
    runUntil([&] { return realMs() > until; }, 1000);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, held);
    EXPECT_DOUBLE_EQ(LumG::sound->music->get_time(), musicHeld);
    EXPECT_EQ(play->curStep, stepHeld);
    EXPECT_FALSE(LumG::sound->music->get_playing());
    EXPECT_EQ(play->subState.get(), menu);

    const int resumed = realMs();
    choose(menu, "Resume");
    EXPECT_EQ(play->subState.get(), nullptr);
    // Going on from the held place, neither from the start nor past the paused time.
    frame();
    // A loaded machine may take long over these two frames; the clock may run on by that much,
    // at the song's rate.
    const double took = (realMs() - resumed) * play->playbackRate;
    // Resuming takes the music's held place up (the frame-counted clock may have run ahead of it).
    EXPECT_GE(Conductor::songPosition, musicHeld - 5);
    EXPECT_GE(LumG::sound->music->get_time(), musicHeld) << "the music goes on from where it stood";
    EXPECT_LT(Conductor::songPosition, musicHeld + took + 100);
    ASSERT_TRUE(runUntil([&] { return Conductor::songPosition > held + 1000; }, 3000));
    EXPECT_TRUE(songPlaying());
    EXPECT_FALSE(play->paused);
    EXPECT_EQ(play->songMisses, 0);
    expectEveryRequestFound();
}

TEST_F(PauseInSong, RestartSongStartsTheSongAgainOnAFreshScreen) {
    PauseSubState* menu = playThenPause();
    ASSERT_NE(menu, nullptr);
    PlayState* old = play;
    choose(menu, "Restart Song");
    ASSERT_TRUE(runUntil([&] { return state<PlayState>() && state<PlayState>() != old; }, 5000));
    play = state<PlayState>();
    EXPECT_TRUE(play->startingSong);
    EXPECT_LT(Conductor::songPosition, 0) << "the countdown again";
    EXPECT_EQ(play->songMisses, 0);
    ASSERT_TRUE(runUntil([&] { return songPlaying() && Conductor::songPosition > 500; }, 10000));
    expectEveryRequestFound();
}

TEST_F(PauseInSong, ExitToMenuGoesToFreePlay) {
    PauseSubState* menu = playThenPause();
    ASSERT_NE(menu, nullptr);
    choose(menu, "Exit to menu");
    EXPECT_TRUE(runUntil([&] { return state<FreeplayNew>() != nullptr; }, 4000));
    EXPECT_EQ(PlayState::deathCounter, 0);
    expectEveryRequestFound();
}

}  // namespace
