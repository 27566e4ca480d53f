/*
 * Drives a tween through its runs: start rewinds the clock, update turns elapsed seconds into
 * scale and raises finished, and finish, which update does not call, counts the run and then ends
 * the tween or starts another. The count in executions selects the delay, startDelay while it is
 * zero and loopDelay afterwards. Ending goes through onEnd, which stops the tween and passes the
 * rest of its queue to the next chained one. The static factories forward to the shared
 * globalManager, and the last part exposes fields, setters and methods to scripts.
 */
#include "lumen/tweens/LumTween.hpp"

#include <cmath>

#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/LumBasicReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

runtime::Ref<LumTweenManager> LumTween::globalManager;

namespace {

// Callbacks may destroy the tween that calls them: they run from a copy.
void call(const TweenCallback& callback, LumTween* tween) {
    if (!callback) return;
    const TweenCallback keep = callback;
    keep(tween);
}

}  // namespace

// The static factories, cancelTweensOf and completeTweensOf all come through here, so using one
// before globalManager is set raises the null-object error instead of dereferencing null.
LumTweenManager& globalTweenManager() {
    if (!LumTween::globalManager) runtime::throwNullObject();
    return *LumTween::globalManager;
}

LumTween::LumTween(const TweenOptions& options, LumTweenManager* manager)
    : madeBy_(runtime::ScriptOwner::Link::toRunning()),
      madeByScript_(runtime::ScriptBudget::open() || runtime::ScriptOwner::running()) {
    // Goes through the setter so that backward is derived along with type.
    set_type(options.type.value_or(ONESHOT));
    onStart = options.onStart;
    onUpdate = options.onUpdate;
    onComplete = options.onComplete;
    ease = options.ease;
    setDelays(options.startDelay, options.loopDelay);
    // An explicit manager wins. Without one the tween takes whatever globalManager holds now,
    // which may be null; setting globalManager later does not reach tweens already built.
    this->manager = manager ? runtime::Ref<LumTweenManager>(manager) : globalManager;
}

LumTween::~LumTween() = default;

TweenOptions LumTween::resolveTweenOptions(const runtime::Dynamic& options) {
    return tween_reflect::optionsFromDynamic(options);
}

// Drops the references but leaves active, finished and the clock as they are. The null manager is
// what finish, cancel and addChainedTween test before they try to leave a list. Queued tweens are
// released, not destroyed in turn.
void LumTween::destroy() {
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    ease = nullptr;
    manager = nullptr;
    _chainedTweens.reset();
    _nextTweenInChain = nullptr;
}

LumTween* LumTween::start() {
    // Must come before set_active(true): with the flag still up, set_active would call restart,
    // which would call start again without end.
    _waitingForRestart = false;
    _secondsSinceStart = 0;
    _delayToUse = runDelay();
    // update divides by duration, so a tween without one is left inactive; finished keeps its
    // earlier value.
    if (duration == 0) {
        set_active(false);
        return this;
    }
    set_active(true);
    // Lets onStart fire again in the new run, so a looping tween calls it once per loop.
    _running = false;
    finished = false;
    return this;
}

// Advances the clock and derives scale in a fixed order: linear progress, then ease, then
// reversal. With a delay of 0.5, a duration of 2 and the clock at 1.5, progress is 0.5; quadOut
// makes it 0.75, and a backward run turns that into 0.25. Steps still inside the delay change
// nothing but the clock.
void LumTween::update(double elapsed) {
    _secondsSinceStart += elapsed;
    const double delay = runDelay();
    if (_secondsSinceStart < delay) return;
    scale = std::max(_secondsSinceStart - delay, 0.0) / duration;
    if (ease) scale = ease(scale);
    if (backward) scale = 1 - scale;
    // Strictly past the delay, so a step landing exactly on it calls onUpdate but not yet onStart.
    // _running is raised before the callback; set afterwards, it would overwrite the false that a
    // start or cancel inside onStart leaves.
    if (_secondsSinceStart > delay && !_running) {
        _running = true;
        call(onStart, this);
    }
    if (_secondsSinceStart >= delay + duration) {
        // The last step ignores the ease and lands on the exact end, as some curves miss it
        // slightly: elasticOut(1) is about 1.001. onUpdate is not called for this step; the caller
        // sees finished and calls finish.
        scale = backward ? 0 : 1;
        finished = true;
    } else {
        call(onUpdate, this);
    }
}

