#pragma once
// A Lua function held by the program through a reference in its state's registry.

#include "runtime/Dynamic.hpp"

struct lua_State;

namespace luaglue {

class LuaCallback final : public runtime::Object {
public:
    LuaCallback(lua_State* l, int ref) : l(l), ref(ref) {}
    RT_CLASS(LuaCallback)

    // Calls the function with the arguments, keeping no results; a failure is traced.
    void call(const runtime::Dynamic& args = runtime::Dynamic());
    void dispose();

    lua_State* l;
    int ref;
};

}  // namespace luaglue
