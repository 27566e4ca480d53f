/*
 * Runs the blinking of objects with pooled flickers. flicker() takes one from the pool, starts it
 * and records it in _boundObjects; its timer then calls flickerProgress on each tick, and the last
 * tick or stop() leads to release(), which removes the record and returns the flicker to the pool.
 * The map is keyed by raw object pointer, while the flicker itself holds a reference to the
 * object.
 */
#include "lumen/effects/LumFlicker.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/util/LumPoolReflect.hpp"
#include "lumen/util/LumTimer.hpp"

namespace lumen {

runtime::Ref<LumFlicker::Pool> LumFlicker::_pool = runtime::make<LumFlicker::Pool>();
LumFlicker::BoundMap LumFlicker::_boundObjects;

runtime::Ref<LumFlicker> LumFlicker::flicker(LumObject* object, double duration, double interval, bool endVisibility,
                                             bool forceRestart, Callback completionCallback,
                                             Callback progressCallback) {
    if (isFlickering(object)) {
        // Without forceRestart the running flicker is returned as it is, and the other arguments
        // are ignored.
        if (!forceRestart) return _boundObjects[object];
        stopFlickering(object);
    }
    // The interval divides the duration in start(), so a zero or negative one is replaced by the
    // current frame time.
    if (interval <= 0) interval = LumG::elapsed;
    runtime::Ref<LumFlicker> f = _pool->get();
    f->start(object, duration, interval, endVisibility, std::move(completionCallback), std::move(progressCallback));
    // start() does not record the flicker, so one started directly is not reported by
    // isFlickering.
    _boundObjects[object] = f;
    return f;
}

bool LumFlicker::isFlickering(LumObject* object) { return _boundObjects.count(object) != 0; }

void LumFlicker::stopFlickering(LumObject* object) {
    auto it = _boundObjects.find(object);
    if (it == _boundObjects.end()) return;
    // A copy of the reference, not a reference into the map: stop() ends in release(), which
    // erases this entry.
    const runtime::Ref<LumFlicker> f = it->second;
    f->stop();
}

// The loop count is the whole number of intervals in the duration: 1 second at 0.3 gives 3
// toggles.
void LumFlicker::start(LumObject* object_, double duration_, double interval_, bool endVisibility_,
                       Callback completionCallback_, Callback progressCallback_) {
    object = runtime::Ref<LumObject>(object_);
    duration = duration_;
    interval = interval_;
    completionCallback = std::move(completionCallback_);
    progressCallback = std::move(progressCallback_);
    endVisibility = endVisibility_;
    if (timer) timer->cancel();  // started again: the old timer must not call in as well
    runtime::Ref<LumTimer> t = runtime::make<LumTimer>();
    // The timer's function captures a plain pointer. A counted one would make a cycle, as the
    // flicker holds the timer and the timer the function. Hence the timer has to be cancelled
    // before the flicker goes.
    LumFlicker* self = this;
    timer = runtime::Ref<LumTimer>(
        t->start(interval, [self](LumTimer* tm) { self->flickerProgress(tm); }, int32_t(duration / interval)));
}

// Holds itself for the call, since a callback or release() may drop the last other reference.
void LumFlicker::flickerProgress(LumTimer* t) {
    const runtime::Ref<LumFlicker> keep(this);
    if (object) object->set_visible(!object->visible);
    if (progressCallback) progressCallback(this);
    // With a null timer the call just toggles and reports progress. On the last tick the progress
    // callback runs before endVisibility is applied.
    if (t && t->loops > 0 && t->get_elapsedLoops() == t->loops) {
        if (object) object->set_visible(endVisibility);
        // Runs before release(), so the object still counts as flickering when the completion
        // callback is entered.
        if (completionCallback) completionCallback(this);
        release();
    }
}

// Stopping early shows the object whatever endVisibility says, and does not call the completion
// callback.
void LumFlicker::stop() {
    const runtime::Ref<LumFlicker> keep(this);
    if (timer) timer->cancel();
    if (object) object->set_visible(true);
    release();
}

void LumFlicker::release() {
    const runtime::Ref<LumFlicker> keep(this);
    // Needs the object as its key, so it comes before the flicker is handed to the pool. The
    // erased entry may hold the last reference, hence the one taken above.
    _boundObjects.erase(object.get());
    _pool->put(this);
}

// The timer's function points at this flicker, which a script may let go of while it runs.
LumFlicker::~LumFlicker() {
    if (timer) timer->cancel();
}

// Dropping the callbacks also lets go of whatever they captured.
void LumFlicker::destroy() {
    object = nullptr;
    if (timer) timer->cancel();
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}

LUMEN_REFLECT_POOL(LumFlicker, "lumen.util.LumPool_lumen_effects_LumFlicker");

}  // namespace lumen

// Callbacks cross to scripts as function values.
template <>
struct runtime::Conv<lumen::LumFlicker::Callback> {
    static lumen::LumFlicker::Callback from(const runtime::Dynamic& d) {
        return lumen::LumFlicker::Callback::fromDynamic(d);
    }
    static runtime::Dynamic to(const lumen::LumFlicker::Callback& c) {
        if (!c) return runtime::Dynamic();
        // A callback that has a script function goes back as that function, so repeated crossings
        // don't pile up wrappers.
        if (runtime::Dynamic script = c.scriptFunction(); !script.isNull()) return script;
        // Captures a copy of the callback, so the function value can outlive the field it was read
        // from.
        return runtime::Dynamic::function([c](runtime::Args a) {
            c(a.empty() ? nullptr : a[0].as<lumen::LumFlicker>());
            return runtime::Dynamic();
        });
    }
};

RT_REFLECT(lumen::LumFlicker, "lumen.effects.LumFlicker", void) {
    using lumen::LumFlicker;
    using runtime::arg;
    using runtime::opt;
    // The defaults of flicker repeat those in the class declaration; change both together, or
    // scripts and C++ callers will behave differently.
    b.constructor<>()
        .field("object", &LumFlicker::object)
        .field("endVisibility", &LumFlicker::endVisibility)
        .field("timer", &LumFlicker::timer)
        .field("completionCallback", &LumFlicker::completionCallback, runtime::mayBeNull)
        .field("progressCallback", &LumFlicker::progressCallback, runtime::mayBeNull)
        .field("duration", &LumFlicker::duration)
        .field("interval", &LumFlicker::interval)
        .staticField("_pool", &LumFlicker::_pool, runtime::readOnly)
        .staticMethod("flicker", &LumFlicker::flicker, arg("Object"), arg("Duration", 1.0), arg("Interval", 0.04),
                      arg("EndVisibility", true), arg("ForceRestart", true), opt("CompletionCallback"),
                      opt("ProgressCallback"))
        .staticMethod("isFlickering", &LumFlicker::isFlickering, arg("Object"))
        .staticMethod("stopFlickering", &LumFlicker::stopFlickering, arg("Object"))
        .method("start", &LumFlicker::start, arg("Object"), arg("Duration"), arg("Interval"), arg("EndVisibility"),
                opt("CompletionCallback"), opt("ProgressCallback"))
        .method("flickerProgress", &LumFlicker::flickerProgress, opt("Timer"))
        .method("stop", &LumFlicker::stop)
        .method("release", &LumFlicker::release)
        .method("destroy", &LumFlicker::destroy);
}
