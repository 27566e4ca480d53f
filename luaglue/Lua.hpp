#pragma once
// The native glue between Lua states and the program: one forwarding C function for every
// host function name, Lua values read as text, errors raised on the program's behalf, and
// a print replacement that hands its text to the program.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptOwner.hpp"

namespace runtime {
class Dynamic;
}

struct lua_State;

namespace luaglue {

class Lua {
public:
    // Pushes the results of host function `name` called in `L`; answers how many.
    using CallbacksFunction = int (*)(lua_State* L, std::string_view name);
    using PrintFunction = std::function<void(const std::string& text)>;

    struct Outcome;
    // Makes (or, dropping, clears) the global `name` that forwards to the host functions,
    // as a protected write (LuaGlobals.cpp).
    static Outcome add_callback_function(lua_State* L, std::string_view name);
    static Outcome drop_callback_function(lua_State* L, std::string_view name);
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
    // script error instead of hanging the game. Each call to this restarts the budget. In a
    // state made by `new_state` the stop cannot be caught: every later instruction raises it
    // again until the outermost call from the game returns.
    static void set_instruction_limit(lua_State* L, int instructions);
    static constexpr int kDefaultInstructionLimit = 200'000'000;
    static constexpr const char* kInstructionLimitText = runtime::ScriptBudget::kWorkText;
    // Seconds one call from the game into a guarded state may take, whatever runs in it (Lua,
    // library calls, inline code, host functions): past it the script is stopped the same way,
    // with `kTimeLimitText`. A frame's callbacks take microseconds; loading a mod, a second. A
    // script's calls share it, less what frames drawn in good time gave back.
    static double timeLimit;
    static constexpr double kDefaultTimeLimit = 10.0;
    static constexpr const char* kTimeLimitText = runtime::ScriptBudget::kTimeText;

    // A state for strangers' code: its memory is capped (a refused allocation raises "not
    // enough memory"), and `ScriptCall` guards the calls into it. The same cap bounds the bytes
    // one call makes through the engine (texts, lists, records, host functions' results).
    // Closed with lua_close.
    static lua_State* new_state(size_t memoryLimit = kDefaultMemoryLimit);
    static constexpr size_t kDefaultMemoryLimit = size_t(256) << 20;
    // Bytes the state holds now (0 for a state not made by `new_state`).
    static size_t memory_in_use(lua_State* L);
    // A state's memory counts in the game's one account of what it holds for content (as
    // script data, and its parsed chunks as code) until the state closes; past the account an
    // allocation of a running script fails as past the state's own cap, which stays the finer
    // limit. The account's words for the last such refusal, taken (empty when there was none).
    static std::string take_memory_refusal(lua_State* L);
    // Of what the state holds, `bytes` just parsed are code.
    static void count_as_code(lua_State* L, size_t bytes);

    // States made by `new_state` and not closed yet.
    static size_t states_open();
    // The scripts that may run at once. The game's own content runs a few and an ordinary mod a
    // few dozen; each costs its globals and host functions (about 130 KB) however little its
    // code does, and every event goes to each, so past this many a mod multiplies the game's
    // memory and its frame's work by a count of its own choosing.
    static constexpr size_t kMaxStates = 500;
    static constexpr const char* kTooManyStatesText = "not started: at most 500 scripts run at once";

    // Calls between the game and scripts nest on one native stack (a script's host function
    // calling a script, a coroutine resumed from native code): past this depth the inner call
    // is refused with `kTooDeepText`.
    static constexpr int kMaxNestedCalls = 100;
    static constexpr const char* kTooDeepText =
        "calls between scripts and the game nested too deeply (more than 100 levels)";

    // One call from the game into a script, held while the Lua code runs, as the state's owner
    // and against its time account. The outermost call from the game opens the budget
    // (instructions, time, bytes made); a call nested in one of the same script shares it, so
    // a script cannot win time by calling itself through the game, while another script's
    // call in it has a budget of its own.
    static constexpr int kStateInstructionLimit = -1;
    class ScriptCall {
    public:
        // `kStateInstructionLimit` takes the limit the state was last given.
        ScriptCall(lua_State* L, int instructionLimit);
        ~ScriptCall();
        ScriptCall(const ScriptCall&) = delete;
        ScriptCall& operator=(const ScriptCall&) = delete;
        // False when calls nest too deeply already: the caller runs nothing and reports
        // `kTooDeepText`.
        bool allowed() const { return allowed_; }
        // True when the state's guard stopped the script in this call (instruction limit,
        // memory cap, nesting): a host that keeps script errors to itself still reports these.
        bool stoppedByGuard() const;
        // True when the call cannot run, or was cut, because the frame's time was spent: the
        // script is not to blame, and its host may run the event again later.
        bool putOff() const;

    private:
        lua_State* L_;
        bool allowed_;
        std::shared_ptr<runtime::ScriptOwner> owner_;  // held while its code runs
        runtime::ScriptOwner::Running running_;
        runtime::ScriptBudget::Call budget_;
    };

    // Closes a state made by `new_state`; while a call from the game runs on it, the state
    // is closed when the outermost one returns, so nothing is freed under a running script.
    static void close_state(lua_State* L);

