// The achievements table, unlocking and asking, and the unlocks kept in the main save slot
// across a restart.

#include <gtest/gtest.h>

#include "LetterFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"

using alphabet_test::LetterTest;
using runtime::Dynamic;

using AchievementsTest = LetterTest;

// Checks the achievements table and the map of unlocked tags, which are separate: the table is
// searched for a row index, while the map alone answers whether a tag is unlocked. The map and the
// counter are static state, replaced or kept by loading according to what the save data holds.
// Data goes from the live statics into the slot when the settings are saved, and comes back
// through loading the preferences after a restart. The last test takes the same calls through
// reflection.
TEST_F(AchievementsTest, TheTableIsSearchedByTag) {
    ASSERT_EQ(Achievements::achievementsStuff.arr().items.size(), 16u);
    EXPECT_EQ(Achievements::getAchievementIndex("week1_nomiss"), 1);
    EXPECT_EQ(Achievements::getAchievementIndex("debugger"), 15);
    // The search is case-sensitive and gives -1 for no match, so a caller must test the index
    // before using it on the table.
    EXPECT_EQ(Achievements::getAchievementIndex("Debugger"), -1);
    EXPECT_EQ(Achievements::getAchievementIndex(""), -1);
    const auto& first = Achievements::achievementsStuff.arr().items[0].arr();
    // In a row, column 2 is the tag that the search compares; column 1 is the description and
    // column 3 an on/off value.
    EXPECT_EQ(first.get(2).str(), "bright_morrow_play");
    EXPECT_TRUE(first.get(3).toBool());
    const auto& last = Achievements::achievementsStuff.arr().items[15].arr();
    EXPECT_EQ(last.get(1).str(), "Beat the \"Test\" Stage from the Chart Editor.");
    EXPECT_TRUE(last.get(3).toBool());
    EXPECT_FALSE(Achievements::achievementsStuff.arr().items[8].arr().get(3).toBool());
    for (const Dynamic& row : Achievements::achievementsStuff.arr().items)
        EXPECT_FALSE(Achievements::isAchievementUnlocked(row.arr().get(2).str()));
}

TEST_F(AchievementsTest, UnlockingSetsTheTagAndPlaysTheConfirmSoundEachTime) {
    // Sounds are compared with the count at the start, so whatever the fixture has played before
    // does not matter.
    const int before = soundsPlayed();
    Achievements::unlockAchievement("hype");
    Achievements::unlockAchievement("hype");
    EXPECT_EQ(soundsPlayed(), before + 2);
    EXPECT_TRUE(Achievements::isAchievementUnlocked("hype"));
    // The map is keyed by tag, so the second unlock overwrites the first and adds no entry.
    EXPECT_EQ(Achievements::achievementsMap.smap().items.size(), 1u);
    // Unlocking does not consult the table: a tag without a row still enters the map.
    Achievements::unlockAchievement("not_in_table");
    EXPECT_TRUE(Achievements::isAchievementUnlocked("not_in_table"));
    EXPECT_EQ(Achievements::getAchievementIndex("not_in_table"), -1);
}

TEST_F(AchievementsTest, LoadingReplacesTheMapAndKeepsANonZeroCounter) {
    bindMainSlot();
    auto& data = lumen::LumG::save->data.rec();
    // Neither key: nothing changes.
    Achievements::loadAchievements();
    EXPECT_TRUE(Achievements::achievementsMap.smap().items.empty());
    EXPECT_EQ(Achievements::henchmenDeath, 0);

    Dynamic stored = Dynamic::stringMap();
    stored.smap().items["week1_nomiss"] = true;
    stored.smap().items["ur_bad"] = false;
    data.set("achievementsMap", stored);
    // A fraction in the save is cut, not rounded: 5.7 loads as 5.
    data.set("henchmenDeath", 5.7);
    Achievements::unlockAchievement("hype");
    Achievements::loadAchievements();
    EXPECT_TRUE(Achievements::isAchievementUnlocked("week1_nomiss"));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("ur_bad"));
    // "hype" was unlocked only in the old live map, so it is lost when the stored map takes its
    // place.
    EXPECT_FALSE(Achievements::isAchievementUnlocked("hype"));
    EXPECT_EQ(Achievements::henchmenDeath, 5);
    // The stored map is the live one: a later unlock is in the slot's data at once.
    Achievements::unlockAchievement("toastie");
    EXPECT_TRUE(data.get("achievementsMap").smap().items["toastie"].toBool());

    // A live counter other than zero wins over the stored one: 3 stays although the save says 9.
    // Above, it was 0 and took the stored value.
    Achievements::henchmenDeath = 3;
    data.set("henchmenDeath", 9);
    Achievements::loadAchievements();
    EXPECT_EQ(Achievements::henchmenDeath, 3);

    // An edited save whose map is of another kind leaves the live map alone.
    data.set("achievementsMap", Dynamic(std::string("all of them")));
    Achievements::loadAchievements();
    EXPECT_TRUE(Achievements::isAchievementUnlocked("toastie"));

    // One entry that is not on/off costs only itself: the other unlocks are taken.
    Dynamic edited = Dynamic::stringMap();
    edited.smap().items["week2_nomiss"] = true;
    // The number 1 is not accepted as true; the entry needs a real boolean.
    edited.smap().items["rob"] = 1;
    data.set("achievementsMap", edited);
    Achievements::loadAchievements();
    EXPECT_TRUE(Achievements::isAchievementUnlocked("week2_nomiss"));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("rob"));
    // The map is inspected directly because a tag stored as false also reads as not unlocked; only
    // the count shows that the entry was left out.
    EXPECT_EQ(Achievements::achievementsMap.smap().items.count("rob"), 0u);
}

TEST_F(AchievementsTest, UnlocksAreSavedWithTheSettingsAndReadBackAtTheNextStart) {
    bindMainSlot();
    Achievements::unlockAchievement("week3_nomiss");
    Achievements::henchmenDeath = 42;
    ClientPrefs::saveSettings();
    restart();
    // The live map is empty of the tag after the restart, so the true found after loading can only
    // have come from the slot.
    EXPECT_FALSE(Achievements::isAchievementUnlocked("week3_nomiss"));
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(Achievements::isAchievementUnlocked("week3_nomiss"));
    EXPECT_EQ(Achievements::henchmenDeath, 42);
    // This run's unlocks join the earlier ones when the settings are saved again.
    Achievements::unlockAchievement("hype");
    ClientPrefs::saveSettings();
    restart();
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(Achievements::isAchievementUnlocked("week3_nomiss"));
    EXPECT_TRUE(Achievements::isAchievementUnlocked("hype"));
}

TEST_F(AchievementsTest, ScriptsReachTheStaticsByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("Achievements");
    ASSERT_NE(cls, nullptr);
    const Dynamic klass = Dynamic::classValue(cls);
    const std::vector<Dynamic> tag = {Dynamic(std::string("two_keys"))};
    runtime::Reflect::callMethod(klass, "unlockAchievement", tag);
    EXPECT_TRUE(runtime::Reflect::callMethod(klass, "isAchievementUnlocked", tag).toBool());
    EXPECT_EQ(runtime::Reflect::callMethod(klass, "getAchievementIndex", tag).toInt(), 13);
    EXPECT_EQ(runtime::Reflect::getProperty(klass, "achievementsStuff").arr().items.size(), 16u);
}
