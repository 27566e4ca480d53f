// What a script's call stands on stays alive until the call returns: a script that stops its
// own host, drops the inline runner or its interpreter, or destroys the play screen runs to
// the end of its call. Metamethods on a script's globals run under the guard whenever the
// game reads or writes them, and a script a guard stopped is closed.
#include <lua.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "luaglue/Lua.hpp"
#include "luaglue/LuaCallback.hpp"
#include "source/TambleLua.hpp"
#include "support/TempFolder.hpp"
#include "HostFixture.hpp"

using runtime::Dynamic;

namespace {

const std::string kUnderfoot = "mods/luatest/scripts/underfoot.lua";

using HostLife = HostFixture;

bool has(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& t : lines)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(HostLife, ACallThatPullsAwayWhatItStandsOnRunsToItsEnd) {
    const struct {
        const char* event;
        bool hostStopped;                       // the call stopped its own host
        std::function<void(HostLife&)> after;   // what holds once it returned
    } cases[] = {
        {"selfStop", true, [](HostLife& t) { EXPECT_EQ(t.screen->luaArray.size(), 1u); }},
        {"dropRunner", false,
         [](HostLife& t) {
             EXPECT_EQ(TambleLua::iscript, nullptr);
             // The next inline code gets a runner of its own.
             EXPECT_EQ(t.screen->luaArray[0]->call("run", {Dynamic("1 + 2")}), Dynamic(3));
         }},
        {"dropInterpreter", false,
         [](HostLife& t) {
             // A runner without an interpreter is a null object to the inline code's caller.
             EXPECT_EQ(t.screen->luaArray[0]->call("run", {Dynamic("1 + 2")}), Dynamic(0));
             EXPECT_TRUE(has(t.traced, kUnderfoot + ":run - Null Object Reference"));
         }},
        {"destroyScreen", true,
         [](HostLife& t) {
             EXPECT_TRUE(t.screen->luaArray.empty());
             EXPECT_EQ(TambleLua::iscript, nullptr);
             t.dropScreen();  // destroyed a second time as it goes
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        if (!screen) screen = runtime::make<StandInScreen>();
        // The game's screen is not a script's to destroy: this one stands for one the script
        // may end, so that the call does pull it away.
        if (std::string(c.event) == "destroyScreen") screen->takenByScript();
        TambleLua::iscript = nullptr;
        auto host = runtime::make<TambleLua>(kUnderfoot);
        screen->luaArray.push_back(host);
        host->set("luaDebugMode", true);
        traced.clear();
        EXPECT_EQ(host->call(c.event), Dynamic("ran on"));
        EXPECT_EQ(host->lua == nullptr, c.hostStopped);
        EXPECT_EQ(host->call("onOther"), c.hostStopped ? Dynamic(0) : Dynamic("still answering"));
        c.after(*this);
        if (screen) screen->luaArray.clear();
    }
    // Another script still loads and answers.
    auto next = runtime::make<TambleLua>(kUnderfoot);
    EXPECT_EQ(next->call("onOther"), Dynamic("still answering"));
}

// A stop asked for from inside a metamethod of the globals, while the game reads one.
TEST_F(HostLife, AStopAskedForWhileTheGameReadsAGlobalWaitsForTheRead) {
    auto host = runtime::make<TambleLua>(kUnderfoot);
    screen->luaArray.push_back(host);
    ASSERT_EQ(host->call("run", {Dynamic("1")}), Dynamic(1));
    luaL_dostring(host->lua, "setmetatable(_G, {__index = function(t, k) run('game.luaArray[0].stop();') end})");
    EXPECT_FALSE(host->getBool("absentFlag"));
    EXPECT_EQ(host->lua, nullptr);
    EXPECT_EQ(host->call("onOther"), Dynamic(0));
}

class ScriptedGlobals : public HostFixture {
protected:
    std::string folder = bmtest::makeTempFolder("bm_globals");
    void TearDown() override {
        HostFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // A script whose top-level code is `setup`, with an event that answers.
    runtime::Ref<TambleLua> start(const std::string& name, const std::string& setup) {
        const std::string path = folder + "/" + name + ".lua";
        std::ofstream(path) << "function onOther() return 'still answering' end\n" << setup << "\n";
        return runtime::make<TambleLua>(path);
    }
};

// Every read and write of a global from the game runs a script's metamethods in a protected
// call: an error there is a traced script error, a looping one is stopped by the guard and
// the script closed, and in every case the game goes on.
TEST_F(ScriptedGlobals, MetamethodsOnTheGlobalsAreProtectedAndGuarded) {
    TambleLua::instructionLimit = 2'000'000;
    const std::string tooLong = "script ran too long (instruction limit reached)";
    const struct {
        const char* name;
        const char* setup;
        std::string traced;  // a traced line ends with this
        bool closed;         // the guard stopped it
    } cases[] = {
        {"indexError", "setmetatable(_G, {__index = function(t, k) error('x') end})",
         "ERROR (absentFlag): %s:2: x", false},
        {"newindexError", "setmetatable(_G, {__newindex = function(t, k, v) error('x') end})",
         "ERROR (Function_StopLua): %s:2: x", false},
        {"indexLoop", "setmetatable(_G, {__index = function(t, k) while true do end end})",
         "ERROR (onCreate): %s:2: " + tooLong, true},
        {"newindexLoop", "setmetatable(_G, {__newindex = function(t, k, v) while true do end end})",
         "ERROR (Function_StopLua): %s:2: " + tooLong, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        traced.clear();
        auto host = start(c.name, c.setup);
        ASSERT_NE(host->lua, nullptr);
        host->getBool("absentFlag");
        host->set("newGlobal", Dynamic(1));
        std::string line = c.traced;
        line.replace(line.find("%s"), 2, folder + "/" + c.name + ".lua");
        EXPECT_TRUE(has(traced, line)) << line << "\nfirst traced: " << (traced.empty() ? "" : traced[0]);
        EXPECT_EQ(host->closed, c.closed);
        EXPECT_EQ(host->call("onOther"), c.closed ? Dynamic(0) : Dynamic("still answering"));
        // A closed script's globals are still the game's to read, and run none of its code.
        if (c.closed) {
            traced.clear();
            EXPECT_FALSE(host->getBool("absentFlag"));
            host->set("anotherGlobal", Dynamic(2));
            EXPECT_TRUE(traced.empty()) << traced[0];
            EXPECT_TRUE(host->getBool("luaDeprecatedWarnings"));
        }
    }
}

// A Lua function the game keeps and calls later on its own runs under its script's guard: an
// error is traced with the script's name, a runaway or a hoard is stopped and closes the
// script, and a closed script's kept functions run no more.
TEST_F(ScriptedGlobals, KeptLuaFunctionsRunUnderTheirScriptsGuard) {
    TambleLua::instructionLimit = 2'000'000;
    TambleLua::memoryLimit = size_t(16) << 20;
    const struct {
        const char* name;
        const char* body;
        std::string traced;  // the traced line ends with this; "" for none
        bool closed;
    } cases[] = {
        {"plain", "", "", false},
        {"error", "error('x')", "%s:4: x", false},
        {"runaway", "while true do end", "%s:4: script ran too long (instruction limit reached)", true},
        {"hoard", "local s = 'x' for i = 1, 40 do s = s .. s end", "not enough memory", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name + ".lua";
        auto host = start(c.name, std::string("calls = 0\nfunction keep() return function()\ncalls = calls + 1 ") +
                                      c.body + "\nend end");
        const Dynamic fn = host->call("keep");
        auto* kept = fn.as<luaglue::LuaCallback>();
        ASSERT_NE(kept, nullptr);
        traced.clear();
        kept->call();
        if (c.traced.empty()) {
            EXPECT_TRUE(traced.empty()) << traced[0];
        } else {
            std::string line = c.traced;
            if (const size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, path);
            ASSERT_EQ(traced.size(), 1u);
            EXPECT_EQ(traced[0].rfind(path + ": Error on callback: ", 0), 0u) << traced[0];
            EXPECT_TRUE(traced[0].ends_with(line)) << traced[0];
        }
        EXPECT_EQ(host->closed, c.closed);
        kept->call();
        lua_getglobal(host->lua, "calls");
        EXPECT_EQ(lua_tointeger(host->lua, -1), c.closed ? 1 : 2) << "called again";
        lua_pop(host->lua, 1);
        EXPECT_EQ(host->call("onOther"), c.closed ? Dynamic(0) : Dynamic("still answering"));
    }
}

}  // namespace
