#pragma once
// What one call from the game into script code may spend. The outermost call opens the budget;
// everything that runs inside it, however it nests (Lua, inline code, pattern and regular
// expression matching, host functions), shares it: the work counted by the interpreters and
// matchers, the time the call takes and the bytes it makes through the engine. Outside a
// script call the engine's own code pays one thread-local test where it makes values.
//
// The clock is read only every so many units, which a library call that counts little but runs
// long would outrun; so a watchdog thread also wakes at the open call's deadline and flags it,
// and the interpreters see the flag at their next counted unit.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace runtime {

class ScriptBudget {
public:
    enum class Stop : uint8_t { None, Work, Time, Memory };

    static constexpr const char* kWorkText = "script ran too long (instruction limit reached)";
    static constexpr const char* kTimeText = "script ran too long (time limit reached)";
    static constexpr const char* kMemoryText = "not enough memory";
    static const char* text(Stop stop) noexcept;

    struct Limits {
        int64_t work = 0;     // units (a Lua instruction, an inline step, a matching step); <= 0: none
        double seconds = 0;   // <= 0: none
        size_t bytes = 0;     // made through the engine; 0: none
    };

    // Held for one call from the game; a call nested in an open one shares its budget.
    class Call {
    public:
        explicit Call(const Limits& limits) noexcept;
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
    };

    // Held by the game loop around one frame: however many calls run in it, together they take
    // no longer than one call may, from the first of them on. Outside a frame each call has
    // its own whole limit.
    class Frame {
    public:
        Frame() noexcept;
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

        // Held while a frame loads a new state: loading is no frame's work, so each call in it
        // has its whole limit, and the frame's clock starts again after it.
        class Loading {
        public:
            Loading() noexcept;
            ~Loading();
            Loading(const Loading&) = delete;
            Loading& operator=(const Loading&) = delete;

        private:
            int frames_;
        };
    };

    // Run on the watchdog's thread when the open call outlives its deadline, while that call is
    // still open: each asks its interpreter to look at the budget at its next step, and must be
    // safe to run beside the script.
    using Interrupt = void (*)();
    static void onInterrupt(Interrupt interrupt);

    static bool open() noexcept { return state.depth > 0; }
    // Counts work done; the clock is read every `kClockEvery` units, and the watchdog's flag at
    // every one. Answers why the call must stop (sticky until the outermost call ends), or None.
    static Stop charge(int64_t units) noexcept {
        if (state.depth == 0) return Stop::None;
        if (state.stop != Stop::None) return state.stop;
        state.workLeft -= units;
        state.untilClock -= units;
        if (state.workLeft < 0 || state.untilClock <= 0 || interrupted()) [[unlikely]]
            return settle();
        return Stop::None;
    }
    // What an engine loop over a script's input pays per item: one call can start a loop as long
    // as its input, which the interpreters count as a single step. Past the budget it raises
    // the budget's error (a runtime::Exception), as a long script would end.
    static void spend(int64_t units) {
        const Stop stop = charge(units);
        if (stop != Stop::None) [[unlikely]]
            raise(stop);
    }
    [[noreturn]] static void raise(Stop stop);
    // The watchdog found the open call past its deadline: one load, for code that counts its
    // own steps and looks at the budget only now and then.
    static bool interrupted() noexcept { return flagged.load(std::memory_order_relaxed) == state.generation; }
    static constexpr int64_t kClockEvery = int64_t(1) << 14;
    // Reads the clock now.
    static Stop checkTime() noexcept;
    static Stop stopped() noexcept { return state.depth > 0 ? state.stop : Stop::None; }
    // Work units left (about INT64_MAX without a work limit or outside a call).
    static int64_t workLeft() noexcept { return state.depth > 0 ? state.workLeft : kUnlimited; }

    // Counts `bytes` the call makes. The first time past the cap this throws `OutOfMemory`;
    // from then on the call is stopped and the interpreters end it at their next step.
    static void made(size_t bytes) {
        if (metering) [[unlikely]]
            charge_bytes(bytes);
    }
    struct OutOfMemory : std::bad_alloc {
        const char* what() const noexcept override { return kMemoryText; }
    };

private:
    static constexpr int64_t kUnlimited = INT64_MAX;
    // Scripts run on the main thread; a worker's own values are never counted.
    struct State {
        int depth = 0;
        Stop stop = Stop::None;
        int64_t workLeft = kUnlimited;
        int64_t untilClock = kClockEvery;
        int64_t deadline = kUnlimited;  // coarse monotonic clock, ns
        size_t bytesLeft = 0;
        uint64_t generation = kUnwatched;  // the outermost call's number with the watchdog
        int frames = 0;                    // frame scopes held
        int64_t frameStart = kUnlimited;   // when the frame's first call with a time limit began
    };
    static constexpr uint64_t kUnwatched = UINT64_MAX;  // a number the watchdog never flags
    static Stop settle() noexcept;
    static void charge_bytes(size_t bytes);
    static constinit thread_local State state;
    static constinit thread_local bool metering;
    // The number of the call the watchdog found past its deadline (0: none yet).
    static constinit std::atomic<uint64_t> flagged;
};

}  // namespace runtime
