#include "luaglue/Lua.hpp"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "runtime/GameFolders.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"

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

// What the guard knows of one state made by `new_state`: its allocator's own data, so it
// lives exactly as long as the state's memory.
struct StateGuard {
    lua_State* L = nullptr;  // the main thread: hooks are the state's, whichever thread runs
    size_t memoryLimit = 0;
    size_t used = 0;
    int instructionLimit = 0;
    int hookEvery = 0;         // instructions between two looks at the budget
    int depth = 0;             // calls from the game open on this state
    bool killed = false;       // the limit was hit: every instruction raises until depth 0
    bool stopped = false;      // the guard stopped the script since the outermost call began
    bool closing = false;      // closed when the outermost call returns
    int64_t workLeft = 0;      // the budget of a call that opened none of the game's own
    runtime::ScriptOwner::Link owner;  // the script whose code the state holds
    int64_t counted = 0;       // of `used`, what the game's account holds (rounded up to a step)
    int64_t code = 0;          // of `counted`, the parsed chunks (the rest is the script's data)
    std::string refusal;       // why the account last refused the state more
    uint64_t entered = 0;      // calls from the game that entered the state so far
    // What may_call_global answered last, for a few names in turn.
    struct Looked {
        std::string name;
        bool may = false;
        uint64_t at = 0;  // `entered` when it was read
    };
    std::array<Looked, 8> looked;
    size_t lookedCount = 0, lookedNext = 0, lastLooked = 0;
    // The __index the game gave the globals, which answers a name they lack with nil.
    const void* trustedIndex = nullptr;
};

using runtime::MemoryAccount;
using AccountKind = MemoryAccount::Kind;

// Guarded states open now: each costs the game its globals and host functions however little
// its script does, and every event goes to all of them.
std::atomic<size_t> statesOpen{0};

// The account follows a state's memory in steps, so an allocation pays an atomic add only now
// and then; a state holds less than a step more than it is counted for.
constexpr int64_t kAccountStep = int64_t(64) << 10;

int64_t roundedUp(int64_t bytes) { return (bytes + kAccountStep - 1) / kAccountStep * kAccountStep; }

// A state's memory is its own script's, whoever's code runs when it grows or shrinks (the
// game's pushes between calls, and the collections they start, run under no script or another).
struct CountedFor {
    std::shared_ptr<runtime::ScriptOwner> owner;
    MemoryAccount::Holding holding;
    explicit CountedFor(StateGuard* guard) : owner(guard->owner.lock()), holding(owner ? &owner->memory() : nullptr) {}
};

// Gives back `bytes` of what the account holds for the state, its data before its code.
void giveBack(StateGuard* guard, int64_t bytes) {
    const CountedFor countedFor(guard);
    const int64_t data = std::min(bytes, guard->counted - guard->code);
    MemoryAccount::give(data, AccountKind::Scripts);
    MemoryAccount::give(bytes - data, AccountKind::Code);
    guard->code -= bytes - data;
    guard->counted -= bytes;
}

// Counts the state's growth to `used` bytes: refused (false, nothing counted) past the account
// when `mayRefuse`, else counted regardless.
bool countGrowth(StateGuard* guard, int64_t used, bool mayRefuse) {
    if (used <= guard->counted) return true;
    const int64_t more = roundedUp(used) - guard->counted;
    const CountedFor countedFor(guard);
    if (mayRefuse) {
        if (!MemoryAccount::take(more, AccountKind::Scripts, &guard->refusal)) return false;
    } else {
        MemoryAccount::add(more, AccountKind::Scripts);
    }
    guard->counted += more;
    return true;
}

void countShrink(StateGuard* guard) {
    const int64_t kept = roundedUp(int64_t(guard->used));
    if (guard->counted - kept >= 2 * kAccountStep) giveBack(guard, guard->counted - kept);
}

// Calls between the game and scripts open on this thread's native stack.
thread_local int nestedCalls = 0;

// The guard looks at the budget this often: a clock read and a charge every so many
// instructions cost nothing measurable.
constexpr int kHookEvery = 1 << 10;
// Copying this many bytes takes about as long as one instruction.
constexpr int64_t kBytesPerUnit = 64;
// What a call to a host function costs at the least, in instructions.
constexpr int64_t kHostCallUnits = 64;

void stopAtNextInstruction(lua_State* L);

void* cappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* guard = static_cast<StateGuard*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        guard->used -= osize;
        // The state's own block is the last one freed when it closes.
        if (guard->used == 0) {
            giveBack(guard, guard->counted);
            --statesOpen;
            delete guard;
        } else {
            countShrink(guard);
        }
        return nullptr;
    }
    // The caps hold while a script runs: its own, and the game's account of everything it
    // holds for content, the finer one first. The game's own pushes between calls never fail,
    // since an error there would have no protected call to land in.
    if (nsize > osize && guard->depth > 0) {
        if (guard->used - osize + nsize > guard->memoryLimit ||
            !countGrowth(guard, int64_t(guard->used - osize + nsize), true)) {
            guard->stopped = true;
            return nullptr;
        }
        // What a library call makes is work, however few instructions asked for it; the
        // error waits for the next instruction, as an allocation cannot raise one.
        if (guard->instructionLimit > 0 &&
            runtime::ScriptBudget::charge(int64_t(nsize - osize) / kBytesPerUnit) != runtime::ScriptBudget::Stop::None)
            stopAtNextInstruction(guard->L);
    }
    void* out = std::realloc(ptr, nsize);
    if (!out) return out;
    guard->used = guard->used - osize + nsize;
    if (nsize > osize) countGrowth(guard, int64_t(guard->used), false);
    else countShrink(guard);
    return out;
}

StateGuard* guardOf(lua_State* L) {
    void* ud = nullptr;
    return lua_getallocf(L, &ud) == &cappedAlloc ? static_cast<StateGuard*>(ud) : nullptr;
}

void instructionHook(lua_State* L, lua_Debug*);

void stopAtNextInstruction(lua_State* L) { lua_sethook(L, &instructionHook, LUA_MASKCOUNT, 1); }

// From here on every instruction of the state raises, so no handler in the script can go on.
// A call cut because the frame's time was spent ends the same way, but its script is not to
// blame for it.
void kill(lua_State* L, StateGuard* guard, runtime::ScriptBudget::Stop stop) {
    if (!guard || guard->killed) return;
    guard->killed = true;
    guard->stopped = stop != runtime::ScriptBudget::Stop::Frame;
    stopAtNextInstruction(L);
}

// Counts `units` of work against the budget of the call from the game, or against the state's
// own when the game opened none; answers why the script must stop.
runtime::ScriptBudget::Stop chargeWork(StateGuard* guard, int64_t units) {
    using runtime::ScriptBudget;
    if (ScriptBudget::open()) return ScriptBudget::charge(units);
    guard->workLeft -= units;
    return guard->workLeft < 0 ? ScriptBudget::Stop::Work : ScriptBudget::Stop::None;
}

[[noreturn]] void raiseStop(lua_State* L, runtime::ScriptBudget::Stop stop, int level) {
    kill(L, guardOf(L), stop);
    lua_pushstring(L, stop == runtime::ScriptBudget::Stop::None ? Lua::kInstructionLimitText
                                                                : runtime::ScriptBudget::text(stop));
    raiseTop(L, level);
}

void instructionHook(lua_State* L, lua_Debug*) {
    using runtime::ScriptBudget;
    StateGuard* guard = guardOf(L);
    ScriptBudget::Stop stop = ScriptBudget::stopped();
    if (guard && !guard->killed && stop == ScriptBudget::Stop::None) {
        // Asked in between by the watchdog or the allocator: this hook counts fewer instructions.
        const int counted = lua_gethookcount(L);
        stop = chargeWork(guard, counted);
        if (stop == ScriptBudget::Stop::None) stop = ScriptBudget::checkTime();
        if (stop == ScriptBudget::Stop::None) {
            if (counted != guard->hookEvery)
                lua_sethook(L, guard->hookEvery > 0 ? &instructionHook : nullptr, LUA_MASKCOUNT, guard->hookEvery);
            return;
        }
    }
    raiseStop(L, stop, 0);
}

// The guarded states a call from the game runs on now. The watchdog asks them to look at the
// budget under this lock, which a call's end also takes, so it never reaches a state that has
// left its call or closed.
std::mutex& openStatesLock() {
    static std::mutex lock;
    return lock;
}
std::vector<lua_State*>& openStates() {
    static std::vector<lua_State*> states;
    return states;
}

