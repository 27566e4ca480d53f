// The native glue: forwarding globals, the print replacement, raised errors.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LuaFixture.hpp"
#include "luaglue/Lua.hpp"

using luaglue::Lua;

namespace {
// The handler is a free function with no place for test data, so its log lives at namespace scope
// and SetUp clears it.
std::vector<std::string> calledNames;
// Shows what a handler owes the glue: push the results and return how many were pushed. Here the
// one result is the name it was called by.
int recordName(lua_State* L, std::string_view name) {
    calledNames.emplace_back(name);
    // Passes the length along because a string_view need not end in a NUL.
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}
// Needs no return value, since raise_error leaves through a Lua error and does not come back.
int raisePercent(lua_State* L, std::string_view) { Lua::raise_error(L, "100% %s %d done"); }

// Installs recordName before each test, so a test that sets another handler does not affect the
// next one.
struct Glue : LuaFixture {
    void SetUp() override {
        LuaFixture::SetUp();
        calledNames.clear();
        Lua::set_callbacks_function(&recordName);
    }
};
}  // namespace

TEST_F(Glue, RegisteringTwiceLeavesOneGlobalForwardingTheName) {
    Lua::add_callback_function(L, "debugPrint");
    Lua::add_callback_function(L, "debugPrint");
    ASSERT_EQ(run("r = debugPrint(1, 2)"), "");
    lua_getglobal(L, "r");
    EXPECT_STREQ(lua_tostring(L, -1), "debugPrint");
    // One call gives one entry, so the second registration did not stack a second forwarder on the
    // first.
    EXPECT_EQ(calledNames, std::vector<std::string>{"debugPrint"});
}

TEST_F(Glue, DroppedNameIsAnOrdinaryNilCall) {
    Lua::add_callback_function(L, "gone");
    Lua::drop_callback_function(L, "gone");
    // The text is the one Lua gives for a global that was never set: dropping the name leaves nil
    // behind, not a forwarder that fails in its own way.
    EXPECT_EQ(run("gone()"), "mods/test/scripts/t.lua:1: attempt to call global 'gone' (a nil value)");
}

TEST_F(Glue, RaisedTextKeepsPercentSignsAndGetsTheScriptLocation) {
    Lua::set_callbacks_function(&raisePercent);
    Lua::add_callback_function(L, "boom");
    EXPECT_EQ(run("\n\nboom()"), "mods/test/scripts/t.lua:3: 100% %s %d done");
}

TEST_F(Glue, ToStringReadsStringsAndNumbersOnly) {
    lua_pushliteral(L, "a");
    lua_pushnumber(L, 1.5);
    lua_pushboolean(L, 1);
    lua_pushnil(L);
    EXPECT_EQ(Lua::tostring(L, 1), "a");
    EXPECT_EQ(Lua::tostring(L, 2), "1.5");
    // lua_tolstring turns a number into a string in its stack slot, which can confuse a lua_next
    // walk when the slot is a key. This reader has to leave the number a number.
    EXPECT_EQ(lua_type(L, 2), LUA_TNUMBER);  // left as it was
    EXPECT_EQ(Lua::tostring(L, 3), std::nullopt);
    // Index -1 is the nil on top, so relative indexes work too, and an absent string is nullopt,
    // not an empty one.
    EXPECT_EQ(Lua::tostring(L, -1), std::nullopt);
    EXPECT_EQ(lua_gettop(L), 4);
}

TEST_F(Glue, PrintReplacementJoinsWithTabs) {
    std::vector<std::string> printed;
    // The function captures `printed` by reference, so it must be cleared at the end of the test,
    // before the vector goes away.
    Lua::set_print_function([&](const std::string& t) { printed.push_back(t); });
    Lua::install_print(L);
    const struct { const char* code; std::string text; } cases[] = {
        {"print('a', 1, nil)", "a\t1\tnil"},
        {"print()", ""},
        {"print(true, 'x\\0y')", std::string("true\tx\0y", 8)},  // nothing cut at the NUL
    };
    for (const auto& c : cases) {
        printed.clear();
        ASSERT_EQ(run(c.code), "") << c.code;
        // Compares the whole list, so each print must deliver exactly one text, even print(),
        // which delivers an empty one.
        ASSERT_EQ(printed, std::vector<std::string>{c.text}) << c.code;
    }
    // Like Lua's own print, the replacement looks up the global tostring and refuses a result that
    // is not a string. This runs last because it spoils tostring for the rest of this state.
    EXPECT_EQ(run("tostring = function() return {} end print(1)"),
              "mods/test/scripts/t.lua:1: 'tostring' must return a string to 'print'");
    Lua::set_print_function(nullptr);
}

