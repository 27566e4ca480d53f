#include "runtime/ScriptBudget.hpp"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "runtime/Exception.hpp"

namespace runtime {

namespace {
// The coarse clock is read in a few nanoseconds; its few milliseconds of grain are nothing
// against a bound of seconds.
int64_t nowNs() noexcept {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

constexpr int64_t kNever = INT64_MAX;

// One thread, started with the first call that has a time limit, sleeping until the deadline of
// the call it watches. It watches one call at a time: a call that begins while another thread's
// is watched relies on the counted clock reads alone.
struct Watchdog {
    std::mutex lock;
    std::condition_variable wake;
    bool running = false;
    uint64_t numbered = 0;      // calls numbered so far
    uint64_t watched = 0;       // the call watched now (0: none)
    int64_t deadline = kNever;  // its deadline
    int64_t asleepUntil = kNever;
    std::vector<ScriptBudget::Interrupt> interrupts;

    void run(std::atomic<uint64_t>& flagged) {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            if (watched == 0) {
                asleepUntil = kNever;
                wake.wait(held);
                continue;
            }
            if (nowNs() < deadline) {
                asleepUntil = deadline;
                // Steady time is the monotonic clock the coarse one follows a few ms behind.
                wake.wait_until(held, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
                continue;
            }
            // Under the lock: the call cannot end while its interpreters are asked to stop.
            flagged.store(watched, std::memory_order_relaxed);
            for (ScriptBudget::Interrupt interrupt : interrupts) interrupt();
            watched = 0;
        }
    }
};

// Never freed: the thread may still wait on it while the process exits.
Watchdog* const watchdog = new Watchdog;
// Held across a fork, so the child never copies it (nor a lock an interrupt takes) held by the
// watchdog; the child has no watchdog thread until its first call starts one. The numbering
// goes on, so no call of the child's takes the number of one flagged before.
const int forkHandled = pthread_atfork([] { watchdog->lock.lock(); }, [] { watchdog->lock.unlock(); },
                                       [] {
                                           // The parent's thread may have waited on it.
                                           new (&watchdog->wake) std::condition_variable;
                                           watchdog->running = false;
                                           watchdog->watched = 0;
                                           watchdog->asleepUntil = kNever;
                                           watchdog->lock.unlock();
                                       });

void startWatchdog(std::atomic<uint64_t>& flagged) {
    Watchdog* w = watchdog;
    std::thread([w, &flagged] { w->run(flagged); }).detach();
    w->running = true;
}
}  // namespace

constinit thread_local ScriptBudget::State ScriptBudget::state{};
constinit thread_local bool ScriptBudget::metering = false;
constinit std::atomic<uint64_t> ScriptBudget::flagged{0};

const char* ScriptBudget::text(Stop stop) noexcept {
    switch (stop) {
        case Stop::Work: return kWorkText;
        case Stop::Time: return kTimeText;
        case Stop::Memory: return kMemoryText;
        case Stop::None: break;
    }
    return "";
}

void ScriptBudget::onInterrupt(Interrupt interrupt) {
    (void)forkHandled;
    const std::lock_guard<std::mutex> held(watchdog->lock);
    watchdog->interrupts.push_back(interrupt);
}

ScriptBudget::Frame::Frame() noexcept {
    if (state.frames++ == 0) state.frameStart = kUnlimited;
}

ScriptBudget::Frame::~Frame() {
    if (--state.frames == 0) state.frameStart = kUnlimited;
}

ScriptBudget::Frame::Loading::Loading() noexcept : frames_(state.frames) { state.frames = 0; }

ScriptBudget::Frame::Loading::~Loading() {
    state.frames = frames_;
    state.frameStart = kUnlimited;
}

ScriptBudget::Call::Call(const Limits& limits) noexcept {
    if (state.depth++ > 0) return;
    state.stop = Stop::None;
    state.workLeft = limits.work > 0 ? limits.work : kUnlimited;
    state.untilClock = kClockEvery;
    state.deadline = kUnlimited;
    state.generation = kUnwatched;
    state.bytesLeft = limits.bytes;
    metering = limits.bytes > 0;
    if (limits.seconds <= 0) return;
    const int64_t now = nowNs();
    const int64_t span = int64_t(std::min(limits.seconds, 1e9) * 1e9);
    if (state.frames > 0 && state.frameStart == kUnlimited) state.frameStart = now;
    state.deadline = now + span;
    if (state.frames > 0) state.deadline = std::min(state.deadline, state.frameStart + span);
    // Not allowed to fail: without the watchdog the counted clock reads still hold the limit.
    try {
        Watchdog& w = *watchdog;
        const std::lock_guard<std::mutex> held(w.lock);
        if (w.watched != 0) return;
        if (!w.running) startWatchdog(flagged);
        state.generation = w.watched = ++w.numbered;
        w.deadline = state.deadline;
        if (w.deadline < w.asleepUntil) w.wake.notify_one();
    } catch (...) {
    }
}

ScriptBudget::Call::~Call() {
    if (--state.depth > 0) return;
    state.stop = Stop::None;
    metering = false;
    if (state.generation == kUnwatched) return;
    {
        Watchdog& w = *watchdog;
        const std::lock_guard<std::mutex> held(w.lock);
        // The watchdog sleeps on until the old deadline and then finds nothing to flag.
        if (w.watched == state.generation) w.watched = 0;
    }
    state.generation = kUnwatched;
}

void ScriptBudget::raise(Stop stop) { throw Exception(text(stop)); }

ScriptBudget::Stop ScriptBudget::settle() noexcept {
    if (state.workLeft < 0) return state.stop = Stop::Work;
    if (interrupted()) return state.stop = Stop::Time;
    if (state.untilClock <= 0) {
        state.untilClock = kClockEvery;
        return checkTime();
    }
    return Stop::None;
}

ScriptBudget::Stop ScriptBudget::checkTime() noexcept {
    if (state.depth == 0) return Stop::None;
    if (state.stop == Stop::None && (interrupted() || (state.deadline != kUnlimited && nowNs() > state.deadline)))
        state.stop = Stop::Time;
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