// On the watchdog's thread: lua_sethook is the one call a state allows from outside its run.
void interruptOpenStates() {
    const std::lock_guard<std::mutex> held(openStatesLock());
    for (lua_State* L : openStates()) stopAtNextInstruction(L);
}

int atPanic(lua_State* L) {
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", lua_tostring(L, -1));
    return 0;
}
}  // namespace

void Lua::set_callbacks_function(CallbacksFunction handler) { callbacksFunction = handler; }

int Lua::forward_callback(lua_State* L) {
    size_t len = 0;
    const char* name = lua_tolstring(L, lua_upvalueindex(1), &len);
    if (!name || !callbacksFunction) return 0;
    // What a script's call makes the engine open stays in the game's folders.
    const runtime::ScriptRun script;
    // A host function counts as some work, so the clock is read among calls to slow ones; a
    // budget spent inside one (its time, what it made) stops the script at its next
    // instruction, however the function ends: a Lua error unwinds this frame too.
    struct StopWhenSpent {
        lua_State* L;
        ~StopWhenSpent() {
            const runtime::ScriptBudget::Stop stop = runtime::ScriptBudget::charge(kHostCallUnits);
            if (stop != runtime::ScriptBudget::Stop::None) kill(L, guardOf(L), stop);
        }
    } const stopWhenSpent{L};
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
    int hookEvery = instructions;
    if (StateGuard* guard = guardOf(L)) {
        guard->killed = false;
        guard->instructionLimit = instructions;
        guard->workLeft = instructions;
        // A guarded state looks at its budget as it goes, so time and native work count too.
        hookEvery = guard->hookEvery = std::min(instructions, kHookEvery);
    }
    if (instructions > 0) {
        // Compiled code never runs hooks, so a guarded state stays in the interpreter.
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        lua_sethook(L, &instructionHook, LUA_MASKCOUNT, hookEvery);
    } else {
        lua_sethook(L, nullptr, 0, 0);
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
    }
}

lua_State* Lua::new_state(size_t memoryLimit) {
    auto* guard = new StateGuard;
    guard->memoryLimit = memoryLimit;
    guard->instructionLimit = kDefaultInstructionLimit;
    ++statesOpen;
    lua_State* L = lua_newstate(&cappedAlloc, guard);
    if (!L) {
        giveBack(guard, guard->counted);
        --statesOpen;
        delete guard;
        return nullptr;
    }
    guard->L = L;
    static const bool interruptible = (runtime::ScriptBudget::onInterrupt(&interruptOpenStates), true);
    (void)interruptible;
    lua_atpanic(L, &atPanic);
    prepare_global_access(L);
    return L;
}

void Lua::set_owner(lua_State* L, const runtime::ScriptOwner::Link& owner) {
    if (StateGuard* guard = guardOf(L)) guard->owner = owner;
}

lua_State* Lua::main_thread(lua_State* L) {
    const StateGuard* guard = guardOf(L);
    return guard ? guard->L : L;
}

runtime::ScriptOwner::Link Lua::owner_of(lua_State* L) {
    const StateGuard* guard = guardOf(L);
    return guard ? guard->owner : runtime::ScriptOwner::Link();
}

size_t Lua::memory_in_use(lua_State* L) {
    const StateGuard* guard = guardOf(L);
    return guard ? guard->used : 0;
}

size_t Lua::states_open() { return statesOpen; }

void Lua::count_as_code(lua_State* L, size_t bytes) {
    StateGuard* guard = guardOf(L);
    if (!guard) return;
    const int64_t moved = std::min(int64_t(bytes), guard->counted - guard->code);
    if (moved <= 0) return;
    MemoryAccount::give(moved, AccountKind::Scripts);
    MemoryAccount::add(moved, AccountKind::Code);
    guard->code += moved;
}

std::string Lua::take_memory_refusal(lua_State* L) {
    StateGuard* guard = guardOf(L);
    return guard ? std::exchange(guard->refusal, std::string()) : std::string();
}

double Lua::timeLimit = Lua::kDefaultTimeLimit;

void Lua::trust_globals_metatable(lua_State* L) {
    if (StateGuard* guard = guardOf(L)) guard->trustedIndex = keep_globals_index(L);
}

