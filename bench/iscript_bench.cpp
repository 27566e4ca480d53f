// The script interpreter against LuaJIT's interpreter with the JIT off (as "luajit -joff"),
// running the same programs in one process: a recursive fib(25), a loop of a million additions
// that writes a field each round, and loops that make texts and keep them in a list. Prints
// each time and the ratio script / Lua.

#include "bench/BestOf.hpp"
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <lua.hpp>
#include <luajit.h>

#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"

namespace {

struct Program {
    const char* name;
    const char* script;
    const char* lua;
    const char* expected;
};

const Program kPrograms[] = {
    {"fib(25)",
     "function fib(n) return n < 2 ? n : fib(n - 1) + fib(n - 2); fib(25)",
     "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end return fib(25)",
     "75025"},
    {"1e6 additions + field write",
     "var o = { x: 0 }; var s = 0; for (i in 0...1000000) { s += i; o.x = s; } o.x",
     "local o = { x = 0 } local s = 0 for i = 0, 999999 do s = s + i o.x = s end return o.x",
     "499999500000"},
    // What a mod's inline code makes: texts that come and go, and a list that keeps texts.
    {"2e5 texts joined and dropped",
     "var n = 0; for (i in 0...200000) { var t = \"abcdefghijklmnopqrstuvwxyz0123456789\" + i; n += t.length; } n",
     "local n = 0 for i = 0, 199999 do local t = 'abcdefghijklmnopqrstuvwxyz0123456789' .. i n = n + #t end return n",
     "8288890"},
    {"2e5 texts pushed to a list",
     "var l = []; for (i in 0...200000) l.push(\"x\" + i); l.length",
     "local l = {} for i = 0, 199999 do l[#l + 1] = 'x' .. i end return #l",
     "200000"},
};

double bestOf(int rounds, const std::function<std::string()>& run, std::string& result) {
    return bench::bestOf(rounds, [&] { result = run(); });
}

std::string luaRun(lua_State* L, const char* src) {
    if (luaL_loadstring(L, src) != 0 || lua_pcall(L, 0, 1, 0) != 0) return lua_tostring(L, -1);
    lua_Number n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", n);
    return buf;
}

}  // namespace

int main() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);

    std::printf("%-30s %12s %12s %8s\n", "program", "iscript (s)", "luajit -joff", "ratio");
    for (const Program& p : kPrograms) {
        iscript::Parser parser;
        iscript::ExprPtr tree = parser.parseString(p.script);
        iscript::Interp interp;
        interp.maxSteps = 0;
        std::string a, b;
        const double ts = bestOf(3, [&] { return interp.execute(tree).toString(); }, a);
        const double tl = bestOf(3, [&] { return luaRun(L, p.lua); }, b);
        if (a != p.expected || b != p.expected)
            std::printf("  wrong result: iscript %s, lua %s, expected %s\n", a.c_str(), b.c_str(), p.expected);
        std::printf("%-30s %12.4f %12.4f %7.2fx\n", p.name, ts, tl, ts / tl);
    }
    lua_close(L);
    return 0;
}
