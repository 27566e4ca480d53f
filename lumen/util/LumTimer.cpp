/*
 * Counts game time into loops and keeps that counting apart from the callback. start zeroes both
 * counters and enters the timer in its manager's list; update then only moves the counters and may
 * set finished. The manager compares the loop counter before and after update, and calls
 * onLoopFinished when it changed, so every path that ends a loop must change _loopsCounter.
 * onLoopFinished takes a finished timer out of the list through cancel and then runs the callback.
 */
#include "lumen/util/LumTimer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumen/util/LumTimerManager.hpp"
#include "runtime/ClassBuilder.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen {

runtime::Ref<LumTimerManager> LumTimer::globalManager;

namespace {

// Beyond this many loops in one update the counters are moved in one go: a counter far above
// the loop length (or a length too small to subtract) would otherwise keep the walk going.
constexpr double kLoopsWalkedOneByOne = 4096;

// Adds as unsigned because signed overflow is undefined: 2147483647 + 1 becomes -2147483648.
int32_t wrapAdd(int32_t a, uint32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + b); }

int32_t absLoops(int32_t loops) {
    // The smallest value has no positive counterpart in 32 bits, so it becomes 2147483647.
    if (loops == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
    return loops < 0 ? -loops : loops;
}

}  // namespace

// The global manager is looked up once, here. A timer made while it is null keeps a null manager,
// and start then puts it in no list.
LumTimer::LumTimer(LumTimerManager* m) : manager(m ? m : globalManager.get()) {}

int32_t LumTimer::get_loopsLeft() const {
    // Meaningful only with an end: an endless timer (loops 0) that has ended 3 loops gives -3.
    return static_cast<int32_t>(static_cast<uint32_t>(loops) - static_cast<uint32_t>(_loopsCounter));
}

LumTimer* LumTimer::start(double newTime, Callback callback, int32_t newLoops) {
    // The manager's add does not look for duplicates, so this flag is what keeps a restarted timer
    // from being listed, and advanced, twice.
    if (manager && !_inManager) {
        manager->add(this);
        _inManager = true;
    }
    active = true;
    finished = false;
    time = std::fabs(newTime);
    loops = absLoops(newLoops);
    onComplete = std::move(callback);
    _timeCounter = 0;
    _loopsCounter = 0;
    return this;
}

LumTimer* LumTimer::reset(double length) {
    if (length < 0) length = time;
    // start takes the callback by value, so onComplete is copied before start assigns to it.
    return start(length, onComplete, loops);
}

void LumTimer::cancel() {
    active = false;
    finished = true;
    if (manager && _inManager) {
        // The manager's list may hold the last reference; without this one, remove could free the
        // timer while cancel is still running.
        runtime::Ref<LumTimer> keep = runtime::holdWhileCounted(this);
        _inManager = false;
        manager->remove(this);
    }
}

void LumTimer::update(double elapsed) {
    _timeCounter += elapsed;
    if (!active || finished || !(_timeCounter >= time)) return;
    if (!(time > 0)) {
        endAtOnce();  // no length: subtracting it would never bring the counter below it
        return;
    }
    const double held = std::floor(_timeCounter / time);
    // Loops that may still end, at least 1 so that a counter already at or past loops still moves.
    // With time 0.5, _timeCounter 1.75 and loops 2, held is 3 and room 2: two loops end and 0.75
    // stays in the counter.
    const double room =
        loops > 0 ? std::max(1.0, double(loops) - double(_loopsCounter)) : std::numeric_limits<double>::infinity();
    const double count = std::min(held, room);
    if (count <= kLoopsWalkedOneByOne) {
        while (_timeCounter >= time && !finished) {
            _timeCounter -= time;
            _loopsCounter = wrapAdd(_loopsCounter, 1);
            if (loops > 0 && _loopsCounter >= loops) finished = true;
        }
    } else if (!std::isfinite(count)) {
        // The quotient is infinite or NaN here, as when an endless timer is given an infinite
        // elapsed time, so no count can be subtracted.
        endAtOnce();
    } else {
        // When all held loops end, the remainder is what stays; otherwise only the counted loops
        // are taken off. With time 0.5, _timeCounter 5000 and loops 5000, held is 10000 but count
        // 5000, which leaves 2500.
        _timeCounter = count == held ? std::fmod(_timeCounter, time) : _timeCounter - count * time;
        endLoops(count);
    }
}