void LumTween::finish() {
    // Counted before the callback, so onComplete sees this run included and runDelay answers
    // loopDelay from here on.
    ++executions;
    call(onComplete, this);
    // Takes the direction off to leave the kind: PERSIST + BACKWARD is 17 and becomes 1.
    const int32_t kind = type & ~BACKWARD;
    if (kind == PERSIST || kind == ONESHOT) {
        // Comes before the removal below because starting the next chained tween needs this
        // tween's manager, which destroy would clear.
        onEnd();
        // Parks the clock at the end of a first run, where get_percent reads 1.
        _secondsSinceStart = startDelay + duration;
        if (kind == ONESHOT && manager) {
            // destroy clears the manager member, so the local reference keeps the manager alive
            // for the whole of remove even if that call destroys this tween.
            const runtime::Ref<LumTweenManager> m = manager;
            m->remove(this, true);
        }
    } else if (kind == LOOPING || kind == PINGPONG) {
        // Wraps the overshoot into the next run using the finished run's own _delayToUse, since
        // runDelay has already moved on to loopDelay. With no delay, a duration of 1 and the clock
        // at 1.1, the remainder is 0.1 and so is scale. When the tween is active, restart below
        // sets the clock back to 0, while scale keeps this value until the next update past the
        // delay.
        _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
        scale = std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
        if (ease && scale > 0 && scale < 1) scale = ease(scale);
        if (kind == PINGPONG) {
            // Only backward turns round; the BACKWARD bit in type stays as it was set, so type
            // does not tell the current direction of a PINGPONG tween.
            backward = !backward;
            if (backward) scale = 1 - scale;
        }
        restart();
    }
    // Two kinds at once: the tween stays active and finished, and finishes again every step.
}

// Stops this tween first, then starts the next in its queue. Both a natural end and cancel pass
// through here.
void LumTween::onEnd() {
    setVarsOnEnd();
    processTweenChain();
}

// Marks the tween as stopped without calling any callback or touching its clock. addChainedTween
// uses it too, to hold back a tween that is already running until its turn.
void LumTween::setVarsOnEnd() {
    set_active(false);
    _running = false;
    finished = true;
}

// The base animates no object; kinds that do override this.
bool LumTween::isTweenOf(const runtime::Dynamic&, std::optional<std::string_view>) { return false; }

// A missing delay means 0, not unchanged: setDelays(1) also clears loopDelay.
LumTween* LumTween::setDelays(std::optional<double> startDelay, std::optional<double> loopDelay) {
    set_startDelay(startDelay.value_or(0));
    set_loopDelay(loopDelay.value_or(0));
    return this;
}

// An inactive tween only remembers the request; set_active(true) carries it out later.
void LumTween::restart() {
    if (active) start();
    else _waitingForRestart = true;
}

// Skips onComplete and does not count a run, but still goes through onEnd, so the next chained
// tween starts. Use cancelChain to stop the whole sequence.
void LumTween::cancel() {
    onEnd();
    if (manager) {
        const runtime::Ref<LumTweenManager> m = manager;
        m->remove(this, true);
    }
}

// Stops the tween this one has already handed over to, then its own queue, then itself. The queue
// has to be cleared before cancel, whose onEnd would otherwise start the next tween in it.
void LumTween::cancelChain() {
    if (_nextTweenInChain) {
        const runtime::Ref<LumTween> next = _nextTweenInChain;
        next->cancelChain();
    }
    _chainedTweens.reset();
    cancel();
}

// Returns this tween, not the queued one, so then(first)->then(second) puts both in this tween's
// queue in that order.
LumTween* LumTween::then(LumTween* tween) { return addChainedTween(tween); }

// wait(0.5) makes a half-second tween from 0 to 0, which addChainedTween stops and takes out of
// its manager until its turn comes.
LumTween* LumTween::wait(double delay) { return addChainedTween(num(0, 0, delay)); }

// A null tween queues nothing; a destroyed one (no manager) is queued without leaving a list.
LumTween* LumTween::addChainedTween(LumTween* tween) {
    if (!tween) return this;
    // Held before the removal, since the manager's list may have the only other reference to the
    // tween.
    const runtime::Ref<LumTween> keep(tween);
    tween->setVarsOnEnd();
    if (tween->manager) {
        const runtime::Ref<LumTweenManager> m = tween->manager;
        m->remove(tween, false);
    }
    if (!_chainedTweens) _chainedTweens.emplace();
    _chainedTweens->push_back(keep);
    return this;
}

// Takes the front of the queue, starts it and gives it the remainder. With three tweens queued,
// the first starts and receives the other two, and this queue ends empty. An absent queue and an
// empty one both mean there is nothing to do.
void LumTween::processTweenChain() {
    if (!_chainedTweens || _chainedTweens->empty()) return;
    const runtime::Ref<LumTween> next = _chainedTweens->front();
    _chainedTweens->erase(_chainedTweens->begin());
    _nextTweenInChain = next;
    doNextTween(next.get());
    // Cleared only now, because doNextTween copies the remaining entries from this list.
    _chainedTweens.reset();
}

