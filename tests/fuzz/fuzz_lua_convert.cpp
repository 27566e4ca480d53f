// Fuzz target for the conversion of Lua values into the program's values and back (what every
// script call's arguments go through). The input is a small program that builds values on a
// Lua stack: each byte picks a step, and some take the following bytes as their operand.
// Every value built is converted to the program's form, back to Lua and again to the
// program's form, and the whole stack is handed to a host function as its arguments; nesting,
// self-reference and sparse keys must be cut, never crash.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "luaglue/Convert.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "ScratchFolder.hpp"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    double number() {
        uint8_t raw[8] = {};
        for (uint8_t& b : raw) b = byte();
        double d;
        std::memcpy(&d, raw, sizeof d);
        return d;
    }
};

int nothing(lua_State*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lua_State* L = luaL_newstate();
    Reader in{data, size};
    const int kMaxStack = 64;
    while (!in.done()) {
        const int top = lua_gettop(L);
        const uint8_t op = in.byte() % 12;
        if (top >= kMaxStack && op < 7) continue;
        switch (op) {
            case 0: lua_pushnil(L); break;
            case 1: lua_pushboolean(L, in.byte() & 1); break;
            case 2: lua_pushnumber(L, in.number()); break;
            case 3: lua_pushnumber(L, double(int8_t(in.byte()))); break;
            case 4: {
                const size_t n = in.byte() % 16;
                std::string s;
                for (size_t i = 0; i < n; ++i) s += char(in.byte());
                lua_pushlstring(L, s.data(), s.size());
                break;
            }
            case 5: lua_newtable(L); break;
            case 6: lua_pushcfunction(L, nothing); break;
            case 7:  // t[k] = v with t, k, v the three values on top
                if (top >= 3 && lua_istable(L, -3) && !lua_isnil(L, -2) &&
                    !(lua_isnumber(L, -2) && lua_tonumber(L, -2) != lua_tonumber(L, -2)))
                    lua_settable(L, -3);
                break;
            case 8:  // the value at a chosen place, copied to the top (a table may hold itself)
                if (top > 0 && top < kMaxStack) lua_pushvalue(L, 1 + in.byte() % top);
                break;
            case 9:  // t[n] = v with a chosen whole key
                if (top >= 2 && lua_istable(L, -2)) lua_rawseti(L, -2, int(in.byte()) - 8 + (in.byte() << 8));
                break;
            case 10:
                if (top > 0) lua_pop(L, 1);
                break;
            case 11:  // a table with a metatable
                if (top > 0 && lua_istable(L, -1)) {
                    lua_newtable(L);
                    lua_setmetatable(L, -2);
                }
                break;
        }
    }
    const int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i) {
        try {
            const runtime::Dynamic value = luaglue::Convert::fromLua(L, i);
            if (lua_istable(L, i)) (void)luaglue::Convert::toHaxeObj(L, i);
            if (lua_checkstack(L, 4)) {
                luaglue::Convert::toLua(L, value);
                (void)luaglue::Convert::fromLua(L, -1);
                lua_pop(L, 1);
            }
        } catch (const runtime::Exception&) {
        }
    }
    // A host function's call: every value on the stack is an argument, the first comes back.
    if (lua_checkstack(L, 4)) {
        const runtime::Dynamic echo =
            runtime::Dynamic::function([](runtime::Args a) { return a.size() ? a[0] : runtime::Dynamic(); });
        try {
            (void)luaglue::Convert::callback_handler(echo, L);
        } catch (const runtime::Exception&) {
        }
    }
    lua_close(L);
    luaglue::Convert::cleanFunctionRefs();
    return 0;
}