    // The game's own reads and writes of a script's globals (LuaGlobals.cpp). A script may
    // hang metamethods on its globals table, and they run as its code: each access is one
    // protected call under a `ScriptCall`, so an error, a runaway or a stop there comes back
    // as the outcome and the game goes on.
    struct Outcome {
        int status = 0;               // 0, or the Lua status of the failure
        bool stoppedByGuard = false;  // the failure was the guard's stop
        std::string error;            // the failure's text
        explicit operator bool() const { return status == 0; }
    };
    // Pushes the global (nil when reading it failed). The caller holds a `ScriptCall` on `L`
    // while it uses what was pushed.
    static Outcome push_global(lua_State* L, const char* name);
    // False when a call of the global `name` is sure to find nothing (it is nil and the globals
    // have no metatable to answer for it), read without running any of the script's code: an
    // event the script has no function for costs a lookup, not a call. Answers read while no
    // call is open on the state are kept until the next call enters it, since nothing else
    // can change its globals.
    static bool may_call_global(lua_State* L, std::string_view name);
    // The globals' metatable as it stands now answers a name they lack with nil and runs no
    // script code (the game's own sandbox set it): may_call_global looks past it for as long
    // as the script leaves it so.
    static void trust_globals_metatable(lua_State* L);
    // Reads the global in a guarded call of its own: `read(L, index)` sees the value while
    // the state is sure to be open, and must raise no Lua error.
    template <class Read>
    static Outcome read_global(lua_State* L, const char* name, Read&& read) {
        using Fn = std::remove_reference_t<Read>;
        return read_global_with(
            L, name, [](lua_State* S, int index, void* r) { (*static_cast<Fn*>(r))(S, index); },
            const_cast<void*>(static_cast<const void*>(&read)));
    }
    // Sets the global to what `push(L, data)` pushes, in a guarded call of its own; the push
    // runs inside the protected call, so a refused allocation lands there too. A write that
    // can run none of the script's code (no __newindex of its own stands in the way) needs no
    // guarded call, and between calls one whose push `cannotRaise` (a number, a flag, a text)
    // needs no protected call either, as nothing is refused then.
    using Pusher = void (*)(lua_State* L, const void* data);
    static Outcome write_global(lua_State* L, const char* name, Pusher push, const void* data,
                                bool cannotRaise = false);

    // Calls the function on top with `args`, converted inside the protected call, so a refused
    // allocation while pushing them lands there too; answers lua_pcall's status and leaves its
    // results or its error, as lua_pcall does.
    static int pcall_with(lua_State* L, const runtime::Dynamic* args, size_t count, int nresults);

    // Calls the function below `nargs` arguments with all results, as one more nested native
    // call (refused with `kTooDeepText` past the depth); answers how many results. Errors pass on.
    static int call_nested(lua_State* L, int nargs);

    // Replaces the library functions that a guard must see into: xpcall (its handler runs
    // where no instruction count reaches), coroutine.resume and coroutine.wrap (they nest
    // native calls), the pattern functions of string (their matching runs in native code),
    // which then count their steps against the instruction limit, and string.rep, which
    // counts what it makes.
    static void install_guarded_library(lua_State* L);
    // string.find, match, gmatch and gsub with their matching counted (LuaPatterns.cpp).
    static void install_guarded_patterns(lua_State* L);
    // Counts native work of a script as instructions; past the budget the script is stopped
    // as at the instruction limit (or the time limit, when the clock says so).
    static void charge_work(lua_State* L, int64_t units);
    // The budget ran out where no instruction runs (while a chunk is parsed): the script is
    // stopped for `stop` as at an instruction, without raising here.
    static void stop_script(lua_State* L, runtime::ScriptBudget::Stop stop);

    // A flag that stays true while `L` is open and turns false when it closes, however it is
    // closed: holders of a state's references test it before touching the state.
    static std::shared_ptr<const bool> alive_token(lua_State* L);

    // The script that owns a state made by `new_state` (an empty link for any other state): the
    // functions of the state the game keeps run under its guard.
    static void set_owner(lua_State* L, const runtime::ScriptOwner::Link& owner);
    // The state's main thread, whichever of its threads `L` is (L itself for another state).
    static lua_State* main_thread(lua_State* L);
    static runtime::ScriptOwner::Link owner_of(lua_State* L);

private:
    // Makes the functions the accesses run before any script code can fill the state.
    static void prepare_global_access(lua_State* L);
    // may_call_global's own read, past an __index that is `trusted` (LuaGlobals.cpp).
    static bool look_up_raw(lua_State* L, std::string_view name, const void* trusted);
    // The globals' __index as it stands, kept in the registry so no other function can come to
    // stand at its address (null when there is none).
    static const void* keep_globals_index(lua_State* L);
    // A write of the game's; guarded only when it may run script code.
    static Outcome write_protected(lua_State* L, std::string_view name, Pusher push, const void* data,
                                   bool cannotRaise = false);
    // No call is open on the guarded state: its allocations are not refused.
    static bool at_rest(lua_State* L);
    // A write that ran no call into the state: what may_call_global keeps of the name is void.
    static void forget_lookup(lua_State* L, std::string_view name);
    using Reader = void (*)(lua_State* L, int index, void* read);
    static Outcome read_global_with(lua_State* L, const char* name, Reader reader, void* read);
};

}  // namespace luaglue
