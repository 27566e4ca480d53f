/*
 * Owns the running tweens and steps them. A factory makes a tween of one kind, sets it up, which
 * also starts it, and adds it to _tweens, whose reference keeps it alive until remove or clear
 * lets go. update advances the active tweens in that list, gathers those that finished and calls
 * their finish after the walk. Tween steps can call back into the manager, so the walks over
 * _tweens go by index and re-read the size. The last part gives scripts the same methods by name,
 * with arguments read out of dynamic values.
 */
#include "lumen/tweens/LumTweenManager.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "lumen/tweens/misc/AngleTween.hpp"
#include "lumen/tweens/misc/ColorTween.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/tweens/misc/ShakeTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "lumen/tweens/motion/CircularMotion.hpp"
#include "lumen/tweens/motion/CubicMotion.hpp"
#include "lumen/tweens/motion/LinearMotion.hpp"
#include "lumen/tweens/motion/LinearPath.hpp"
#include "lumen/tweens/motion/QuadMotion.hpp"
#include "lumen/tweens/motion/QuadPath.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

namespace {

// subscribe and unsubscribe both build their listener here, so the two name the same method and
// manager and the signal can match one to the other.
LumSignal::Listener clearOf(LumTweenManager* m) { return LumSignal::Listener::method<&LumTweenManager::clear>(m); }

// The completeAll treatment: a tween that does not loop runs to its end at once.
void complete(LumTween* tween) {
    // The step is close to the largest double yet still finite, so a tween of ordinary length
    // reaches its end in one update. An inactive tween is left as it stands.
    if (tween->active && (tween->type & (LumTween::LOOPING | LumTween::PINGPONG)) == 0) tween->update(1.79e308);
}

// A step of a tween that script code made fails as that script's error: the tween is taken
// out without its end (which would fail again), the error traced, and the game goes on. The
// engine's own tweens raise as they always did. False when the step failed.
template <class Step>
bool stepOf(LumTweenManager& manager, LumTween* tween, Step&& step) {
    if (!tween->madeByScript()) {
        step();
        return true;
    }
    // Only runtime::Exception and types derived from std::exception are caught below; anything
    // else thrown goes on to the caller, even for a script's tween.
    std::string error;
    try {
        step();
        return true;
    } catch (const runtime::Exception& e) {
        error = e.value().toString();
    } catch (const std::exception& e) {
        error = e.what();
    }
    // madeBy is read before remove destroys the tween. remove may also move the last tween into
    // the freed slot, which update has to allow for.
    runtime::ScriptOwner::traceFailure(tween->madeBy(), error);
    manager.remove(tween, true);
    return false;
}

}  // namespace

LumTweenManager::LumTweenManager() {
    visible = false;
    subscribe();
}

// The signal can outlive the manager, so the listener has to come off before the manager's memory
// goes.
LumTweenManager::~LumTweenManager() { unsubscribe(); }

void LumTweenManager::subscribe() {
    // Without a signal, subscribed_ stays null: the manager works but is not cleared on state
    // switches, and unsubscribe has nothing to do.
    if (!LumG::signals || !LumG::signals->preStateSwitch) return;
    // The signal itself is kept, so that unsubscribe reaches the one the listener was added to
    // even if LumG::signals has changed since.
    subscribed_ = LumG::signals->preStateSwitch;
    subscribed_->add(clearOf(this));
}

void LumTweenManager::unsubscribe() {
    // Null once the subscription is off, so destroy followed by the destructor removes the
    // listener a single time.
    if (!subscribed_) return;
    subscribed_->remove(clearOf(this));
    subscribed_ = nullptr;
}

LumTween* LumTweenManager::addTween(LumTween* tween, bool start) {
    if (!tween) return nullptr;
    // Callers add a tween once: there is no check for duplicates, and a second entry would be
    // updated again in the same step.
    _tweens.emplace_back(tween);
    if (start) tween->start();
    return tween;
}

LumTween* LumTweenManager::remove(LumTween* tween, bool destroy) {
    if (!tween) return nullptr;
    const runtime::Ref<LumTween> keep(tween);
    const runtime::Ref<LumTweenManager> self(this);  // the tween may hold the last reference
    tween->set_active(false);
    if (destroy) tween->destroy();
    // Looked up after destroy, so changes made to the list meanwhile do not matter. The last tween
    // fills the gap and the order is not kept: removing B from [A, B, C, D] gives [A, D, C]. A
    // tween that is not listed is still deactivated and, if asked, destroyed.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i].get() != tween) continue;
        if (i + 1 != _tweens.size()) _tweens[i] = std::move(_tweens.back());
        _tweens.pop_back();
        break;
    }
    return tween;
}

