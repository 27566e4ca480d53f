// Time on the running play screen is each script's own: a script whose own calls run past the
// limit is stopped, closed and named, while the scripts whose calls only came after it in the
// frame, or called a function it made, go on with none of their events lost. A screen, its load
// included, stands still no longer than the limit and a grace in all, however many scripts run
// away: after that each runaway is stopped at its least run, the frames stay short and the pause
// key answers; and a script that keeps the game slow frame after frame runs out of its limit.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "game/play/setup/SetupFixture.hpp"
#include "support/ChildSweep.hpp"
#include "support/ThreadClock.hpp"
#include "luaglue/Lua.hpp"
#include "platform/TestWindow.hpp"
#include "source/FreeplayNew.hpp"
#include "source/PauseSubState.hpp"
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
        ScriptBudget::leastRun = ScriptBudget::kDefaultLeastRun;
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

// Runaway scripts as a mod ships them, many copies of one script, in every kind of callback: the
// inline loop runs away; a quiet copy, the same code with `while (false)`, is the same screen's
// ordinary run.
#define RUNAWAY "runHaxeCode('var i = 0; while (true) { i++; }')"
struct Runaways {
    const char* name;
    const char* code;
    int copies;
    const char* key = nullptr;  // the player presses it every other frame
};

const Runaways kRunaways[] = {
    {"Update12", "local frames = 0\nfunction onUpdate(e) frames = frames + 1 if frames > 3 then " RUNAWAY " end end", 12},
    {"Update100", "local frames = 0\nfunction onUpdate(e) frames = frames + 1 if frames > 3 then " RUNAWAY " end end", 100},
    {"Update480", "local frames = 0\nfunction onUpdate(e) frames = frames + 1 if frames > 3 then " RUNAWAY " end end", 480},
    {"StepHit", "function onCreate() setProperty('skipCountdown', true) end\nfunction onStepHit() " RUNAWAY " end", 40},
    {"BeatHit", "function onCreate() setProperty('skipCountdown', true) end\nfunction onBeatHit() " RUNAWAY " end", 40},
    {"Timer",
     "function onCreatePost() runHaxeCode(\"new LumTimer().start(0.05, function(t) { var i = 0; while (true) i++; }, 0);\") end",
     40},
    {"CreatePost", "function onCreatePost() " RUNAWAY " end", 20},
    // Called as the key's event arrives, before the frame's update.
    {"KeyPress", "function onKeyPress(key) " RUNAWAY " end", 20, "Left"},
};

// Innocents beside them count their one-time events.
const std::string kCounting = std::string(kInnocent) +
                              "\nfunction onStepHit() steps = (steps or 0) + 1 end"
                              "\nfunction onBeatHit() beats = (beats or 0) + 1 end";
const char* const kInnocents[] = {"a_innocent.lua", "run_005_innocent.lua", "z_innocent.lua"};

