// One host function called 1,000,000 times from Lua, against the same loop calling a bare C
// function registered with lua_pushcfunction, in one run. Prints the ratio (host / bare).
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "luaglue/Lua.hpp"
#include "luaglue/Lua_helper.hpp"

using runtime::Dynamic;

namespace {
// Takes its two numbers straight from the Lua stack; the returned 1 tells Lua how many results
// were pushed.
int bareAdd(lua_State* L) {
    lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
    return 1;
}

// Compiling the text falls inside the timed span, once for a million calls. An error is printed
// and the time is still returned.
double secondsFor(lua_State* L, const char* code) {
    const auto t0 = std::chrono::steady_clock::now();
    if (luaL_dostring(L, code) != 0) std::printf("error: %s\n", lua_tostring(L, -1));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaglue::Lua::set_callbacks_function(&luaglue::Lua_helper::callback_handler);
    luaglue::Lua_helper::add_callback(
        L, "hostAdd", Dynamic::function([](runtime::Args a) { return Dynamic(a[0].toFloat() + a[1].toFloat()); }));
    lua_pushcfunction(L, &bareAdd);
    lua_setglobal(L, "bareAdd");

    // The loops differ only in the function called, and the assert proves that every call returned
    // the right sum.
    const char* hostLoop = "local s = 0 for i = 1, 1000000 do s = hostAdd(s, 1) end assert(s == 1000000)";
    const char* bareLoop = "local s = 0 for i = 1, 1000000 do s = bareAdd(s, 1) end assert(s == 1000000)";
    std::vector<double> host, bare;
    // The two loops alternate, so a slow spell of the machine tends to touch both.
    for (int run = 0; run < 7; ++run) {
        bare.push_back(secondsFor(L, bareLoop));
        host.push_back(secondsFor(L, hostLoop));
    }
    const double h = median(host), b = median(bare);
    // Milliseconds per million calls read equally as nanoseconds per call: 50 ms means 50 ns each.
    std::printf("host function: %.1f ms, bare C function: %.1f ms per 1,000,000 calls (median of 7)\n",
                h * 1e3, b * 1e3);
    std::printf("ratio host/bare: %.2f\n", h / b);
    lua_close(L);
    return 0;
}