void LumTweenManager::clear() {
    const runtime::Ref<LumTweenManager> self(this);
    // Taken out first: a destroyed tween's callbacks are gone, but a setter may still reach us.
    TweenList tweens;
    // With _tweens now empty, a remove called during the loop below finds nothing to move and
    // cannot disturb the iteration.
    tweens.swap(_tweens);
    for (const runtime::Ref<LumTween>& t : tweens) {
        t->set_active(false);
        t->destroy();
    }
    tweens.clear();
    // Swapped back only when nothing was added meanwhile; otherwise the new tweens would end up in
    // the local list and be dropped with it.
    if (_tweens.empty()) _tweens.swap(tweens);  // keep the storage
}

void LumTweenManager::update(double elapsed) {
    const runtime::Ref<LumTweenManager> self(this);
    TweenList done;
    done.swap(finishedSpare_);  // a nested update gets a list of its own
    for (size_t i = 0; i < _tweens.size(); ++i) {
        // Holds the tween through its own update, which may take it out of the list. Tweens added
        // during the walk go to the end and are reached in the same step.
        const runtime::Ref<LumTween> tween = _tweens[i];
        if (!tween->active) continue;
        if (!stepOf(*this, tween.get(), [&] { tween->update(elapsed); })) {
            // A failed step at i = 1 of [A, B, C] leaves [A, C]: C now sits at 1, so i steps back
            // for the loop to reach it. At i = 0 the unsigned index wraps and ++i brings it back
            // to 0. If the failed tween was the last, i equals the new size and the loop ends.
            if (i < _tweens.size() && _tweens[i] != tween) --i;  // the last one took its place
            continue;
        }
        if (tween->finished) done.push_back(tween);
    }
    // finish waits until the walk is over, so what it does to _tweens cannot shift tweens still to
    // be updated. done holds references, so a tween that an earlier finish removed is still a
    // valid object here.
    for (const runtime::Ref<LumTween>& tween : done) stepOf(*this, tween.get(), [&] { tween->finish(); });
    done.clear();
    // A nested update may have left its own list in the spare; the one with more room is kept, so
    // later steps allocate less.
    if (done.capacity() > finishedSpare_.capacity()) finishedSpare_.swap(done);
}

// Only update is called on the tweens, not finish. The steps do not go through stepOf, so an
// exception ends the walk and reaches the caller, for a script's tween too.
void LumTweenManager::completeAll() {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        const runtime::Ref<LumTween> tween = _tweens[i];
        complete(tween.get());
    }
}

// Goes upward and re-reads the size, so tweens the function adds are visited as well.
void LumTweenManager::forEach(const TweenVisitor& function) {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        const runtime::Ref<LumTween> tween = _tweens[i];
        function(tween.get());
    }
}

// Resolves each path to the object holding its last field plus that field's name, then asks the
// tweens whether they animate that pair.
void LumTweenManager::forEachTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths,
                                      const TweenVisitor& function) {
    if (object.isNull()) throw runtime::Exception("Cannot cancel tween variables of an object that is null.");
    const runtime::Ref<LumTweenManager> self(this);
    // Walking from the end lets the function remove the tween it is given.
    auto visit = [&](auto&& matches) {
        // remove fills a gap with the last tween, which this walk has already passed, so removing
        // the given tween neither skips nor repeats another.
        for (size_t i = _tweens.size(); i-- > 0;) {
            if (i >= _tweens.size()) {  // the function took out more than the tween it was given
                // With five tweens, if the call at i = 3 removes three of them, the next i is 2
                // while the size is 2; i is set to 2 and the loop goes on at 1. An empty list ends
                // it.
                i = _tweens.size();
                continue;
            }
            const runtime::Ref<LumTween> tween = _tweens[i];
            if (matches(tween.get())) function(tween.get());
        }
    };
    if (fieldPaths.empty()) {
        // Without a field name a tween matches on the object alone.
        visit([&](LumTween* t) { return t->isTweenOf(object, std::nullopt); });
        return;
    }
    // The names are views into fieldPaths, which stays alive for the whole walk.
    std::vector<std::pair<runtime::Dynamic, std::string_view>> targets;
    for (const std::string& path : fieldPaths) {
        runtime::Dynamic target = object;
        std::string_view rest = path;
        size_t dot;
        // For "scale.x" the first pass reads the property "scale" and leaves "x"; no dot remains,
        // so the pair kept is the scale object and "x". A path without a dot keeps the object
        // itself.
        while ((dot = rest.find('.')) != std::string_view::npos && target.isObject()) {
            target = runtime::Reflect::getProperty(target, rest.substr(0, dot));
            rest.remove_prefix(dot + 1);
        }
        // A dot still left means a value on the way was not an object; such a path is dropped
        // without an error.
        if (dot == std::string_view::npos && target.isObject()) targets.emplace_back(target, rest);
    }
    // Paths were given but none resolved, so no tween is touched, unlike an empty fieldPaths,
    // which covers the whole object.
    if (targets.empty()) return;
    visit([&](LumTween* t) {
        for (const auto& [target, field] : targets)
            if (t->isTweenOf(target, field)) return true;
        return false;
    });
}

