// Best scores, week totals and ratings in the main slot: kept only when higher, created as 0
// when read, written and flushed on every change, back after a restart; read but never
// changed by script code.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "GameFixture.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"

namespace gametest {
namespace {

using lumen::LumG;
using runtime::Dynamic;

class HighscoreTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        bindMainSlot();
        Highscore::load();
    }
    static bool has(const Dynamic& map, const std::string& key) { return map.smap().items.count(key) > 0; }
    // The map as the slot's file holds it, read in the next run.
    Dynamic savedMap(const char* name) {
        restart();
        return LumG::save->data.rec().get(name);
    }
};

TEST_F(HighscoreTest, KeysAreTheSongPathPlusTheDifficultySuffix) {
    struct Case {
        const char* song;
        int diff;
        const char* key;
    } cases[] = {
        {"Big Night", 1, "big-night"},   {"My Song", 2, "my-song-hard"}, {"My Song", 0, "my-song-easy"},
        {"What?!", 1, "what!"},          {"Tutorial", 7, "tutorial-null"},
    };
    for (const Case& k : cases) EXPECT_EQ(Highscore::formatSong(k.song, k.diff), k.key) << k.song;
}

TEST_F(HighscoreTest, AScoreIsKeptOnlyWhenHigher) {
    Highscore::saveScore("My Song", 1000, 2, 0.9);
    EXPECT_EQ(Highscore::getScore("My Song", 2), 1000);
    Highscore::saveScore("My Song", 1000, 2, 0.5);  // equal: neither changes
    EXPECT_EQ(Highscore::getScore("My Song", 2), 1000);
    EXPECT_DOUBLE_EQ(Highscore::getRating("My Song", 2), 0.9);
    Highscore::saveScore("My Song", 900, 2, 1.0);
    EXPECT_DOUBLE_EQ(Highscore::getRating("My Song", 2), 0.9);
    Highscore::saveScore("My Song", 1001, 2, 0.75);
    EXPECT_EQ(Highscore::getScore("My Song", 2), 1001);
    EXPECT_DOUBLE_EQ(Highscore::getRating("My Song", 2), 0.75);
    Highscore::saveScore("My Song", 1200, 2);  // no rating: the old one stays
    EXPECT_DOUBLE_EQ(Highscore::getRating("My Song", 2), 0.75);
    EXPECT_EQ(Highscore::getScore("My Song", 1), 0);  // another difficulty is another key

    const Dynamic saved = savedMap("songScores");
    ASSERT_EQ(saved.kind(), runtime::Kind::StringMap);
    EXPECT_EQ(saved.smap().items.at("my-song-hard").toInt(), 1200);
    Highscore::staticInit();
    Highscore::load();
    EXPECT_EQ(Highscore::songScores.identity(), LumG::save->data.rec().get("songScores").identity());
    EXPECT_EQ(Highscore::getScore("My Song", 2), 1200);
    EXPECT_DOUBLE_EQ(Highscore::getRating("My Song", 2), 0.75);
}

TEST_F(HighscoreTest, RatingsOnFreshKeys) {
    Highscore::saveScore("Fresh", 10, 1);
    EXPECT_FALSE(has(Highscore::songRating, "fresh"));
    EXPECT_DOUBLE_EQ(Highscore::getRating("Fresh", 1), 0);
    EXPECT_TRUE(has(Highscore::songRating, "fresh"));
    Highscore::saveScore("Zero", 10, 1, 0);
    EXPECT_TRUE(has(Highscore::songRating, "zero"));
    EXPECT_DOUBLE_EQ(Highscore::getRating("Zero", 1), 0);
}

TEST_F(HighscoreTest, ReadingAnUnplayedSongStoresAZero) {
    EXPECT_EQ(Highscore::getScore("Never Played", 1), 0);
    EXPECT_EQ(Highscore::getWeekScore("week9", 1), 0);
    EXPECT_TRUE(has(Highscore::songScores, "never-played"));
    const Dynamic saved = savedMap("songScores");
    ASSERT_EQ(saved.kind(), runtime::Kind::StringMap);
    EXPECT_EQ(saved.smap().items.count("never-played"), 1u);
    EXPECT_EQ(saved.smap().items.at("never-played").toInt(), 0);
}

TEST_F(HighscoreTest, WeekTotalsAndResets) {
    Highscore::saveWeekScore("week1", 5000, 2);
    Highscore::saveWeekScore("week1", 4000, 2);
    EXPECT_EQ(Highscore::getWeekScore("week1", 2), 5000);
    Highscore::saveWeekScore("week1", 5001, 2);
    EXPECT_EQ(Highscore::getWeekScore("week1", 2), 5001);
    Highscore::resetWeek("week1", 2);
    EXPECT_EQ(Highscore::getWeekScore("week1", 2), 0);
    EXPECT_TRUE(has(Highscore::weekScores, "week1-hard"));

    Highscore::saveScore("Song", 300, 0, 0.5);
    Highscore::resetSong("Song", 0);
    EXPECT_EQ(Highscore::songScores.smap().items.at("song-easy").toInt(), 0);
    EXPECT_DOUBLE_EQ(Highscore::songRating.smap().items.at("song-easy").toFloat(), 0);
    Highscore::saveScore("Song", 1, 0, 0.1);  // anything beats a reset score
    EXPECT_EQ(Highscore::getScore("Song", 0), 1);
}

TEST_F(HighscoreTest, FloorDecimal) {
    struct Case {
        double value;
        int decimals;
        double out;
    } cases[] = {{98.765, 2, 98.76}, {3.9, 0, 3}, {-0.5, 0, -1}, {0.12345, 3, 0.123}, {7.5, -2, 7}};
    for (const Case& k : cases) EXPECT_DOUBLE_EQ(Highscore::floorDecimal(k.value, k.decimals), k.out) << k.value;
}

