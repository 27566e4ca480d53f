// What script code may end on the live play screen: what it made, as it likes; the game's own
// objects (characters, strums, HUD parts, cameras, frames, the screen) are the game's to end,
// and a setter called by its name checks its value as a write of what it sets. Each refusal is
// a script error naming the object and the method, from Lua's host functions and from inline
// code alike, and the song, its notes and its end go on.

#include <gtest/gtest.h>

#include "LuaPlayFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/Conductor.hpp"
#include "source/HealthIcon.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"

using runtime::Dynamic;

namespace {

class ScriptEnds : public luaplaytest::LuaPlayWindow {
protected:
    // Runs Lua code; true when it raised or traced a line holding `said`.
    bool refused(const std::string& code, const std::string& said) {
        traces.clear();
        const std::string answer = text("try", {Dynamic(code)});
        return answer.find(said) != std::string::npos || tracedLine(said);
    }
};

constexpr const char* kGameMade = "script code ends only what it made";

TEST_F(ScriptEnds, TheGamesObjectsAreNotAScriptsToEndAndTheSongGoesOn) {
    ASSERT_NE(enterWith("sandbox.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    host->set("luaDebugMode", true);
    settle(240);  // past the countdown: the song and its notes are playing
    ASSERT_FALSE(play->startingSong);
    lumen::LumCamera* const camGame = play->camGame.get();
    const double zoom = camGame->zoom;
    const size_t cameras = lumen::LumG::cameras->list->size();

    const struct {
        std::string code;  // Lua, as a mod writes it
        std::string traced;
    } cases[] = {
        {inl("game.boyfriend.destroy();"), kGameMade},
        {inl("game.dad.kill(); game.dad.destroy();"), kGameMade},
        {inl("game.boyfriendGroup.destroy();"), kGameMade},
        {inl("game.dadGroup.members[0].destroy();"), kGameMade},
        {inl("game.opponentStrums.members[0].destroy();"), kGameMade},
        {inl("for (s in game.playerStrums.members) s.destroy();"), kGameMade},
        {inl("game.iconP1.destroy();"), kGameMade},
        {inl("game.timeBar.destroy();"), kGameMade},
        {inl("game.healthBar.destroy();"), kGameMade},
        {inl("game.camGame.destroy();"), "LumCamera.destroy: the game still draws with this camera"},
        {inl("game.dad._frame.destroy();"), kGameMade},
        {inl("game.notes.destroy();"), kGameMade},
        {inl("game.set_maxSize(-1);"), "set_maxSize: the game's"},
        {inl("game.opponentStrums.set_maxSize(1);"), "set_maxSize: the game's"},
        {"setProperty('opponentStrums.maxSize', 2)", "set_maxSize: the game's"},
        {inl("game.kill();"), "PlayState.kill: the screen is running"},
        {inl("game.set_exists(false);"), "PlayState.set_exists: the screen is running"},
        {inl("game.alive = false;"), "PlayState.set_alive: the screen is running"},
        {"setProperty('exists', false)", "PlayState.set_exists: the screen is running"},
        {"removeFromGroup('opponentStrums', 0)", kGameMade},
        {inl("LumDestroyUtil.destroy(game.iconP2);"), kGameMade},
        {inl("U.clearArray([1, [game.iconP2]]);"), kGameMade},
        {inl("var g = new LumTypedGroup(); g.add(game.iconP2); g.destroy();"), "the game's HealthIcon would end with it"},
        // The engine's front ends end what they take out.
        {inl("LumG.cameras.remove(game.camHUD);"), "LumCamera.destroy: the game still draws with this camera"},
        {inl("LumG.bitmap.remove(game.boyfriend.graphic);"), "BitmapFrontEnd.remove: the game's LumGraphic"},
        {inl("LumG.bitmap.reset();"), "BitmapFrontEnd.reset: the game's LumGraphic"},
        {inl("LumG.sound.destroy(true);"), "SoundFrontEnd.destroy: the game made this SoundFrontEnd"},
        // A setter called by its name checks its value as writing what it sets does.
        {inl("game.healthBarBG.frame.set_frame(null);"), "LumFrame.frame: null object for the field"},
        {inl("game.iconP1.set_frame(\"x\");"), "LumSprite.frame: wrong type for the field"},
        {inl("game.camGame.set_zoom(0 / 0);"), "LumCamera.zoom: out of range for the field"},
        {inl("game.camGame.set_zoom(1 / 0);"), "LumCamera.zoom: out of range for the field"},
    };
    call("try", {Dynamic("addHaxeLibrary('LumDestroyUtil', 'lumen.util') addHaxeLibrary('LumTypedGroup', 'lumen.group') "
                         "addHaxeLibrary('LumG', 'lumen') addHaxeLibrary('U', 'lumen.addons.ui')")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(refused(c.code, c.traced));
        songPlaysOn(c.code);
    }
    ran(inl("game.dad.revive();"));
    EXPECT_EQ(camGame->zoom, zoom);
    EXPECT_EQ(play->camGame.get(), camGame);
    EXPECT_EQ(lumen::LumG::cameras->list->size(), cameras);
    EXPECT_TRUE(play->boyfriend && play->boyfriend->exists);
    EXPECT_TRUE(play->iconP1 && play->iconP1->exists);
    EXPECT_EQ(play->opponentStrums->length, 4);
    EXPECT_EQ(play->playerStrums->length, 4);
    EXPECT_TRUE(play->exists && play->alive);

    // The song's end, with the notes' judging and the screen's leaving.
    play->finishSong(true);
    settle(30);
    EXPECT_NE(lumen::LumG::game, nullptr);
}

TEST_F(ScriptEnds, WhatAScriptMadeItEndsAndTheGamesObjectsStillMoveHideAndLeave) {
    ASSERT_NE(enterWith("sandbox.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    host->set("luaDebugMode", true);
    settle(240);
    ASSERT_FALSE(play->startingSong);
    call("try", {Dynamic("addHaxeLibrary('LumSprite', 'lumen') addHaxeLibrary('LumTypedGroup', 'lumen.group')")});

    const struct {
        std::string code;
        std::string answer;
    } cases[] = {
        // The script's own objects, by either route.
        {"makeLuaSprite('mine', '', 10, 10) addLuaSprite('mine') removeLuaSprite('mine', true) "
         "return luaSpriteExists('mine')",
         "ok false nil"},
        {"makeLuaText('words', 'hi', 100, 0, 0) addLuaText('words') removeLuaText('words', true) "
         "return luaTextExists('words')",
         "ok false nil"},
        {"return " + inl("var s = new LumSprite(); game.add(s); game.remove(s, true); s.destroy(); return s.exists;"),
         "ok false nil"},
        {"return " + inl("var g = new LumTypedGroup(); g.add(new LumSprite()); g.set_maxSize(0); g.add(new LumSprite());"
                         " g.set_maxSize(1); var n = g.length; g.destroy(); return n;"),
         "ok 1 nil"},
        // The game's, where nothing ends: hidden, killed and revived, removed and put back, moved.
        {"return " + inl("game.iconP1.kill(); game.iconP1.revive(); return game.iconP1.alive;"), "ok true nil"},
        {"return " + inl("game.iconP2.visible = false; game.iconP2.visible = true; return game.iconP2.visible;"),
         "ok true nil"},
        {"return " + inl("game.remove(game.iconP2); game.add(game.iconP2); return game.members.indexOf(game.iconP2) >= 0;"),
         "ok true nil"},
        {"return " + inl("game.camGame.set_zoom(1.05); return game.camGame.zoom;"), "ok 1.05 nil"},
        {"return " + inl("game.healthBarBG.frame.set_frame(game.healthBarBG.frame.frame); return 1;"), "ok 1 nil"},
        {"setProperty('boyfriendGroup.maxSize', 0) return getProperty('boyfriendGroup.length')", "ok 1 nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ran(c.code), c.answer);
        songPlaysOn(c.code);
    }
    play->finishSong(true);
    settle(30);
    EXPECT_NE(lumen::LumG::game, nullptr);
}

}  // namespace
