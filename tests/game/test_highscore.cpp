// Best scores, week totals and ratings in the main slot: kept only when higher, created as 0
// when read, written and flushed on every change, back after a restart.

#include <gtest/gtest.h>

#include "GameFixture.hpp"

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

}  // namespace
}  // namespace gametest
