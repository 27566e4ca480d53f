// The player's records against a mod's script on the live play screen, in a real save folder:
// a song its script ends has its score on disk at once, and nothing a script writes changes
// another song's best, in memory or in the file the game's own save writes.

#include <gtest/gtest.h>

#include "LuaPlayFixture.hpp"
#include "runtime/Unserializer.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Highscore.hpp"
#include "source/StoryMenuState.hpp"

using runtime::Dynamic;

namespace {

class ScriptScores : public luaplaytest::LuaPlayWindow {
protected:
    // The main slot's songScores as its file holds them now: what a game killed here keeps.
    Dynamic scoresOnDisk() const {
        const std::string text = mainSlotText();
        if (text.empty()) return Dynamic();
        return runtime::Unserializer::run(text).rec().get("songScores");
    }
    static int entry(const Dynamic& map, const std::string& key) {
        if (map.kind() != runtime::Kind::StringMap) return -1;
        auto it = map.smap().items.find(key);
        return it == map.smap().items.end() ? -1 : it->second.toInt();
    }
    // The main slot bound and read, as at the title screen, and the song started.
    PlayState* playing() {
        if (!lumen::LumG::save->bind("tamble", "saltmarsh42")) return nullptr;
        Highscore::load();
        if (!enterWith("scores.lua") || !host) return nullptr;
        settle(240);  // past the countdown: the song is playing
        return play->startingSong ? nullptr : play;
    }
    // Frames until the road back to free play is walked to its end.
    bool reachFreeplay() {
        for (int i = 0; i < 600 && !state<FreeplayNew>(); ++i) frame();
        return state<FreeplayNew>() != nullptr;
    }
    // The key of the song played.
    static std::string song() { return Highscore::formatSong("Script Check", PlayState::storyDifficulty); }
};

TEST_F(ScriptScores, ASongItsScriptEndsHasItsScoreOnDiskAtOnce) {
    ASSERT_NE(playing(), nullptr);
    EXPECT_EQ(entry(scoresOnDisk(), song()), -1);
    call("endIn", {Dynamic(0.5), Dynamic(4321)});
    for (int i = 0; i < 120 && !traced("WENT BACK TO FREEPLAY??"); ++i) frame();
    ASSERT_TRUE(traced("WENT BACK TO FREEPLAY??")) << "the script's timer ended the song";
    EXPECT_EQ(entry(Highscore::songScores, song()), 4321);
    EXPECT_EQ(entry(scoresOnDisk(), song()), 4321) << "written when the song ended, not at the next save";
    EXPECT_FALSE(traced("refused to a script"));
    EXPECT_TRUE(reachFreeplay());
}

TEST_F(ScriptScores, AScriptCannotChangeAnotherSongsBest) {
    ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42"));
    Highscore::saveScore("Dade Zaroze", 99999, 1, 0.97);  // the player's, from an earlier run
    ASSERT_NE(playing(), nullptr);
    ASSERT_EQ(entry(scoresOnDisk(), "dade-zaroze"), 99999);
    call("lib", {Dynamic("Highscore")});

    const struct {
        const char* function;
        std::vector<Dynamic> args;
        const char* warning;  // the refusal traced; none where only a copy was written
    } cases[] = {
        {"run", {Dynamic("Highscore.setScore('dade-zaroze', 0);")}, "score \"dade-zaroze\" refused to a script (setScore)"},
        {"run", {Dynamic("Highscore.resetSong('Dade Zaroze', 1);")}, "score \"dade-zaroze\" refused to a script (resetSong)"},
        {"run", {Dynamic("Highscore.songScores = null;")}, "record map \"songScores\" refused to a script (write)"},
        {"run", {Dynamic("var m = Highscore.songScores; m.set('dade-zaroze', 0); m.remove('dade-zaroze');")}, nullptr},
        {"classSet", {Dynamic("Highscore"), Dynamic("songScores"), Dynamic(0)},
         "record map \"songScores\" refused to a script (write)"},
        {"classSet", {Dynamic("Highscore"), Dynamic("songScores.dade-zaroze"), Dynamic(0)}, nullptr},
    };
    for (const auto& c : cases) {
        const std::string what = c.args[0].toString() + (c.args.size() > 1 ? c.args[1].toString() : "");
        traces.clear();
        call(c.function, c.args);
        if (c.warning) {
            EXPECT_TRUE(traced(std::string("[WARNING] ") + c.warning)) << what;
        }
        EXPECT_EQ(entry(Highscore::songScores, "dade-zaroze"), 99999) << what;
        EXPECT_EQ(entry(scoresOnDisk(), "dade-zaroze"), 99999) << what;
    }
    EXPECT_EQ(text("run", {Dynamic("Highscore.getScore('Dade Zaroze', 1);")}), "number:99999") << "reads stay";

    // The finished weeks, saved with the week's score, are the player's records too.
    StoryMenuState::weekCompleted = Dynamic::stringMap();
    call("lib", {Dynamic("StoryMenuState")});
    traces.clear();
    call("run", {Dynamic("StoryMenuState.weekCompleted.set('week1', true);")});
    call("classSet", {Dynamic("StoryMenuState"), Dynamic("weekCompleted"), Dynamic(0)});
    EXPECT_TRUE(traced("[WARNING] record map \"weekCompleted\" refused to a script (write)"));
    EXPECT_TRUE(StoryMenuState::weekCompleted.isMap() && StoryMenuState::weekCompleted.smap().items.empty());
    EXPECT_FALSE(play->endingSong);

    // The game's own save at the song's end, by play, writes the other song's best as it was.
    play->songScore = 10;
    play->finishSong(true);
    EXPECT_EQ(entry(scoresOnDisk(), song()), 10);
    EXPECT_EQ(entry(scoresOnDisk(), "dade-zaroze"), 99999);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Dade Zaroze", 1), 0.97);
    EXPECT_TRUE(reachFreeplay());
}

}  // namespace
