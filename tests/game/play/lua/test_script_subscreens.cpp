// A script's own sub-screen and a death inside a callback, from the play screen's doors: an
// open and a close in one callback leave the screen as it was, a sub-screen that pauses holds
// the screen's timers and tweens until it closes (whichever the script asked first), and a
// death in any callback shows its game-over screen. After each the player gets on as ever:
// the pause key opens the pause menu and Resume plays on, and the song reaches its end or
// "Exit to menu" reaches free play; a death's retry starts the song again.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LuaPlayFixture.hpp"
#include "luaglue/Lua.hpp"
#include "runtime/ScriptBudget.hpp"
#include "source/CustomSubstate.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/Highscore.hpp"
#include "source/PauseSubState.hpp"

using runtime::Dynamic;

namespace {

// Every case's script: it keeps what it hears in order (a sub-screen's first update and
// update-post of each opening only), and runs the case's code, put in `cases` by door, once at
// the door's first call.
constexpr const char* kHeard = R"lua(
heardList = {}
cases = {}
local updates = 0
function hear(s) heardList[#heardList + 1] = s end
function heard() local s = table.concat(heardList, ' ') heardList = {} return s end
function closeOverlay() hear('closed:' .. tostring(closeCustomSubstate())) end
local function door(name, ...)
  local f = cases[name]
  if f then cases[name] = nil f(...) end
end
function onCreatePost() door('onCreatePost') end
function onSongStart() door('onSongStart') end
function onUpdate() if getSongPosition() > 300 then door('onUpdate') end end
function onBeatHit() door('onBeatHit') end
function onPause() hear('pause') door('onPause') end
function onResume() hear('resume') door('onResume') end
function onGameOver() hear('gameOver') end
function onTimerCompleted(tag) hear('timer:' .. tag) door('onTimerCompleted') end
function onTweenCompleted(tag) hear('tween:' .. tag) end
function onCustomSubstateCreate(n) updates = 0 hear('create:' .. tostring(n)) door('onCustomSubstateCreate') end
function onCustomSubstateCreatePost(n) hear('createPost:' .. tostring(n)) end
function onCustomSubstateUpdate(n)
  updates = updates + 1
  if updates == 1 then hear('update:' .. tostring(n)) end
  door('onCustomSubstateUpdate')
end
function onCustomSubstateUpdatePost(n) if updates == 1 then hear('updatePost:' .. tostring(n)) end end
function onCustomSubstateDestroy(n) hear('destroy:' .. tostring(n)) door('onCustomSubstateDestroy') end
)lua";

// A death as a mod's author writes it; once a game (a retry's screen runs the script again).
constexpr const char* kDie =
    "function() if getPropertyFromClass('PlayState', 'deathCounter') == 0 then "
    "runHaxeCode('game.health = 0; game.doDeathCheck(true);') end end";

class ScriptSubScreens : public luaplaytest::LuaPlayWindow {
protected:
    // The song as the free-play menu starts it, with the case's code in the script.
    PlayState* enterCase(const std::string& code) {
        if (!lumen::LumG::save->bind("tamble", "saltmarsh42")) return nullptr;
        loadControls();
        Highscore::load();
        PlayState::deathCounter = 0;
        PlayState::startFromMenu("Script Check", PlayState::storyDifficulty);
        write("mods/scripts/case.lua", std::string(kHeard) + code + "\n");
        // Its first sections only: the notes the player leaves unplayed at the song's end cost
        // less than a life.
        const Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic("Script Check"));
        chart.rec().set("needsVoices", Dynamic(false));
        chart.rec().get("notes").arr().items.resize(10);
        play = enter(chart, 1);
        host = play && !play->luaArray.empty() ? play->luaArray.front().get() : nullptr;
        if (host) host->set("luaDebugMode", true);
        return host ? play : nullptr;
    }
    // What the script heard since last asked, added to `into`.
    void listen(std::string& into) {
        const std::string now = text("heard");
        if (!now.empty()) into += (into.empty() ? "" : " ") + now;
    }
    // Heard into `into` over the frames until `part` shows there (at most `limit` frames).
    bool hearInto(std::string& into, const std::string& part, int limit = 600) {
        return waitFor([&] {
            listen(into);
            return into.find(part) != std::string::npos;
        }, limit);
    }
    std::string hearUntil(const std::string& part, int limit = 600) {
        std::string all;
        hearInto(all, part, limit);
        return all;
    }
    CustomSubstate* overlay() const { return play ? dynamic_cast<CustomSubstate*>(play->subState.get()) : nullptr; }
    bool songStarted() {
        return waitFor([&] { return state<PlayState>() == play && !play->startingSong && !play->subState; }, 1200);
    }
    // The pause key opens the pause menu over a stopped song; Resume (its first item) plays on.
    void pausesAndResumes(const std::string& what) {
        SCOPED_TRACE(what);
        text("heard");
        tap("Escape");
        auto* menu = dynamic_cast<PauseSubState*>(play->subState.get());
        ASSERT_NE(menu, nullptr) << "Escape opens the pause menu";
        EXPECT_TRUE(play->paused);
        tap("Return");
        EXPECT_TRUE(waitFor([&] { return !play->subState && !play->paused; }, 30)) << "Resume closes the menu";
        EXPECT_EQ(text("heard"), "pause resume");
        songPlaysOn(what);
    }
    // The player's way on after the case: the song's end, or the pause menu's way out.
    void leaves(bool bySongsEnd, const std::string& what) {
        if (!bySongsEnd) return leavesByThePauseMenu(what);
        SCOPED_TRACE(what);
        theSongEnds();
        EXPECT_TRUE(reachFreeplay()) << "the song's end reaches free play";
        play = nullptr;
        host = nullptr;
    }
    // The game-over screen over the dead screen, and its retry (the right button) taken: the
    // song plays again on a new screen.
    void diesAndRetries(const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(waitFor([&] { return dynamic_cast<GameOverSubstate*>(play->subState.get()) != nullptr; }, 60))
            << "the game-over screen shows; the screen has "
            << (play->subState ? play->subState->classInfo()->name() : "no sub-screen");
        EXPECT_TRUE(play->isDead);
        settle(30);
        ASSERT_NE(dynamic_cast<GameOverSubstate*>(play->subState.get()), nullptr) << "the game-over screen stays";
        retriesByTheRightButton();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(songStarted()) << "the retried song plays";
    }
};

