// Limits a mod would multiply by its count of scripts, calls or frames bound the whole: every
// script's memory and what calls keep count in the game's one account, one load's scripts
// share its time, no script holds a file for its life, and past a count the rest of the
// scripts are refused. Each refusal is told, the game goes on, and the memory comes back.
#include <lua.hpp>

#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "luaglue/Lua.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "source/TambleLua.hpp"
#include "ScriptModFixture.hpp"

using runtime::Dynamic;
using runtime::MemoryAccount;
using runtime::ScriptBudget;

namespace {

constexpr int64_t kMB = int64_t(1) << 20;

struct ScriptAccount : ScriptModFixture {
    int64_t baseline = 0;
    void SetUp() override {
        ScriptModFixture::SetUp();
        baseline = MemoryAccount::held();
    }
    void TearDown() override {
        MemoryAccount::setLimit(0);
        ScriptModFixture::TearDown();
    }
    // Starts the script `text` as mods/luatest/scripts/<name>.lua, a member of the screen.
    runtime::Ref<TambleLua> start(const std::string& name, const std::string& text) {
        const std::string rel = "mods/luatest/scripts/" + name + ".lua";
        write(rel, text);
        auto host = runtime::make<TambleLua>(rel);
        screen->luaArray.push_back(host);
        return host;
    }
    size_t tracedCount(const std::string& part) const {
        size_t n = 0;
        for (const auto& t : traced) n += t.find(part) != std::string::npos;
        return n;
    }
};

// Many scripts each under its own cap: together they meet the account, and the script whose
// allocation passes it is stopped for memory with the account's words, while the others play
// on; all of it comes back when the scripts close.
TEST_F(ScriptAccount, EveryScriptsMemoryCountsInTheOneAccount) {
    TambleLua::memoryLimit = size_t(16) << 20;  // each script's own cap, above what each holds
    const struct {
        int scripts;
        int holdsMB;    // what each script's event keeps
        int accountMB;  // the account's room above what the game held before
        int fit;        // the scripts that keep theirs
    } cases[] = {
        {12, 6, 40, 6},
        {30, 6, 40, 6},
        {4, 6, 40, 4},  // within the account: none is stopped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scripts) + " scripts of " + std::to_string(c.holdsMB) + " MB");
        traced.clear();
        MemoryAccount::setLimit(baseline + c.accountMB * kMB);
        std::vector<runtime::Ref<TambleLua>> hosts;
        for (int i = 0; i < c.scripts; ++i)
            hosts.push_back(start("hoard" + std::to_string(i),
                                  "function grow()\n  held = {}\n  for i = 1, " + std::to_string(c.holdsMB * 1024) +
                                      " do held[i] = string.rep('x', 1000) .. i end\n  return #held\nend\n"
                                      "function answer() return 'playing' end\n"));
        int kept = 0;
        for (auto& host : hosts) {
            const Dynamic answer = host->call("grow");
            if (answer == Dynamic(c.holdsMB * 1024)) ++kept;
            else EXPECT_TRUE(host->closed) << "a script the account refused is stopped";
            EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit()) << "the account holds";
        }
        // A step of rounding per script keeps one or two more scripts from fitting.
        EXPECT_LE(kept, c.fit);
        EXPECT_GE(kept, c.fit - 2);
        const size_t refused = tracedCount("not enough memory for scripts");
        EXPECT_EQ(refused, size_t(c.scripts - kept)) << "each stopped script is told why";
        for (auto& host : hosts)
            if (!host->closed) EXPECT_EQ(host->call("answer"), Dynamic("playing")) << "the others play on";
        EXPECT_GT(MemoryAccount::held(MemoryAccount::Kind::Scripts), int64_t(kept) * c.holdsMB * kMB);
        screen->luaArray.clear();
        hosts.clear();
        EXPECT_EQ(MemoryAccount::held(), baseline) << "all of it comes back";
    }
}