void LumTweenManager::cancelTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths) {
    forEachTweensOf(object, fieldPaths, TweenVisitor([](LumTween* t) { t->cancel(); }));
}

// Uses the same treatment as completeAll, so looping and inactive tweens are left alone.
void LumTweenManager::completeTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths) {
    forEachTweensOf(object, fieldPaths, TweenVisitor(&complete));
}

void LumTweenManager::destroy() {
    // When mayStop answers false, nothing below runs and the subscription stays.
    if (!LumDestroyUtil::mayStop(*this, "destroy", true)) return;
    LumBasic::destroy();
    unsubscribe();
}

// ---- factories: make, set up (which starts), add without a second start ----

VarTween* LumTweenManager::tween(const runtime::Dynamic& object, const runtime::Dynamic& values, double duration,
                                 const TweenOptions& options) {
    // t keeps the new tween alive until add has stored a reference of its own; after that the
    // plain pointer returned relies on _tweens.
    auto t = runtime::make<VarTween>(options, this);
    t->tween(object, values, duration);
    return add(t.get());
}

NumTween* LumTweenManager::num(double fromValue, double toValue, double duration, const TweenOptions& options,
                               runtime::Callable<void(double)> tweenFunction) {
    auto t = runtime::make<NumTween>(options, this);
    t->tween(fromValue, toValue, duration, std::move(tweenFunction));
    return add(t.get());
}

AngleTween* LumTweenManager::angle(LumSprite* sprite, double fromAngle, double toAngle, double duration,
                                   const TweenOptions& options) {
    auto t = runtime::make<AngleTween>(options, this);
    t->tween(fromAngle, toAngle, duration, sprite);
    return add(t.get());
}

ColorTween* LumTweenManager::color(LumSprite* sprite, double duration, int32_t fromColor, int32_t toColor,
                                   const TweenOptions& options) {
    auto t = runtime::make<ColorTween>(options, this);
    t->tween(duration, fromColor, toColor, sprite);
    return add(t.get());
}

ShakeTween* LumTweenManager::shake(LumSprite* sprite, double intensity, double duration, int32_t axes,
                                   const TweenOptions& options) {
    auto t = runtime::make<ShakeTween>(options, this);
    t->tween(sprite, intensity, duration, axes);
    return add(t.get());
}

LinearMotion* LumTweenManager::linearMotion(LumObject* object, double fromX, double fromY, double toX, double toY,
                                            double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    auto t = runtime::make<LinearMotion>(options, this);
    // The object is set first because setMotion starts the tween; the other motions keep the same
    // order.
    t->setObject(object);
    t->setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
    return add(t.get());
}

QuadMotion* LumTweenManager::quadMotion(LumObject* object, double fromX, double fromY, double controlX,
                                        double controlY, double toX, double toY, double durationOrSpeed,
                                        bool useDuration, const TweenOptions& options) {
    auto t = runtime::make<QuadMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
    return add(t.get());
}

CubicMotion* LumTweenManager::cubicMotion(LumObject* object, double fromX, double fromY, double aX, double aY,
                                          double bX, double bY, double toX, double toY, double duration,
                                          const TweenOptions& options) {
    auto t = runtime::make<CubicMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration);
    return add(t.get());
}

CircularMotion* LumTweenManager::circularMotion(LumObject* object, double centerX, double centerY, double radius,
                                                double angle, bool clockwise, double durationOrSpeed,
                                                bool useDuration, const TweenOptions& options) {
    auto t = runtime::make<CircularMotion>(options, this);
    t->setObject(object);
    t->setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration);
    return add(t.get());
}