// The next tween runs in this tween's manager and answers to it from now on, so that its own
// end or cancel takes it out of the list it is in.
void LumTween::doNextTween(LumTween* next) {
    // A tween that is already active is neither restarted nor moved to this manager; it only takes
    // over the queue.
    if (!next->active) {
        next->start();
        if (manager) {
            next->manager = manager;
            manager->add(next, false);
        }
    }
    next->setChain(_chainedTweens);
}

// Appends behind the tween's own entries, so what was chained to it directly runs before what it
// inherits: a queue of one that receives two more runs its own first.
void LumTween::setChain(const std::optional<std::vector<runtime::Ref<LumTween>>>& list) {
    if (!list) return;
    if (!_chainedTweens) {
        _chainedTweens = list;
        return;
    }
    _chainedTweens->insert(_chainedTweens->end(), list->begin(), list->end());
}

bool LumTween::set_active(bool value) {
    // Stored before the test because restart reads active. Setting false with a restart pending
    // just leaves the request pending.
    active = value;
    if (_waitingForRestart) restart();
    return value;
}

// Gives a type without a kind a default one: 0 becomes ONESHOT, and BACKWARD alone becomes PERSIST
// + BACKWARD, 16 to 17. Other values pass unchanged, such as LOOPING + BACKWARD, 18. Each call
// also resets backward from the bit, undoing any turn a PINGPONG tween has made.
int32_t LumTween::set_type(int32_t value) {
    if (value == 0) value = ONESHOT;
    else if (value == BACKWARD) value = PERSIST + BACKWARD;
    backward = (value & BACKWARD) != 0;
    return type = value;
}

// Linear progress before ease and reversal, held at 0 during the delay; duration must not be zero.
// With a delay of 0.5, a duration of 2 and the clock at 1.5 it is 0.5.
double LumTween::get_percent() const { return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration; }

// Moves only the clock; scale follows at the next update. The value is not clamped, so 1 or more
// makes that update finish the run.
double LumTween::set_percent(double value) {
    _secondsSinceStart = duration * value + _delayToUse;
    return value;
}

// A negative delay counts as its size. Until a run has been counted the new value also becomes the
// current delay, while the clock stays, so progress made so far shifts.
double LumTween::set_startDelay(double value) {
    const double d = std::fabs(value);
    if (executions == 0) _delayToUse = d;
    return startDelay = d;
}

// A later run keeps its progress: a run under way stays the same distance past the new delay,
// and time already waited in the delay still counts toward the new one.
double LumTween::set_loopDelay(std::optional<double> value) {
    const double d = std::fabs(value.value_or(0));
    if (executions > 0) {
        // Reads the old _delayToUse, so it must precede the assignment below. With the delay going
        // from 0.5 to 1 and the clock at 1.2, the clock becomes 1.7, still 0.7 past the delay.
        if (_secondsSinceStart >= _delayToUse) _secondsSinceStart = _secondsSinceStart - _delayToUse + d;
        _delayToUse = d;
    }
    return loopDelay = d;
}

// ---- factories on the global manager ----