void LumTimer::endLoops(double count) {
    // Reduced modulo 2^32 first, since converting a larger double to uint32_t is undefined; a
    // count of 4294967301 adds 5.
    _loopsCounter = wrapAdd(_loopsCounter, static_cast<uint32_t>(std::fmod(count, 4294967296.0)));
    if (loops > 0 && _loopsCounter >= loops) finished = true;
}

// Every loop left ends now; a timer without end ends one.
void LumTimer::endAtOnce() {
    if (loops > 0) {
        const int32_t next = wrapAdd(_loopsCounter, 1);
        // Jumps to loops, or one further if the counter was already there: with loops 3, 0 becomes
        // 3 and 5 becomes 6. Either way the manager sees a change.
        _loopsCounter = std::max(next, loops);
        finished = true;
    } else {
        _timeCounter -= time;
        _loopsCounter = wrapAdd(_loopsCounter, 1);
    }
}

void LumTimer::onLoopFinished() {
    runtime::Ref<LumTimer> keep = runtime::holdWhileCounted(this);
    // Cancelling must come before the callback: a callback that calls start puts the timer back in
    // the list, and a later cancel would undo that restart.
    if (finished) cancel();
    if (onComplete) {
        Callback callback = onComplete;  // the callback may replace itself
        callback(this);
    }
}

void LumTimer::destroy() { onComplete = nullptr; }

}  // namespace lumen

using lumen::LumTimer;
using lumen::LumTimerManager;
using lumen::scriptArg;
using runtime::Dynamic;

namespace {

// A callback that came from a script is handed back as that same function; a native one is wrapped
// in a function holding its own copy, so it outlives a change of onComplete.
Dynamic callbackToDynamic(const LumTimer::Callback& callback) {
    if (!callback) return Dynamic();
    if (Dynamic script = callback.scriptFunction(); !script.isNull()) return script;
    return Dynamic::function([callback](runtime::Args a) {
        callback(a.empty() ? nullptr : a[0].as<LumTimer>());
        return Dynamic();
    });
}


}  // namespace

RT_REFLECT(LumTimer, "lumen.util.LumTimer", void) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<LumTimerManager*>(opt("manager"))
        .staticField("globalManager", &LumTimer::globalManager, runtime::readOnly)  // the plugins' own
        .field("manager", &LumTimer::manager)
        .field("time", &LumTimer::time)
        .field("loops", &LumTimer::loops)
        .field("active", &LumTimer::active)
        .field("finished", &LumTimer::finished)
        .field<LumTimer::Callback>(
            "onComplete", [](LumTimer& t) { return callbackToDynamic(t.onComplete); },
            [](LumTimer& t, const Dynamic& v) { t.onComplete = LumTimer::Callback::fromDynamic(v); }, runtime::mayBeNull)
        .field("_timeCounter", &LumTimer::_timeCounter)
        .field("_loopsCounter", &LumTimer::_loopsCounter)
        .field("_inManager", &LumTimer::_inManager)
        .property("timeLeft", &LumTimer::get_timeLeft)
        .property("elapsedTime", &LumTimer::get_elapsedTime)
        .property("loopsLeft", &LumTimer::get_loopsLeft)
        .property("elapsedLoops", &LumTimer::get_elapsedLoops)
        .property("progress", &LumTimer::get_progress)
        .rawMethod("start",
                   [](LumTimer& t, runtime::Args a) {
                       // Left out or null: the defaults (1 second, no callback, one loop).
                       const Dynamic& time = scriptArg(a, 0);
                       const Dynamic& loops = scriptArg(a, 2);
                       t.start(time.isNull() ? 1.0 : time.toFloat(), LumTimer::Callback::fromDynamic(scriptArg(a, 1)),
                               loops.isNull() ? 1 : runtime::Conv<int32_t>::from(loops));
                       return Dynamic::instance(&t);
                   })
        .method("reset", &LumTimer::reset, arg("length", -1.0))
        .method("cancel", &LumTimer::cancel)
        .method("update", &LumTimer::update, arg("elapsed"))
        .method("onLoopFinished", &LumTimer::onLoopFinished)
        .method("destroy", &LumTimer::destroy);
}
