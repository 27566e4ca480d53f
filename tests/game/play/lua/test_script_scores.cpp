// The player's records against a mod's script on the live play screen, in a real save folder:
// a song its script ends has its score on disk at once, nothing a script writes changes
// another song's best or the unlocks, in memory or in the file the game's own save writes, and
// a value the save cannot hold costs nothing else: the song ends, and a game killed after it
// or quit normally starts again from its files and plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "LuaPlayFixture.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "runtime/Unserializer.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Highscore.hpp"
#include "source/StoryMenuState.hpp"
#include "support/TempFolder.hpp"

using runtime::Dynamic;

namespace {

class ScriptScores : public luaplaytest::LuaPlayWindow {
protected:
    // One thing a script does to the player's records, and the refusal it traces (none where
    // only a copy is changed).
    struct Attempt {
        const char* function;
        std::vector<Dynamic> args;
        const char* warning;
    };
    // Each attempt in turn, then `unchanged(what)` checks the records stayed the player's.
    template <class Check>
    void attempt(const std::vector<Attempt>& attempts, Check&& unchanged) {
        for (const Attempt& a : attempts) {
            const std::string what = a.args[0].toString() + (a.args.size() > 1 ? a.args[1].toString() : "");
            traces.clear();
            call(a.function, a.args);
            if (a.warning) {
                EXPECT_TRUE(traced(std::string("[WARNING] ") + a.warning)) << what;
            }
            unchanged(what);
        }
    }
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
        PlayState::startFromMenu("Script Check", PlayState::storyDifficulty);  // as the free-play menu does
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

    void TearDown() override {
        LuaPlayWindow::TearDown();
        std::error_code ec;
        for (const std::string& dir : kept_) std::filesystem::remove_all(dir, ec);
    }
    // The main slot's data as the file under `dir` holds it; null without one.
    static Dynamic savedIn(const std::string& dir) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            if (e.path().filename() == "tamble.sol") {
                std::ifstream in(e.path());
                return runtime::Unserializer::run(std::string(std::istreambuf_iterator<char>(in), {}));
            }
        return Dynamic();
    }
    // The save folder as it stands, in a folder of its own: what a game killed now leaves.
    std::string snapshot() {
        std::string dir = bmtest::makeTempFolder("bm_kept");
        std::filesystem::copy(saveDir, dir, std::filesystem::copy_options::recursive);
        kept_.push_back(dir);
        return dir;
    }
    // A start from the files of `dir`: the settings, the unlocks and the records read back as
    // the title screen reads them.
    void startFrom(const std::string& dir) {
        kept_.push_back(saveDir);
        saveDir = dir;
        setenv("BRIGHTMORROW_SAVE_DIR", dir.c_str(), 1);
        ClientPrefs::staticInit();
        Highscore::staticInit();
        Achievements::staticInit();
        lumen::LumG::save = runtime::make<lumen::LumSave>();
        ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42"));
        ClientPrefs::loadPrefs();
        Highscore::load();
    }
    // A script's timer ends the song with `score`; the road back to free play is walked.
    void endByScript(int score) {
        call("endIn", {Dynamic(0.5), Dynamic(score)});
        for (int i = 0; i < 120 && !traced("WENT BACK TO FREEPLAY??"); ++i) frame();
        EXPECT_TRUE(traced("WENT BACK TO FREEPLAY??")) << "the script's timer ended the song";
        EXPECT_TRUE(reachFreeplay());
    }
    static bool numbers(const Dynamic& list, size_t n) {
        if (!list.isArray() || list.arr().items.size() != n) return false;
        for (const Dynamic& v : list.arr().items)
            if (!v.isNumber()) return false;
        return true;
    }
    // The settings a start read have the shapes the play screen draws with.
    static bool settingsPlayable() {
        if (!numbers(ClientPrefs::comboOffset, 4) || !ClientPrefs::arrowHSV.isArray()) return false;
        if (ClientPrefs::arrowHSV.arr().items.size() != 4) return false;
        for (const Dynamic& lane : ClientPrefs::arrowHSV.arr().items)
            if (!numbers(lane, 3)) return false;
        return true;
    }
    // The unlocks of a map: the tags set to true, in order.
    static std::string unlocks(const Dynamic& map) {
        if (map.kind() != runtime::Kind::StringMap) return "(no map)";
        std::string out;
        for (const auto& [tag, on] : map.smap().items) out += tag + (on.isBool() && on.asBool() ? " " : "? ");
        return out;
    }

