// Values both ways between the program and Lua, by table of cases.
#include <algorithm>
#include <string>
#include <vector>

#include "LuaFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "luaglue/Convert.hpp"
#include "luaglue/LuaCallback.hpp"

using luaglue::Convert;
using runtime::Dynamic;
using runtime::Kind;

namespace {
// A compact, order-independent picture of a value: i3 (integer), f2.5 (float), 's', [..], {k=v}.
std::string describe(const Dynamic& v) {
    switch (v.kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return v.asBool() ? "true" : "false";
        case Kind::Int: return "i" + v.toString();
        case Kind::Float: return "f" + v.toString();
        case Kind::String: return "'" + v.str() + "'";
        case Kind::Array: {
            std::string s = "[";
            for (size_t i = 0; i < v.arr().items.size(); ++i) s += (i ? "," : "") + describe(v.arr().items[i]);
            return s + "]";
        }
        case Kind::Record: {
            std::vector<std::string> parts;
            for (const auto& [k, f] : v.rec().fields) parts.push_back(k + "=" + describe(f));
            std::sort(parts.begin(), parts.end());
            std::string s = "{";
            for (size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + parts[i];
            return s + "}";
        }
        default: return runtime::kindName(v.kind());
    }
}

struct Conversion : LuaFixture {
    Dynamic read(const std::string& expr) {
        EXPECT_EQ(run("return " + expr, 1), "") << expr;
        const int top = lua_gettop(L);
        Dynamic d = Convert::fromLua(L, -1);
        EXPECT_EQ(lua_gettop(L), top) << expr;  // the stack is left as it was
        lua_settop(L, 0);
        return d;
    }
    // Pushes `v` as the global v and answers whether the Lua check holds.
    bool pushed(const Dynamic& v, const std::string& check, bool expectForm = true) {
        const int top = lua_gettop(L);
        EXPECT_EQ(Convert::toLua(L, v), expectForm) << check;
        EXPECT_EQ(lua_gettop(L), top + 1) << check;  // exactly one value
        lua_setglobal(L, "v");
        const std::string err = run("assert(" + check + ")");
        EXPECT_EQ(err, "") << check;
        return err.empty();
    }
};
}  // namespace

TEST_F(Conversion, LuaValuesBecomeProgramValues) {
    const struct { const char* lua; std::string program; } cases[] = {
        {"nil", "null"},
        {"true", "true"},
        {"3", "i3"},  // a whole number from -1 to 255 is held as an integer
        {"-1", "i-1"},
        {"255", "i255"},
        {"256", "f256"},
        {"-2", "f-2"},
        {"2.5", "f2.5"},
        {"'plain'", "'plain'"},
        {"'a\\0b'", std::string("'a\0b'", 5)},  // every byte crosses
        {"{10, 20, 30}", "[i10,i20,i30]"},
        {"{[2] = true}", "[null,true]"},
        {"{1, nil, 3}", "[i1,null,i3]"},
        {"{}", "{}"},  // never an empty array
        {"{1, 2, x = 3}", "{1=i1,2=i2,x=i3}"},
        {"{[1.5] = true}", "{1.5=true}"},
        {"{[true] = 1}", "{}"},
        {"{[-1] = 0}", "{-1=i0}"},
        {"{[0] = 'z', 'a'}", "['a']"},  // key 0 has no array position
        {"{[1e9] = 1}", "{1000000000=i1}"},  // too sparse to allocate as an array
        {"{a = {b = {1, {c = 'd'}}}}", "{a={b=[i1,{c='d'}]}}"},
        {"(function() local t = {n = 1} t.self = t return t end)()", "{n=i1,self=null}"},
        {"(function() local t = {} t[1] = t t[2] = 7 return t end)()", "[null,i7]"},
        {"coroutine.create(function() end)", "null"},
        {"io.stdout", "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(read(c.lua)), c.program) << c.lua;
}

TEST_F(Conversion, SharedButAcyclicTablesArriveTwice) {
    EXPECT_EQ(describe(read("(function() local s = {1} return {a = s, b = s} end)()")), "{a=[i1],b=[i1]}");
}

// A table shared down sixty levels ({t, t} over and over) has 2^60 paths to its innermost
// table but only 61 tables: each is converted once, both ways, and stays shared.
TEST_F(Conversion, TablesSharedManyTimesOverConvertOnceEachWay) {
    const Dynamic d = read("(function() local t = {} for i = 1, 60 do t = {t, t} end return t end)()");
    ASSERT_TRUE(d.isArray());
    EXPECT_EQ(d.arr().get(0).identity(), d.arr().get(1).identity());
    Dynamic dag = Dynamic::record();
    for (int i = 0; i < 60; ++i) dag = Dynamic::array({dag, dag});
    EXPECT_TRUE(pushed(dag, "v[1] == v[2] and v[1][1][2] == v[2][2][1] and type(v[1][1][1]) == 'table'"));
}

TEST_F(Conversion, DeepNestingIsCutInsteadOfOverflowing) {
    const Dynamic d = read("(function() local t = {} for i = 1, 100000 do t = {t} end return t end)()");
    int depth = 0;
    for (Dynamic cur = d; cur.isArray(); cur = cur.arr().get(0)) ++depth;
    EXPECT_EQ(depth, Convert::kMaxDepth);
}

TEST_F(Conversion, ProgramValuesBecomeLuaValues) {
    const Dynamic cyclic = Dynamic::array({Dynamic(7)});
    cyclic.arr().items.push_back(cyclic);
    Dynamic smap = Dynamic::stringMap();
    smap.smap().items["a"] = Dynamic(1);
    Dynamic omap = Dynamic::objectMap();
    omap.omap().set(Dynamic(5), Dynamic("five"));
    Dynamic imap = Dynamic::intMap();
    imap.imap().items[1] = Dynamic(1);

    const struct { Dynamic value; const char* check; bool form; } cases[] = {
        {Dynamic(), "v == nil", true},
        {Dynamic(false), "v == false", true},
        {Dynamic(3), "v == 3 and type(v) == 'number'", true},
        {Dynamic::floatExact(3.0), "v == 3", true},
        {Dynamic(-2147483647 - 1), "v == -2147483648", true},
        {Dynamic::floatExact(0.1), "v == 0.1", true},
        {Dynamic(std::string("a\0b", 3)), "v == 'a\\0b' and #v == 3", true},
        {Dynamic::array({Dynamic(1), Dynamic(), Dynamic(3)}), "v[1] == 1 and v[2] == nil and v[3] == 3", true},
        {Dynamic::record({{"a", Dynamic::array({Dynamic(1), Dynamic::record({{"b", Dynamic("x")}})})}}),
         "v.a[2].b == 'x' and v.a[1] == 1", true},
        {smap, "v.a == 1", true},
        {omap, "v['5'] == 'five'", true},
        {cyclic, "v[1] == 7 and v[2] == nil", true},  // the inner reference to itself is cut
        {imap, "v == nil", false},
        {Dynamic(runtime::make<lumen::LumSprite>()), "v == nil", false},
        {Dynamic::function([](runtime::Args) { return Dynamic(); }), "v == nil", false},
    };
    for (const auto& c : cases) pushed(c.value, c.check, c.form);
    cyclic.arr().items.clear();  // break the cycle so the array is freed
}

TEST_F(Conversion, LuaFunctionsArriveAsKeptCallbacks) {
    ASSERT_EQ(run("seen = {} return function(a, b) seen[#seen + 1] = a .. b end", 1), "");
    const Dynamic f = Convert::fromLua(L, -1);
    lua_settop(L, 0);
    auto* cb = f.as<luaglue::LuaCallback>();
    ASSERT_NE(cb, nullptr);
    cb->call(Dynamic::array({Dynamic("x"), Dynamic(1)}));
    cb->call(Dynamic::array({Dynamic("y"), Dynamic(2)}));
    EXPECT_EQ(run("assert(seen[1] == 'x1' and seen[2] == 'y2')"), "");
    cb->dispose();
    cb->call();  // a released callback calls nothing
    EXPECT_EQ(run("assert(#seen == 2)"), "");
}
