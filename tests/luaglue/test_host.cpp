// The game's script host on the fixture mod: loading, globals, events with their arguments
// and answers, errors traced with file and line, a runaway stopped, paths into engine objects.
#include <lua.hpp>

#include <gtest/gtest.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "luaglue/Lua.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/CoolUtil.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "HostFixture.hpp"
#include "support/ThreadClock.hpp"

using runtime::Dynamic;

namespace {
// Relative to the fixture folder, as the game names scripts relative to its own folder
// (Lua shortens long chunk names in its messages).
const std::string kScripts = "mods/luatest/scripts/";

using Host = HostFixture;
}  // namespace

TEST_F(Host, LoadsPublishesGlobalsAndSendsOnCreate) {
    TambleLua host(kScripts + "hooks.lua");
    ASSERT_NE(host.lua, nullptr);
    EXPECT_EQ(host.scriptName, kScripts + "hooks.lua");
    EXPECT_TRUE(host.getBool("created"));
    EXPECT_FALSE(host.getBool("createdDebugMode"));
    EXPECT_TRUE(host.getBool("luaDeprecatedWarnings"));
    EXPECT_EQ(host.lastCalledFunction, "onCreate");
    EXPECT_TRUE(tracedStartsWith("lua file loaded succesfully:" + kScripts));
    host.set("scriptProbe", "true");
    EXPECT_TRUE(host.getBool("scriptProbe"));  // the string "true" counts
    host.set("scriptProbe", 1);
    EXPECT_FALSE(host.getBool("scriptProbe"));
}

TEST_F(Host, GlobalsFollowTheSettingsAndTheStory) {
    const bool downScroll = ClientPrefs::downScroll;
    const auto difficulties = CoolUtil::difficulties.toVector();
    const int32_t story = PlayState::storyDifficulty;
    ClientPrefs::downScroll = true;
    CoolUtil::difficulties = {"Easy", "Hard Mode!"};
    PlayState::storyDifficulty = 1;
    {
        TambleLua host(kScripts + "hooks.lua");
        EXPECT_TRUE(host.getBool("downscroll"));
        EXPECT_EQ(host.call("global", {Dynamic("difficultyName")}), Dynamic("Hard Mode!"));
        EXPECT_EQ(host.call("global", {Dynamic("difficultyPath")}), Dynamic("hard-mode"));
        EXPECT_EQ(host.call("global", {Dynamic("scriptName")}), Dynamic(kScripts + "hooks.lua"));
        EXPECT_EQ(host.call("global", {Dynamic("buildTarget")}), Dynamic("windows"));
        EXPECT_EQ(host.call("global", {Dynamic("strumDefault")}), Dynamic(0));  // set before onCreate
    }
    PlayState::storyDifficulty = 5;  // past the end: no name
    {
        TambleLua host(kScripts + "hooks.lua");
        EXPECT_EQ(host.call("global", {Dynamic("difficultyName")}), Dynamic(0));
    }
    ClientPrefs::downScroll = downScroll;
    CoolUtil::difficulties = difficulties;
    PlayState::storyDifficulty = story;
}

TEST_F(Host, EventsGetTheirArgumentsAndAnswer) {
    TambleLua host(kScripts + "hooks.lua");
    host.call("onEvent", {Dynamic(1), Dynamic("two"), Dynamic(true)});
    host.call("onEvent", {Dynamic(2.5)});
    const struct { const char* fn; std::vector<Dynamic> args; Dynamic answer; } cases[] = {
        {"onStop", {}, Dynamic(1)},
        {"onFalse", {}, Dynamic(false)},
        {"onNil", {}, Dynamic(0)},
        {"onMissing", {}, Dynamic(0)},
        {"onNumber", {}, Dynamic(0)},
    };
    for (const auto& c : cases) EXPECT_EQ(host.call(c.fn, c.args), c.answer) << c.fn;
    // A script error inside the event: no answer.
    EXPECT_EQ(host.call("onTable", {Dynamic::record({{"name", Dynamic("n")}})}), Dynamic(0));
    const Dynamic sum = host.call("onTable", {Dynamic::array({Dynamic(2), Dynamic(3)})});
    ASSERT_TRUE(sum.isRecord());
    EXPECT_EQ(sum.rec().get("sum"), Dynamic(5));
    const Dynamic log = host.call("getLog", {});
    ASSERT_TRUE(log.isArray());
    EXPECT_EQ(log.arr().get(0), Dynamic("1,two,true"));
    EXPECT_EQ(log.arr().get(1), Dynamic("2.5,nil,nil"));
}