bool Lua::may_call_global(lua_State* L, std::string_view name) {
    StateGuard* const guard = guardOf(L);
    if (!guard) return look_up_raw(L, name, nullptr);
    // A "may" is never wrong (the call itself looks again); a "none" holds only while no call
    // entered the state since, and not inside one, where the script may make the function at
    // any moment.
    const bool settled = guard->depth == 0;
    auto same = [name](const std::string& looked) {
        return looked.size() == name.size() && std::memcmp(looked.data(), name.data(), name.size()) == 0;
    };
    StateGuard::Looked* slot = nullptr;
    if (guard->lastLooked < guard->lookedCount && same(guard->looked[guard->lastLooked].name))
        slot = &guard->looked[guard->lastLooked];
    for (size_t i = 0; !slot && i < guard->lookedCount; ++i)
        if (same(guard->looked[i].name)) slot = &guard->looked[guard->lastLooked = i];
    if (slot && (slot->may || (settled && slot->at == guard->entered))) return slot->may;
    const bool may = look_up_raw(L, name, guard->trustedIndex);
    if (!may && !settled) return may;
    if (!slot) {
        slot = &guard->looked[guard->lookedNext];
        guard->lookedNext = (guard->lookedNext + 1) % guard->looked.size();
        guard->lookedCount = std::min(guard->lookedCount + 1, guard->looked.size());
        slot->name.assign(name);
    }
    slot->may = may;
    slot->at = guard->entered;
    return may;
}

bool Lua::at_rest(lua_State* L) {
    const StateGuard* guard = guardOf(L);
    return guard && guard->depth == 0;
}

void Lua::forget_lookup(lua_State* L, std::string_view name) {
    if (StateGuard* guard = guardOf(L))
        for (size_t i = 0; i < guard->lookedCount; ++i)
            if (guard->looked[i].name == name) guard->looked[i].may = true;
}

namespace {
runtime::ScriptBudget::Limits limitsOf(lua_State* L, int instructionLimit) {
    const StateGuard* guard = guardOf(L);
    if (instructionLimit == Lua::kStateInstructionLimit)
        instructionLimit = guard ? guard->instructionLimit : Lua::kDefaultInstructionLimit;
    // Without an instruction limit nothing looks at the clock either.
    return {instructionLimit, instructionLimit > 0 ? Lua::timeLimit : 0, guard ? guard->memoryLimit : 0};
}
}  // namespace

Lua::ScriptCall::ScriptCall(lua_State* L, int instructionLimit)
    : L_(L),
      allowed_(nestedCalls < kMaxNestedCalls),
      owner_(owner_of(L).lock()),
      running_(owner_ ? owner_.get() : runtime::ScriptOwner::running()),
      budget_(limitsOf(L, instructionLimit), owner_ ? &owner_->account() : nullptr) {
    StateGuard* guard = guardOf(L);
    if (!allowed_) {
        if (guard) guard->stopped = true;
        return;
    }
    ++nestedCalls;
    if (guard) ++guard->entered;
    if (instructionLimit == kStateInstructionLimit)
        instructionLimit = guard ? guard->instructionLimit : kDefaultInstructionLimit;
    if (!guard) {
        set_instruction_limit(L, instructionLimit);
        return;
    }
    if (guard->depth++ == 0) {
        guard->stopped = false;
        set_instruction_limit(L, instructionLimit);
        // Only a state that runs its count hook already: the watchdog changes no more than its count.
        if (instructionLimit > 0) {
            const std::lock_guard<std::mutex> held(openStatesLock());
            openStates().push_back(L);
        }
    }
}

Lua::ScriptCall::~ScriptCall() {
    if (!allowed_) return;
    --nestedCalls;
    StateGuard* guard = guardOf(L_);
    if (!guard || --guard->depth > 0) return;
    {
        const std::lock_guard<std::mutex> held(openStatesLock());
        std::vector<lua_State*>& states = openStates();
        if (const auto it = std::find(states.begin(), states.end(), L_); it != states.end()) states.erase(it);
    }
    if (guard->closing) lua_close(L_);
    else if (guard->killed) set_instruction_limit(L_, guard->instructionLimit);
}

void Lua::close_state(lua_State* L) {
    if (!L) return;
    // The running call still stands on the state: the outermost one closes it.
    if (StateGuard* guard = guardOf(L); guard && guard->depth > 0) {
        guard->closing = true;
        return;
    }
    lua_close(L);
}

bool Lua::ScriptCall::putOff() const { return runtime::ScriptBudget::putOff(); }