// An open and a close in one callback, from the doors a mod opens its sub-screens from: the
// close answers true and cancels the open, so nothing opens, a pause it asked for is undone
// at once (onResume), and no sub-screen event comes.
TEST_F(ScriptSubScreens, AnOpenAndACloseInOneCallbackLeaveTheScreenAsItWas) {
    const std::string openClose = "function() openCustomSubstate('m', true) closeOverlay() end";
    const struct {
        const char* door;
        std::string code;
        const char* heard;  // at the close
    } cases[] = {
        {"onCreatePost", "cases.onCreatePost = " + openClose, "resume closed:true"},
        {"onSongStart", "cases.onSongStart = " + openClose, "resume closed:true"},
        {"onUpdate", "cases.onUpdate = " + openClose, "resume closed:true"},
        {"onBeatHit", "cases.onBeatHit = " + openClose, "resume closed:true"},
        {"a timer", "cases.onSongStart = function() runTimer('go', 0.2) end cases.onTimerCompleted = " + openClose,
         "timer:go resume closed:true"},
        {"onBeatHit, no pause",
         "cases.onBeatHit = function() openCustomSubstate('m', false) closeOverlay() end", "closed:true"},
    };
    bool bySongsEnd = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.door);
        ASSERT_NE(enterCase(c.code), nullptr);
        EXPECT_EQ(hearUntil("closed:"), c.heard);
        ASSERT_TRUE(songStarted()) << "the song plays, no sub-screen over it";
        settle(10);
        EXPECT_EQ(text("heard"), "") << "no sub-screen was made, nor destroyed";
        EXPECT_EQ(CustomSubstate::instance, nullptr);
        EXPECT_FALSE(play->paused);
        EXPECT_EQ(play->subState, nullptr);
        call("closeOverlay");  // a second close
        EXPECT_EQ(text("heard"), "closed:false");
        songPlaysOn(c.door);
        pausesAndResumes(c.door);
        leaves(bySongsEnd = !bySongsEnd, c.door);
    }
}

