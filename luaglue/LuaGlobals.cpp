// The game's own reads and writes of a script's globals, each one guarded, protected call.
#include "luaglue/Lua.hpp"

#include <lua.hpp>

#include "luaglue/Convert.hpp"
#include "luaglue/Lua_helper.hpp"

namespace luaglue {

namespace {

// What one access hands the protected function, as light userdata: nothing allocates.
struct Access {
    std::string_view name;
    Lua::Pusher push = nullptr;
    const void* data = nullptr;
};

const Access& accessAt(lua_State* L) { return *static_cast<const Access*>(lua_touserdata(L, 1)); }

int readGlobal(lua_State* L) {
    const Access& access = accessAt(L);
    lua_pushlstring(L, access.name.data(), access.name.size());
    lua_gettable(L, LUA_GLOBALSINDEX);
    return 1;
}

int writeGlobal(lua_State* L) {
    const Access& access = accessAt(L);
    lua_pushlstring(L, access.name.data(), access.name.size());
    access.push(L, access.data);
    lua_settable(L, LUA_GLOBALSINDEX);
    return 0;
}

// Made once per state and kept in its registry, so an access allocates no function.
void pushAccessor(lua_State* L, lua_CFunction fn) {
    void* key = reinterpret_cast<void*>(fn);
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1)) return;
    lua_pop(L, 1);
    lua_pushcfunction(L, fn);
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

Lua::Outcome tooDeep() { return {LUA_ERRRUN, true, Lua::kTooDeepText}; }

// Pops the error a failed protected call left.
Lua::Outcome failure(lua_State* L, int status, const Lua::ScriptCall& entry) {
    Lua::Outcome out{status, entry.stoppedByGuard(), Lua::tostring(L, -1).value_or("")};
    lua_pop(L, 1);
    if (out.error.empty()) out.error = Lua_helper::statusText(status);
    return out;
}

Lua::Outcome protectedWrite(lua_State* L, std::string_view name, Lua::Pusher push, const void* data) {
    const Lua::ScriptCall entry(L, Lua::kStateInstructionLimit);
    if (!entry.allowed()) return tooDeep();
    pushAccessor(L, &writeGlobal);
    const Access access{name, push, data};
    lua_pushlightuserdata(L, const_cast<Access*>(&access));
    const int status = lua_pcall(L, 1, 0, 0);
    return status == 0 ? Lua::Outcome{} : failure(L, status, entry);
}

void pushForwarder(lua_State* L, const void* data) {
    const auto& name = *static_cast<const std::string_view*>(data);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcclosure(L, &Lua::forward_callback, 1);
}

void pushNil(lua_State* L, const void*) { lua_pushnil(L); }

struct CallArgs {
    const runtime::Dynamic* items;
    size_t count;
};

// 1: the function, 2: its arguments as light userdata.
int callWithArgs(lua_State* L) {
    const auto& args = *static_cast<const CallArgs*>(lua_touserdata(L, 2));
    lua_settop(L, 1);
    luaL_checkstack(L, int(args.count) + 1, "too many arguments");
    for (size_t i = 0; i < args.count; ++i) Convert::toLua(L, args.items[i]);
    lua_call(L, int(args.count), LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

void Lua::prepare_global_access(lua_State* L) {
    pushAccessor(L, &readGlobal);
    pushAccessor(L, &writeGlobal);
    pushAccessor(L, &callWithArgs);
    lua_pop(L, 3);
}

int Lua::pcall_with(lua_State* L, const runtime::Dynamic* args, size_t count, int nresults) {
    pushAccessor(L, &callWithArgs);
    lua_insert(L, -2);
    const CallArgs call{args, count};
    lua_pushlightuserdata(L, const_cast<CallArgs*>(&call));
    return lua_pcall(L, 2, nresults, 0);
}

Lua::Outcome Lua::push_global(lua_State* L, const char* name) {
    const ScriptCall entry(L, kStateInstructionLimit);
    if (!entry.allowed()) {
        lua_pushnil(L);
        return tooDeep();
    }
    pushAccessor(L, &readGlobal);
    const Access access{name};
    lua_pushlightuserdata(L, const_cast<Access*>(&access));
    const int status = lua_pcall(L, 1, 1, 0);
    if (status == 0) return {};
    Outcome out = failure(L, status, entry);
    lua_pushnil(L);
    return out;
}

Lua::Outcome Lua::read_global_with(lua_State* L, const char* name, Reader reader, void* read) {
    // Held around the read too: a stop asked for in a metamethod closes the state only after it.
    const ScriptCall entry(L, kStateInstructionLimit);
    if (!entry.allowed()) return tooDeep();
    Outcome out = push_global(L, name);
    if (out) reader(L, -1, read);
    lua_pop(L, 1);
    return out;
}

Lua::Outcome Lua::write_global(lua_State* L, const char* name, Pusher push, const void* data) {
    return protectedWrite(L, name, push, data);
}

Lua::Outcome Lua::add_callback_function(lua_State* L, std::string_view name) {
    return protectedWrite(L, name, &pushForwarder, &name);
}

Lua::Outcome Lua::drop_callback_function(lua_State* L, std::string_view name) {
    return protectedWrite(L, name, &pushNil, nullptr);
}

}  // namespace luaglue
