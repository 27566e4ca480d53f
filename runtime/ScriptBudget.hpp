#pragma once
// What one call from the game into script code may spend. The outermost call opens the budget;
// everything that runs inside it, however it nests (Lua, inline code, pattern and regular
// expression matching, host functions), shares it: the work counted by the interpreters and
// matchers, the time the call takes and the bytes it makes through the engine. Outside a
// script call the engine's own code pays one thread-local test where it makes values.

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

    static bool open() noexcept { return state.depth > 0; }
    // Counts work done; the clock is read every `kClockEvery` units. Answers why the call must
    // stop (sticky until the outermost call ends), or None.
    static Stop charge(int64_t units) noexcept {
        if (state.depth == 0) return Stop::None;
        if (state.stop != Stop::None) return state.stop;
        state.workLeft -= units;
        state.untilClock -= units;
        if (state.workLeft < 0 || state.untilClock <= 0) [[unlikely]]
            return settle();
        return Stop::None;
    }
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
    };
    static Stop settle() noexcept;
    static void charge_bytes(size_t bytes);
    static constinit thread_local State state;
    static constinit thread_local bool metering;
};

}  // namespace runtime