TEST_F(Glue, RunawayScriptRaisesAtTheInstructionLimit) {
    Lua::set_instruction_limit(L, 1'000'000);
    const std::string err = run("local n = 0\nwhile true do n = n + 1 end");
    EXPECT_EQ(err, "mods/test/scripts/t.lua:2: script ran too long (instruction limit reached)");
    // The budget restarts for the next call, and ordinary work stays under it.
    Lua::set_instruction_limit(L, 1'000'000);
    // The sum of 1 to 1000 is 1000 * 1001 / 2 = 500500, so the loop ran to its end.
    EXPECT_EQ(run("local n = 0 for i = 1, 1000 do n = n + i end assert(n == 500500)"), "");
    // Zero switches the limit off. The next loop goes round 3,000,000 times, at least one
    // instruction each, which the earlier limit of 1,000,000 would have stopped.
    Lua::set_instruction_limit(L, 0);
    EXPECT_EQ(run("for i = 1, 3000000 do end"), "");
}

namespace {
// A state for strangers' code with the guarded library, beside the plain one of the fixture.
struct GuardedGlue : Glue {
    // Owned by this fixture: made in SetUp and closed in TearDown before the base class closes its
    // own state.
    lua_State* G = nullptr;
    void SetUp() override {
        Glue::SetUp();
        // The argument is the state's memory cap in bytes: 16 << 20 is 16,777,216, or 16 MiB.
        G = Lua::new_state(size_t(16) << 20);
        luaL_openlibs(G);
        // Has to follow luaL_openlibs, which would otherwise put the library's own functions back
        // over the guarded ones.
        Lua::install_guarded_library(G);
    }
    void TearDown() override {
        lua_close(G);
        Glue::TearDown();
    }
    // `code` run in `state` as one call from the game; its results joined by "|", or the error.
    static std::string answer(lua_State* state, const std::string& code, int limit = 5'000'000) {
        // Lives until the function returns, so compiling, running and turning the results into
        // text all draw on one budget.
        const Lua::ScriptCall entry(state, limit);
        // The chunk name "=t" makes messages begin with "t:1:". The stack must be empty on entry,
        // because everything from index 1 upward is taken as a result afterwards.
        if (luaL_loadbuffer(state, code.data(), code.size(), "=t") != 0 || lua_pcall(state, 0, LUA_MULTRET, 0) != 0) {
            // Copies the message before the stack is cleared, since Lua may free the string once
            // nothing refers to it. An error value that is no string or number gives "?".
            std::string e = lua_tostring(state, -1) ? lua_tostring(state, -1) : "?";
            lua_settop(state, 0);
            return "error: " + e;
        }
        std::string out;
        // The top is read again each round, which works because the pop at the end of the round
        // leaves the results alone on the stack.
        for (int i = 1; i <= lua_gettop(state); ++i) {
            lua_getglobal(state, "tostring");
            lua_pushvalue(state, i);
            lua_call(state, 1, 1);
            out += (i > 1 ? "|" : "") + std::string(lua_tostring(state, -1));
            lua_pop(state, 1);
        }
        lua_settop(state, 0);
        return out;
    }
};
}  // namespace

// The plain state serves as the reference, so no answers are written out here. The first case
// gives "5|7" in both. Malformed patterns are compared as well, because answer() returns the error
// text, and so their wording must match too.
TEST_F(GuardedGlue, PatternFunctionsAnswerAsTheLibrarysOwn) {
    const char* cases[] = {
        "return ('hello world'):find('o w')",
        "return ('hello world'):find('o', 6)",
        "return ('hello'):find('l', -2)",
        "return ('hello'):find('', 10)",
        "return ('a.b'):find('.', 1, true)",
        "return ('hello world'):find('(o)(r?)')",
        "return ('hello world'):match('^(%w+)')",
        "return ('  key = value  '):match('^%s*(%S+)%s*=%s*(%S+)%s*$')",
        "return ('[[x]]'):match('%[(%b[])%]')",
        "return ('THE (quick) fox'):find('%f[%a]%a+', 5)",
        "return ('abc'):match('()b()')",
        "return ('aaa'):match('a-b')",
        "return ('aaab'):match('a-b')",
        "return ('x=1, y=22'):gsub('(%w+)=(%w+)', '%2=%1')",
        "return ('abc'):gsub('', '-')",
        "return ('abc'):gsub('%w', '%0%0', 2)",
        "return ('hello'):gsub('l', {l = 'L'})",
        "return ('hello'):gsub('(h)(e)', function(a, b) return b .. a end)",
        "return ('hello'):gsub('x*', '.')",
        "return ('^a^'):gsub('^%^', '')",
        "return ('abc'):gsub('b', '%%')",
        "return ('one two  three'):gsub('%s+', ' ')",
        "local t = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end return table.concat(t, ',')",
        "local n = 0 for w in ('abc'):gmatch('') do n = n + 1 end return n",
        "local t = {} for a in ('a1b22c333'):gmatch('%d+') do t[#t + 1] = a end return table.concat(t, ',')",
        "return ('[a]'):find('[]]')",
        "return ('a-z'):find('[a%-]', 2)",
        "return ('A9_'):match('[%u][^%a]_')",
        "return ('x'):find('%')",
        "return ('x'):find('[a')",
        "return ('x'):find('(x')",
        "return ('x'):find('x)')",
        "return ('x'):find('%1')",
        "return ('x'):gsub('x', true)",
        "return ('x'):gsub('x', {x = {}})",
        "return ('aXb'):match('%f[%u]')",
        "return ('abab'):match('(ab)%1')",
    };
    for (const char* code : cases) EXPECT_EQ(answer(G, code), answer(L, code)) << code;
}

