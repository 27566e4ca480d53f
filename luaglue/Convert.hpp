#pragma once
// Values between the program and a Lua state's stack, in both directions.

#include "luaglue/Lua.hpp"
#include "runtime/Dynamic.hpp"

struct lua_State;

namespace luaglue {

class Convert : public runtime::Object {
    RT_CLASS(Convert)
public:
    static bool enableUnsupportedTraces;  // report values that have no form on the other side
    static bool allowFunctions;           // kept for scripts that set it; changes nothing
    static runtime::Dynamic functionReferences;

    // Pushes exactly one value; false when nil stands in for a value without a Lua form.
    static bool toLua(lua_State* L, const runtime::Dynamic& value);
    // The value at `index` (negative counts from the top); the stack is left as it was.
    static runtime::Dynamic fromLua(lua_State* L, int index);
    // A table as an array (whole non-negative number keys) or a record.
    static runtime::Dynamic toHaxeObj(lua_State* L, int index);
    static void arrayToLua(lua_State* L, const runtime::Dynamic& array);
    static void mapToLua(lua_State* L, const runtime::Dynamic& map);
    static void objectToLua(lua_State* L, const runtime::Dynamic& record);
    static void cleanFunctionRefs();
    // Sets a script's global to the converted value, as the game's protected write.
    static Lua::Outcome setGlobal(lua_State* L, const char* name, const runtime::Dynamic& value);
    // Whether a script's global reads as a flag that is on (the Boolean true or the text
    // "true"), as the game's protected read; `on` stays false when the read failed.
    static Lua::Outcome readFlag(lua_State* L, const char* name, bool& on);
    // Calls a function value with the arguments on the stack and pushes its result.
    static int callback_handler(const runtime::Dynamic& fn, lua_State* L);

    // Nesting deeper than this (or a value that contains itself) is cut: nil / null there.
    static constexpr int kMaxDepth = 200;
    // Number keys above this make a table a record, so a sparse key cannot allocate gigabytes.
    static constexpr double kMaxArrayKey = 1 << 24;
};

}  // namespace luaglue
