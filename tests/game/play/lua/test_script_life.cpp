// A mod script on the running play screen that pulls its own host, the inline runner or the
// screen itself from under its call, hangs metamethods on its globals, or never ends its
// onUpdate: the error is traced and the song goes on, frame after frame.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <tuple>

#include "game/play/setup/SetupFixture.hpp"
#include "luaglue/Lua.hpp"
#include "source/Conductor.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using runtime::Dynamic;

namespace {

class ScriptLife : public playtest::PlayWindow {
protected:
    void TearDown() override {
        TambleLua::instructionLimit = luaglue::Lua::kDefaultInstructionLimit;
        luaglue::Lua::timeLimit = luaglue::Lua::kDefaultTimeLimit;
        runtime::ScriptBudget::frameGrace = runtime::ScriptBudget::kDefaultFrameGrace;
        playtest::PlayWindow::TearDown();
    }
    // The screen on the built-in song running the script as its one global script.
    PlayState* enterWith(const std::string& code) {
        write("mods/scripts/life.lua", code);
        const Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic("Script Life"));
        chart.rec().set("needsVoices", Dynamic(false));
        return enter(chart);
    }
    static TambleLua* script(PlayState* p) { return p && !p->luaArray.empty() ? p->luaArray.front().get() : nullptr; }
};

struct LifeCase {
    const char* name;
    const char* code;
    const char* traced;  // a traced line has this; "" for none
};

const LifeCase kLifeCases[] = {
    {"SelfStop", "function onUpdate() runHaxeCode('game.luaArray[0].stop();') end", ""},
    {"DropRunner", "function onUpdate() addHaxeLibrary('TambleLua') runHaxeCode('TambleLua.iscript = null;') end", ""},
    {"DropInterpreter",
     "function onCreate() luaDebugMode = true end\n"
     "function onUpdate() addHaxeLibrary('TambleLua') runHaxeCode('TambleLua.iscript.interp = null;') end",
     "life.lua:onUpdate - Null Object Reference"},
    // The running screen is the game's to end: refused, and the song goes on.
    {"DestroyScreen", "function onCreate() luaDebugMode = true end\nfunction onUpdate() runHaxeCode('game.destroy();') end",
     "PlayState.destroy: the screen is running; the game ends it when it leaves"},
    {"IndexError", "function onCreate() luaDebugMode = true end\nsetmetatable(_G, {__index = function(t, k) error('x') end})",
     "ERROR (onUpdate): mods/scripts/life.lua:2: x"},
    {"NewindexError", "setmetatable(_G, {__newindex = function(t, k, v) error('x') end})",
     "ERROR (Function_StopLua): mods/scripts/life.lua:1: x"},
    {"IndexLoop", "setmetatable(_G, {__index = function(t, k) while true do end end})",
     "ERROR (onCreate): mods/scripts/life.lua:1: script ran too long"},
    {"RunawayUpdate", "function onUpdate() ticks = (ticks or 0) + 1 while true do end end",
     "ERROR (onUpdate): mods/scripts/life.lua:1: script ran too long"},
    // Writes by name the engine could not live with, and engine objects it still uses, each
    // refused with a script error naming the field or method.
#define DEBUG_UPDATE(body) "function onCreate() luaDebugMode = true end\nfunction onUpdate() " body " end"
    {"LumGCameraNumber", DEBUG_UPDATE("setPropertyFromClass('lumen.LumG', 'camera', 1)"),
     "LumG.camera: wrong type for the field: expected LumCamera, got Int"},
    {"ScaleNumber", DEBUG_UPDATE("setProperty('boyfriend.scale', 1)"), ".scale: wrong type for the field"},
    {"OffsetNumber", DEBUG_UPDATE("setProperty('boyfriend.offset', 1)"), ".offset: wrong type for the field"},
    {"ScrollFactorNumber", DEBUG_UPDATE("setProperty('boyfriend.scrollFactor', 1)"),
     ".scrollFactor: wrong type for the field"},
    {"OriginNumber", DEBUG_UPDATE("setProperty('boyfriend.origin', 1)"), ".origin: wrong type for the field"},
    {"CamerasHoldingACharacter", DEBUG_UPDATE("runHaxeCode('game.boyfriend.cameras = [game.boyfriend];')"),
     ".cameras: wrong type for the field: expected LumCamera"},
    {"AnimationACamera", DEBUG_UPDATE("runHaxeCode('game.boyfriend.animation = game.camHUD;')"),
     ".animation: wrong type for the field"},
    {"SignalsText", DEBUG_UPDATE("setPropertyFromClass('lumen.LumG', 'signals', 'x')"), "signals"},
    {"CamerasNull", DEBUG_UPDATE("runHaxeCode('LumG.cameras = null;')"), "Invalid field:cameras"},
    {"InputsNull", DEBUG_UPDATE("runHaxeCode('LumG.inputs = null;')"), "Invalid field:inputs"},
    {"ScaleModeNull", DEBUG_UPDATE("runHaxeCode('LumG.scaleMode = null;')"), "LumG.scaleMode: null object"},
    {"ConstantWritten", DEBUG_UPDATE("setPropertyFromClass('lumen.addons.ui.LumInputText', 'NO_FILTER', 0)"),
     "NO_FILTER"},
    {"DestroyTheCamera",
     DEBUG_UPDATE("addHaxeLibrary('LumDestroyUtil', 'lumen.util') runHaxeCode('LumDestroyUtil.destroy(LumG.camera);')"),
     "the game still draws with this camera"},
    {"DestroyTheHudCamera", DEBUG_UPDATE("runHaxeCode('game.camHUD.destroy();')"),
     "the game still draws with this camera"},
    {"SplashesMade", "function onCreate() runHaxeCode('for (i in 0...3) new LumSplash().create();') end", ""},
#undef DEBUG_UPDATE
    // A tween inline code made that names a field its object lacks fails in a later frame.
    {"TweenOfAMissingField", "function onCreate() runHaxeCode('LumTween.tween(game.boyfriend, {nosuch: 1}, 1);') end",
     "mods/scripts/life.lua: The object does not have the property \"nosuch\""},
};