// What inline code keeps in the screen's variables counts for as long as it is kept: the case
// that grew a list every frame is stopped for memory and what it kept is dropped, so the
// memory comes back; a script that keeps a little plays every frame.
TEST_F(ScriptAccount, WhatInlineCodeKeepsCountsWhileItIsKept) {
    const struct {
        const char* name;
        const char* push;  // each frame's call runs this for i from 0 to 49
        bool stopped;
    } cases[] = {
        {"copies", "var s = 'x' + i; for (k in 0...14) s = s + s; l.push(s);", true},  // 16 KB texts
        {"scores", "l.push(Highscore.songScores);", false},  // the same map each time: nothing new
        {"numbers", "l.push(i);", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        traced.clear();
        MemoryAccount::setLimit(baseline + 48 * kMB);
        auto bystander = start("bystander", "function answer() return 'playing' end");
        auto host = start(c.name, std::string("function onCreate() addHaxeLibrary('Highscore') end\nfunction onUpdate()\n  runHaxeCode([[\n") +
                                      "var l = getVar('rob_keep'); if (l == null) { l = []; setVar('rob_keep', l); }\n"
                                      "for (i in 0...50) { " + c.push + " }\n]])\nend\n");
        host->set("luaDebugMode", true);
        int frames = 0;
        for (; frames < 200 && !host->closed; ++frames) host->call("onUpdate", {Dynamic(0.016)});
        EXPECT_EQ(host->closed, c.stopped);
        EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit());
        if (c.stopped) {
            EXPECT_GT(frames, 10) << "it kept a good part of the account first";
            EXPECT_EQ(tracedCount("not enough memory for scripts"), 1u);
            EXPECT_EQ(tracedCount("under rob_keep is dropped"), 1u);
            EXPECT_FALSE(screen->variables.smap().items.count("rob_keep"));
            EXPECT_LT(MemoryAccount::held(), baseline + 8 * kMB) << "what it kept came back";
        } else {
            EXPECT_EQ(frames, 200);
            EXPECT_EQ(tracedCount("not enough memory"), 0u);
        }
        EXPECT_EQ(bystander->call("answer"), Dynamic("playing"));
        screen->luaArray.clear();
        host = bystander = nullptr;
        screen->variables = Dynamic::stringMap();
        TambleLua::iscript = nullptr;
        EXPECT_EQ(MemoryAccount::held(), baseline);
    }
}

// Parsed code is counted as code while something holds it: a Lua chunk while its state is
// open, an inline function while a variable keeps it.
TEST_F(ScriptAccount, ParsedCodeCountsAsCodeWhileHeld) {
    using Kind = MemoryAccount::Kind;
    const int64_t code = MemoryAccount::held(Kind::Code);
    std::string body = "function answer(x)\n";
    for (int i = 0; i < 4000; ++i) body += "  if x == " + std::to_string(i) + " then return " + std::to_string(i) + " end\n";
    body += "end\nfunction keep() runHaxeCode('setVar(\"f\", function(a) { return a * 2 + 1; });') end\n"
            "function drop() runHaxeCode('removeVar(\"f\");') end\n";
    auto host = start("chunk", body);
    const int64_t withChunk = MemoryAccount::held(Kind::Code);
    EXPECT_GT(withChunk, code + 64 * 1024) << "the chunk's functions";
    host->call("keep");
    const int64_t withFunction = MemoryAccount::held(Kind::Code);
    EXPECT_GT(withFunction, withChunk) << "the kept inline function's tree";
    host->call("drop");
    // The runner keeps the last code it ran, a few nodes, until it runs the next.
    EXPECT_LT(MemoryAccount::held(Kind::Code), withFunction) << "the function's tree went with it";
    screen->luaArray.clear();
    host = nullptr;
    TambleLua::iscript = nullptr;
    EXPECT_EQ(MemoryAccount::held(Kind::Code), code);
    EXPECT_EQ(MemoryAccount::held(), baseline);
}

