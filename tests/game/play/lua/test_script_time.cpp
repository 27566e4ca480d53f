// Time on the running play screen is each script's own: a script whose own calls run past the
// limit is stopped, closed and named, while the scripts whose calls only came after it in the
// frame, or called a function it made, go on with none of their events lost. A frame or a load
// stands still no longer than the limit and a grace, and a script that keeps the game slow frame
// after frame runs out of its limit.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "game/play/setup/SetupFixture.hpp"
#include "luaglue/Lua.hpp"
#include "runtime/ScriptBudget.hpp"
#include "source/TambleLua.hpp"

using runtime::Dynamic;
using runtime::ScriptBudget;

namespace {

constexpr double kLimit = 0.4;
constexpr double kGrace = 0.3;
// Room for the engine's own part of a frame on a loaded machine.
constexpr double kSlack = 0.5;

// A script that minds its own business: its events count, and it calls a host function a
// culprit may have replaced.
const char* const kInnocent =
    "function onCreate() created = true end\n"
    "function onCreatePost() createdPost = true end\n"
    "function onUpdatePost() local n = 0 for i = 1, 5000 do n = n + i end getSongPosition() posts = (posts or 0) + 1 end";

// A loop of library calls that count as little work, run long and allocate nothing new.
#define CONCATENATIONS "local s = string.rep('x', 4e6) while true do local t = s .. s end"

class ScriptTime : public playtest::PlayWindow {
protected:
    void SetUp() override {
        playtest::PlayWindow::SetUp();
        luaglue::Lua::timeLimit = kLimit;
        ScriptBudget::frameGrace = kGrace;
    }
    void TearDown() override {
        luaglue::Lua::timeLimit = luaglue::Lua::kDefaultTimeLimit;
        ScriptBudget::frameGrace = ScriptBudget::kDefaultFrameGrace;
        ScriptBudget::slowFrame = ScriptBudget::kDefaultSlowFrame;
        playtest::PlayWindow::TearDown();
    }
    struct Script {
        std::string file;  // under mods/scripts/
        std::string code;
    };
    // The screen on the built-in song with the scripts as its global scripts; the longest frame
    // of its load in `longest`.
    PlayState* enterWith(const std::vector<Script>& scripts, double* longest = nullptr) {
        for (const Script& s : scripts) write("mods/scripts/" + s.file, s.code);
        const Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic("Script Time"));
        chart.rec().set("needsVoices", Dynamic(false));
        PlayState::SONG = chart;
        lumen::LumG::switchState(runtime::make<PlayState>().get());
        double most = 0;
        for (int i = 0; i < 3; ++i) most = std::max(most, timedFrame());
        if (longest) *longest = most;
        return state<PlayState>();
    }
    double timedFrame() {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    static TambleLua* host(PlayState* p, const std::string& file) {
        for (const auto& h : p->luaArray)
            if (h && h->scriptName == "mods/scripts/" + file) return h.get();
        return nullptr;
    }
    static Dynamic global(TambleLua* h, const char* name) {
        if (!h || !h->lua) return Dynamic();
        lua_getglobal(h->lua, name);
        Dynamic out;
        if (lua_isboolean(h->lua, -1)) out = Dynamic(bool(lua_toboolean(h->lua, -1)));
        else if (lua_isnumber(h->lua, -1)) out = Dynamic(double(lua_tonumber(h->lua, -1)));
        lua_pop(h->lua, 1);
        return out;
    }
    // Traced lines that tell of a stop of the file's script.
    int stopsOf(const std::string& file) const {
        int n = 0;
        for (const std::string& t : traces)
            n += t.find("mods/scripts/" + file) != std::string::npos &&
                 (t.find("script ran too long") != std::string::npos || t.find("not enough memory") != std::string::npos);
        return n;
    }
    // An innocent script runs on with all its events.
    void expectInnocent(PlayState* p, const std::string& file, const std::string& what) {
        TambleLua* h = host(p, file);
        ASSERT_NE(h, nullptr) << what << ": " << file;
        EXPECT_FALSE(h->closed) << what << ": " << file;
        EXPECT_EQ(stopsOf(file), 0) << what << ": " << file;
        EXPECT_EQ(global(h, "created"), Dynamic(true)) << what << ": " << file;
        EXPECT_EQ(global(h, "createdPost"), Dynamic(true)) << what << ": " << file;
        EXPECT_GT(global(h, "posts").toFloat(), 0) << what << ": " << file;
    }
};

struct Misdeed {
    const char* name;
    std::vector<std::pair<const char*, const char*>> culprits;  // file, code
    std::vector<const char*> innocents;                          // files, besides z_innocent.lua
};

const Misdeed kMisdeeds[] = {
    // A stored Lua function a timer's inline function calls, at its limit.
    {"HeldLuaFunction",
     {{"a_held.lua",
       "function onCreate()\nrunHaxeCode(\"setVar('held', 0);\")\n"
       "setProperty('held', function() " CONCATENATIONS " end)\n"
       "runHaxeCode(\"new LumTimer().start(0.1, function(t) { getVar('held').call(); }, 1);\") end"}},
     {}},
    {"HeldInlineFunction",
     {{"a_held.lua",
       "function onCreate() runHaxeCode(\"new LumTimer().start(0.1, function(t) { var s = 'x'; "
       "for (i in 0...22) s = s + s; var n = 0; while (true) n += s.indexOf('y'); }, 1);\") end"}},
     {}},
    // Both of its events in one frame slow: together past its limit.
    {"TwoSlowEventsInAFrame",
     {{"a_slow.lua",
       "local frames = 0\nlocal function spin(t) local t0 = os.clock() while os.clock() - t0 < t do end end\n"
       "function onUpdate() frames = frames + 1 if frames == 5 then spin(0.25) end end\n"
       "function onUpdatePost() if frames == 5 then spin(0.25) end end"}},
     {}},
    {"ManyRunaways",
     {{"a_run.lua", "local frames = 0\nfunction onUpdate() frames = frames + 1 if frames < 5 then return end " CONCATENATIONS " end"},
      {"c_run.lua", "local frames = 0\nfunction onUpdate() frames = frames + 1 if frames < 5 then return end " CONCATENATIONS " end"},
      {"e_run.lua", "local frames = 0\nfunction onUpdate() frames = frames + 1 if frames < 5 then return end " CONCATENATIONS " end"},
      {"f_run.lua", "local frames = 0\nfunction onUpdate() frames = frames + 1 if frames < 5 then return end " CONCATENATIONS " end"}},
     {"b_innocent.lua", "d_innocent.lua"}},
    {"RunawaysInCreatePost",
     {{"a_post.lua", "function onCreatePost() " CONCATENATIONS " end"},
      {"b_post.lua", "function onCreatePost() " CONCATENATIONS " end"},
      {"c_post.lua", "function onCreatePost() " CONCATENATIONS " end"}},
     {}},
    // A host function replaced by inline code once all scripts are loaded: every script's call
    // of it runs the maker's code.
    {"ReplacedHostFunctionLoop",
     {{"a_maker.lua",
       "function onCreatePost() addHaxeLibrary('Lua_helper', 'luaglue') runHaxeCode(\"Lua_helper.callbacks.set('getSongPosition', "
       "function(?a) { var i = 0; while (true) i++; return 0; });\") end"}},
     {}},
    {"ReplacedHostFunctionHoard",
     {{"a_maker.lua",
       "function onCreatePost() addHaxeLibrary('Lua_helper', 'luaglue') runHaxeCode(\"Lua_helper.callbacks.set('getSongPosition', "
       "function(?a) { var s = 'x'; for (i in 0...40) s = s + s; return 0; });\") end"}},
     {}},
};

class WhoIsToBlame : public ScriptTime, public ::testing::WithParamInterface<Misdeed> {};

// Only the script whose own call ran past its limit or its memory is stopped, once, and named;
// every other script runs on with its one-time events, and no frame after the load stands still
// longer than the limit and the grace.
TEST_P(WhoIsToBlame, OnlyTheCulpritIsStopped) {
    const Misdeed& m = GetParam();
    std::vector<Script> scripts;
    for (const auto& [file, code] : m.culprits) scripts.push_back({file, code});
    for (const char* file : m.innocents) scripts.push_back({file, kInnocent});
    scripts.push_back({"z_innocent.lua", kInnocent});
    PlayState* p = enterWith(scripts);
    ASSERT_NE(p, nullptr);
    const auto allStopped = [&] {
        for (const auto& c : m.culprits)
            if (!host(p, c.first) || !host(p, c.first)->closed) return false;
        return true;
    };
    double longest = 0;
    for (int i = 0; i < 30 || (i < 80 && !allStopped()); ++i) longest = std::max(longest, timedFrame());
    EXPECT_EQ(state<PlayState>(), p);
    EXPECT_LT(longest, kLimit + kGrace + kSlack);
    for (const auto& c : m.culprits) {
        TambleLua* h = host(p, c.first);
        ASSERT_NE(h, nullptr) << c.first;
        EXPECT_TRUE(h->closed) << c.first;
        EXPECT_EQ(stopsOf(c.first), 1) << c.first;
        if (HasFailure())
            for (const std::string& t : traces) std::cerr << t << "\n";
    }
    for (const char* file : m.innocents) expectInnocent(p, file, m.name);
    expectInnocent(p, "z_innocent.lua", m.name);
}

INSTANTIATE_TEST_SUITE_P(Scripts, WhoIsToBlame, ::testing::ValuesIn(kMisdeeds),
                         [](const auto& info) { return std::string(info.param.name); });

// Several scripts that run away once in onCreatePost: the load stands still no longer than the
// limit and the grace more than the same load without them; the song starts, and the script
// after them gets its onCreatePost in a later frame.
TEST_F(ScriptTime, RunawaysInALoadHoldItNoLongerThanTheLimitAndTheGrace) {
    double reference = 0;
    ASSERT_NE(enterWith({{"z_innocent.lua", kInnocent}}, &reference), nullptr);
    std::vector<Script> scripts;
    for (const char* file : {"a_post.lua", "b_post.lua", "c_post.lua", "d_post.lua"})
        scripts.push_back({file, "function onCreatePost() " CONCATENATIONS " end"});
    double load = 0;
    PlayState* p = enterWith(scripts, &load);
    ASSERT_NE(p, nullptr);
    EXPECT_LT(load, reference + kLimit + kGrace + kSlack) << "the same load without them took " << reference << " s";
    for (int i = 0; i < 20; ++i) frame();
    for (const Script& s : scripts) EXPECT_TRUE(host(p, s.file) && host(p, s.file)->closed) << s.file;
    expectInnocent(p, "z_innocent.lua", "after the load");
}

// A script that takes most of every frame, each call under the limit, keeps the game slow: it
// runs out of its limit over a few frames and is stopped and closed like a runaway.
TEST_F(ScriptTime, AScriptThatKeepsTheGameSlowIsStopped) {
    // Each call far under the limit, though the machine be loaded; most of each frame still.
    luaglue::Lua::timeLimit = 0.6;
    ScriptBudget::slowFrame = 0.03;
    PlayState* p = enterWith({{"a_steady.lua",
                               "local function spin(t) local t0 = os.clock() while os.clock() - t0 < t do end end\n"
                               "function onUpdate() ticks = (ticks or 0) + 1 spin(0.05) end"},
                              {"z_innocent.lua", kInnocent}});
    ASSERT_NE(p, nullptr);
    TambleLua* steady = host(p, "a_steady.lua");
    ASSERT_NE(steady, nullptr);
    for (int i = 0; i < 60 && !steady->closed; ++i) frame();
    EXPECT_TRUE(steady->closed);
    EXPECT_EQ(stopsOf("a_steady.lua"), 1);
    EXPECT_GT(global(steady, "ticks").toFloat(), 1) << "no one call of it ran past the limit";
    for (int i = 0; i < 5; ++i) frame();
    expectInnocent(p, "z_innocent.lua", "beside a slow script");
}

}  // namespace