TEST_F(Host, ReportsAreTracedOnlyInDebugMode) {
    TambleLua host(kScripts + "hooks.lua");
    traced.clear();
    host.call("onNumber", {});
    EXPECT_TRUE(traced.empty());
    host.set("luaDebugMode", true);
    host.call("onNumber", {});
    EXPECT_EQ(traced, std::vector<std::string>{"ERROR (onNumber): attempt to call a number value"});
}

TEST_F(Host, SyntaxErrorIsTracedWithFileAndLineAndTheGameGoesOn) {
    TambleLua host(kScripts + "syntax.lua");
    EXPECT_EQ(host.lua, nullptr);
    EXPECT_EQ(host.scriptName, "");
    EXPECT_TRUE(tracedStartsWith("Error on lua script! " + kScripts + "syntax.lua:2:"));
    EXPECT_EQ(host.call("onCreate", {}), Dynamic(0));
}

TEST_F(Host, TableErrorValueCountsAsLoaded) {
    TambleLua host(kScripts + "tablethrow.lua");
    EXPECT_NE(host.lua, nullptr);
    EXPECT_EQ(host.scriptName, kScripts + "tablethrow.lua");
}

TEST_F(Host, HostFunctionErrorStopsTheEventNotTheScript) {
    TambleLua host(kScripts + "raising.lua");
    host.set("luaDebugMode", true);
    traced.clear();
    EXPECT_EQ(host.call("onUpdate", {Dynamic(0.016)}), Dynamic(0));
    EXPECT_EQ(host.call("onUpdate", {Dynamic(0.016)}), Dynamic(0));
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0], "ERROR (onUpdate): " + kScripts + "raising.lua:3: CALLBACK ERROR! Invalid field:notAField");
    EXPECT_FALSE(host.getBool("reachedEnd"));
    EXPECT_EQ(host.call("getUpdates", {}), Dynamic(2));  // both updates ran up to the failing line
    TambleLua other(kScripts + "hooks.lua");
    EXPECT_TRUE(other.getBool("created"));  // another script still works
}

// Stopped once, and closed as its own close() would: the frames after it no longer run it.
TEST_F(Host, RunawayEventIsStoppedOnceAndItsScriptClosed) {
    TambleLua::instructionLimit = 2'000'000;
    TambleLua host(kScripts + "runaway.lua");
    host.set("luaDebugMode", true);
    traced.clear();
    for (int frame = 0; frame < 20; ++frame) EXPECT_EQ(host.call("onUpdate", {Dynamic(0.016)}), Dynamic(0));
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0], "ERROR (onUpdate): " + kScripts + "runaway.lua:3: script ran too long (instruction limit reached)");
    EXPECT_TRUE(host.closed);
    EXPECT_EQ(host.call("onOther", {}), Dynamic(0));
    // Its globals stay the game's to read and write.
    host.set("ticksSeen", true);
    EXPECT_TRUE(host.getBool("ticksSeen"));
    lua_getglobal(host.lua, "ticks");
    EXPECT_EQ(lua_tointeger(host.lua, -1), 1);
    lua_pop(host.lua, 1);
    TambleLua other(kScripts + "runaway.lua");
    EXPECT_EQ(other.call("onOther", {}), Dynamic("still answering"));
}

