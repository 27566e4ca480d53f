#include "runtime/ScriptBudget.hpp"

#include <chrono>
#include <limits>

namespace runtime {

namespace {
constexpr int64_t kNone = std::numeric_limits<int64_t>::max();

// Scripts run on the main thread; a worker's own values are never counted.
struct Budget {
    int depth = 0;
    ScriptBudget::Stop stop = ScriptBudget::Stop::None;
    int64_t workLeft = kNone;
    int64_t untilClock = ScriptBudget::kClockEvery;
    int64_t deadline = kNone;  // steady clock, ns
    size_t bytesLeft = 0;
};
constinit thread_local Budget budget;

int64_t nowNs() noexcept {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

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
    if (budget.depth++ > 0) return;
    budget.stop = Stop::None;
    budget.workLeft = limits.work > 0 ? limits.work : kNone;
    budget.untilClock = kClockEvery;
    budget.deadline = limits.seconds > 0 ? nowNs() + int64_t(limits.seconds * 1e9) : kNone;
    budget.bytesLeft = limits.bytes;
    metering = limits.bytes > 0;
}

ScriptBudget::Call::~Call() {
    if (--budget.depth > 0) return;
    budget.stop = Stop::None;
    metering = false;
}

bool ScriptBudget::open() noexcept { return budget.depth > 0; }

ScriptBudget::Stop ScriptBudget::stopped() noexcept { return budget.depth > 0 ? budget.stop : Stop::None; }

int64_t ScriptBudget::workLeft() noexcept { return budget.depth > 0 ? budget.workLeft : kNone; }

ScriptBudget::Stop ScriptBudget::charge(int64_t units) noexcept {
    if (budget.depth == 0) return Stop::None;
    if (budget.stop != Stop::None) return budget.stop;
    if (budget.workLeft != kNone) {
        budget.workLeft -= units;
        if (budget.workLeft < 0) return budget.stop = Stop::Work;
    }
    budget.untilClock -= units;
    if (budget.untilClock > 0) return Stop::None;
    budget.untilClock = kClockEvery;
    return checkTime();
}

ScriptBudget::Stop ScriptBudget::checkTime() noexcept {
    if (budget.depth == 0) return Stop::None;
    if (budget.stop == Stop::None && budget.deadline != kNone && nowNs() > budget.deadline) budget.stop = Stop::Time;
    return budget.stop;
}

void ScriptBudget::charge_bytes(size_t bytes) {
    if (bytes <= budget.bytesLeft) {
        budget.bytesLeft -= bytes;
        return;
    }
    // Thrown once: what unwinds and reports the error must not fail in its turn.
    metering = false;
    if (budget.stop == Stop::None) budget.stop = Stop::Memory;
    throw OutOfMemory();
}

}  // namespace runtime