// A sub-screen that pauses holds the screen's script timers and tweens and its song while it
// is open, whether the script started them before or after the open, and from any door; they
// run on once it closes. One that does not pause holds nothing.
TEST_F(ScriptSubScreens, APausingSubScreenHoldsTheScreensTimersAndTweensUntilItCloses) {
    const std::string before = "runTimer('t', 0.5) doTweenX('tw', 'boyfriend', 900, 0.5, 'linear') ";
    const std::string open = "openCustomSubstate('menu', true) ";
    const struct {
        const char* what;
        std::string code;
        bool pauses;
    } cases[] = {
        {"timer and tween, then the open, in onUpdate", "cases.onUpdate = function() " + before + open + "end", true},
        {"the open, then timer and tween, in onUpdate", "cases.onUpdate = function() " + open + before + "end", true},
        {"timer and tween, then the open, in onBeatHit", "cases.onBeatHit = function() " + before + open + "end", true},
        {"the open in a timer's end, then a timer and tween",
         "cases.onSongStart = function() runTimer('go', 0.1) end cases.onTimerCompleted = function() " + open +
             before + "end",
         true},
        {"inline: the pause flag, then the sub-screen",
         "cases.onUpdate = function() " + before +
             "runHaxeCode('game.persistentUpdate = false; game.paused = true; "
             "game.openSubState(new CustomSubstate(\"menu\"));') end",
         true},
        {"no pause", "cases.onUpdate = function() openCustomSubstate('menu', false) " + before + "end", false},
    };
    bool bySongsEnd = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(enterCase(c.code), nullptr);
        ASSERT_TRUE(songStarted());
        std::string heard;
        ASSERT_TRUE(hearInto(heard, "updatePost:menu")) << heard;
        ASSERT_NE(overlay(), nullptr) << heard;
        const double at = Conductor::songPosition;
        // Three times the timer's and the tween's length.
        for (int i = 0; i < 90; ++i) frame();
        listen(heard);
        if (c.pauses) {
            EXPECT_EQ(heard.find("timer:t"), std::string::npos) << heard;
            EXPECT_EQ(heard.find("tween:tw"), std::string::npos) << heard;
            EXPECT_TRUE(play->paused);
            EXPECT_EQ(Conductor::songPosition, at) << "the song stands";
        } else {
            EXPECT_NE(heard.find("timer:t"), std::string::npos) << heard;
            EXPECT_NE(heard.find("tween:tw"), std::string::npos) << heard;
            EXPECT_GT(Conductor::songPosition, at + 1000) << "the song plays on";
        }
        ASSERT_NE(overlay(), nullptr);
        call("closeOverlay");
        EXPECT_TRUE(hearInto(heard, "destroy:menu", 5)) << heard;
        if (c.pauses) hearInto(heard, "timer:t", 60), hearInto(heard, "tween:tw", 60);
        // The sub-screen's events in their order, the resume at the close, what it held after.
        const std::string order = c.pauses ? "create:menu createPost:menu update:menu updatePost:menu resume closed:true "
                                             "destroy:menu"
                                           : "create:menu createPost:menu update:menu updatePost:menu";
        EXPECT_NE(heard.find(order), std::string::npos) << heard;
        if (c.pauses) {
            EXPECT_NE(heard.find("timer:t"), std::string::npos) << "the timer runs on after the close: " << heard;
            EXPECT_NE(heard.find("tween:tw"), std::string::npos) << "the tween runs on after the close: " << heard;
        } else {
            EXPECT_NE(heard.find("closed:true destroy:menu"), std::string::npos) << heard;
            EXPECT_EQ(heard.find("resume"), std::string::npos) << "no resume for a song that never paused: " << heard;
        }
        EXPECT_FALSE(play->paused);
        EXPECT_EQ(overlay(), nullptr);
        songPlaysOn(c.what);
        pausesAndResumes(c.what);
        leaves(bySongsEnd = !bySongsEnd, c.what);
    }
}

