#pragma once
// The program-wide table of host functions and the one handler every Lua state's host
// function globals forward to.

#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"

struct lua_State;

namespace luaglue {

class Lua_helper : public runtime::Object {
    RT_CLASS(Lua_helper)
public:
    static runtime::Dynamic callbacks;  // string map: name -> function value
    static bool sendErrorsToLua;
    static runtime::Dynamic trace;      // function of one value; what print_function hands text to

    static bool add_callback(lua_State* L, std::string_view name, const runtime::Dynamic& fn);
    static bool remove_callback(lua_State* L, std::string_view name);
    // Runs the host function `name` with the arguments on L's stack; answers 0 or 1 results.
    static int callback_handler(lua_State* L, std::string_view name);
    static int print_function(const std::string& text);
    static void register_hxtrace(lua_State* L);

    // The text for a Lua status code when the error value says nothing.
    static const char* statusText(int status);
};

// Registered by name for scripts; it has no members.
class Macro : public runtime::Object {
    RT_CLASS(Macro)
};

// Thrown by a host function for an error in Lua's own words (a bad argument): the calling
// script gets the text as Lua would give it, without the "CALLBACK ERROR! " prefix.
struct LuaError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raised by the program: message of the thrown value's "message" field, else its text.
std::string errorMessage(const runtime::Dynamic& thrown);

}  // namespace luaglue