size_t openFiles() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// A script holds no file for its life, and its closed standard input reads as an empty
// stream. Past the count the rest of the scripts are refused, told once on screen, and the
// game's own files go on opening.
TEST_F(ScriptAccount, NoScriptHoldsAFileAndPastTheCountTheRestAreRefused) {
    screen->luaDebugGroup = runtime::make<lumen::LumTypedGroup<DebugLuaText>>();
    const int64_t scriptsBefore = MemoryAccount::held(MemoryAccount::Kind::Scripts);
    const int64_t codeBefore = MemoryAccount::held(MemoryAccount::Kind::Code);
    const size_t before = openFiles();
    const size_t statesBefore = luaglue::Lua::states_open();
    const size_t total = luaglue::Lua::kMaxStates + 20 - statesBefore;
    std::vector<runtime::Ref<TambleLua>> hosts;
    for (size_t i = 0; i < total; ++i) {
        const std::string rel = "mods/custom_notetypes/rob" + std::to_string(i) + ".lua";
        write(rel, "function onCreate() input = tostring(io.read()) .. ' ' .. tostring(io.read('*a')) end\n"
                   "function answer() return input end\n");
        hosts.push_back(runtime::make<TambleLua>(rel));
    }
    EXPECT_LE(openFiles(), before + 2) << "no file per script";
    EXPECT_EQ(luaglue::Lua::states_open(), luaglue::Lua::kMaxStates);
    size_t refused = 0;
    for (size_t i = 0; i < total; ++i) {
        if (i + statesBefore < luaglue::Lua::kMaxStates) {
            ASSERT_FALSE(hosts[i]->closed) << i;
            EXPECT_EQ(hosts[i]->call("answer"), Dynamic("nil ")) << "an empty stream";
        } else {
            EXPECT_TRUE(hosts[i]->closed) << i;
            EXPECT_EQ(hosts[i]->lua, nullptr);
            ++refused;
        }
    }
    EXPECT_EQ(refused, 20u);
    EXPECT_EQ(tracedCount(std::string(": ") + luaglue::Lua::kTooManyStatesText), 20u);
    EXPECT_TRUE(tracedWith("mods/custom_notetypes/rob" + std::to_string(total - 20) + ".lua: not started: at most 500"));
    size_t shown = 0;
    for (const auto& line : screen->luaDebugGroup->members)
        if (line && line->text.find(luaglue::Lua::kTooManyStatesText) != std::string::npos) ++shown;
    EXPECT_EQ(shown, 1u) << "one line on screen for the run of refusals";
    hosts.clear();
    EXPECT_EQ(luaglue::Lua::states_open(), statesBefore);
    // The line shown on screen keeps its text and picture; the scripts' memory all comes back.
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Scripts), scriptsBefore);
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Code), codeBefore);
}

// Scripts together hold at most 64 files open at once, so the game's own always open: past it
// an open is refused as a failed open is, and what a script closes, or a closed script held,
// counts no more.
TEST_F(ScriptAccount, ScriptsTogetherHoldAFewFilesOpenAtMost) {
    write("mods/luatest/data.txt", "rob\n");
    const std::string opener =
        "held = {}\n"
        "function openMany(n)\n"
        "  for line in io.lines('mods/luatest/data.txt') do end\n"
        "  local refusal\n"
        "  for i = 1, n do\n"
        "    local f, err = io.open('mods/luatest/data.txt')\n"
        "    if not f then refusal = err break end\n"
        "    held[#held + 1] = f\n"
        "  end\n"
        "  return #held .. ' ' .. tostring(refusal)\n"
        "end\n"
        "function closeAll() for _, f in ipairs(held) do f:close() end held = {} return 'closed' end\n";
    const std::string refused = "mods/luatest/data.txt: refused: scripts hold at most 64 files open at once";
    auto a = start("openerA", opener);
    auto b = start("openerB", opener);
    const size_t before = openFiles();
    EXPECT_EQ(a->call("openMany", {Dynamic(40)}).toString(), std::string("40 nil"));
    EXPECT_EQ(b->call("openMany", {Dynamic(40)}).toString(), std::string("24 " + refused));
    EXPECT_EQ(openFiles(), before + 64);
    std::FILE* own = std::fopen("mods/luatest/data.txt", "rb");
    EXPECT_NE(own, nullptr) << "the game's own file opens";
    if (own) std::fclose(own);
    EXPECT_EQ(a->call("closeAll").toString(), std::string("closed"));
    EXPECT_EQ(b->call("openMany", {Dynamic(50)}).toString(), std::string("64 " + refused));
    screen->luaArray.clear();
    b = nullptr;  // its files close with it
    auto c = start("openerC", opener);
    EXPECT_EQ(c->call("openMany", {Dynamic(64)}).toString(), std::string("64 nil"));
    EXPECT_FALSE(a->closed || b || c->closed) << "a refused open is no script's stop";
    screen->luaArray.clear();
    a = c = nullptr;
    EXPECT_EQ(openFiles(), before) << "every file a script opened is closed with it";
}

