#include "luaglue/Lua.hpp"

#include <lua.hpp>

#include <new>

#include <utility>

#include "runtime/GameFolders.hpp"

namespace luaglue {

namespace {
Lua::CallbacksFunction callbacksFunction = nullptr;
Lua::PrintFunction& printFunction() {
    static Lua::PrintFunction fn;
    return fn;
}

// `level` 1 names the script line that called the native function; inside a hook, 0 does.
[[noreturn]] void raiseTop(lua_State* L, int level = 1) {
    luaL_where(L, level);
    lua_insert(L, -2);
    lua_concat(L, 2);
    lua_error(L);
    __builtin_unreachable();
}

void instructionHook(lua_State* L, lua_Debug*) {
    lua_pushliteral(L, "script ran too long (instruction limit reached)");
    raiseTop(L, 0);
}
}  // namespace

void Lua::add_callback_function(lua_State* L, std::string_view name) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcclosure(L, &Lua::forward_callback, 1);
    lua_pushlstring(L, name.data(), name.size());
    lua_insert(L, -2);
    lua_settable(L, LUA_GLOBALSINDEX);
}

void Lua::drop_callback_function(lua_State* L, std::string_view name) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushnil(L);
    lua_settable(L, LUA_GLOBALSINDEX);
}

void Lua::set_callbacks_function(CallbacksFunction handler) { callbacksFunction = handler; }

int Lua::forward_callback(lua_State* L) {
    size_t len = 0;
    const char* name = lua_tolstring(L, lua_upvalueindex(1), &len);
    if (!name || !callbacksFunction) return 0;
    // What a script's call makes the engine open stays in the game's folders.
    const runtime::ScriptRun script;
    // The upvalue keeps the text alive for the whole call.
    return callbacksFunction(L, std::string_view(name, len));
}

std::optional<std::string> Lua::tostring(lua_State* L, int index) {
    const int t = lua_type(L, index);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return std::nullopt;
    // A number is converted on a copy so the stack keeps its number.
    lua_pushvalue(L, index);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    std::string out(s, len);
    lua_pop(L, 1);
    return out;
}

void Lua::raise_error(lua_State* L, std::string_view text) {
    lua_pushlstring(L, text.data(), text.size());
    raiseTop(L);
}

void Lua::raise_pushed_error(lua_State* L) { raiseTop(L); }

void Lua::set_print_function(PrintFunction fn) { printFunction() = std::move(fn); }

void Lua::install_print(lua_State* L) {
    static const luaL_Reg printTable[] = {{"print", &Lua::host_print}, {nullptr, nullptr}};
    lua_getglobal(L, "_G");
    luaL_register(L, nullptr, printTable);
    lua_pop(L, 1);
}

int Lua::host_print(lua_State* L) {
    const int n = lua_gettop(L);
    luaL_Buffer b;
    lua_getglobal(L, "tostring");
    luaL_buffinit(L, &b);  // the buffer lives above `tostring` on the stack
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&b, '\t');
        lua_pushvalue(L, n + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    if (printFunction()) printFunction()(std::string(s, len));
    return 0;
}

void Lua::set_instruction_limit(lua_State* L, int instructions) {
    if (instructions > 0) {
        // Compiled code never runs hooks, so a guarded state stays in the interpreter.
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        lua_sethook(L, &instructionHook, LUA_MASKCOUNT, instructions);
    } else {
        lua_sethook(L, nullptr, 0, 0);
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
    }
}

namespace {
const char* const kAliveKey = "brightmorrow.alive";

int dropAlive(lua_State* L) {
    auto* token = static_cast<std::shared_ptr<bool>*>(lua_touserdata(L, 1));
    if (token) {
        **token = false;
        token->~shared_ptr();
    }
    return 0;
}
}  // namespace

std::shared_ptr<const bool> Lua::alive_token(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kAliveKey);
    if (auto* held = static_cast<std::shared_ptr<bool>*>(lua_touserdata(L, -1))) {
        std::shared_ptr<const bool> token = *held;
        lua_pop(L, 1);
        return token;
    }
    lua_pop(L, 1);
    void* memory = lua_newuserdata(L, sizeof(std::shared_ptr<bool>));
    auto* held = new (memory) std::shared_ptr<bool>(std::make_shared<bool>(true));
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &dropAlive);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kAliveKey);
    return *held;
}

}  // namespace luaglue