VarTween* LumTween::tween(const runtime::Dynamic& object, const runtime::Dynamic& values, double duration,
                          const TweenOptions& options) {
    // As with the other factories here, the tween comes from the global manager; to use another
    // manager, call that manager's own method.
    return globalTweenManager().tween(object, values, duration, options);
}
NumTween* LumTween::num(double fromValue, double toValue, double duration, const TweenOptions& options,
                        runtime::Callable<void(double)> tweenFunction) {
    return globalTweenManager().num(fromValue, toValue, duration, options, std::move(tweenFunction));
}
AngleTween* LumTween::angle(LumSprite* sprite, double fromAngle, double toAngle, double duration,
                            const TweenOptions& options) {
    return globalTweenManager().angle(sprite, fromAngle, toAngle, duration, options);
}
ColorTween* LumTween::color(LumSprite* sprite, double duration, int32_t fromColor, int32_t toColor,
                            const TweenOptions& options) {
    return globalTweenManager().color(sprite, duration, fromColor, toColor, options);
}
ShakeTween* LumTween::shake(LumSprite* sprite, double intensity, double duration, int32_t axes,
                            const TweenOptions& options) {
    return globalTweenManager().shake(sprite, intensity, duration, axes, options);
}
LinearMotion* LumTween::linearMotion(LumObject* object, double fromX, double fromY, double toX, double toY,
                                     double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    return globalTweenManager().linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration, options);
}
QuadMotion* LumTween::quadMotion(LumObject* object, double fromX, double fromY, double controlX, double controlY,
                                 double toX, double toY, double durationOrSpeed, bool useDuration,
                                 const TweenOptions& options) {
    return globalTweenManager().quadMotion(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration,
                               options);
}
CubicMotion* LumTween::cubicMotion(LumObject* object, double fromX, double fromY, double aX, double aY, double bX,
                                   double bY, double toX, double toY, double duration, const TweenOptions& options) {
    return globalTweenManager().cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration, options);
}
CircularMotion* LumTween::circularMotion(LumObject* object, double centerX, double centerY, double radius,
                                         double angle, bool clockwise, double durationOrSpeed, bool useDuration,
                                         const TweenOptions& options) {
    return globalTweenManager().circularMotion(object, centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration,
                                   options);
}
LinearPath* LumTween::linearPath(LumObject* object, const std::vector<runtime::Ref<LumPoint>>* points,
                                 double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    return globalTweenManager().linearPath(object, points, durationOrSpeed, useDuration, options);
}
QuadPath* LumTween::quadPath(LumObject* object, const std::vector<runtime::Ref<LumPoint>>* points,
                             double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    return globalTweenManager().quadPath(object, points, durationOrSpeed, useDuration, options);
}
void LumTween::cancelTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths) {
    globalTweenManager().cancelTweensOf(object, fieldPaths);
}
void LumTween::completeTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths) {
    globalTweenManager().completeTweensOf(object, fieldPaths);
}

}  // namespace lumen

// ---- reflection ----

using lumen::LumTween;
using lumen::LumTweenManager;
using runtime::arg;
using runtime::Dynamic;
using runtime::opt;

namespace {

namespace tr = lumen::tween_reflect;
using runtime::Args;

// Keeps an absent queue (null) apart from an empty one (empty array). The array is a new list of
// the same tweens: a script changes the queue by assigning the field, not by editing the array it
// read.
Dynamic chainToDynamic(const std::optional<std::vector<runtime::Ref<LumTween>>>& list) {
    if (!list) return Dynamic();
    std::vector<Dynamic> items;
    for (const runtime::Ref<LumTween>& t : *list) items.push_back(Dynamic::instance(t.get()));
    return Dynamic::array(std::move(items));
}

// Anything but an array, null included, means no queue, so assigning null to _chainedTweens clears
// it.
std::optional<std::vector<runtime::Ref<LumTween>>> chainFromDynamic(const Dynamic& v) {
    if (!v.isArray()) return std::nullopt;
    std::vector<runtime::Ref<LumTween>> list;
    for (const Dynamic& item : v.arr().items) list.emplace_back(item.as<LumTween>());
    return list;
}

// The returned view points into storage, so the caller's string must outlive it. A null argument
// gives no field at all rather than an empty name.
std::optional<std::string_view> fieldArg(Args a, size_t i, std::string& storage) {
    const Dynamic& f = tr::scriptArg(a, i);
    if (f.isNull()) return std::nullopt;
    storage = f.toString();
    return storage;
}

}  // namespace

