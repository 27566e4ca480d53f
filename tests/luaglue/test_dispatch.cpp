// Host functions called from Lua through the shared table and handler.
#include <string>
#include <vector>

#include "LuaFixture.hpp"
#include "luaglue/Convert.hpp"
#include "luaglue/Lua.hpp"
#include "luaglue/LuaCallback.hpp"
#include "luaglue/Lua_helper.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

using luaglue::Lua_helper;
using runtime::Dynamic;

namespace {
// Each test gets the shared handler of Lua_helper and a trace hook that writes into `traced`, so
// what the glue reports can be compared as text. Handler, hook and callback table are not tied to
// one Lua state, so SetUp and TearDown have to set and undo them.
struct Dispatch : LuaFixture {
    std::vector<std::string> traced;
    void SetUp() override {
        LuaFixture::SetUp();
        luaglue::Lua::set_callbacks_function(&Lua_helper::callback_handler);
        // The hook holds `this`, so TearDown must replace it before the fixture is destroyed; a
        // later trace would otherwise write into a dead vector.
        runtime::setTraceHook(Dynamic::function([this](runtime::Args a) {
            traced.push_back(a[0].toString());
            return Dynamic();
        }));
    }
    void TearDown() override {
        runtime::setTraceHook(runtime::standardTraceHook());
        // The table outlives the Lua state. Emptying it keeps one test's names out of the next and
        // lets go of lambdas that captured that test's locals by reference.
        Lua_helper::callbacks = Dynamic::stringMap();
        LuaFixture::TearDown();
    }
    void add(const char* name, std::function<Dynamic(runtime::Args)> fn) {
        Lua_helper::add_callback(L, name, Dynamic::function(std::move(fn)));
    }
};
}  // namespace

TEST_F(Dispatch, ArgumentsArriveInOrderAndResultsReturn) {
    std::vector<std::string> got;
    add("echo", [&](runtime::Args a) {
        std::string s;
        for (const Dynamic& d : a) s += std::string(runtime::kindName(d.kind())) + ":" + d.toString() + " ";
        got.push_back(s);
        // Called without arguments, it answers null, which reaches Lua as zero results and not as
        // one nil: n0 counts them and must be 0.
        return a.empty() ? Dynamic() : a[0];
    });
    // Calls echo five times, so `got` holds r1's call at 0, the bare echo() at 1 and the one with
    // a function at 4.
    ASSERT_EQ(run("r1 = echo(1, 2.5, 'x', true, nil, {1}) n0 = select('#', echo()) r2 = echo(false)"
                  " r3 = echo(0) r4 = echo(function() end, 9)"),
              "");
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "Int:1 Float:2.5 String:x Bool:true null:null Array:[1] ");
    EXPECT_EQ(got[1], "");  // no arguments: an empty list
    // false and 0 come back as themselves, not as a missing answer. r4 is nil because the kept
    // callback that echo returns has no Lua form.
    EXPECT_EQ(run("assert(r1 == 1 and n0 == 0 and r2 == false and r3 == 0 and r4 == nil)"), "");
    EXPECT_EQ(got[4].substr(0, 9), "Instance:");  // a Lua function: a kept callback
    EXPECT_NE(got[4].find("Int:9"), std::string::npos);
}

TEST_F(Dispatch, FailingHostFunctionsBecomeScriptErrorsWithFileAndLine) {
    add("plain", [](runtime::Args) -> Dynamic { throw runtime::Exception("bad thing"); });
    // For a thrown record, the text is its message field; the code field does not show in the
    // error.
    add("withMessage", [](runtime::Args) -> Dynamic {
        throw runtime::Exception(Dynamic::record({{"message", Dynamic("from field")}, {"code", Dynamic(3)}}));
    });
    // The percent signs must arrive unchanged, so the message cannot be used as a format string on
    // its way to Lua.
    add("percent", [](runtime::Args) -> Dynamic { throw runtime::Exception("50% %s"); });
    const struct { const char* code; const char* error; } cases[] = {
        {"plain()", "mods/test/scripts/t.lua:1: CALLBACK ERROR! bad thing"},
        {"\nwithMessage()", "mods/test/scripts/t.lua:2: CALLBACK ERROR! from field"},
        {"percent()", "mods/test/scripts/t.lua:1: CALLBACK ERROR! 50% %s"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.code), c.error) << c.code;
    // A script can catch it itself, and the rest of the script goes on.
    EXPECT_EQ(run("local ok, e = pcall(plain) assert(not ok and e:find('CALLBACK ERROR! bad thing')) after = 1"),
              "");
}