namespace {
template <class Path>
Path* makePath(LumTweenManager& m, LumObject* object, const std::vector<runtime::Ref<LumPoint>>* points,
               double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    auto t = runtime::make<Path>(options, &m);
    // Points go in before setMotion starts the tween. A null list adds none, and null entries are
    // skipped. The coordinates are handed over, not the point objects.
    if (points)
        for (const runtime::Ref<LumPoint>& p : *points)
            if (p) t->addPoint(p->x, p->y);
    t->setObject(object);
    t->setMotion(durationOrSpeed, useDuration);
    return m.add(t.get());
}
}  // namespace

LinearPath* LumTweenManager::linearPath(LumObject* object, const std::vector<runtime::Ref<LumPoint>>* points,
                                        double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    return makePath<LinearPath>(*this, object, points, durationOrSpeed, useDuration, options);
}

QuadPath* LumTweenManager::quadPath(LumObject* object, const std::vector<runtime::Ref<LumPoint>>* points,
                                    double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    return makePath<QuadPath>(*this, object, points, durationOrSpeed, useDuration, options);
}

}  // namespace lumen

// ---- reflection ----

using lumen::LumTween;
using lumen::LumTweenManager;
using runtime::arg;
using runtime::Args;
using runtime::Dynamic;

namespace {

namespace tr = lumen::tween_reflect;

// Anything but an array gives an empty list, which forEachTweensOf takes as the whole object.
std::vector<std::string> pathsArg(Args a, size_t i) {
    std::vector<std::string> paths;
    const Dynamic& v = tr::scriptArg(a, i);
    if (v.isArray())
        for (const Dynamic& p : v.arr().items) paths.push_back(p.toString());
    return paths;
}

LumTweenManager::TweenVisitor visitorArg(Args a, size_t i) {
    const Dynamic& f = tr::scriptArg(a, i);
    // Checked before the walk begins, so a bad function raises even when no tween would match.
    if (!f.isFunction()) runtime::throwNullFunction();
    return LumTweenManager::TweenVisitor::fromDynamic(f);
}

}  // namespace

RT_REFLECT(LumTweenManager, "lumen.tweens.LumTweenManager", lumen::LumBasic) {
    b.field("_tweens",
            [](LumTweenManager& m) {
                // Scripts get a new array on each read, so changing it does not touch the
                // manager's list; its elements are the tweens themselves.
                std::vector<Dynamic> items;
                for (const auto& t : m._tweens) items.push_back(Dynamic::instance(t.get()));
                return Dynamic::array(std::move(items));
            },
            nullptr)
        .rawMethod("add",
                   [](LumTweenManager& m, Args a) {
                       return Dynamic::instance(m.addTween(tr::scriptArg(a, 0).as<LumTween>(), tr::scriptArg(a, 1).toBool()));
                   })
        .rawMethod("remove",
                   [](LumTweenManager& m, Args a) {
                       // Left out or null, the destroy flag counts as true.
                       const Dynamic& d = tr::scriptArg(a, 1);
                       return Dynamic::instance(m.remove(tr::scriptArg(a, 0).as<LumTween>(), d.isNull() || d.toBool()));
                   })
        .method("clear", &LumTweenManager::clear)
        .method("update", &LumTweenManager::update, arg("elapsed"))
        .method("completeAll", &LumTweenManager::completeAll)
        .rawMethod("forEach",
                   [](LumTweenManager& m, Args a) {
                       m.forEach(visitorArg(a, 0));
                       return Dynamic();
                   })
        .rawMethod("forEachTweensOf",
                   [](LumTweenManager& m, Args a) {
                       m.forEachTweensOf(tr::scriptArg(a, 0), pathsArg(a, 1), visitorArg(a, 2));
                       return Dynamic();
                   })
        .rawMethod("cancelTweensOf",
                   [](LumTweenManager& m, Args a) {
                       m.cancelTweensOf(tr::scriptArg(a, 0), pathsArg(a, 1));
                       return Dynamic();
                   })
        .rawMethod("completeTweensOf",
                   [](LumTweenManager& m, Args a) {
                       m.completeTweensOf(tr::scriptArg(a, 0), pathsArg(a, 1));
                       return Dynamic();
                   })
        .method("destroy", &LumTweenManager::destroy);
    for (const tr::ScriptFactory& f : tr::scriptFactories())
        if (std::string_view(f.name) != "cancelTweensOf" && std::string_view(f.name) != "completeTweensOf")
            b.rawMethod(f.name, [&f](LumTweenManager& m, Args a) {
                return tr::callFactory(LumTweenManager::staticClass(), f, m, a);
            });
}
