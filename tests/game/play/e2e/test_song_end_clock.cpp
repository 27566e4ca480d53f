// The last seconds of a built-in song on the real play screen: the song clock follows the
// instrumental to its end and then runs on the frame time until the screen leaves, so no step
// or beat fires again and nothing reads an earlier time.

#include <gtest/gtest.h>

#include <vector>

#include "game/play/e2e/SongRun.hpp"

using namespace e2etest;

namespace {

class SongEndClock : public SongRun,
                     public ::testing::WithParamInterface<double> {};

TEST_P(SongEndClock, TheClockNeverRunsBackAndNoStepFiresTwice) {
    PlayState* ps = enterSong("rizavu", GetParam(), true);
    ASSERT_NE(ps, nullptr);
    const runtime::Ref<PlayState> held(ps);
    ASSERT_TRUE(runUntil([&] { return songPlaying() && Conductor::songPosition > 200; }, 15000));
    ASSERT_GT(ps->songLength, 5000);
    ps->setSongTime(ps->songLength - 1500 * GetParam());

    struct Seen {
        double position;
        int32_t step;
    };
    std::vector<Seen> seen;
    int32_t lastStep = ps->curStep, stepsFired = 0;
    const bool left = runUntil([&] { return state<PlayState>() != ps; }, 15000, [&] {
        if (state<PlayState>() != ps) return;
        seen.push_back({Conductor::songPosition, ps->curStep});
        if (ps->curStep != lastStep) ++stepsFired;
        lastStep = ps->curStep;
    });
    ASSERT_TRUE(left) << "the screen did not leave after the song's end";
    EXPECT_TRUE(held->endingSong);
    ASSERT_GT(seen.size(), 10u);
    EXPECT_GT(stepsFired, 4);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].position, seen[i - 1].position) << "frame " << i << " of " << seen.size();
        EXPECT_GE(seen[i].step, seen[i - 1].step) << "frame " << i << " of " << seen.size();
    }
    // Past the end it ran on from the instrumental's end, not from the menu music's start.
    EXPECT_GE(seen.back().position, held->songLength - 100 * GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rates, SongEndClock, ::testing::Values(1.0, 2.5),
                         [](const auto& info) { return info.param == 1.0 ? std::string("Normal") : std::string("Faster"); });

}  // namespace