class WhatAScriptBreaks : public ScriptLife, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(WhatAScriptBreaks, TheErrorIsTracedAndTheSongGoesOn) {
    TambleLua::instructionLimit = 2'000'000;
    const LifeCase& c = GetParam();
    PlayState* p = enterWith(c.code);
    ASSERT_NE(p, nullptr);
    const double before = Conductor::songPosition;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(state<PlayState>(), p);
    EXPECT_TRUE(p->exists);
    EXPECT_GT(Conductor::songPosition, before + 300) << "the song goes on";
    if (*c.traced) EXPECT_TRUE(traced(c.traced)) << c.traced << "\n" << (traces.empty() ? "" : traces.back());
    // Stopped or refused, the script leaves the frames after it at their usual pace.
    for (int i = 0; i < 10; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250)) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, WhatAScriptBreaks, ::testing::ValuesIn(kLifeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A runaway onUpdate is stopped once and its script closed: the frames after it no longer
// call it.
TEST_F(ScriptLife, ARunawayUpdateIsStoppedOnceAndNotCalledAgain) {
    TambleLua::instructionLimit = 2'000'000;
    PlayState* p = enterWith("function onUpdate() ticks = (ticks or 0) + 1 while true do end end");
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 30; ++i) frame();
    TambleLua* host = script(p);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->closed);
    lua_getglobal(host->lua, "ticks");
    EXPECT_EQ(lua_tointeger(host->lua, -1), 1);
    lua_pop(host->lua, 1);
    int stops = 0;
    for (const std::string& t : traces) stops += t.find("ERROR (onUpdate)") != std::string::npos;
    EXPECT_EQ(stops, 1);
}

