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
    const void* trusted = nullptr;  // an __index that answers nil and runs no script code
    bool plain = false;             // the lookup or write that runs none of the script's code
    mutable bool done = false;      // the plain lookup or write found it could answer
};

const Access& accessAt(lua_State* L) { return *static_cast<const Access*>(lua_touserdata(L, 1)); }

// Pushes the field of the globals' metatable; false (nothing pushed) when they have none.
bool pushGlobalsMeta(lua_State* L, const char* field) {
    if (!lua_getmetatable(L, LUA_GLOBALSINDEX)) return false;
    lua_pushstring(L, field);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    return true;
}

// `done` false when the name may find something: a value, or an __index of the script's.
void lookUpPlain(lua_State* L, const Access& access) {
    lua_pushlstring(L, access.name.data(), access.name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_isnil(L, -1)) return;
    access.done = !pushGlobalsMeta(L, "__index") || lua_isnil(L, -1) ||
                  (access.trusted && lua_topointer(L, -1) == access.trusted);
}

// A write no script code can see happen: the name is in the globals already, or they have no
// __newindex. `done` false for any other, which needs the guarded write. Leaves the stack as
// it found it.
void writePlain(lua_State* L, const Access& access) {
    const int top = lua_gettop(L);
    lua_pushlstring(L, access.name.data(), access.name.size());
    lua_pushvalue(L, -1);
    lua_rawget(L, LUA_GLOBALSINDEX);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!present && pushGlobalsMeta(L, "__newindex") && !lua_isnil(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_settop(L, top + 1);
    access.push(L, access.data);
    lua_rawset(L, LUA_GLOBALSINDEX);
    access.done = true;
}

// The plain forms share these functions: each one kept per state costs every state its room.
int readGlobal(lua_State* L) {
    const Access& access = accessAt(L);
    if (access.plain) {
        lookUpPlain(L, access);
        return 0;
    }
    lua_pushlstring(L, access.name.data(), access.name.size());
    lua_gettable(L, LUA_GLOBALSINDEX);
    return 1;
}

int writeGlobal(lua_State* L) {
    const Access& access = accessAt(L);
    if (access.plain) {
        writePlain(L, access);
        return 0;
    }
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

// The registry's key of the kept __index.
const char kKeptIndex = 0;

// `data` points at where the function's address goes.
int keepIndex(lua_State* L) {
    const Access& access = accessAt(L);
    if (!pushGlobalsMeta(L, "__index") || lua_isnil(L, -1)) return 0;
    lua_pushlightuserdata(L, const_cast<char*>(&kKeptIndex));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    *static_cast<const void**>(const_cast<void*>(access.data)) = lua_topointer(L, -1);
    return 0;
}

}  // namespace

Lua::Outcome Lua::write_protected(lua_State* L, std::string_view name, Pusher push, const void* data,
                                  bool cannotRaise) {
    {
        // The game writes many globals of every script each frame and each judged note: one
        // that runs none of the script's code needs no guarded call.
        const Access access{name, push, data, nullptr, true};
        if (cannotRaise && at_rest(L)) {
            writePlain(L, access);
        } else {
            pushAccessor(L, &writeGlobal);
            lua_pushlightuserdata(L, const_cast<Access*>(&access));
            if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
        }
        if (access.done) {
            forget_lookup(L, name);
            return {};
        }
    }
    const ScriptCall entry(L, kStateInstructionLimit);
    if (!entry.allowed()) return tooDeep();
    pushAccessor(L, &writeGlobal);
    const Access access{name, push, data};
    lua_pushlightuserdata(L, const_cast<Access*>(&access));
    const int status = lua_pcall(L, 1, 0, 0);
    return status == 0 ? Lua::Outcome{} : failure(L, status, entry);
}

void Lua::prepare_global_access(lua_State* L) {
    pushAccessor(L, &readGlobal);
    pushAccessor(L, &writeGlobal);
    pushAccessor(L, &callWithArgs);
    lua_pop(L, 3);
}

const void* Lua::keep_globals_index(lua_State* L) {
    const void* kept = nullptr;
    const Access access{{}, nullptr, &kept};
    if (lua_cpcall(L, &keepIndex, const_cast<Access*>(&access)) != 0) lua_pop(L, 1);
    return kept;
}

bool Lua::look_up_raw(lua_State* L, std::string_view name, const void* trusted) {
    pushAccessor(L, &readGlobal);
    const Access access{name, nullptr, nullptr, trusted, true};
    lua_pushlightuserdata(L, const_cast<Access*>(&access));
    if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    return !access.done;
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

Lua::Outcome Lua::write_global(lua_State* L, const char* name, Pusher push, const void* data, bool cannotRaise) {
    return write_protected(L, name, push, data, cannotRaise);
}

Lua::Outcome Lua::add_callback_function(lua_State* L, std::string_view name) {
    return write_protected(L, name, &pushForwarder, &name);
}

Lua::Outcome Lua::drop_callback_function(lua_State* L, std::string_view name) {
    return write_protected(L, name, &pushNil, nullptr);
}

}  // namespace luaglue
