#pragma once
// The plugin that advances running timers: each step it advances every timer of its list,
// then calls the callbacks of those whose loops ended, in list order. It empties its list
// (clear) on every state switch; clear also lets go of the timers' membership, so a timer
// kept across the switch goes back into the list when it is started again.
// After destroy the list is gone and every operation does nothing.

#include <optional>
#include <vector>

#include "lumen/LumBasic.hpp"
#include "lumen/util/LumSignal.hpp"
#include "lumen/util/LumTimer.hpp"

namespace lumen {

class LumTimerManager : public LumBasic {
    RT_CLASS(LumTimerManager)
public:
    using TimerList = std::vector<runtime::Ref<LumTimer>>;

    // Hidden (never drawn); subscribes clear to the pre-state-switch signal.
    LumTimerManager();
    ~LumTimerManager() override;

    // Order of addition, changed by removals; none after destroy.
    std::optional<TimerList> _timers;

    // Appends without looking for an earlier entry (start keeps entries single).
    void add(LumTimer* timer);
    // The last entry takes the removed one's place.
    void remove(LumTimer* timer);
    virtual void clear();
    // Runs every running timer that has an end through its remaining loops.
    void completeAll();
    void forEach(const runtime::Callable<void(LumTimer*)>& function);
    void update(double elapsed) override;
    // Takes the subscription off again and ends the list.
    void destroy() override;

private:
    void releaseTimers();

    runtime::Ref<LumSignal> subscribed_;
    TimerList loopedSpare_;  // the looped-timer list's storage, kept between steps
};

}  // namespace lumen