class RunawayCopies : public ScriptTime {
protected:
    explicit RunawayCopies(const Runaways& copies) : c(copies) {}
    void SetUp() override {
        ScriptTime::SetUp();
        // The frame's slow mark well under the limit, so that frames kept short show; a short
        // least run, which the innocents' calls are still far under, for a quick test.
        ScriptBudget::slowFrame = 0.1;
        ScriptBudget::leastRun = ScriptBudget::kDefaultLeastRun;
    }
    static std::string copyName(int i) {
        char name[32];
        std::snprintf(name, sizeof name, "run_%03d.lua", i);
        return name;
    }
    std::vector<Script> scripts(bool quiet) const {
        std::string code = c.code;
        if (quiet)
            for (size_t at; (at = code.find("while (true)")) != std::string::npos;) code.replace(at, 12, "while (false)");
        std::vector<Script> out;
        for (int i = 0; i < c.copies; ++i) out.push_back({copyName(i), code});
        for (const char* file : kInnocents) out.push_back({file, kCounting});
        out.insert(out.end(), besides.begin(), besides.end());
        return out;
    }
    bool allStopped(PlayState* p) const {
        for (int i = 0; i < c.copies; ++i)
            if (TambleLua* h = host(p, copyName(i)); h && !h->closed) return false;
        return true;
    }
    int stillOpen(PlayState* p) const {
        int n = 0;
        for (int i = 0; i < c.copies; ++i) n += host(p, copyName(i)) && !host(p, copyName(i))->closed;
        return n;
    }
    // What the game's thread ran, whatever else the machine runs.
    static double threadSeconds() { return bmtest::threadSeconds(); }
    // The screen switched to with the scripts, then `frames` frames, or (with none) frames until
    // every runaway is stopped and five more; each frame's time in `took`, the load's first. What
    // the game's thread ran for all of it.
    double run(bool quiet, std::vector<double>& took, int frames = 0) {
        took.clear();
        const double t0 = threadSeconds();
        for (const Script& s : scripts(quiet)) write("mods/scripts/" + s.file, s.code);
        const Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic("Script Time"));
        chart.rec().set("needsVoices", Dynamic(false));
        PlayState::SONG = chart;
        lumen::LumG::switchState(runtime::make<PlayState>().get());
        int after = 0;
        for (int i = 0; frames ? i < frames : (i < 400 && after < 5); ++i) {
            if (c.key && i > 3) i % 2 ? bmtest::pushNamedKeyUp(c.key) : bmtest::pushNamedKeyDown(c.key);
            took.push_back(timedFrame());
            if (!frames && state<PlayState>() && allStopped(state<PlayState>())) ++after;
        }
        return threadSeconds() - t0;
    }
    // Past its least run a runaway is stopped, its stop told and its script closed: the game's part
    // a fraction of a thousandth of a second (three times that sanitized).
    static double perRunaway() { return ScriptBudget::leastRun + (bmtest::sanitized() ? 0.003 : 0.001); }

    const Runaways c;
    std::vector<Script> besides;  // more scripts of the screen
};

class ManyRunaways : public RunawayCopies, public ::testing::WithParamInterface<Runaways> {
protected:
    ManyRunaways() : RunawayCopies(GetParam()) {}
};