// What holds a script's function for the engine to call later, and what the function does.
struct Holder {
    const char* name;
    const char* code;  // %s: the function's body, after the statement that counts its calls
};
const Holder kHolders[] = {
    {"Timer",
     "function onCreate() runHaxeCode([[setVar('calls', 0);\n"
     "new LumTimer().start(0.05, function(t) { setVar('calls', getVar('calls') + 1); %s }, 0);]]) end"},
    {"TweenCompletion",
     "function onCreate() runHaxeCode([[setVar('calls', 0);\n"
     "LumTween.tween({v: 0}, {v: 1}, 0.05, {type: 2, onComplete: function(tw) {\n"
     "setVar('calls', getVar('calls') + 1); %s }});]]) end"},
    // A Lua function stored with setProperty that a timer's inline function calls.
    {"StoredLuaFunction",
     "function onCreate()\nrunHaxeCode(\"setVar('calls', 0); setVar('held', 0);\")\n"
     "setProperty('held', function() setProperty('calls', getProperty('calls') + 1) %s end)\n"
     "runHaxeCode(\"new LumTimer().start(0.05, function(t) { getVar('held').call(); }, 0);\") end"},
};
struct Misdeed {
    const char* name;
    const char* inlineBody;
    const char* luaBody;
    const char* traced;
    bool closes;
};
const Misdeed kMisdeeds[] = {
    {"Error", "throw 'x';", "error('x')", ": x", false},
    {"Runaway", "var i = 0; while (true) i++;", "while true do end", "script ran too long", true},
    {"Hoard", "var s = 'x'; for (i in 0...40) s = s + s;",
     "local s = 'x' for i = 1, 40 do s = s .. s end", "not enough memory", true},
};

class HeldFunctions : public ScriptLife,
                      public ::testing::WithParamInterface<std::tuple<Holder, Misdeed>> {
protected:
    void TearDown() override {
        TambleLua::memoryLimit = luaglue::Lua::kDefaultMemoryLimit;
        ScriptLife::TearDown();
    }
};