// However many scripts a load starts, it stands still at most the time limit and the grace:
// the first script is stopped at its own limit, the next where the load's time ran out, and the
// rest are not run, each told why; no later frame runs any of them again.
TEST_F(ScriptAccount, OneLoadStandsStillAtMostTheLimitAndTheGrace) {
    constexpr double kLimit = 0.4, kGrace = 0.2;
    TambleLua::instructionLimit = INT_MAX;  // the clock, not the count, ends them
    luaglue::Lua::timeLimit = kLimit;
    ScriptBudget::frameGrace = kGrace;
    struct Restore {
        ~Restore() {
            luaglue::Lua::timeLimit = luaglue::Lua::kDefaultTimeLimit;
            ScriptBudget::frameGrace = ScriptBudget::kDefaultFrameGrace;
        }
    } const restore;
    // A megabyte of elseif branches, whose parse takes Lua about a second.
    std::string branches = "local x = 0\nif x == 0 then x = 1\n";
    for (int i = 1; branches.size() < (size_t(1) << 20); ++i)
        branches += "elseif x == " + std::to_string(i) + " then x = " + std::to_string(i + 1) + "\n";
    branches += "end\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"plain", "function onUpdate() end\n"},
        {"first run", "while true do end\n"},
        {"parse", branches},
        {"create", "function onCreate() while true do end end\n"},
    };
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); };
    double plain = 0;  // the engine's own part of a load of six scripts, measured here
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        traced.clear();
        const auto began = Clock::now();
        std::vector<runtime::Ref<TambleLua>> hosts;
        {
            const ScriptBudget::Frame::Loading load;
            for (int i = 0; i < 6; ++i) {
                const std::string rel = "mods/luatest/scripts/" + std::string(c.name) + std::to_string(i) + ".lua";
                write(rel, c.text);
                hosts.push_back(runtime::make<TambleLua>(rel));
            }
        }
        for (int frame = 0; frame < 5; ++frame) {
            const ScriptBudget::Frame next;
            for (auto& host : hosts) host->call("onUpdate", {Dynamic(0.016)});
        }
        const double stoodStill = seconds(began);
        size_t closed = 0;  // closed, or stopped when its file failed
        for (auto& host : hosts) closed += host->closed || !host->lua;
        if (std::string(c.name) == "plain") {
            plain = stoodStill;
            EXPECT_EQ(closed, 0u);
            continue;
        }
        EXPECT_LT(stoodStill, kLimit + kGrace + 2 * plain + kLimit / 2) << "one limit and the grace, not six";
        EXPECT_EQ(closed, 6u);
        EXPECT_EQ(tracedCount(ScriptBudget::kTimeText), 2u) << "the first at its own limit, the second at the load's";
        EXPECT_EQ(tracedCount(std::string(": ") + ScriptBudget::kLoadText), 4u) << "the others, not run";
    }
}

}  // namespace