TEST_F(GuardedGlue, ARunawayCannotBeCaughtAndTheNextCallRunsAgain) {
    const std::string stopped = "error: t:1: script ran too long (instruction limit reached)";
    // Each tries to outlive the stop differently: by catching it, by looping again in the error
    // handler, by running inside a coroutine, and by a pattern without a match whose four lazy
    // parts backtrack inside one native call, where hardly any Lua instructions are counted.
    const char* runaways[] = {
        "while true do pcall(function() while true do end end) end",
        "while true do xpcall(function() while true do end end, function() while true do end end) end",
        "while true do pcall(coroutine.wrap(function() while true do end end)) end",
        "while true do pcall(string.find, string.rep('a', 3000), '.-.-.-.-b') end",
    };
    for (const char* code : runaways) {
        EXPECT_EQ(answer(G, code), stopped) << code;
        // Uses the same state, so the stop must end with the call and leave nothing behind that
        // would stop the next one.
        EXPECT_EQ(answer(G, "return 1 + 1"), "2") << "after " << code;
    }
    // Handlers still see ordinary errors, misuse reads as before, and a coroutine still yields
    // inside xpcall.
    for (const char* code : {"return xpcall(function() error('e') end, 5)",
                             "return xpcall(function(a, b) return a + b end, print, 2, 3)"})
        EXPECT_EQ(answer(G, code), answer(L, code)) << code;
    // Level 0 keeps the location out of the message, so the handler gets plain "x" and its result
    // replaces the error.
    EXPECT_EQ(answer(G, "return xpcall(function() error('x', 0) end, function(e) return e .. '!' end)"), "false|x!");
    EXPECT_EQ(answer(G, "local co = coroutine.wrap(function() xpcall(function() coroutine.yield(5) end, print) end) "
                        "return co()"),
              "5");
}

TEST_F(GuardedGlue, NestedNativeCallsEndWithAClearError) {
    const std::string tooDeep = std::string("error: t:1: ") + Lua::kTooDeepText;
    // A tail call leaves no line to name.
    EXPECT_EQ(answer(G, "local function f() return coroutine.wrap(f)() end f()"),
              std::string("error: ") + Lua::kTooDeepText);
    // Keeping the result in a local makes this an ordinary call, so its line is still known and
    // the location appears.
    EXPECT_EQ(answer(G, "local function f() local r = coroutine.wrap(f)() return r end f()"), tooDeep);
    // resume hands the error back as a value, and each level raises it again with level 0. That
    // adds no further location, so one "t:1: " remains however many levels it passed.
    EXPECT_EQ(answer(G, "local function f() local co = coroutine.create(f) local ok, e = coroutine.resume(co) "
                        "error(e, 0) end f()"),
              "error: " + std::string(Lua::kTooDeepText).insert(0, "t:1: "));
    // Here the nesting comes from gsub calling its replacement function: f('a') runs gsub on 'a',
    // which calls f('a') again without end.
    EXPECT_EQ(answer(G, "local function f(s) return (s:gsub('.', f)) end return f('ab')"), tooDeep);
    // Nesting within the cap works.
    EXPECT_EQ(answer(G, "local function f(n) if n == 0 then return 'deep' end return coroutine.wrap(f)(n - 1) end "
                        "return f(50)"),
              "deep");
}

TEST_F(GuardedGlue, MemoryIsCappedWhileAScriptRuns) {
    // Appending #t makes each string a different length, so they cannot share storage. At about
    // 100,000 bytes each, fewer than 170 fit under the 16 MiB cap.
    EXPECT_EQ(answer(G, "local t = {} while true do t[#t + 1] = string.rep('x', 100000) .. #t end"),
              "error: not enough memory");
    // Allows 1 MiB above the cap of 16.
    EXPECT_LT(Lua::memory_in_use(G), size_t(17) << 20);
    // The table of the failed call is out of reach by now, so a collection makes room and the
    // state stays usable.
    EXPECT_EQ(answer(G, "collectgarbage() return #string.rep('y', 1000)"), "1000");
    EXPECT_EQ(Lua::memory_in_use(L), 0u) << "a plain state is not counted";
}