TEST_F(Host, PathsReachEngineObjects) {
    hero->scale->set(1.5, 1);
    TambleLua host(kScripts + "hooks.lua");
    EXPECT_EQ(host.call("onSpriteScale", {}), Dynamic(3.0));
    EXPECT_DOUBLE_EQ(hero->scale->x, 3.0);
    EXPECT_EQ(host.call("onMembers", {}), Dynamic(77));
    lumen::LumG::timeScale = 0.5;
    EXPECT_EQ(host.call("onClass", {}), Dynamic(0.5));
    lumen::LumG::timeScale = 1.0;
}

TEST_F(Host, ErrorMessagesFallBackToTheStatusText) {
    TambleLua host(kScripts + "hooks.lua");
    const struct { const char* value; int status; const char* text; } cases[] = {
        {"  \t", 2, "Runtime Error"}, {"", 4, "Memory Allocation Error"}, {" ", 5, "Critical Error"},
        {"", 3, "Unknown Error"},     {"  boom \n", 2, "boom"},
    };
    for (const auto& c : cases) {
        lua_pushstring(host.lua, c.value);
        EXPECT_EQ(host.getErrorMessage(c.status), c.text) << c.status;
        EXPECT_EQ(lua_gettop(host.lua), 0);
    }
}

TEST_F(Host, StoppedHostAnswersContinueAndSetsNothing) {
    TambleLua host(kScripts + "hooks.lua");
    host.stop();
    EXPECT_EQ(host.lua, nullptr);
    host.set("x", 1);
    EXPECT_EQ(host.call("onStop", {}), Dynamic(0));
    EXPECT_EQ(host.lastCalledFunction, "onStop");
    host.closed = true;
    host.call("onFalse", {});
    EXPECT_EQ(host.lastCalledFunction, "onStop");  // a closed host does not even look
    host.stop();
}

