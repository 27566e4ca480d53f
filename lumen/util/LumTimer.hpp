#pragma once
// A countdown of one or more equal loops of game time (seconds). A timer does not advance by
// itself: its manager (the global one unless another is given) advances every running timer
// once per engine step and then calls, once per timer whose loops ended in that step, the
// timer's onComplete. The last loop cancels the timer just before that call.
//
//   auto t = runtime::make<LumTimer>();
//   t->start(0.5, [](LumTimer* t) { ... }, 3);   // three half-second loops; 0 loops: no end
//
// Counts of loops wrap like 32-bit integers; a timer of no length that has no end ends one
// loop per update rather than looping without end.

#include <cstdint>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumTimerManager;

class LumTimer : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumTimer)
public:
    using Callback = runtime::Callable<void(LumTimer*)>;

    // Set by the engine's plugin list when the engine starts.
    static runtime::Ref<LumTimerManager> globalManager;

    // A stopped timer of the given manager, else of the global one.
    explicit LumTimer(LumTimerManager* manager = nullptr);

    runtime::Ref<LumTimerManager> manager;
    double time = 0;    // length of one loop
    int32_t loops = 0;  // 0: without end
    bool active = false;
    bool finished = false;
    Callback onComplete;
    double _timeCounter = 0;
    int32_t _loopsCounter = 0;
    bool _inManager = false;

    double get_timeLeft() const { return time - _timeCounter; }
    double get_elapsedTime() const { return _timeCounter; }
    int32_t get_loopsLeft() const;
    int32_t get_elapsedLoops() const { return _loopsCounter; }
    double get_progress() const { return time > 0 ? _timeCounter / time : 0; }

    // (Re)starts from zero with these settings; negative values count as their size.
    LumTimer* start(double time = 1, Callback onComplete = nullptr, int32_t loops = 1);
    // Starts again with the current callback and full loop count; a negative length keeps `time`.
    LumTimer* reset(double length = -1);
    void cancel();
    void update(double elapsed);
    void onLoopFinished();
    // Only drops the callback: a running timer keeps running.
    void destroy() override;

private:
    void endLoops(double count);
    void endAtOnce();
};

}  // namespace lumen
