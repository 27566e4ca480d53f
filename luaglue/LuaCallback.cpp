#include "luaglue/LuaCallback.hpp"

#include <lua.hpp>

#include "luaglue/Convert.hpp"
#include "luaglue/Lua.hpp"
#include "luaglue/Lua_helper.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

using runtime::Dynamic;

namespace luaglue {

LuaCallback::LuaCallback(lua_State* l, int ref) : l(l), ref(ref), alive(l ? Lua::alive_token(l) : nullptr) {}

void LuaCallback::call(const Dynamic& args) {
    if (!open()) return;
    // A callback shares the budget of the script call it runs in, or starts the state's own.
    const Lua::ScriptCall entry(l, Lua::kStateInstructionLimit);
    if (!entry.allowed()) {
        RT_TRACE(Dynamic(std::string("Error on callback: ") + Lua::kTooDeepText));
        return;
    }
    lua_rawgeti(l, LUA_REGISTRYINDEX, ref);
    if (!lua_isfunction(l, -1)) {
        lua_pop(l, 1);
        return;
    }
    const bool listed = args.isArray() || args.isList();
    const int status = listed ? Lua::pcall_with(l, args.arr().items.data(), args.arr().items.size(), 0)
                              : Lua::pcall_with(l, nullptr, 0, 0);
    if (status != 0) {
        std::string text = Lua::tostring(l, -1).value_or("");
        lua_pop(l, 1);
        if (text.empty()) text = Lua_helper::statusText(status);
        RT_TRACE(Dynamic("Error on callback: " + text));
    }
}

void LuaCallback::dispose() {
    if (!open()) {
        l = nullptr;
        return;
    }
    luaL_unref(l, LUA_REGISTRYINDEX, ref);
    l = nullptr;
}

RT_REFLECT(LuaCallback, "luaglue.LuaCallback", void) {
    b.field("ref", &LuaCallback::ref)
        .method("call", &LuaCallback::call, runtime::arg("args", Dynamic()))
        .method("dispose", &LuaCallback::dispose);
}

}  // namespace luaglue
