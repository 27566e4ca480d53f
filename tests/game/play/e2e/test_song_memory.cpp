// A built-in song played again and again, leaving for free play between rounds, as a player
// does: leaving gives back what the song loaded, so from the second round on the caches hold
// what they held after the first and the process stays as large as it was then, in free play
// after each round and in the main menu after the last.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/play/e2e/SongRun.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/System.hpp"
#include "source/MainMenuState.hpp"

using namespace e2etest;

namespace {

struct Level {
    size_t graphics, tracked, sounds;
    int64_t resident;
    std::set<std::string> keys;  // the graphics' keys
};

// The keys one level holds and the other does not, for telling what a round kept.
std::string keysOnlyIn(const Level& a, const Level& b) {
    std::string out;
    for (const std::string& k : a.keys)
        if (!b.keys.count(k)) out += " " + k;
    return out.empty() ? " (none)" : out;
}

class SongMemory : public SongRun {
protected:
    static Level level() {
        Level l{LumG::bitmap->_cache.size(), Paths::currentTrackedAssets.size(), Paths::currentTrackedSounds.size(),
                platform::totalMemory(), {}};
        for (const auto& [key, graphic] : LumG::bitmap->_cache) l.keys.insert(key);
        return l;
    }
    // One round: the song from free play in auto-play, most of it skipped, back to free play.
    void round(const std::string& song) {
        PlayState* ps = enterSong(song, 8, true);
        // From free play the switch fades out first.
        if (!ps && runUntil([&] { return state<PlayState>() != nullptr; }, 10000)) ps = play = state<PlayState>();
        ASSERT_NE(ps, nullptr);
        ps->cpuControlled = true;
        runtime::Ref<PlayState> held(ps);
        ASSERT_TRUE(runUntil([&] { return state<PlayState>() != ps || (songPlaying() && Conductor::songPosition > 500); },
                             20000));
        if (state<PlayState>() == ps) LumG::sound->music->set_time(LumG::sound->music->get_length() - 4000);
        ASSERT_TRUE(runUntil([&] { return state<PlayState>() != ps; }, 30000)) << "the song never ended";
        ASSERT_TRUE(runUntil([&] { return state<FreeplayNew>() != nullptr; }, 6000));
        EXPECT_EQ(held->refCount(), 1) << "something still holds the play screen left";
        held = nullptr;  // as in the game, nothing but the switch held it
        settleCaches();
    }
    // Frames until the caches hold still for twenty: a song's video players stop on their own
    // threads and give their pictures back when done, which a busy machine makes later.
    void settleCaches() {
        Level last = level();
        int still = 0;
        runUntil([&] {
            const Level now = level();
            const bool same = now.graphics == last.graphics && now.tracked == last.tracked && now.sounds == last.sounds;
            still = same ? still + 1 : 0;
            last = now;
            return still >= 20;
        }, 8000);
    }

    // Rounds of the same song from free play; the levels after each. `menus` is the level in
    // free play before the first.
    std::vector<Level> playRounds(int count, Level* menus = nullptr) {
        std::vector<Level> rounds;
        if (!game) return rounds;
        LumG::switchState(runtime::make<FreeplayNew>().get());
        settle(30);
        if (!state<FreeplayNew>()) return rounds;
        if (menus) *menus = level();
        for (int i = 0; i < count; ++i) {
            round("rizavu");
            if (HasFatalFailure()) return rounds;
            rounds.push_back(level());
        }
        return rounds;
    }
};

TEST_F(SongMemory, LeavingASongGivesBackWhatItLoaded) {
    const std::vector<Level> rounds = playRounds(4);
    ASSERT_EQ(rounds.size(), 4u);
    const Level& first = rounds.front();
    EXPECT_GT(first.tracked, 0u);
    for (size_t i = 1; i < rounds.size(); ++i) {
        const Level& now = rounds[i];
        // Free play holds its own pictures after a round, and a song's videos give theirs back
        // on their own threads, which a busy machine makes later: a leak is what grows.
        EXPECT_LE(now.graphics, first.graphics) << "round " << i + 1 << "; only the first held:" << keysOnlyIn(first, now)
                                                << "; only this one:" << keysOnlyIn(now, first);
        EXPECT_EQ(now.tracked, first.tracked) << "round " << i + 1;
        EXPECT_EQ(now.sounds, first.sounds) << "round " << i + 1;
    }
    expectEveryRequestFound();
}

// The song's cut-scene videos are decoded on libVLC's threads, new ones every round, and the
// game's screens free large graphics at every switch: both must give their pages back.
TEST_F(SongMemory, TheProcessStaysAsLargeAsAfterTheFirstRound) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's quarantine holds freed memory back";
#endif
    constexpr int64_t kMargin = int64_t(48) << 20;
    Level menus{};
    const std::vector<Level> rounds = playRounds(5, &menus);
    ASSERT_EQ(rounds.size(), 5u);
    LumG::switchState(runtime::make<MainMenuState>().get());
    ASSERT_TRUE(runUntil([&] { return state<MainMenuState>() != nullptr; }, 6000));
    settle(20);
    const int64_t mainMenu = platform::totalMemory();

    std::string figures = "MB resident: menus " + std::to_string(menus.resident >> 20) + ", after each song";
    for (const Level& l : rounds) figures += " " + std::to_string(l.resident >> 20);
    figures += ", main menu " + std::to_string(mainMenu >> 20);
    std::printf("%s\n", figures.c_str());
    RecordProperty("residentMB_menus", int(menus.resident >> 20));
    RecordProperty("residentMB_firstSong", int(rounds.front().resident >> 20));
    RecordProperty("residentMB_fifthSong", int(rounds.back().resident >> 20));
    RecordProperty("residentMB_mainMenu", int(mainMenu >> 20));

    for (size_t i = 1; i < rounds.size(); ++i)
        EXPECT_LT(rounds[i].resident - rounds[0].resident, kMargin) << "round " << i + 1 << "; " << figures;
    EXPECT_LT(mainMenu - rounds[0].resident, kMargin) << "back in the main menu; " << figures;
}

}  // namespace