// A sub-screen goes with the script that opened it, however that script ends: it closes as the
// script's own close would, so the song it paused plays on from where it stood, a later note is
// hit and scores, and the pause key opens the pause menu, whose "Exit to menu" reaches free play.
TEST_F(ScriptSubScreens, ASubScreenClosesAsTheScriptThatOpenedItEnds) {
    const std::string open = "cases.onUpdate = function() openCustomSubstate('m', true) end ";
    const std::string onItsUpdate = open + "cases.onCustomSubstateUpdate = function() ";
    const struct {
        const char* what;
        std::string code;
        std::string traced;  // what the script's end traces; "" for nothing
        bool seenPaused = true;  // a frame shows the song paused under it
    } cases[] = {
        {"close()", onItsUpdate + "close() end", ""},
        // Closed in the step it opens in.
        {"close() in the callback that opened it", "cases.onUpdate = function() openCustomSubstate('m', true) close() end",
         "", false},
        {"a runaway stopped", onItsUpdate + "while true do end end", runtime::ScriptBudget::kWorkText},
        {"stopped for calls nested too deeply", onItsUpdate + "local function f() return coroutine.wrap(f)() end f() end",
         luaglue::Lua::kTooDeepText},
        {"stopped for memory",
         onItsUpdate + "local t = {} while true do t[#t + 1] = string.rep('x', 1000000) .. #t end end",
         runtime::ScriptBudget::kMemoryText},
        {"removeLuaScript", onItsUpdate + "removeLuaScript(scriptName) end", ""},
        {"inline code's sub-screen, then close()",
         "cases.onUpdate = function() runHaxeCode('game.persistentUpdate = false; game.paused = true; "
         "game.openSubState(new CustomSubstate(\"m\"));') end cases.onCustomSubstateUpdate = function() close() end",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(enterCase(c.code), nullptr);
        ASSERT_TRUE(songStarted());
        traces.clear();
        ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; }, 600)) << "the sub-screen opens";
        EXPECT_EQ(play->paused, c.seenPaused);
        EXPECT_TRUE(waitFor([&] { return !overlay() && !play->subState && !play->paused; }, 10))
            << "the sub-screen closes with its script";
        EXPECT_EQ(CustomSubstate::instance, nullptr);
        if (!c.traced.empty()) EXPECT_TRUE(tracedLine(c.traced)) << "the stop is traced";
        songPlaysOn(c.what);
        aLaterNoteIsHit(c.what);
        leavesByThePauseMenu(c.what);
    }
}

// The screen of the script that opened a sub-screen ends under it (a restart): the sub-screen
// goes with it, and the next screen's scripts find none to close.
TEST_F(ScriptSubScreens, ASubScreenGoesWithItsScriptsScreen) {
    ASSERT_NE(enterCase("cases.onUpdate = function() openCustomSubstate('m', true) end "
                        "cases.onCustomSubstateUpdate = function() restartSong(true) end"),
                        nullptr);
    // The restarted screen runs the script without the case.
    write("mods/scripts/case.lua", std::string(kHeard) + "\n");
    PlayState* const first = play;
    ASSERT_TRUE(waitFor([&] { return state<PlayState>() && state<PlayState>() != first; }, 1200)) << "the song restarts";
    play = state<PlayState>();
    host = play->luaArray.empty() ? nullptr : play->luaArray.front().get();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(songStarted());
    EXPECT_EQ(CustomSubstate::instance, nullptr);
    call("closeOverlay");
    EXPECT_EQ(text("heard"), "closed:false");
    songPlaysOn("the restarted song");
    aLaterNoteIsHit("the restarted song");
    leavesByThePauseMenu("the restarted song");
}

