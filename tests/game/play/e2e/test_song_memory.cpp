// A built-in song played again and again, leaving for free play between rounds, as a player
// does: leaving gives back what the song loaded, so from the second round on the caches hold
// what they held after the first and the process stays as large as it was then.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/e2e/SongRun.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/System.hpp"

using namespace e2etest;

namespace {

struct Level {
    size_t graphics, tracked, sounds;
    int64_t resident;
};

class SongMemory : public SongRun {
protected:
    static Level level() {
        return {LumG::bitmap->_cache.size(), Paths::currentTrackedAssets.size(), Paths::currentTrackedSounds.size(),
                platform::totalMemory()};
    }
    // One round: the song from free play in auto-play, most of it skipped, back to free play.
    void round(const std::string& song) {
        PlayState* ps = enterSong(song, 8, true);
        // From free play the switch fades out first.
        if (!ps && runUntil([&] { return state<PlayState>() != nullptr; }, 10000)) ps = play = state<PlayState>();
        ASSERT_NE(ps, nullptr);
        ps->cpuControlled = true;
        const runtime::Ref<PlayState> held(ps);
        ASSERT_TRUE(runUntil([&] { return state<PlayState>() != ps || (songPlaying() && Conductor::songPosition > 500); },
                             20000));
        if (state<PlayState>() == ps) LumG::sound->music->set_time(LumG::sound->music->get_length() - 4000);
        ASSERT_TRUE(runUntil([&] { return state<PlayState>() != ps; }, 30000)) << "the song never ended";
        ASSERT_TRUE(runUntil([&] { return state<FreeplayNew>() != nullptr; }, 6000));
        settle(20);
        EXPECT_EQ(held->refCount(), 1) << "something still holds the play screen left";
    }
};

TEST_F(SongMemory, LeavingASongGivesBackWhatItLoaded) {
    ASSERT_TRUE(game);
    LumG::switchState(runtime::make<FreeplayNew>().get());
    settle(30);
    ASSERT_NE(state<FreeplayNew>(), nullptr);

    std::vector<Level> rounds;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(round("rizavu"));
        rounds.push_back(level());
    }
    const Level& first = rounds.front();
    EXPECT_GT(first.tracked, 0u);
    for (size_t i = 1; i < rounds.size(); ++i) {
        const Level& now = rounds[i];
        EXPECT_EQ(now.graphics, first.graphics) << "round " << i + 1;
        EXPECT_EQ(now.tracked, first.tracked) << "round " << i + 1;
        EXPECT_EQ(now.sounds, first.sounds) << "round " << i + 1;
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer's quarantine holds freed memory back; there the caches alone are judged.
        EXPECT_LT(now.resident - first.resident, int64_t(48) << 20)
            << "round " << i + 1 << ": " << (now.resident >> 20) << " MB resident, " << (first.resident >> 20)
            << " MB after the first";
#endif
    }
    expectEveryRequestFound();
}

}  // namespace
