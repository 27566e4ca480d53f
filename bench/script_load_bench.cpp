// Reading ordinary script texts, each against the same reading without the game's bounds, in
// one run: a 1.5 MB generated Lua script parsed by LuaJIT in one piece (in a bare state, and in
// a mod's state under a script call) against the same text loaded by a mod's loadstring (fed
// in pieces, its budget looked at between them), and 1 MB of
// inline code parsed outside any script call against the same parse inside one (its nodes
// counted as work and bytes). Prints each time and the ratio bounded / bare.
#include <lua.hpp>

#include <cstdio>
#include <string>

#include "bench/BestOf.hpp"
#include "iscript/Parser.hpp"
#include "luaglue/Lua.hpp"
#include "runtime/ScriptBudget.hpp"
#include "source/TambleLuaSafeLibs.hpp"

namespace {

std::string luaScript(size_t bytes) {
    std::string text = "local t = {}\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += "t[" + std::to_string(i) + "] = function(a, b) if a > b then return a - " + std::to_string(i) +
                " end return b * 2 end\n";
    return text;
}

std::string inlineCode(size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "var v" + std::to_string(i % 50) + " = game.health + " + std::to_string(i) + " * 2; if (v1 > 3) trace('x');\n";
    return text;
}

}  // namespace

int main() {
    const std::string lua = luaScript(size_t(3) << 19);
    lua_State* bare = luaL_newstate();
    const double tBare = bench::bestOf(7, [&] {
        if (luaL_loadbuffer(bare, lua.data(), lua.size(), "=bench") != 0) std::printf("error: %s\n", lua_tostring(bare, -1));
        lua_settop(bare, 0);
    });
    lua_close(bare);

    lua_State* L = luaglue::Lua::new_state();
    tamblelua::openSafeLibraries(L);
    lua_pushlstring(L, lua.data(), lua.size());
    lua_setglobal(L, "text");
    // The same state and call, the text parsed in one piece: what the pieces and looks cost.
    const double tWhole = bench::bestOf(7, [&] {
        const luaglue::Lua::ScriptCall call(L, luaglue::Lua::kDefaultInstructionLimit);
        if (luaL_loadbuffer(L, lua.data(), lua.size(), "=bench") != 0) std::printf("error: %s\n", lua_tostring(L, -1));
        lua_settop(L, 0);
    });
    const double tMod = bench::bestOf(7, [&] {
        const luaglue::Lua::ScriptCall call(L, luaglue::Lua::kDefaultInstructionLimit);
        if (luaL_dostring(L, "assert(loadstring(text, '=bench'))") != 0) std::printf("error: %s\n", lua_tostring(L, -1));
        lua_settop(L, 0);
    });
    luaglue::Lua::close_state(L);
    std::printf("Lua, %zu bytes: bare %.1f ms; in a mod's state, in one piece %.1f ms, by loadstring %.1f ms; "
                "ratio loadstring / one piece %.2f\n",
                lua.size(), tBare * 1e3, tWhole * 1e3, tMod * 1e3, tMod / tWhole);

    const std::string code = inlineCode(size_t(1) << 20);
    iscript::Parser parser;
    const double pBare = bench::bestOf(7, [&] { parser.parseString(code); });
    const double pCounted = bench::bestOf(7, [&] {
        const runtime::ScriptBudget::Call call({int64_t(1) << 40, 10.0, size_t(1) << 32});
        parser.parseString(code);
    });
    std::printf("inline, %zu bytes: outside a call %.1f ms, inside one %.1f ms, ratio %.2f\n", code.size(), pBare * 1e3,
                pCounted * 1e3, pCounted / pBare);
    return 0;
}
