#pragma once
// A fresh Lua state with the standard libraries, and a runner that reports errors as text.

#include <lua.hpp>

#include <gtest/gtest.h>

#include <string>

struct LuaFixture : ::testing::Test {
    lua_State* L = nullptr;
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
    }
    void TearDown() override { lua_close(L); }

    // Runs `code` as the chunk "mods/test/scripts/t.lua"; "" on success, else the error text.
    std::string run(const std::string& code, int results = 0) {
        if (luaL_loadbuffer(L, code.data(), code.size(), "@mods/test/scripts/t.lua") != 0 ||
            lua_pcall(L, 0, results, 0) != 0) {
            std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return e;
        }
        return "";
    }
};