// However many copies run away, and wherever, the screen stands still the limit and the grace in
// all and a least run for each copy more than its quiet copies' run of as many frames (told by
// what the game's thread ran, which a loaded machine does not stretch); every copy is stopped
// and named once; the stand-still is one frame and the frames after it stay short; the
// innocents beside them are never stopped and get every one-time event the first of them got.
TEST_P(ManyRunaways, StandTheScreenStillTheLimitAndTheGraceInAll) {
    loadControls();
    std::vector<double> took;
    run(true, took, 3);  // what the first screen loads, for both runs
    const double total = run(false, took);
    PlayState* p = state<PlayState>();
    ASSERT_NE(p, nullptr);
    const int frames = int(took.size());
    EXPECT_TRUE(allStopped(p)) << stillOpen(p) << " of " << c.copies << " still run after " << frames << " frames";
    for (int i = 0; i < c.copies; ++i) EXPECT_EQ(stopsOf(copyName(i)), 1) << copyName(i);
    // The stand-still is one frame (the load, for runaways in it); the frames after it are short.
    const auto longest = std::max_element(took.begin(), took.end());
    const double after = std::accumulate(longest + 1, took.end(), 0.0, [](double m, double t) { return std::max(m, t); });
    for (const char* file : kInnocents) expectInnocent(p, file, c.name);
    const Dynamic steps = global(host(p, kInnocents[0]), "steps"), beats = global(host(p, kInnocents[0]), "beats");
    for (const char* file : kInnocents) {
        EXPECT_EQ(global(host(p, file), "steps"), steps) << file;
        EXPECT_EQ(global(host(p, file), "beats"), beats) << file;
    }
    std::vector<double> quiet;
    const double reference = run(true, quiet, frames);
    const double ordinary = *std::max_element(quiet.begin() + 1, quiet.end());  // past its load
    const double standStill = total - reference;
    EXPECT_LT(standStill, kLimit + kGrace + c.copies * perRunaway() + kSlack);
    EXPECT_LT(*longest, std::max(quiet[0], ordinary) + kLimit + kGrace + kSlack) << "as long as a load at most";
    // The player's keys answer within a second, however loaded the machine that runs the test.
    EXPECT_LT(after, ordinary + (bmtest::sanitized() ? 2.0 : 1.0));
    if (HasFailure()) {
        std::cerr << c.name << ": " << frames << " frames, " << total << " s against " << reference << " s:";
        for (double t : took) std::cerr << " " << t;
        std::cerr << "\n";
        for (const std::string& t : traces) std::cerr << t << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ManyRunaways, ::testing::ValuesIn(kRunaways),
                         [](const auto& info) { return std::string(info.param.name); });

class RunawaysBesideThePlayer : public RunawayCopies {
protected:
    explicit RunawaysBesideThePlayer(const Runaways& copies = kRunaways[1]) : RunawayCopies(copies) {}
    // A key as the player presses it, down in one frame and up in the next; the longer frame, on
    // the game thread's clock, which calls are put off by once the frame is slow.
    double press(const char* key) {
        bmtest::pushNamedKeyDown(key);
        double most = threadFrame();
        bmtest::pushNamedKeyUp(key);
        return std::max(most, threadFrame());
    }
    double threadFrame() {
        const double t0 = threadSeconds();
        frame();
        return threadSeconds() - t0;
    }
};

// As many as take several frames to stop.
class ManyRunawaysBesideThePlayer : public RunawaysBesideThePlayer {
protected:
    ManyRunawaysBesideThePlayer() : RunawaysBesideThePlayer(kRunaways[2]) {}
};

// Once the runaways have spent the screen's time, the player's keys answer at once while many of
// them still run: Escape opens the pause menu, its keys move and choose, and "Exit to menu" goes
// to free play, no frame on the way standing still: each is about as short as the frame's slow
// mark, far under the limit.

TEST_F(ManyRunawaysBesideThePlayer, ThePauseMenuOpensAndLeavesWhileTheyRun) {
    loadControls();
    std::vector<double> took;
    run(false, took, 4);  // they run away from the fourth on, or later on a slow machine
    for (int i = 0; i < 30 && *std::max_element(took.begin(), took.end()) <= kLimit; ++i) took.push_back(timedFrame());
    PlayState* p = state<PlayState>();
    ASSERT_NE(p, nullptr);
    ASSERT_GT(*std::max_element(took.begin(), took.end()), kLimit) << "the runaways spent the screen's time";
    ASSERT_GT(stillOpen(p), c.copies / 4) << "many of them still run";
    const double ordinary = std::max(took[1], took[2]);
    double longest = press("Escape");
    auto* menu = dynamic_cast<PauseSubState*>(p->subState.get());
    ASSERT_NE(menu, nullptr) << "Escape opened no pause menu";
    EXPECT_GT(stillOpen(p), 0);
    for (int guard = 0; guard < 12 && menu->menuItems.arr().get(menu->curSelected).toString() != "Exit to menu"; ++guard)
        longest = std::max(longest, press("Down"));
    ASSERT_EQ(menu->menuItems.arr().get(menu->curSelected).toString(), "Exit to menu");
    longest = std::max(longest, press("Return"));
    EXPECT_LT(longest, ScriptBudget::slowFrame + ScriptBudget::leastRun + ordinary + 0.2);
    for (int i = 0; i < 200 && !state<FreeplayNew>(); ++i) frame();
    EXPECT_NE(state<FreeplayNew>(), nullptr) << "the way back to the menu";
}

// A script slow once, far under its limit, before the runaways spent the screen's time, is not
// closed for it, and its events go on.
TEST_F(RunawaysBesideThePlayer, AScriptSlowOnceBeforeIsNotClosed) {
    // Its one call far under the limit, though a loaded machine stretch it.
    luaglue::Lua::timeLimit = 1.0;
    besides.push_back({"m_slow_once.lua",
                       "local function spin(t) local t0 = os.clock() while os.clock() - t0 < t do end end\n"
                       "function onUpdate() ticks = (ticks or 0) + 1 if ticks == 2 then spin(0.2) end end"});
    std::vector<double> took;
    run(false, took);
    PlayState* p = state<PlayState>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allStopped(p));
    TambleLua* slow = host(p, "m_slow_once.lua");
    ASSERT_NE(slow, nullptr);
    EXPECT_FALSE(slow->closed);
    EXPECT_EQ(stopsOf("m_slow_once.lua"), 0);
    EXPECT_GT(global(slow, "ticks").toFloat(), 4) << "its events after the slow one";
    for (const char* file : kInnocents) expectInnocent(p, file, "beside a script slow once");
}

}  // namespace