namespace {
// Costs the script time but almost no instructions, so the clock has to be what stops a loop
// around it.
int sleepBriefly(lua_State*, std::string_view) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}
}  // namespace

// A call's budget bounds its time and the native work its few instructions ask for, not only
// their count; only the outermost call from the game sets it.
TEST_F(GuardedGlue, NativeWorkAndTimeCountAgainstTheCallNotOnlyInstructions) {
    // The limit is a static, so the destructor restores the default on every way out of the test.
    // The loop below overwrites it for each case in between.
    struct TimeLimit {
        explicit TimeLimit(double seconds) { Lua::timeLimit = seconds; }
        ~TimeLimit() { Lua::timeLimit = Lua::kDefaultTimeLimit; }
    } timeLimit(0.05);
    Lua::set_callbacks_function(&sleepBriefly);
    Lua::add_callback_function(G, "slow");
    const std::string tooLong = std::string("error: t:1: ") + Lua::kInstructionLimitText;
    const std::string tooSlow = std::string("error: t:1: ") + Lua::kTimeLimitText;
    // Multiplying by 7919 modulo 1000003 scatters the values, so the sort has real work: i = 1
    // gives 7919 and i = 127 gives 5710.
    const char* const sortRound = "local t = {} for i = 1, 5e5 do t[i] = i * 7919 % 1000003 end table.sort(t)";
    // The cases set the two limits against each other. With 10 seconds allowed, the copying has to
    // use up the work budget first: a round of the first case asks for 2^22 bytes, or 4 MiB, in a
    // handful of instructions. With 50,000,000 instructions and 0.05 seconds, the clock has to
    // come first.
    const struct {
        const char* code;
        int instructions;
        double seconds;
        std::string error;
        const char* round;  // one round of a loop the clock stops: how long past the limit it may end
    } cases[] = {
        // A copy each time, the same text each time.
        {"for i = 1, 1e6 do local s = string.rep('x', 2^22) end", 5'000'000, 10, tooLong, nullptr},
        // A new text each time.
        {"local s = string.rep('x', 2^18) local t = {} for i = 1, 1e6 do t[i % 2] = s .. i end", 5'000'000, 10, tooLong,
         nullptr},
        {"while true do slow() end", 50'000'000, 0.05, tooSlow, "slow()"},
        {"while true do pcall(slow) end", 50'000'000, 0.05, tooSlow, "pcall(slow)"},
        // A few instructions a round, each round a long sort that allocates nothing.
        {"local t = {} for i = 1, 5e5 do t[i] = i * 7919 % 1000003 end local sort = table.sort "
         "while true do sort(t) end",
         50'000'000, 0.05, tooSlow, sortRound},
    };
    using Seconds = std::chrono::duration<double>;
    for (const auto& c : cases) {
        // The work limit ends a case before its time limit; the clock ends one no later than a
        // round after it, a round as long as this machine takes for one now.
        double round = 0;
        if (c.round) {
            // Leaves the single round ample time, so that it is measured whole and not cut off by
            // the limit under test.
            Lua::timeLimit = 10;
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_EQ(answer(G, c.round, 50'000'000), "") << c.round;
            round = Seconds(std::chrono::steady_clock::now() - t0).count();
        }
        Lua::timeLimit = c.seconds;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(answer(G, c.code, c.instructions), c.error) << c.code;
        const double took = Seconds(std::chrono::steady_clock::now() - t0).count();
        // With a round of 0.2 s the bound is 0.05 + 3 * 0.2 + 0.5 = 1.15 s, so a slow machine
        // widens it by itself.
        if (c.round) EXPECT_LT(took, c.seconds + 3 * round + 0.5) << c.code << ": a round took " << round << " s";
        else EXPECT_LT(took, c.seconds) << c.code;
        EXPECT_EQ(answer(G, "return 1 + 1"), "2") << "after " << c.code;
    }
    Lua::timeLimit = 0.05;
    const char* counting = "for i = 1, 1e5 do end return 'done'";
    EXPECT_EQ(answer(G, counting), "done");
    // Starts the clock for everything up to the end of the test. The sleep of 60 ms uses up the 50
    // ms allowed, and the ScriptCall inside answer() is nested and does not start it anew, so the
    // loop that just finished is now stopped.
    const Lua::ScriptCall outer(G, 50'000'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(answer(G, counting), tooSlow) << "a nested call has what the outermost one left";
}
