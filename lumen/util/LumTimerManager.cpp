#include "lumen/util/LumTimerManager.hpp"

#include <algorithm>
#include <utility>

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/util/LumArrayUtil.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

LumSignal::Listener clearOf(LumTimerManager* m) { return LumSignal::Listener::method<&LumTimerManager::clear>(m); }

// One pass of completeAll: ends the timer's current loop and runs its end-of-loop work.
void completeLoop(LumTimer& timer) {
    const int32_t before = timer._loopsCounter;
    timer.update(timer.get_timeLeft());
    // counter + (time - counter) can round to just below time; the pass still ends the loop.
    if (timer._loopsCounter == before && timer.active && !timer.finished && timer.time >= 0 &&
        timer._timeCounter < timer.time) {
        timer._timeCounter = timer.time;
        timer.update(0);
    }
    timer.onLoopFinished();
}

}  // namespace

LumTimerManager::LumTimerManager() : _timers(std::in_place) {
    visible = false;
    if (LumG::signals) {
        subscribed_ = LumG::signals->preStateSwitch;
        subscribed_->add(clearOf(this));
    }
}

LumTimerManager::~LumTimerManager() {
    if (subscribed_) subscribed_->remove(clearOf(this));
}

void LumTimerManager::add(LumTimer* timer) {
    if (_timers && timer) _timers->emplace_back(timer);
}

void LumTimerManager::remove(LumTimer* timer) {
    if (!_timers) return;
    // Compared by address: a Ref made from the argument could free a timer nobody holds.
    for (size_t i = 0; i < _timers->size(); ++i) {
        if ((*_timers)[i].get() == timer) {
            LumArrayUtil::swapAndPop(*_timers, static_cast<int32_t>(i));
            return;
        }
    }
}

void LumTimerManager::clear() {
    if (!_timers) return;
    releaseTimers();
    LumArrayUtil::clearArray(*_timers);
}

// The timers keep their state, but no longer count as members: start puts them back.
void LumTimerManager::releaseTimers() {
    for (const runtime::Ref<LumTimer>& timer : *_timers)
        if (timer && timer->manager.get() == this) timer->_inManager = false;
}

void LumTimerManager::completeAll() {
    if (!_timers) return;
    TimerList timers;
    for (const runtime::Ref<LumTimer>& timer : *_timers)
        if (timer && timer->loops > 0 && timer->active) timers.push_back(timer);
    runtime::Ref<LumTimerManager> keep = runtime::holdWhileCounted(this);
    for (const runtime::Ref<LumTimer>& timer : timers) {
        // As many passes as loops were left: a callback that restarts or pauses its timer
        // does not keep the completion going.
        int64_t passes = std::max<int64_t>(1, int64_t(timer->loops) - timer->_loopsCounter);
        while (!timer->finished && passes-- > 0) completeLoop(*timer);
    }
}

void LumTimerManager::forEach(const runtime::Callable<void(LumTimer*)>& function) {
    runtime::Ref<LumTimerManager> keep = runtime::holdWhileCounted(this);
    for (size_t i = 0; _timers && i < _timers->size(); ++i) {
        runtime::Ref<LumTimer> timer = (*_timers)[i];
        function(timer.get());
    }
}

void LumTimerManager::update(double elapsed) {
    if (!_timers) return;
    runtime::Ref<LumTimerManager> keep = runtime::holdWhileCounted(this);

    // Every timer advances before any callback runs. The looped list borrows spare storage,
    // so a step allocates nothing once it has grown; a nested update makes its own.
    TimerList looped;
    for (size_t i = 0; i < _timers->size(); ++i) {
        LumTimer* timer = (*_timers)[i].get();
        if (!timer || !timer->active || timer->finished || !(timer->time >= 0)) continue;
        const int32_t loopsBefore = timer->get_elapsedLoops();
        timer->update(elapsed);
        if (timer->get_elapsedLoops() != loopsBefore) {
            if (looped.empty()) looped.swap(loopedSpare_);
            looped.emplace_back(timer);
        }
    }
    if (looped.empty()) return;

    // A callback that throws leaves the timers after it without their end-of-loop work.
    for (const runtime::Ref<LumTimer>& timer : looped) timer->onLoopFinished();
    looped.clear();
    if (loopedSpare_.capacity() < looped.capacity()) loopedSpare_.swap(looped);
}

void LumTimerManager::destroy() {
    if (!LumDestroyUtil::mayStop(*this, "destroy", true)) return;
    if (_timers) {
        releaseTimers();
        LumArrayUtil::clearArray(*_timers);
        _timers.reset();
    }
    if (subscribed_) {
        subscribed_->remove(clearOf(this));
        subscribed_ = nullptr;
    }
    LumBasic::destroy();
}

}  // namespace lumen

using lumen::LumTimer;
using lumen::LumTimerManager;
using runtime::Dynamic;

namespace {

Dynamic timersToDynamic(const LumTimerManager& m) {
    if (!m._timers) return Dynamic();
    std::vector<Dynamic> out;
    out.reserve(m._timers->size());
    for (const runtime::Ref<LumTimer>& t : *m._timers) out.push_back(Dynamic::instance(t.get()));
    return Dynamic::array(std::move(out));
}

// Null ends the list as destroy does; an array becomes the list (its timers only).
void timersFromDynamic(LumTimerManager& m, const Dynamic& v) {
    if (v.isNull()) {
        m._timers.reset();
        return;
    }
    LumTimerManager::TimerList list;
    if (v.kind() == runtime::Kind::Array)
        for (const Dynamic& item : v.arr().items)
            if (LumTimer* t = item.as<LumTimer>()) list.emplace_back(t);
    m._timers = std::move(list);
}

}  // namespace

RT_REFLECT(LumTimerManager, "lumen.util.LumTimerManager", lumen::LumBasic) {
    using runtime::arg;
    b.field("_timers", &timersToDynamic, &timersFromDynamic)
        .method("add", &LumTimerManager::add, arg("timer"))
        .method("remove", &LumTimerManager::remove, arg("timer"))
        .method("clear", &LumTimerManager::clear)
        .method("completeAll", &LumTimerManager::completeAll)
        .rawMethod("forEach",
                   [](LumTimerManager& m, runtime::Args a) {
                       const Dynamic function = a.empty() ? Dynamic() : a[0];
                       m.forEach(runtime::Callable<void(LumTimer*)>::fromDynamic(function));
                       return Dynamic();
                   })
        .method("update", &LumTimerManager::update, arg("elapsed"))
        .method("destroy", &LumTimerManager::destroy);
}
