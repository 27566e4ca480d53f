#include "luaglue/LuaCallback.hpp"

#include <lua.hpp>

#include "luaglue/Convert.hpp"
#include "luaglue/Lua.hpp"
#include "luaglue/Lua_helper.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

using runtime::Dynamic;

namespace luaglue {

LuaCallback::LuaCallback(lua_State* l, int ref)
    : l(l), ref(ref), alive(l ? Lua::alive_token(l) : nullptr), owner(l ? Lua::owner_of(l) : runtime::ScriptOwner::Link()) {}

void LuaCallback::call(const Dynamic& args) {
    if (!open()) return;
    // Called by the game on its own or from another script's code, the call runs under the
    // guard of the script that owns the state, which hears of the failure; inside that
    // script's own call it shares the call's budget.
    const bool guarded = runtime::ScriptOwner::guards(owner);
    bool stopped = false;
    runtime::ScriptOwner::callHeld(
        owner,
        [&] {
            std::string error = run(args, stopped);
            // Cut because the frame's time was spent: nobody's error.
            if (error.empty() || runtime::ScriptBudget::putOff()) return Dynamic();
            error = "Error on callback: " + error;
            if (guarded) throw runtime::Exception(error);
            runtime::ScriptOwner::traceFailure(owner, error, stopped);
            // The error is the calling script's to see, but a stop of this state's guard still
            // closes the script that owns it, as it would its own event.
            if (stopped)
                if (const std::shared_ptr<runtime::ScriptOwner> o = owner.lock()) o->closeByGuard(error);
            return Dynamic();
        },
        [&] { return stopped; });
}

std::string LuaCallback::run(const Dynamic& args, bool& stopped) {
    const Lua::ScriptCall entry(l, Lua::kStateInstructionLimit);
    if (!entry.allowed()) {
        stopped = true;
        return Lua::kTooDeepText;
    }
    lua_rawgeti(l, LUA_REGISTRYINDEX, ref);
    if (!lua_isfunction(l, -1)) {
        lua_pop(l, 1);
        return {};
    }
    const bool listed = args.isArray() || args.isList();
    const int status = listed ? Lua::pcall_with(l, args.arr().items.data(), args.arr().items.size(), 0)
                              : Lua::pcall_with(l, nullptr, 0, 0);
    if (status == 0) return {};
    std::string text = Lua::tostring(l, -1).value_or("");
    lua_pop(l, 1);
    stopped = entry.stoppedByGuard();
    return text.empty() ? Lua_helper::statusText(status) : text;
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