    std::vector<std::string> kept_;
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

    attempt({
        {"run", {Dynamic("Highscore.setScore('dade-zaroze', 0);")}, "score \"dade-zaroze\" refused to a script (setScore)"},
        {"run", {Dynamic("Highscore.resetSong('Dade Zaroze', 1);")}, "score \"dade-zaroze\" refused to a script (resetSong)"},
        {"run", {Dynamic("Highscore.songScores = null;")}, "record map \"songScores\" refused to a script (write)"},
        {"run", {Dynamic("var m = Highscore.songScores; m.set('dade-zaroze', 0); m.remove('dade-zaroze');")}, nullptr},
        {"classSet", {Dynamic("Highscore"), Dynamic("songScores"), Dynamic(0)},
         "record map \"songScores\" refused to a script (write)"},
        {"classSet", {Dynamic("Highscore"), Dynamic("songScores.dade-zaroze"), Dynamic(0)}, nullptr},
            },
            [&](const std::string& what) {
                EXPECT_EQ(entry(Highscore::songScores, "dade-zaroze"), 99999) << what;
                EXPECT_EQ(entry(scoresOnDisk(), "dade-zaroze"), 99999) << what;
            });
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

// A function put into the settings, and a list made to hold itself: the song ends (by its
// script, then by play), its score is on disk, and neither a kill nor a quit costs the rest.
TEST_F(ScriptScores, AValueTheSaveCannotHoldCostsNothingElse) {
    ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42"));
    ClientPrefs::saveSettings();  // as the first start's screen writes them
    Highscore::saveScore("Dade Zaroze", 99999, 1, 0.97);
    ASSERT_NO_FATAL_FAILURE(startFrom(snapshot()));  // the settings' lists are the slot's own now
    auto spoil = [&] {
        call("lib", {Dynamic("ClientPrefs")});
        call("run", {Dynamic("ClientPrefs.arrowHSV[0].push(function() { return 0; });")});
        call("run", {Dynamic("held = ClientPrefs.comboOffset; held.push(held);")});
    };
    // The list the script made hold itself is its own garbage, which counted references never
    // free: the script lets go of it before its runner goes with the song.
    auto letGo = [&] { call("run", {Dynamic("held.pop();")}); };
    ASSERT_NE(playing(), nullptr);
    spoil();
    letGo();
    endByScript(4321);
    EXPECT_EQ(entry(scoresOnDisk(), song()), 4321) << "written when the song ended";
    const std::string killed = snapshot();
    lumen::LumSharedObject::onExit(0);  // a normal quit
    const std::string quit = snapshot();
    EXPECT_FALSE(traced("CALLBACK ERROR"));
    EXPECT_FALSE(traced("was not written"));

    for (const std::string& dir : {killed, quit}) {
        const Dynamic saved = savedIn(dir);
        ASSERT_TRUE(saved.isRecord()) << dir;
        EXPECT_EQ(entry(saved.rec().get("songScores"), song()), 4321) << dir;
        EXPECT_EQ(entry(saved.rec().get("songScores"), "dade-zaroze"), 99999) << dir;
        EXPECT_TRUE(saved.rec().get("downScroll").isBool()) << dir << ": the settings are there";
    }

    // The next start from what the kill left reads its settings and plays; the song's end by
    // play, with the same values put in again, saves its score.
    ASSERT_NO_FATAL_FAILURE(startFrom(killed));
    EXPECT_TRUE(settingsPlayable());
    EXPECT_EQ(entry(Highscore::songScores, song()), 4321);
    ASSERT_NE(playing(), nullptr);
    spoil();
    letGo();
    play->songScore = 5000;
    play->finishSong(true);
    EXPECT_EQ(entry(scoresOnDisk(), song()), 5000);
    EXPECT_EQ(entry(scoresOnDisk(), "dade-zaroze"), 99999);
    EXPECT_TRUE(reachFreeplay());

    ASSERT_NO_FATAL_FAILURE(startFrom(quit));
    EXPECT_TRUE(settingsPlayable());
    EXPECT_EQ(entry(Highscore::songScores, song()), 4321);
}

// The unlocks are the player's records: what a script does to them (empty the map, put a
// stranger's value in, unlock, load, write the statics, flush every slot at once) changes
// nothing in memory or on disk, through the song's end, a kill and a quit, and the next start.
TEST_F(ScriptScores, AScriptCannotChangeTheUnlocks) {
    ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42"));
    Achievements::unlockAchievement("week1_nomiss");
    Achievements::unlockAchievement("hype");
    Achievements::henchmenDeath = 7;
    ClientPrefs::saveSettings();
    ASSERT_NO_FATAL_FAILURE(startFrom(snapshot()));  // the live map is the slot's own now
    const std::string theirs = "hype week1_nomiss ";
    ASSERT_EQ(unlocks(Achievements::achievementsMap), theirs);
    ASSERT_NE(playing(), nullptr);
    call("lib", {Dynamic("Achievements")});
    call("lib", {Dynamic("LumSharedObject"), Dynamic("lumen.util")});

    attempt({
        {"run", {Dynamic("var m = Achievements.achievementsMap; for (k in m.keys()) m.remove(k);")}, nullptr},
        {"run", {Dynamic("Achievements.achievementsMap.set('rob', 1);")}, nullptr},
        {"run", {Dynamic("Achievements.unlockAchievement('ur_good');")},
         "achievement \"ur_good\" refused to a script (unlockAchievement)"},
        {"run", {Dynamic("Achievements.loadAchievements();")}, "achievement unlocks refused to a script (loadAchievements)"},
        {"run", {Dynamic("Achievements.achievementsMap = null;")},
         "record map \"achievementsMap\" refused to a script (write)"},
        {"run", {Dynamic("Achievements.henchmenDeath = 0;")}, "achievement counter \"henchmenDeath\" refused to a script (write)"},
        {"classSet", {Dynamic("Achievements"), Dynamic("achievementsMap"), Dynamic(0)},
         "record map \"achievementsMap\" refused to a script (write)"},
        {"run", {Dynamic("var m = Achievements.achievementsMap; for (k in m.keys()) m.remove(k); LumSharedObject.onExit(0);")},
         "save slot \"saltmarsh42/tamble\" refused to a script (write): it is the game's own"},
            },
            [&](const std::string& what) {
                EXPECT_EQ(unlocks(Achievements::achievementsMap), theirs) << what;
                EXPECT_EQ(Achievements::henchmenDeath, 7) << what;
                EXPECT_EQ(unlocks(savedIn(saveDir).rec().get("achievementsMap")), theirs) << what;
            });
    EXPECT_EQ(text("run", {Dynamic("Achievements.isAchievementUnlocked('hype');")}), "boolean:true") << "reads stay";

    endByScript(1234);
    const std::string killed = snapshot();
    lumen::LumSharedObject::onExit(0);  // a normal quit
    const std::string quit = snapshot();
    for (const std::string& dir : {killed, quit}) {
        const Dynamic saved = savedIn(dir);
        ASSERT_TRUE(saved.isRecord()) << dir;
        EXPECT_EQ(unlocks(saved.rec().get("achievementsMap")), theirs) << dir;
        EXPECT_EQ(saved.rec().get("henchmenDeath").toInt(), 7) << dir;
        EXPECT_EQ(entry(saved.rec().get("songScores"), song()), 1234) << dir;
    }

    ASSERT_NO_FATAL_FAILURE(startFrom(killed));
    EXPECT_EQ(unlocks(Achievements::achievementsMap), theirs);
    EXPECT_EQ(Achievements::henchmenDeath, 7);
    ASSERT_NE(playing(), nullptr);
    play->songScore = 2000;
    play->finishSong(true);
    EXPECT_EQ(entry(scoresOnDisk(), song()), 2000);
    EXPECT_EQ(unlocks(savedIn(saveDir).rec().get("achievementsMap")), theirs);
    EXPECT_TRUE(reachFreeplay());
}

}  // namespace
