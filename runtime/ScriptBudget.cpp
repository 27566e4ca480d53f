#include "runtime/ScriptBudget.hpp"

#include <ctime>
#include <exception>

namespace runtime {

namespace {
// The coarse clock is read in a few nanoseconds; its few milliseconds of grain are nothing
// against a bound of seconds.
int64_t nowNs() noexcept {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
}  // namespace

constinit thread_local ScriptBudget::State ScriptBudget::state{};
constinit thread_local bool ScriptBudget::metering = false;

const char* ScriptBudget::text(Stop stop) noexcept {
    switch (stop) {
        case Stop::Work: return kWorkText;
        case Stop::Time: return kTimeText;
        case Stop::Memory: return kMemoryText;
        case Stop::None: break;
    }
    return "";
}

ScriptBudget::Call::Call(const Limits& limits) noexcept {
    if (state.depth++ > 0) return;
    state.stop = Stop::None;
    state.workLeft = limits.work > 0 ? limits.work : kUnlimited;
    state.untilClock = kClockEvery;
    state.deadline = limits.seconds > 0 ? nowNs() + int64_t(limits.seconds * 1e9) : kUnlimited;
    state.bytesLeft = limits.bytes;
    metering = limits.bytes > 0;
}

ScriptBudget::Call::~Call() {
    if (--state.depth > 0) return;
    state.stop = Stop::None;
    metering = false;
}

ScriptBudget::Stop ScriptBudget::settle() noexcept {
    if (state.workLeft < 0) return state.stop = Stop::Work;
    state.untilClock = kClockEvery;
    return checkTime();
}

ScriptBudget::Stop ScriptBudget::checkTime() noexcept {
    if (state.depth == 0) return Stop::None;
    if (state.stop == Stop::None && state.deadline != kUnlimited && nowNs() > state.deadline) state.stop = Stop::Time;
    return state.stop;
}

void ScriptBudget::charge_bytes(size_t bytes) {
    if (bytes <= state.bytesLeft) {
        state.bytesLeft -= bytes;
        return;
    }
    // Thrown once: what unwinds and reports the error must not fail in its turn. A value made
    // while something else unwinds is not refused; the interpreters stop at their next step.
    metering = false;
    if (state.stop == Stop::None) state.stop = Stop::Memory;
    if (std::uncaught_exceptions() == 0) throw OutOfMemory();
}

}  // namespace runtime