TEST_F(Dispatch, NamesTheTableNoLongerHoldsAnswerNothing) {
    add("temp", [](runtime::Args) { return Dynamic(1); });
    // Erases just the table entry. The global temp still exists in Lua, and its call reaches the
    // handler, which finds no function and returns no results. remove_callback below takes the
    // global away too, so the same call becomes Lua's own error.
    Lua_helper::callbacks.smap().items.erase("temp");
    EXPECT_EQ(run("assert(select('#', temp()) == 0)"), "");
    add("temp", [](runtime::Args) { return Dynamic(1); });
    Lua_helper::remove_callback(L, "temp");
    EXPECT_NE(run("temp()").find("attempt to call global 'temp'"), std::string::npos);
}

// The function is looked up by name when called, in one table for all states. `other` registered
// "first", yet it answers "second" after L registers the same name.
TEST_F(Dispatch, LastRegistrationServesEveryState) {
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    Lua_helper::add_callback(other, "who", Dynamic::function([](runtime::Args) { return Dynamic("first"); }));
    add("who", [](runtime::Args) { return Dynamic("second"); });
    luaL_dostring(other, "r = who()");
    lua_getglobal(other, "r");
    EXPECT_STREQ(lua_tostring(other, -1), "second");
    // The fixture closes just its own L, so this extra state has to be closed here.
    lua_close(other);
}

TEST_F(Dispatch, CallbackErrorsAreTracedNotRaised) {
    ASSERT_EQ(run("return function(x) error('cb failed ' .. x) end", 1), "");
    const Dynamic f = luaglue::Convert::fromLua(L, -1);
    // The callback holds the function by itself, so the stack can be emptied before the call.
    lua_settop(L, 0);
    f.as<luaglue::LuaCallback>()->call(Dynamic::array({Dynamic(4)}));
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0], "Error on callback: mods/test/scripts/t.lua:1: cb failed 4");
    // The error message was taken off the stack as well, so repeated failures do not pile up
    // there.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(Dispatch, HostedPrintGoesToTheTraceHook) {
    Lua_helper::register_hxtrace(L);
    ASSERT_EQ(run("print('hello', 2)"), "");
    EXPECT_EQ(traced, std::vector<std::string>{"hello\t2"});
    // The print function is set without naming a state, so it is cleared here to keep it from
    // serving later tests.
    luaglue::Lua::set_print_function(nullptr);
}

TEST(GlueClasses, ReachableByName) {
    for (const char* name : {"luaglue.Lua_helper", "luaglue.Convert", "luaglue.LuaCallback", "luaglue.Macro"})
        EXPECT_NE(runtime::Type::resolveClass(name), nullptr) << name;
    const Dynamic helper = Dynamic::classValue(runtime::Type::resolveClass("luaglue.Lua_helper"));
    EXPECT_EQ(runtime::Reflect::field(helper, "sendErrorsToLua"), Dynamic(true));
    const Dynamic convert = Dynamic::classValue(runtime::Type::resolveClass("luaglue.Convert"));
    runtime::Reflect::setField(convert, "enableUnsupportedTraces", Dynamic(true));
    // Reads the C++ static directly, which shows that reflection wrote to the variable itself and
    // not to a copy. It is put back below because it would stay set for later tests.
    EXPECT_TRUE(luaglue::Convert::enableUnsupportedTraces);
    luaglue::Convert::enableUnsupportedTraces = false;
}
