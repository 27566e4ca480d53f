// What a mod's script on the live play screen cannot take from the game: its one-of-a-kind
// front ends and managers (made again, replaced, taken out of their lists or stopped), its
// clock, the points it still uses (put back into the pool a script's get then hands out), the
// running screen (turned off), the player's records (a rating past 0..1, a week never
// started), the characters an event makes inside a script's call, and the script its errors
// are traced by.
// Each case ends with a traced error (or nothing) and the game going on: frames, the stage and
// the HUD drawn, the player's pause key, the song's end, a save and a start from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "LuaPlayFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "lumen/system/frontEnds/VCRFrontEnd.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/util/LumTimerManager.hpp"
#include "runtime/Unserializer.hpp"
#include "source/Boyfriend.hpp"
#include "source/Conductor.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Highscore.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayState.hpp"
#include "support/GameRestart.hpp"
#include "support/TempFolder.hpp"

using runtime::Dynamic;

namespace {

constexpr const char* kGameMade = "script code ends only what it made";
constexpr const char* kPlugin = "the game runs this plugin for every screen";

class ScriptManagers : public luaplaytest::LuaPlayWindow {
protected:
    // Runs Lua code; true when it raised or traced a line holding `said`.
    bool refused(const std::string& code, const std::string& said) {
        traces.clear();
        const std::string answer = text("try", {Dynamic(code)});
        if (answer.find(said) != std::string::npos || tracedLine(said)) return true;
        std::string seen = answer;
        for (const std::string& t : traces) seen += " | " + t;
        ADD_FAILURE() << "expected \"" << said << "\", got: " << seen;
        return false;
    }
    // Lit pixels of the window, every 8 game pixels, in a band of the game's rows.
    int lit(double y0, double y1) {
        const auto picture = shot();
        int n = 0;
        for (double y = y0; y < y1; y += 8)
            for (double x = 0; x < 1280; x += 8)
                if ((pixel(*picture, x, y) & 0xFFFFFF) != 0) ++n;
        return n;
    }
    // The player's pause key opens the pause menu; its back key closes it again.
    void pausesOnThePlayersKeys(const std::string& what) {
        tap("Return");
        EXPECT_NE(dynamic_cast<PauseSubState*>(play->subState.get()), nullptr) << what << ": Enter pauses";
        play->closeSubState();
        settle(3);
        EXPECT_EQ(play->subState, nullptr) << what;
    }