RT_REFLECT(LumTween, "lumen.tweens.LumTween", void) {
    tr::constructWithOptions<LumTween>(LumTween::staticClass());
    b.staticField("PERSIST", &LumTween::PERSIST)
        .staticField("LOOPING", &LumTween::LOOPING)
        .staticField("PINGPONG", &LumTween::PINGPONG)
        .staticField("ONESHOT", &LumTween::ONESHOT)
        .staticField("BACKWARD", &LumTween::BACKWARD)
        .staticField("globalManager", &LumTween::globalManager, runtime::readOnly);  // the plugins' own
    b.field("manager", &LumTween::manager)
        .field("active", &LumTween::active)
        .field("duration", &LumTween::duration)
        .field("type", &LumTween::type)
        .field("finished", &LumTween::finished)
        .field("scale", &LumTween::scale)
        .field("backward", &LumTween::backward)
        .field("executions", &LumTween::executions)
        .field("startDelay", &LumTween::startDelay)
        .field("loopDelay", &LumTween::loopDelay)
        .field("_secondsSinceStart", &LumTween::_secondsSinceStart)
        .field("_delayToUse", &LumTween::_delayToUse)
        .field("_running", &LumTween::_running)
        .field("_waitingForRestart", &LumTween::_waitingForRestart)
        .field("_chainedTweens", [](LumTween& t) { return chainToDynamic(t._chainedTweens); },
               [](LumTween& t, const Dynamic& v) { t._chainedTweens = chainFromDynamic(v); })
        .field("_nextTweenInChain", &LumTween::_nextTweenInChain);
    // Reads of these fall back to the stored fields.
    b.property("active", nullptr, &LumTween::set_active)
        .property("type", nullptr, &LumTween::set_type)
        .property("percent", &LumTween::get_percent, &LumTween::set_percent)
        .property("startDelay", nullptr, &LumTween::set_startDelay)
        .property("loopDelay", nullptr, &LumTween::set_loopDelay);
    // The function fields: reached by name, not listed among the fields.
    runtime::ClassInfo& info = LumTween::staticClass();
    // Builds the same accessor pair for each of the three callbacks. The inner functions outlive
    // this block, so they capture the member pointer by value. The setter returns the script's own
    // value, not the converted callback.
    auto callbackProperty = [&info](const char* name, lumen::TweenCallback LumTween::*member) {
        lumen::reflect::property<LumTween>(
            info, name, [member](LumTween& t) { return tr::callbackToDynamic(t.*member); },
            [member](LumTween& t, const Dynamic& v) {
                t.*member = tr::callbackFromDynamic(v);
                return v;
            });
    };
    callbackProperty("onStart", &LumTween::onStart);
    callbackProperty("onUpdate", &LumTween::onUpdate);
    callbackProperty("onComplete", &LumTween::onComplete);
    // Written out separately because ease has another type than the callbacks and its own
    // conversions.
    lumen::reflect::property<LumTween>(
        info, "ease", [](LumTween& t) { return tr::easeToDynamic(t.ease); },
        [](LumTween& t, const Dynamic& v) {
            t.ease = tr::easeFromDynamic(v);
            return v;
        });
    b.method("destroy", &LumTween::destroy)
        .method("update", &LumTween::update, arg("elapsed"))
        .method("start", &LumTween::start)
        .method("onEnd", &LumTween::onEnd)
        .rawMethod("isTweenOf",
                   [](LumTween& t, Args a) {
                       std::string field;
                       return Dynamic(t.isTweenOf(tr::scriptArg(a, 0), fieldArg(a, 1, field)));
                   })
        .method("setDelays", &LumTween::setDelays, opt("startDelay"), opt("loopDelay"))
        .method("finish", &LumTween::finish)
        .method("restart", &LumTween::restart)
        .method("cancel", &LumTween::cancel)
        .method("cancelChain", &LumTween::cancelChain)
        .method("then", &LumTween::then, arg("tween"))
        .method("wait", &LumTween::wait, arg("delay"))
        .method("addChainedTween", &LumTween::addChainedTween, arg("tween"))
        .method("processTweenChain", &LumTween::processTweenChain)
        .rawMethod("doNextTween",
                   [](LumTween& t, Args a) {
                       // A null tween is an error here, whereas setChain below takes a missing
                       // list and does nothing.
                       if (LumTween* next = tr::scriptArg(a, 0).as<LumTween>()) t.doNextTween(next);
                       else runtime::throwNullObject();
                       return Dynamic();
                   })
        .rawMethod("setChain",
                   [](LumTween& t, Args a) {
                       t.setChain(chainFromDynamic(tr::scriptArg(a, 0)));
                       return Dynamic();
                   })
        .method("setVarsOnEnd", &LumTween::setVarsOnEnd)
        .method("set_active", &LumTween::set_active, arg("value"))
        .method("set_type", &LumTween::set_type, arg("value"))
        .method("get_percent", &LumTween::get_percent)
        .method("set_percent", &LumTween::set_percent, arg("value"))
        .method("set_startDelay", &LumTween::set_startDelay, arg("value"))
        .method("set_loopDelay", &LumTween::set_loopDelay, opt("value"));
    // Called for its effect on the record, which gains a type when it has none; the native options
    // are discarded and the record goes back to the script. Null starts from an empty record.
    b.rawStaticMethod("resolveTweenOptions", [](Args a) {
        Dynamic options = tr::scriptArg(a, 0);
        if (options.isNull()) options = Dynamic::record();
        tr::optionsFromDynamic(options);
        return options;
    });
    // Each function keeps a reference to its table entry, so the table must live as long as the
    // class. The global manager is looked up at the call, which lets registration run before it is
    // set.
    for (const tr::ScriptFactory& f : tr::scriptFactories())
        b.rawStaticMethod(f.name, [&f](Args a) {
            return tr::callFactory(LumTween::staticClass(), f, lumen::globalTweenManager(), a);
        });
}