TEST_F(HighscoreTest, AStoredValueThatIsNoMapLeavesTheScoresEmpty) {
    LumG::save->data.rec().set("songScores", Dynamic::array({Dynamic(5)}));
    Highscore::load();
    EXPECT_EQ(Highscore::songScores.kind(), runtime::Kind::StringMap);
    EXPECT_TRUE(Highscore::songScores.smap().items.empty());
}

// A mod's script code reads the player's records but cannot change them by any route: each
// write is refused with a warning, and the maps and the file keep the player's scores. The
// game's own save at a song's end, run from within a script's call, still writes.
TEST_F(HighscoreTest, ScriptCodeReadsTheRecordsButCannotChangeThem) {
    Highscore::saveScore("Dade Zaroze", 99999, 1, 0.97);
    Highscore::saveWeekScore("week1", 50000, 1);
    auto fileText = [this] {
        std::ifstream in(slotFile("tamble"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string kept = fileText();
    ASSERT_NE(kept.find("dade-zaroze"), std::string::npos);
    const Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("Highscore"));
    auto call = [&cls](const char* method, std::vector<Dynamic> args) {
        return runtime::Reflect::callMethod(cls, method, runtime::Args(args.data(), args.size()));
    };
    auto playersRecordsKept = [&](const std::string& what) {
        EXPECT_EQ(Highscore::songScores.smap().items.at("dade-zaroze").toInt(), 99999) << what;
        EXPECT_DOUBLE_EQ(Highscore::songRating.smap().items.at("dade-zaroze").toFloat(), 0.97) << what;
        EXPECT_EQ(Highscore::weekScores.smap().items.at("week1").toInt(), 50000) << what;
        EXPECT_EQ(fileText(), kept) << what;
    };
    const Dynamic song("Dade Zaroze"), key("dade-zaroze"), week("week1"), normal(1);
    const struct {
        const char* op;    // as the warning names it
        const char* what;  // the refused entry or map
        std::function<void()> write;
    } cases[] = {
        {"setScore", "score \"dade-zaroze\"", [&] { call("setScore", {key, Dynamic(0)}); }},
        {"setRating", "score \"dade-zaroze\"", [&] { call("setRating", {key, Dynamic(0)}); }},
        {"setWeekScore", "score \"week1\"", [&] { call("setWeekScore", {week, Dynamic(0)}); }},
        {"saveScore", "score \"dade-zaroze\"", [&] { call("saveScore", {song, Dynamic(100000), normal, Dynamic(1)}); }},
        {"saveWeekScore", "score \"week1\"", [&] { call("saveWeekScore", {week, Dynamic(60000), normal}); }},
        {"resetSong", "score \"dade-zaroze\"", [&] { call("resetSong", {song, normal}); }},
        {"resetWeek", "score \"week1\"", [&] { call("resetWeek", {week, normal}); }},
        {"load", "scores", [&] { call("load", {}); }},
        {"write", "record map \"songScores\"",
         [&] { runtime::Reflect::setProperty(cls, "songScores", Dynamic::stringMap()); }},
        {"write", "record map \"weekScores\"", [&] { runtime::Reflect::setField(cls, "weekScores", Dynamic()); }},
        {"write", "record map \"songRating\"", [&] { runtime::Reflect::setProperty(cls, "songRating", Dynamic(0)); }},
    };
    {
        const runtime::ScriptRun script;
        for (const auto& c : cases) {
            traces.clear();
            c.write();
            EXPECT_TRUE(traced(std::string("[WARNING] ") + c.what + " refused to a script (" + c.op +
                               "): the player's records are the game's own"))
                << c.op;
            playersRecordsKept(c.op);
        }

        // Reads stay: a map read by name is a copy, whatever is written into it.
        traces.clear();
        for (const char* name : {"songScores", "songRating", "weekScores"}) {
            const Dynamic read = runtime::Reflect::getProperty(cls, name);
            ASSERT_EQ(read.kind(), runtime::Kind::StringMap) << name;
            EXPECT_FALSE(read.smap().items.empty()) << name;
            for (auto& [entry, value] : read.smap().items) value = Dynamic(0);
            read.smap().items["planted"] = Dynamic(1);
        }
        EXPECT_EQ(call("getScore", {song, normal}).toInt(), 99999);
        EXPECT_EQ(call("getWeekScore", {week, normal}).toInt(), 50000);
        EXPECT_EQ(call("getScore", {Dynamic("Never Played"), normal}).toInt(), 0);
        EXPECT_DOUBLE_EQ(call("getRating", {Dynamic("Never Played"), normal}).toFloat(), 0);
        EXPECT_FALSE(has(Highscore::songScores, "never-played")) << "a script's read stores no zero";
        EXPECT_FALSE(has(Highscore::songRating, "never-played"));
        EXPECT_FALSE(has(Highscore::songScores, "planted"));
        EXPECT_FALSE(traced("refused"));
        playersRecordsKept("reads");

        // The game's own save at a song's end that a script asked for.
        const runtime::EngineFiles own;
        Highscore::saveScore("Script Check", 10, 1, 0.5);
    }
    EXPECT_FALSE(traced("refused"));
    const Dynamic saved = savedMap("songScores");
    ASSERT_EQ(saved.kind(), runtime::Kind::StringMap);
    EXPECT_EQ(saved.smap().items.at("script-check").toInt(), 10);
    EXPECT_EQ(saved.smap().items.at("dade-zaroze").toInt(), 99999);
    EXPECT_EQ(saved.smap().items.count("never-played"), 0u);
}

}  // namespace
}  // namespace gametest