    // The main slot bound and read, as at the title screen, and the song started from the free-play menu.
    PlayState* playing(const std::string& script) {
        if (!lumen::LumG::save->bind("tamble", "saltmarsh42")) return nullptr;
        loadControls();
        Highscore::load();
        PlayState::startFromMenu("Script Check", PlayState::storyDifficulty);
        if (!enterWith(script) || !host) return nullptr;
        settle(240);  // past the countdown: the song is playing
        return play->startingSong ? nullptr : play;
    }
    static std::string song() { return Highscore::formatSong("Script Check", PlayState::storyDifficulty); }
    static Dynamic entry(const Dynamic& map, const std::string& key) {
        if (map.kind() != runtime::Kind::StringMap) return Dynamic();
        auto it = map.smap().items.find(key);
        return it == map.smap().items.end() ? Dynamic() : it->second;
    }
    // The highest score a map holds; 0 for none.
    static int bestOf(const Dynamic& map) {
        int best = 0;
        if (map.kind() == runtime::Kind::StringMap)
            for (const auto& [key, v] : map.smap().items) best = std::max(best, v.toInt());
        return best;
    }
    static size_t entries(const Dynamic& map) {
        return map.kind() == runtime::Kind::StringMap ? map.smap().items.size() : 0;
    }
};

TEST_F(ScriptManagers, TheGamesManagersClockPointsAndRunningScreenStayTheGames) {
    ASSERT_NE(playing("sandbox.lua"), nullptr);
    host->set("luaDebugMode", true);
    call("try", {Dynamic("addHaxeLibrary('LumG', 'lumen') addHaxeLibrary('PluginFrontEnd', 'lumen.system.frontEnds') "
                         "addHaxeLibrary('LumTween', 'lumen.tweens') addHaxeLibrary('LumTweenManager', 'lumen.tweens') "
                         "addHaxeLibrary('LumTimer', 'lumen.util') addHaxeLibrary('LumBasePoint', 'lumen.math') "
                         "addHaxeLibrary('LumDestroyUtil', 'lumen.util') addHaxeLibrary('LumSprite', 'lumen') "
                         "addHaxeLibrary('LumTimerManager', 'lumen.util') "
                         "addHaxeLibrary('CameraFrontEnd', 'lumen.system.frontEnds') "
                         "addHaxeLibrary('InputFrontEnd', 'lumen.system.frontEnds') "
                         "addHaxeLibrary('SoundFrontEnd', 'lumen.system.frontEnds') "
                         "addHaxeLibrary('VCRFrontEnd', 'lumen.system.frontEnds')")});
    lumen::LumTweenManager* const tweens = lumen::LumTween::globalManager.get();
    lumen::LumTimerManager* const timers = lumen::LumTimer::globalManager.get();
    const size_t plugins = lumen::LumG::plugins->list.size();
    const int stageBefore = lit(0, 560), hudBefore = lit(560, 720);
    ASSERT_GT(stageBefore, 100);
    ASSERT_GT(hudBefore, 10);

    const struct {
        std::string code;  // Lua, as a mod writes it
        std::string traced;
    } cases[] = {
        // The one-of-a-kind front ends, made again by any route.
        {inl("new PluginFrontEnd();"), "PluginFrontEnd.new: the game has one PluginFrontEnd"},
        {inl("new CameraFrontEnd();"), "CameraFrontEnd.new: the game has one CameraFrontEnd"},
        {inl("new InputFrontEnd();"), "InputFrontEnd.new: the game has one"},
        {inl("new SoundFrontEnd();"), "SoundFrontEnd.new: the game has one"},
        {inl("new VCRFrontEnd();"), "VCRFrontEnd.new: the game has one"},
        // The managers replaced, or taken out of the lists that run them.
        {inl("LumTween.globalManager = new LumTweenManager();"), "globalManager"},
        {inl("LumTimer.globalManager = null;"), "globalManager"},
        {inl("LumG.plugins.remove(LumTween.globalManager);"), "PluginFrontEnd.remove: the game's LumTweenManager"},
        {inl("LumG.plugins.removeType(LumTimerManager);"), "PluginFrontEnd.removeType: the game's"},
        {inl("LumG.plugins.list = [];"), "PluginFrontEnd.list: the game's"},
        {inl("LumG.inputs.list = [];"), "InputFrontEnd.list: the game's"},
        // The managers stopped, by every door a mod has: no tween, timer or mouse event would run again.
        {inl("LumTween.globalManager.kill();"), "LumTweenManager.kill: " + std::string(kPlugin)},
        {inl("LumTween.globalManager.active = false;"), "LumTweenManager.active: " + std::string(kPlugin)},
        {"setPropertyFromClass('lumen.tweens.LumTween', 'globalManager.exists', false)",
         "LumTweenManager.exists: " + std::string(kPlugin)},
        {inl("LumTimer.globalManager.set_active(false);"), "LumTimerManager.set_active: " + std::string(kPlugin)},
        {inl("LumTimer.globalManager.exists = false;"), "LumTimerManager.exists: " + std::string(kPlugin)},
        {inl("LumG.plugins.list[2].kill();"), "LumMouseEventManager.kill: " + std::string(kPlugin)},
        {inl("LumG.plugins.list[2].set_exists(false);"), "LumMouseEventManager.set_exists: " + std::string(kPlugin)},
        {inl("LumG.mouse = LumG.mouse;"), "LumMouse.destroy: the game made this LumMouse"},
        {inl("LumG.inputs.replace_lumen_input_mouse_LumMouse(LumG.mouse, LumG.mouse);"),
         "InputFrontEnd.replace: the game's LumMouse"},
        // The game's clock stopped.
        {inl("LumG.vcr.pause();"), "VCRFrontEnd.pause: the game's clock runs for the player"},
        {inl("LumG.vcr.paused = true;"), "VCRFrontEnd.paused: the game's clock runs for the player"},
        {"setPropertyFromClass('lumen.LumG', 'vcr.paused', true)", "VCRFrontEnd.paused: the game's clock"},
        {inl("LumG.game.onFocusLost();"), "LumGame.onFocusLost: the game's clock runs for the player"},
        // The game's points given to the pool.
        {inl("game.camFollow.put();"), kGameMade},
        {inl("game.camFollow._weak = true; game.camFollow.putWeak();"), kGameMade},
        {inl("LumDestroyUtil.put(game.camFollow);"), kGameMade},
        {inl("LumBasePoint.pool._pool = [game.camFollow]; LumBasePoint.pool._count = 1;"),
         "_pool: the game's LumBasePoint"},
        // Every picture or sound of the running screen ended at once.
        {inl("LumG.reset();"), "LumG.reset: the game's"},
        {inl("LumG.bitmap.reset();"), "BitmapFrontEnd.reset: the game's LumGraphic would end with it"},
        {inl("LumG.sound.destroy(true);"), "SoundFrontEnd.destroy: the game made this SoundFrontEnd"},
        // The running screen turned off.
        {inl("game.active = false;"), "PlayState.set_active: the screen is running"},
        {inl("game.set_active(false);"), "PlayState.set_active: the screen is running"},
        {"setProperty('active', false)", "PlayState.set_active: the screen is running"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(refused(c.code, c.traced));
        songPlaysOn(c.code);
    }
    // A field's own point (whoever's read made it the field's object) never joins the pool,
    // and a weak game point passed where a point is read is read and left alone: what the pool
    // hands out then is never one of the game's.
    for (const char* code : {"game.camHUD.scroll.put();", "LumDestroyUtil.put(game.camGame.scroll);"}) {
        text("try", {Dynamic(inl(code))});
        songPlaysOn(code);
    }
    ran(inl("game.camFollow._weak = true; var p = LumBasePoint.get(1, 1); p.equals(game.camFollow); p.put();"
            "for (i in 0...40) LumBasePoint.get().set(-1e300, 1e300);"));
    play->camFollow->_weak = false;
    songPlaysOn("the pool's points");

    EXPECT_EQ(lumen::LumTween::globalManager.get(), tweens);
    EXPECT_EQ(lumen::LumTimer::globalManager.get(), timers);
    EXPECT_EQ(lumen::LumG::plugins->list.size(), plugins);
    for (const auto& plugin : lumen::LumG::plugins->list)
        EXPECT_TRUE(plugin->exists && plugin->active) << plugin->classInfo()->name() << " runs";
    EXPECT_FALSE(lumen::LumG::vcr->paused);
    EXPECT_TRUE(play->active && play->exists && play->alive);
    EXPECT_TRUE(std::isfinite(play->camFollow->x) && std::isfinite(play->camFollow->y));
    EXPECT_TRUE(std::isfinite(play->camHUD->scroll->x) && std::isfinite(play->camHUD->scroll->y));
    EXPECT_TRUE(std::isfinite(play->camGame->scroll->x) && std::isfinite(play->camGame->scroll->y));
    EXPECT_GT(lit(0, 560), stageBefore / 2) << "the stage is drawn";
    EXPECT_GT(lit(560, 720), hudBefore / 2) << "the HUD is drawn";
    pausesOnThePlayersKeys("after every case");

    // The game's tweens and timers still run, and the state switch of the song's end clears
    // them with the lists as they are.
    ran(inl("tweened = new LumSprite(); LumTween.tween(tweened, {alpha: 0.5}, 0.1);"
            "fired = 0; new LumTimer().start(0.1, function(t) { fired = 1; });"));
    settle(30);
    EXPECT_EQ(ran("return " + inl("return tweened.alpha;") + ", " + inl("return fired;")), "ok 0.5 1");
    ran(inl("LumTween.tween(game.iconP2, {alpha: 0.9}, 60); new LumTimer().start(60, function(t) {});"));
    play->finishSong(true);
    EXPECT_TRUE(reachFreeplay());
    const Dynamic saved = onDisk();
    ASSERT_TRUE(saved.isRecord());
    EXPECT_TRUE(entry(saved.rec().get("songScores"), song()).isNumber()) << "the song's end saved";
    ASSERT_NO_FATAL_FAILURE(startAgain());
    EXPECT_TRUE(entry(Highscore::songScores, song()).isNumber());
}

// The game's reset a script asks for comes at the next frame's start, before the screen's next
// update, by either door: the screen never runs on with its pictures and sounds ended.
TEST_F(ScriptManagers, AGameResetAScriptAsksForComesAtTheNextFrame) {
    for (const char* code : {"LumG.game.resetGame();", "LumG.resetGame();"}) {
        SCOPED_TRACE(code);
        ASSERT_NE(playing("sandbox.lua"), nullptr);
        call("try", {Dynamic("addHaxeLibrary('LumG', 'lumen')")});
        const runtime::Ref<PlayState> screen(play);
        const size_t pictures = lumen::LumG::bitmap->_cache.size();
        ran(inl(code));
        EXPECT_EQ(state<PlayState>(), play) << "the call itself ends nothing";
        EXPECT_EQ(lumen::LumG::bitmap->_cache.size(), pictures);
        host = nullptr;
        play = nullptr;
        settle(30);
        EXPECT_EQ(state<PlayState>(), nullptr) << "the game started again";
        EXPECT_TRUE(screen->luaArray.empty()) << "the screen was left";
    }
}

// A rating past 0..1 that a script set is kept in range; a week score goes only to a week the
// player started from the menus, and the next start reads the save as it was kept.
TEST_F(ScriptManagers, TheRatingKeptLiesIn0To1AndNoWeekScoreForAFreePlaySong) {
    PlayState::campaignScore = 0;
    const struct {
        const char* rating;
        int score;  // each a new best, so that its rating is kept
    } cases[] = {{"1e300", 1234}, {"1.5", 2345}};
    for (const auto& [rating, score] : cases) {
        SCOPED_TRACE(rating);
        ASSERT_NE(playing("sandbox.lua"), nullptr);
        host->set("luaDebugMode", true);
        ran(inl("PlayState.isStoryMode = true; PlayState.storyPlaylist = []; PlayState.storyWeek = 0;"));
        const std::string setRating = std::string("setRatingPercent(") + rating + ")";
        EXPECT_EQ(text("try", {Dynamic(setRating + " setProperty('ratingPercent', " + rating +
                                       ") setProperty('songScore', " + std::to_string(score) + ") endSong()")}),
                  "ok nil nil");
        for (int i = 0; i < 300 && play == state<PlayState>(); ++i) frame();
        EXPECT_NE(play, state<PlayState>()) << "the song ended";
        settle(60);
        PlayState::isStoryMode = false;
        const Dynamic saved = onDisk();
        ASSERT_TRUE(saved.isRecord());
        EXPECT_EQ(entry(saved.rec().get("songScores"), song()).toInt(), score);
        const Dynamic kept = entry(saved.rec().get("songRating"), song());
        ASSERT_TRUE(kept.isNumber());
        EXPECT_GE(kept.toFloat(), 0);
        EXPECT_LE(kept.toFloat(), 1);
        // The story menu the statics lead to reads its weeks' unplayed scores as 0; no week
        // gets a score or counts as finished.
        EXPECT_EQ(bestOf(saved.rec().get("weekScores")), 0) << saved.rec().get("weekScores").toString();
        EXPECT_EQ(bestOf(Highscore::weekScores), 0);
        EXPECT_EQ(entries(saved.rec().get("weekCompleted")), 0u);

        ASSERT_NO_FATAL_FAILURE(startAgain());
        EXPECT_LE(Highscore::getRating("Script Check", PlayState::storyDifficulty), 1);
        EXPECT_EQ(bestOf(Highscore::weekScores), 0);
    }
}

// An error of inline code is traced by the script whose code raised it, as that script's debug
// mode says, whichever script was loaded last.
TEST_F(ScriptManagers, AnInlineErrorIsTracedByTheScriptWhoseCodeRaisedIt) {
    std::filesystem::create_directories("mods/scripts");
    std::filesystem::copy_file(BM_SOURCE_DIR "/tests/fixtures/mods/luatest/scripts/sandbox.lua", "mods/scripts/rob9.lua",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_NE(playing("sandbox.lua"), nullptr);
    ASSERT_EQ(play->luaArray.size(), 2u);
    TambleLua* const last = play->luaArray.back().get();
    TambleLua* const first = play->luaArray.front().get();
    ASSERT_NE(first->scriptName, last->scriptName);
    auto raise = [&](TambleLua* who) {
        traces.clear();
        who->call("try", {Dynamic(inl("var m = Mapp;"))});
    };
    const struct {
        bool firstDebug, lastDebug;
        TambleLua* raising;
        bool shown;
    } cases[] = {
        {true, false, first, true},   // the last-loaded one's debug mode is off
        {false, true, first, false},  // the raising one's is off
        {false, true, last, true},
        {true, false, last, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raising->scriptName + (c.shown ? " shown" : " not shown"));
        first->set("luaDebugMode", c.firstDebug);
        last->set("luaDebugMode", c.lastDebug);
        raise(c.raising);
        EXPECT_EQ(tracedLine(c.raising->scriptName + ":try - "), c.shown);
        EXPECT_EQ(tracedLine("Unknown variable: Mapp"), c.shown);
        TambleLua* const other = c.raising == first ? last : first;
        EXPECT_FALSE(tracedLine(other->scriptName + ":")) << "never as the other script's";
        songPlaysOn("an inline error");
    }
    play->finishSong(true);
    EXPECT_TRUE(reachFreeplay());
}

// The player's character that a "Change Character" event a script fired made is the game's:
// the script cannot end it, and the game's own code goes on with it.
TEST_F(ScriptManagers, ACharacterAnEventMadeInsideAScriptsCallIsTheGames) {
    ASSERT_NE(playing("sandbox.lua"), nullptr);
    host->set("luaDebugMode", true);
    const struct {
        std::string code;
        const char* traced;  // null: nothing
    } cases[] = {
        {"triggerEvent('Change Character', 'bf', 'dad')", nullptr},
        {inl("game.boyfriend.destroy();"), kGameMade},
        {inl("game.boyfriendGroup.members[game.boyfriendGroup.length - 1].destroy();"), kGameMade},
        {"addCharacterToList('gf', 'boyfriend') triggerEvent('Change Character', '0', 'gf')", nullptr},
        {inl("game.boyfriend.destroy();"), kGameMade},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        if (c.traced) EXPECT_TRUE(refused(c.code, c.traced));
        else ran(c.code);
        EXPECT_FALSE(tracedLine("Null Object Reference"));
        songPlaysOn(c.code);
    }
    ASSERT_TRUE(play->boyfriend);
    EXPECT_EQ(play->boyfriend->curCharacter, "gf");
    EXPECT_TRUE(play->boyfriend->exists);
    EXPECT_FALSE(play->boyfriend->madeByScript());
    // The game's own code with that character: its death check opens the game-over screen.
    ran(inl("game.health = 0; game.doDeathCheck(true);"));
    settle(30);
    EXPECT_FALSE(tracedLine("Null Object Reference"));
    EXPECT_EQ(state<PlayState>(), play);
    EXPECT_NE(play->subState, nullptr) << "the game-over screen";
}

}  // namespace