// Each script that once froze or crashed the game ends with a traced script error; the same
// host answers its next event, unless the guard stopped it and so closed it.
TEST_F(Host, RunawayScriptsEndWithATracedErrorAndTheHostGoesOn) {
    const std::string at = kScripts + "runaways.lua:";
    const std::string tooLong = "script ran too long (instruction limit reached)";
    const std::string refused = "\" refused: it is not open to mods";
    const std::string noMemory = "not enough memory";
    // Room for the copies the script asks for, so that what stops it is the budget.
    constexpr size_t kRoomy = size_t(160) << 20;
    const struct {
        const char* event;
        std::string error;    // the end of the traced error; "" for none
        std::string warning;  // a warning traced as well
        std::string answer;   // what the event answers
        bool closed;          // the guard stopped it
        int instructions = 2'000'000;
        size_t memory = size_t(32) << 20;
    } cases[] = {
        {"pcallLoop", tooLong, "", "0", true},
        {"xpcallLoop", tooLong, "", "0", true},
        {"coroutineLoop", tooLong, "", "0", true},
        {"jitOn", tooLong, "[WARNING] script function \"jit.on" + refused, "0", true},
        {"liftLimit", tooLong, "", "0", true},
        {"proxyFinalizer", "attempt to call global 'newproxy' (a nil value)", "[WARNING] script function \"_G.newproxy" + refused, "0", false},
        {"fileFinalizer", "attempt to index a boolean value", "", "0", false},
        {"fileFinalizerByIndex", "attempt to index field '__index' (a nil value)", "", "0", false},
        {"backtracking", tooLong, "", "0", true},
        {"wrapRecursion", luaglue::Lua::kTooDeepText, "", "0", true},
        {"selfCall", luaglue::Lua::kTooDeepText, "", "0", true},
        {"hoard", "not enough memory", "", "0", true, 8'000'000},  // room to fill the memory
        {"readInput", "", "", "nil ", false},
        {"environment", "attempt to call field 'getenv' (a nil value)", "[WARNING] script function \"os.getenv" + refused, "0", false},
        {"tempName", "attempt to call field 'tmpname' (a nil value)", "[WARNING] script function \"os.tmpname" + refused, "0", false},
        {"tempFile", "attempt to call field 'tmpfile' (a nil value)", "[WARNING] script function \"io.tmpfile" + refused, "0", false},
        {"repeatCopies", tooLong, "", "0", true, 8'000'000, kRoomy},
        {"inlineFilterLoop", tooLong, "", "0", true, 8'000'000},
        {"filterCalls", tooLong, "", "0", true, 8'000'000},
        {"inlineDoubling", noMemory, "", "0", true},
        {"inlinePushes", noMemory, "", "0", true},
        {"splitAll", noMemory, "", "0", true, 8'000'000, kRoomy},
    };
    // The game's own work a case costs until it ends, which a loaded machine does not stretch
    // as it stretches the wall clock.
    const auto workSeconds = [] { return bmtest::threadSeconds(); };
    for (const auto& c : cases) {
        TambleLua::instructionLimit = c.instructions;
        TambleLua::memoryLimit = c.memory;
        const double started = workSeconds();
        auto host = runtime::make<TambleLua>(kScripts + "runaways.lua");
        screen->luaArray.push_back(host);  // so callScript finds it
        host->set("luaDebugMode", true);
        traced.clear();
        EXPECT_EQ(host->call(c.event).toString(), c.answer) << c.event;
        std::vector<std::string> errors;
        for (const auto& t : traced)
            if (t.rfind("ERROR (", 0) == 0) errors.push_back(t);
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << c.event << ": " << (errors.empty() ? "" : errors[0]);
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.event;
            EXPECT_EQ(errors[0].rfind("ERROR (" + std::string(c.event) + "): ", 0), 0u) << errors[0];
            EXPECT_EQ(errors[0].substr(errors[0].size() - std::min(errors[0].size(), c.error.size())), c.error)
                << errors[0];
        }
        if (!c.warning.empty()) EXPECT_TRUE(tracedStartsWith(c.warning)) << c.event;
        EXPECT_EQ(host->closed, c.closed) << c.event;
        EXPECT_EQ(host->call("onOther"), c.closed ? Dynamic(0) : Dynamic("still answering")) << c.event;
        EXPECT_EQ(TambleLua::instructionLimit, c.instructions) << c.event;
        EXPECT_LT(workSeconds() - started, 3.0) << c.event;
        screen->luaArray.clear();
    }
}

// A stopped runaway is told even when the script did not ask for its reports.
TEST_F(Host, AStoppedRunawayIsTracedOutsideDebugMode) {
    TambleLua::instructionLimit = 2'000'000;
    TambleLua host(kScripts + "runaways.lua");
    traced.clear();
    host.call("pcallLoop");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0], "ERROR (pcallLoop): " + kScripts + "runaways.lua:4: script ran too long (instruction limit reached)");
    TambleLua fresh(kScripts + "runaways.lua");  // the first is closed now
    traced.clear();
    fresh.call("proxyFinalizer");
    EXPECT_TRUE(tracedStartsWith("[WARNING] script function \"_G.newproxy"));
    EXPECT_FALSE(tracedStartsWith("ERROR (")) << "ordinary errors stay with debug mode";
}

// What the game hands an event is made in the script's memory: an argument past the script's
// cap is the event's error, not an unprotected one that ends the game.
TEST_F(Host, AnArgumentPastTheScriptsMemoryCapFailsTheEventNotTheGame) {
    TambleLua::memoryLimit = size_t(8) << 20;
    auto host = runtime::make<TambleLua>(kScripts + "runaways.lua");
    host->set("luaDebugMode", true);
    traced.clear();
    EXPECT_EQ(host->call("onOther", {Dynamic(std::string(size_t(16) << 20, 'x'))}), Dynamic(0));
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(traced[0], "ERROR (onOther): not enough memory");
    TambleLua::memoryLimit = luaglue::Lua::kDefaultMemoryLimit;
}
