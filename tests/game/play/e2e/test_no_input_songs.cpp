// Both built-in songs left alone on the real play screen: the player's notes go by unhit, each
// a miss, health falls until death opens the game-over screen; a right click there retries on a
// fresh play screen that plays again, and the left button leaves for free play.

#include <gtest/gtest.h>

#include <string>

#include "game/play/e2e/SongRun.hpp"

using namespace e2etest;

namespace {

class NoInputSongs : public SongRun,
                     public ::testing::WithParamInterface<const char*> {
protected:
    // The song with no key pressed until the game-over screen is up.
    PlayState* playUntilDeath(const std::string& name) {
        PlayState* ps = enterSong(name, 8, false);
        if (!ps) return nullptr;
        double lowest = ps->health;
        int missesBefore = 0;
        bool healthFellOnMisses = false;
        const bool died = runUntil([&] { return GameOverSubstate::instance != nullptr; }, 40000, [&] {
            if (GameOverSubstate::instance) return;
            if (ps->songMisses > missesBefore && ps->health < lowest) healthFellOnMisses = true;
            missesBefore = ps->songMisses;
            lowest = std::min(lowest, ps->health);
        });
        EXPECT_TRUE(died) << "no death after " << ps->songMisses << " misses, health " << ps->health;
        if (!died) return nullptr;
        EXPECT_TRUE(healthFellOnMisses);
        EXPECT_GT(ps->songMisses, 5);
        EXPECT_EQ(ps->combo, 0);
        EXPECT_LE(ps->health, 0);
        EXPECT_EQ(ps->subState.get(), GameOverSubstate::instance);
        EXPECT_EQ(PlayState::deathCounter, 1);
        return ps;
    }
};

TEST_P(NoInputSongs, DeathOpensTheGameOverScreenAndARightClickRetries) {
    PlayState* dead = playUntilDeath(GetParam());
    ASSERT_NE(dead, nullptr);
    settle(30);
    GameOverSubstate* over = GameOverSubstate::instance;
    click(bmtest::sdl::BUTTON_RIGHT);
    EXPECT_TRUE(over->isEnding);
    // The retry's second, its fade to black and the switch's own fade: about 3.6 s.
    const int clicked = realMs();
    ASSERT_TRUE(runUntil([&] { return state<PlayState>() && state<PlayState>() != dead; }, 8000))
        << "no new play screen after the retry";
    EXPECT_GT(realMs() - clicked, 3000);
    PlayState* again = state<PlayState>();
    EXPECT_EQ(GameOverSubstate::instance, nullptr);
    EXPECT_EQ(again->songMisses, 0);
    EXPECT_DOUBLE_EQ(again->health, 1);
    EXPECT_EQ(PlayState::deathCounter, 1);
    // The fresh screen counts down and plays its song again.
    play = again;
    ASSERT_TRUE(runUntil([&] { return songPlaying() && Conductor::songPosition > 1000; }, 15000));
    EXPECT_EQ(state<PlayState>(), again);
    expectEveryRequestFound();
}

TEST_P(NoInputSongs, TheLeftButtonOnTheGameOverScreenLeavesForFreePlay) {
    ASSERT_NE(playUntilDeath(GetParam()), nullptr);
    settle(10);
    click(bmtest::sdl::BUTTON_LEFT);
    EXPECT_TRUE(runUntil([&] { return state<FreeplayNew>() != nullptr; }, 4000));
    EXPECT_EQ(GameOverSubstate::instance, nullptr);
    EXPECT_EQ(PlayState::deathCounter, 0);
    expectEveryRequestFound();
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, NoInputSongs, ::testing::Values("rizavu", "dade-zaroze"),
                         [](const auto& info) { return std::string(info.param) == "rizavu" ? "Rizavu" : "DadeZaroze"; });

}  // namespace
