#pragma once
// A Lua function held by the program through a reference in its state's registry.

#include <memory>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/ScriptOwner.hpp"

struct lua_State;

namespace luaglue {

class LuaCallback final : public runtime::Object {
public:
    LuaCallback(lua_State* l, int ref);
    RT_CLASS(LuaCallback)

    // Calls the function with the arguments, keeping no results; a failure is traced. After its
    // state has closed, calling or disposing does nothing; after the guard closed its script,
    // calling does nothing.
    void call(const runtime::Dynamic& args = runtime::Dynamic());
    void dispose();

    lua_State* l;
    int ref;

private:
    bool open() const { return l && alive && *alive; }
    // Runs the function; answers the failure's text (empty: none) and whether the guard stopped it.
    std::string run(const runtime::Dynamic& args, bool& stopped);
    std::shared_ptr<const bool> alive;  // false once the state has closed
    runtime::ScriptOwner::Link owner;   // the script that owns the state
};

}  // namespace luaglue
