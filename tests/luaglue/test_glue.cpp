// The native glue: forwarding globals, the print replacement, raised errors.
#include <string>
#include <vector>

#include "LuaFixture.hpp"
#include "luaglue/Lua.hpp"

using luaglue::Lua;

namespace {
std::vector<std::string> calledNames;
int recordName(lua_State* L, std::string_view name) {
    calledNames.emplace_back(name);
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}
int raisePercent(lua_State* L, std::string_view) { Lua::raise_error(L, "100% %s %d done"); }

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
    EXPECT_EQ(calledNames, std::vector<std::string>{"debugPrint"});
}

TEST_F(Glue, DroppedNameIsAnOrdinaryNilCall) {
    Lua::add_callback_function(L, "gone");
    Lua::drop_callback_function(L, "gone");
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
    EXPECT_EQ(lua_type(L, 2), LUA_TNUMBER);  // left as it was
    EXPECT_EQ(Lua::tostring(L, 3), std::nullopt);
    EXPECT_EQ(Lua::tostring(L, -1), std::nullopt);
    EXPECT_EQ(lua_gettop(L), 4);
}

TEST_F(Glue, PrintReplacementJoinsWithTabs) {
    std::vector<std::string> printed;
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
        ASSERT_EQ(printed, std::vector<std::string>{c.text}) << c.code;
    }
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
    EXPECT_EQ(run("local n = 0 for i = 1, 1000 do n = n + i end assert(n == 500500)"), "");
    Lua::set_instruction_limit(L, 0);
    EXPECT_EQ(run("for i = 1, 3000000 do end"), "");
}