// A script's function that the engine keeps and calls on its own runs under the script's guard:
// an error is traced and the function is called again; a runaway or a hoard is stopped once,
// the script closed and its function not called again. The song goes on in every case.
TEST_P(HeldFunctions, RunUnderTheirScriptsGuard) {
    TambleLua::instructionLimit = 2'000'000;
    TambleLua::memoryLimit = size_t(32) << 20;
    const auto& [holder, misdeed] = GetParam();
    const bool lua = std::string(holder.name) == "StoredLuaFunction";
    std::string code = holder.code;
    code.replace(code.find("%s"), 2, lua ? misdeed.luaBody : misdeed.inlineBody);
    PlayState* p = enterWith(code);
    ASSERT_NE(p, nullptr);
    const double before = Conductor::songPosition;
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(state<PlayState>(), p);
    EXPECT_GT(Conductor::songPosition, before + 300) << "the song goes on";
    const std::string traced = lua ? "mods/scripts/life.lua: Error on callback: " : "mods/scripts/life.lua: ";
    int lines = 0;
    for (const std::string& t : traces) lines += t.find(traced) != std::string::npos && t.find(misdeed.traced) != std::string::npos;
    EXPECT_GE(lines, 1) << traced << "..." << misdeed.traced;
    TambleLua* host = script(p);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->closed, misdeed.closes);
    EXPECT_EQ(host->scriptOwner()->closed(), misdeed.closes);
    const Dynamic calls = tamblelua::mapEntry(p->variables, "calls");
    if (misdeed.closes) {
        EXPECT_EQ(calls, Dynamic(1)) << "not called again";
        EXPECT_EQ(lines, 1);
    } else {
        EXPECT_GT(calls.toInt(), 1) << "called again";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, HeldFunctions, ::testing::Combine(::testing::ValuesIn(kHolders), ::testing::ValuesIn(kMisdeeds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// A script that adds a copy of itself and then runs away is stopped once: the guard closes it
// and the copy, the play screen takes no other copy of the file before the song ends, and the
// frames after the stop run no script code of it.
TEST_F(ScriptLife, AStoppedScriptDoesNotStartItselfAgain) {
    TambleLua::instructionLimit = 2'000'000;
    // Frames count where the song's position would: the countdown holds it still.
    write("mods/scripts/starter.lua",
          "function onUpdate(e) frames = (frames or 0) + 1 if frames > 20 then addLuaScript('scripts/life', true) end end");
    PlayState* p = enterWith(
        "function onUpdate(e) frames = (frames or 0) + 1 if frames < 10 then return end\n"
        "addLuaScript(scriptName, true) while true do end end");
    ASSERT_NE(p, nullptr);
    const std::string path = "mods/scripts/life.lua";
    const double before = Conductor::songPosition;
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(state<PlayState>(), p);
    EXPECT_GT(Conductor::songPosition, before + 600) << "the song goes on";
    int copies = 0;
    for (const auto& host : p->luaArray)
        if (host && host->scriptName == path) {
            ++copies;
            EXPECT_TRUE(host->closed);
        }
    EXPECT_EQ(copies, 2) << "the first copy, started before the stop, and no other";
    EXPECT_NE(std::find(p->guardClosedScripts.begin(), p->guardClosedScripts.end(), path), p->guardClosedScripts.end());
    int stops = 0;
    for (const std::string& t : traces) stops += t.find("script ran too long") != std::string::npos;
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(traced("addLuaScript: The script \"" + path + "\" was stopped for misbehaving"));
}

// One library call that counts as little work but runs long, again and again, from the fifth
// frame on: a frame stands still no longer than the time limit, the grace and the longest such
// call, however many scripts run in it; each script is stopped with the time limit traced and
// closed, in the frames its turn comes, and the frames after it take their usual time.
struct LongCallCase {
    const char* name;
    const char* code;
    int scripts;  // copies of the script, all run in one frame
};

const LongCallCase kLongCallCases[] = {
    {"SortLoop",
     "local p = string.rep('x', 3000) local t = {} for i = 1, 20000 do t[i] = p .. (20000 - i) end\n"
     "local frames = 0\n"
     "function onUpdate() frames = frames + 1 if frames < 5 then return end local sort = table.sort "
     "while true do sort(t) end end",
     1},
    {"IndexOfLoop",
     "local frames = 0\n"
     "function onUpdate() frames = frames + 1 if frames < 5 then return end\n"
     "runHaxeCode('var s = \"x\"; for (i in 0...26) s = s + s; var n = 0; while (true) n += s.indexOf(\"y\");') end",
     1},
    // An 80 MB text the same as the last round's: nothing new is allocated, so nothing is charged.
    {"FourConcatenations",
     "local frames = 0\n"
     "function onUpdate() frames = frames + 1 if frames < 5 then return end\n"
     "local s = string.rep('x', 4e7) while true do local t = s .. s end end",
     4},
};

class OneLongCall : public ScriptLife, public ::testing::WithParamInterface<LongCallCase> {};

TEST_P(OneLongCall, HoldsTheFrameNoLongerThanTheTimeLimitPlusASecond) {
    using Seconds = std::chrono::duration<double>;
    luaglue::Lua::timeLimit = 1;
    runtime::ScriptBudget::frameGrace = 0.5;
    const LongCallCase& c = GetParam();
    for (int i = 1; i < c.scripts; ++i) write("mods/scripts/life" + std::to_string(i) + ".lua", c.code);
    PlayState* p = enterWith(c.code);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(int(p->luaArray.size()), c.scripts);
    const double before = Conductor::songPosition;
    const auto timedFrame = [this] {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        return Seconds(std::chrono::steady_clock::now() - t0).count();
    };
    const auto stops = [this] {
        int n = 0;
        for (const std::string& t : traces)
            n += t.find("ERROR (onUpdate)") != std::string::npos && t.find(luaglue::Lua::kTimeLimitText) != std::string::npos;
        return n;
    };
    double longest = 0;
    for (int i = 0; i < 6 || (i < 6 + 2 * c.scripts && stops() < c.scripts); ++i) longest = std::max(longest, timedFrame());
    EXPECT_GT(longest, 0.9) << "the frame with the runaways ran to the limit";
    EXPECT_LT(longest, luaglue::Lua::timeLimit + runtime::ScriptBudget::frameGrace + 0.5);
    EXPECT_EQ(stops(), c.scripts) << "each script's stop is traced";
    for (const auto& host : p->luaArray) EXPECT_TRUE(host->closed);
    double after = 0;
    for (int i = 0; i < 20; ++i) after = std::max(after, timedFrame());
    EXPECT_LT(after, 0.25) << "the frames after the stop take their usual time";
    EXPECT_EQ(state<PlayState>(), p);
    EXPECT_GT(Conductor::songPosition, before + 300) << "the song goes on";
}

INSTANTIATE_TEST_SUITE_P(Scripts, OneLongCall, ::testing::ValuesIn(kLongCallCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
