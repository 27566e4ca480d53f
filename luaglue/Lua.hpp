#pragma once
// The native glue between Lua states and the program: one forwarding C function for every
// host function name, Lua values read as text, errors raised on the program's behalf, and
// a print replacement that hands its text to the program.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct lua_State;

namespace luaglue {

class Lua {
public:
    // Pushes the results of host function `name` called in `L`; answers how many.
    using CallbacksFunction = int (*)(lua_State* L, std::string_view name);
    using PrintFunction = std::function<void(const std::string& text)>;

    static void add_callback_function(lua_State* L, std::string_view name);
    static void drop_callback_function(lua_State* L, std::string_view name);
    static void set_callbacks_function(CallbacksFunction handler);
    static int forward_callback(lua_State* L);
    // The value at `index` as text: strings as they are, numbers in Lua's format, else none.
    static std::optional<std::string> tostring(lua_State* L, int index);
    // Raises a Lua error whose message is `text` after Lua's location prefix.
    [[noreturn]] static void raise_error(lua_State* L, std::string_view text);
    // The same with the text already pushed, for callers that must let go of their own
    // objects first: a Lua error unwinds past C++ frames.
    [[noreturn]] static void raise_pushed_error(lua_State* L);
    static void set_print_function(PrintFunction fn);
    static void install_print(lua_State* L);
    static int host_print(lua_State* L);

    // A script that runs more than `instructions` VM instructions in one call raises a
    // script error instead of hanging the game. Each call to this restarts the budget.
    static void set_instruction_limit(lua_State* L, int instructions);
    static constexpr int kDefaultInstructionLimit = 200'000'000;

    // A flag that stays true while `L` is open and turns false when it closes, however it is
    // closed: holders of a state's references test it before touching the state.
    static std::shared_ptr<const bool> alive_token(lua_State* L);
};

}  // namespace luaglue