// The player's way out needs nothing a script left behind: a hold of the pause (canPause
// false by any route, a stop from onPause) ends with the script that made it, however it
// ends; a script's write of startedCountdown once the countdown has begun neither stops the
// song's clock nor takes the pause; a custom sub-screen whose script fails in every update
// closes, traced once, and the song resumes; a plain sub-screen a script opens after a pause
// leaves the pause key working. Each ends with the pause menu open within a second of the
// pause key, Resume playing on to a note hit by its key, and "Exit to menu" reaching free
// play; the next song then plays with the player's keys.
TEST_F(ScriptSubScreens, ThePlayersWayOutNeedsNothingAScriptLeftBehind) {
    // The hold, then its end a second later.
    auto holdThenEnd = [](const std::string& hold, const std::string& end) {
        return "cases.onUpdate = function() " + hold + " hear('held') runTimer('t', 1) end "
               "cases.onTimerCompleted = function() hear('done') " + end + " end";
    };
    const std::string noPause = "setProperty('canPause', false)";
    const std::string stopPause = "function onPause() hear('pause') return Function_Stop end ";
    const std::string failing = "function onCustomSubstateUpdate() error('boom') end ";
    const std::string plainAfterResume =
        "function onCreatePost() addHaxeLibrary('LumSubState', 'lumen') end local opened = false "
        "function onResume() hear('resume') if not opened then opened = true "
        "runHaxeCode('game.openSubState(new LumSubState());') hear('done') end end ";
    const struct {
        const char* what;
        std::string code;
        bool ends;            // the script ends after the case's doing
        bool held;            // the pause key does nothing while the script holds it
        bool pauseFirst;      // the player pauses and resumes before the case's doing
        const char* traced;   // one line of it; "" for none looked for
    } cases[] = {
        {"canPause false, then close()", holdThenEnd(noPause, "close()"), true, true, false, ""},
        {"canPause false, then stopped as a runaway", holdThenEnd(noPause, "while true do end"), true, true, false,
         ""},
        {"canPause false, then removeLuaScript", holdThenEnd(noPause, "removeLuaScript(scriptName)"), true, true,
         false, ""},
        {"canPause = null inline, then close()", holdThenEnd("runHaxeCode('game.canPause = null;')", "close()"), true,
         true, false, ""},
        {"canPause false from the class, then close()",
         holdThenEnd("setPropertyFromClass('PlayState', 'instance.canPause', false)", "close()"), true, true, false,
         ""},
        {"Function_Stop from onPause, then close()", stopPause + holdThenEnd("", "close()"), true, true, false, ""},
        {"startedCountdown false inline",
         "cases.onUpdate = function() runHaxeCode('game.startedCountdown = false;') hear('done') end", false, false,
         false, ""},
        {"startedCountdown false inline, then close() in the same frame",
         "cases.onUpdate = function() runHaxeCode('game.startedCountdown = false;') hear('done') close() end", true,
         false, false, ""},
        {"startedCountdown false by setProperty",
         "cases.onUpdate = function() setProperty('startedCountdown', false) hear('done') end", false, false, false,
         ""},
        {"a pausing sub-screen whose every update fails",
         failing + "cases.onUpdate = function() openCustomSubstate('m', true) hear('done') end", false, false, false,
         "updates in a row; closed"},
        {"a plain sub-screen opened on the resume", plainAfterResume, false, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(enterCase(c.code), nullptr);
        const runtime::Ref<TambleLua> script(host);
        ASSERT_TRUE(songStarted());
        traces.clear();
        if (c.pauseFirst) {
            tap("Escape");
            ASSERT_NE(dynamic_cast<PauseSubState*>(play->subState.get()), nullptr);
            tap("Return");
        }
        if (c.held) {
            ASSERT_NE(hearUntil("held"), "");
            tap("Escape");
            settle(5);
            EXPECT_EQ(dynamic_cast<PauseSubState*>(play->subState.get()), nullptr) << "the running script holds the pause";
        }
        if (c.ends) {
            const auto& running = play->luaArray;
            EXPECT_TRUE(waitFor([&] {
                return script->closed || std::find(running.begin(), running.end(), script) == running.end();
            }, 600)) << "the script ended";
            host = nullptr;
        } else {
            ASSERT_NE(hearUntil("done").find("done"), std::string::npos);
        }
        // Under a sub-screen whose script fails, the song stands until it closes.
        EXPECT_TRUE(waitFor([&] { return !overlay(); }, 2 * CustomSubstate::kFailedUpdatesToClose));
        settle(10);
        if (*c.traced) {
            int lines = 0;
            for (const std::string& t : traces) lines += t.find(c.traced) != std::string::npos;
            EXPECT_EQ(lines, 1) << "traced once";
        }
        if (!play->subState) songPlaysOn(c.what);
        ASSERT_TRUE(pausesWithinASecond()) << "the pause key opens the pause menu";
        tap("Return");
        EXPECT_TRUE(waitFor([&] { return !play->paused && !dynamic_cast<PauseSubState*>(play->subState.get()); }, 30));
        songPlaysOn(c.what);
        aLaterNoteIsHit(c.what);
        ASSERT_TRUE(pausesWithinASecond()) << "the pause key opens the pause menu again";
        exitsByThePauseMenu(c.what);
        if (HasFatalFailure()) return;
    }
    // The next song plays with the player's keys.
    ASSERT_NE(enterCase(""), nullptr);
    ASSERT_TRUE(songStarted());
    aLaterNoteIsHit("the next song");
    leavesByThePauseMenu("the next song");
}

// A death inside a callback (the pause, the resume, a sub-screen's create or destroy, a timer's end)
// shows its game-over screen: no pause menu or sub-screen takes its place, and its retry plays
// the song again, where the pause menu and its way out answer.
TEST_F(ScriptSubScreens, ADeathInAnyCallbackShowsItsGameOverScreen) {
    const std::string die = kDie;
    const struct {
        const char* what;
        std::string code;
        bool pause, resume;  // the keys that take the player to the door
        const char* heard;   // up to the game-over screen
    } cases[] = {
        {"onPause", "cases.onPause = " + die, true, false, "pause gameOver"},
        {"onResume", "cases.onResume = " + die, true, true, "pause resume gameOver"},
        {"onCustomSubstateCreate, pausing",
         "cases.onUpdate = function() openCustomSubstate('m', true) end cases.onCustomSubstateCreate = " + die, false,
         false, "create:m gameOver createPost:m update:m updatePost:m destroy:m"},
        {"onCustomSubstateCreate, not pausing",
         "cases.onUpdate = function() openCustomSubstate('m', false) end cases.onCustomSubstateCreate = " + die, false,
         false, "create:m gameOver createPost:m update:m updatePost:m destroy:m"},
        {"onCustomSubstateDestroy",
         "cases.onUpdate = function() openCustomSubstate('m', true) end "
         "cases.onCustomSubstateUpdate = function() closeOverlay() end cases.onCustomSubstateDestroy = " + die,
         false, false, "create:m createPost:m update:m resume closed:true updatePost:m destroy:m gameOver"},
        {"a timer's end", "cases.onSongStart = function() runTimer('t', 0.2) end cases.onTimerCompleted = " + die,
         false, false, "timer:t gameOver"},
        {"onBeatHit", "cases.onBeatHit = " + die, false, false, "gameOver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(enterCase(c.code), nullptr);
        ASSERT_TRUE(songStarted());
        settle(5);
        if (c.pause) tap("Escape");
        if (c.resume) {
            ASSERT_NE(dynamic_cast<PauseSubState*>(play->subState.get()), nullptr);
            tap("Return");
        }
        // Up to its last word (a sub-screen the death came in goes as the game-over screen comes).
        const std::string all = c.heard;
        EXPECT_EQ(hearUntil(all.substr(all.rfind(' ') + 1), 120), all) << "what the script heard";
        ASSERT_NO_FATAL_FAILURE(diesAndRetries(c.what));
        // The retried screen's script does not die again (once a game): its pause answers.
        pausesAndResumes(std::string(c.what) + ", retried");
        leavesByThePauseMenu(std::string(c.what) + ", retried");
    }
}

}  // namespace
