// Rating tiers: their fields from the name and the settings, the judging of a table of time
// differences over the play screen's four tiers, and the counters they add to.

#include <gtest/gtest.h>

#include "runtime/Reflect.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Rating.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace {

// The play screen's four tiers, as it builds them.
Dynamic playScreenTiers() {
    auto sick = runtime::make<Rating>("sick");
    auto good = runtime::make<Rating>("good");
    good->ratingMod = 0.7;
    good->score = 200;
    good->noteSplash = false;
    auto bad = runtime::make<Rating>("bad");
    bad->ratingMod = 0.4;
    bad->score = 100;
    bad->noteSplash = false;
    auto shit = runtime::make<Rating>("shit");
    shit->ratingMod = 0;
    shit->score = 50;
    shit->noteSplash = false;
    return Dynamic::array({Dynamic(sick), Dynamic(good), Dynamic(bad), Dynamic(shit)});
}

std::string judged(const Dynamic& tiers, double diff) {
    return Conductor::judgeNoteIn(tiers, diff).as<Rating>()->name;
}

class RatingTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClientPrefs::sickWindow = 45;
        ClientPrefs::goodWindow = 90;
        ClientPrefs::badWindow = 135;
    }
};

}  // namespace

TEST_F(RatingTest, FieldsFromTheNameAndTheSetting) {
    const struct {
        const char* name;
        const char* counter;
        int window;
    } cases[] = {{"sick", "sicks", 45}, {"good", "goods", 90}, {"bad", "bads", 135}, {"shit", "shits", 0},
                 {"perfect", "perfects", 0}};
    for (const auto& c : cases) {
        Rating r(c.name);
        EXPECT_EQ(r.image, c.name);
        EXPECT_EQ(r.counter, c.counter);
        EXPECT_EQ(r.hitWindow, Dynamic(c.window)) << c.name;
        EXPECT_EQ(r.ratingMod, 1);
        EXPECT_EQ(r.score, 350);
        EXPECT_TRUE(r.noteSplash);
    }
    // Built by name from a script, fields read by name.
    const Dynamic a[] = {Dynamic("good")};
    const Dynamic byName = runtime::Type::createInstance(runtime::Type::resolveClass("Rating"), a);
    EXPECT_EQ(runtime::Reflect::field(byName, "hitWindow"), Dynamic(90));
    EXPECT_EQ(runtime::Reflect::field(byName, "counter"), Dynamic("goods"));
}

TEST_F(RatingTest, JudgingATableOfDifferences) {
    const Dynamic tiers = playScreenTiers();
    const struct {
        double diff;
        const char* tier;
    } cases[] = {{0, "sick"},  {45, "sick"}, {45.5, "good"}, {90, "good"}, {90.01, "bad"},
                 {135, "bad"}, {135.5, "shit"}, {1000, "shit"}};
    for (const auto& c : cases) EXPECT_EQ(judged(tiers, c.diff), c.tier) << c.diff;

    // The window is read when the tier is built: a later change reaches only new tiers.
    ClientPrefs::sickWindow = 30;
    EXPECT_EQ(judged(tiers, 31), "sick");
    EXPECT_EQ(judged(playScreenTiers(), 31), "good");
    // A tier without a window is passed over.
    tiers.arr().items[0].as<Rating>()->hitWindow = Dynamic();
    EXPECT_EQ(judged(tiers, 0), "good");
}

TEST_F(RatingTest, IncreaseAddsToTheCounterOfThePlayScreen) {
    auto good = runtime::make<Rating>("good");
    const Dynamic screen = Dynamic::record({{"goods", Dynamic(2)}, {"sicks", Dynamic(0)}});
    good->increaseOn(screen, 3);
    EXPECT_EQ(screen.rec().get("goods"), Dynamic(5));
    good->increaseOn(screen);
    EXPECT_EQ(screen.rec().get("goods"), Dynamic(6));
    EXPECT_EQ(screen.rec().get("sicks"), Dynamic(0));
    // No play screen running: nothing to count on, nothing raised.
    EXPECT_NO_THROW(good->increase(2));
    // `increase` is a callable value by name.
    EXPECT_TRUE(runtime::Reflect::field(Dynamic(good), "increase").isFunction());
}