bool Lua::ScriptCall::stoppedByGuard() const {
    const StateGuard* guard = guardOf(L_);
    return guard && guard->stopped;
}

int Lua::call_nested(lua_State* L, int nargs) {
    if (nestedCalls >= Lua::kMaxNestedCalls) {
        if (StateGuard* guard = guardOf(L)) guard->stopped = true;
        lua_pushstring(L, Lua::kTooDeepText);
        raiseTop(L);
    }
    const int base = lua_gettop(L) - nargs - 1;
    ++nestedCalls;
    const int status = lua_pcall(L, nargs, LUA_MULTRET, 0);
    --nestedCalls;
    if (status != 0) lua_error(L);
    return lua_gettop(L) - base;
}

namespace {

// coroutine.resume(co, ...): the library's own, as a nested call. Upvalue: the library's.
int countedResume(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    return Lua::call_nested(L, lua_gettop(L) - 1);
}

// The function coroutine.wrap hands out. Upvalues: the coroutine, the library's resume.
int wrappedResume(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_insert(L, 1);
    const int results = Lua::call_nested(L, lua_gettop(L) - 1);
    if (!lua_toboolean(L, 1)) {
        lua_settop(L, 2);
        lua_error(L);
    }
    return results - 1;
}

// coroutine.wrap(f). Upvalues: coroutine.create, the library's resume.
int countedWrap(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushcclosure(L, &wrappedResume, 2);
    return 1;
}

// The handler xpcall runs: after a stop no script code runs in it, since the library calls
// it where no instruction count reaches. Upvalue: the script's handler.
int guardedHandler(lua_State* L) {
    const StateGuard* guard = guardOf(L);
    if (guard && guard->killed) {
        lua_settop(L, 1);
        return 1;
    }
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

int wrapHandler(lua_State* L) {
    lua_settop(L, 1);
    if (lua_isfunction(L, 1)) lua_pushcclosure(L, &guardedHandler, 1);  // else xpcall tells
    return 1;
}

// string.rep(s, n [, sep]): a few instructions can ask for a copy of any size, so what it makes
// is charged before it is made: written once, then compared with the equal text a loop made
// before, which spares the allocation the allocator would charge. Upvalue: the library's.
int countedRep(lua_State* L) {
    size_t len = 0, sepLen = 0;
    luaL_checklstring(L, 1, &len);
    const double n = double(luaL_checkint(L, 2));
    luaL_optlstring(L, 3, "", &sepLen);
    if (n > 0) {
        const double bytes = double(len) * n + double(sepLen) * (n - 1);
        Lua::charge_work(L, int64_t(std::min(3 * bytes, 1e18)) / kBytesPerUnit);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// In Lua, so a coroutine may still yield inside xpcall.
const char kXpcall[] =
    "local xpcall, wrap = ... return function(f, handler, ...) return xpcall(f, wrap(handler), ...) end";
}  // namespace

void Lua::install_guarded_library(lua_State* L) {
    lua_getglobal(L, "coroutine");
    lua_getfield(L, -1, "resume");
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, &countedResume, 1);
    lua_setfield(L, -3, "resume");
    lua_getfield(L, -2, "create");
    lua_insert(L, -2);
    lua_pushcclosure(L, &countedWrap, 2);
    lua_setfield(L, -2, "wrap");
    lua_pop(L, 1);

    luaL_loadbuffer(L, kXpcall, sizeof(kXpcall) - 1, "=xpcall");
    lua_getglobal(L, "xpcall");
    lua_pushcfunction(L, &wrapHandler);
    lua_call(L, 2, 1);
    lua_setglobal(L, "xpcall");

    lua_getglobal(L, "string");
    lua_getfield(L, -1, "rep");
    lua_pushcclosure(L, &countedRep, 1);
    lua_setfield(L, -2, "rep");
    lua_pop(L, 1);

    install_guarded_patterns(L);
}

void Lua::charge_work(lua_State* L, int64_t units) {
    StateGuard* guard = guardOf(L);
    if (!guard || guard->instructionLimit <= 0) return;
    const runtime::ScriptBudget::Stop stop = chargeWork(guard, units);
    if (stop != runtime::ScriptBudget::Stop::None) raiseStop(L, stop, 1);
}

void Lua::stop_script(lua_State* L, runtime::ScriptBudget::Stop stop) { kill(L, guardOf(L), stop); }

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
