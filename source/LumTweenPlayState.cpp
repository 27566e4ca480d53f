/*
 * Offers tween calls that run on a manager of their own, held in globalManager. The static methods
 * and the script forms all reach it through manager(), which first makes sure that a state switch
 * will clear it. The methods add no logic: they pass their arguments on and return what the
 * manager made. The manager has to exist before the first call, and kStart takes care of that.
 */
#include "source/LumTweenPlayState.hpp"

#include <cstring>

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "lumen/util/LumSignal.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace utils {

using lumen::LumTweenManager;

// Null until the registrar below has run; the code here assigns it nowhere else.
runtime::Ref<LumTweenManager> LumTweenPlayState::globalManager;

namespace {

const runtime::Registrar kStart([] { LumTweenPlayState::globalManager = runtime::make<LumTweenManager>(); });

// The manager is made before the engine has its signals, so it cannot tie its own clearing to
// the state switch then; it is tied here, to the engine running now, before a tween joins it.
LumTweenManager& manager() {
    LumTweenManager* m = LumTweenPlayState::globalManager.get();
    // A call that comes before the manager is made, or after it is gone, ends in an exception
    // instead of a null reference.
    if (!m) runtime::throwNullObject();
    // While the engine has no signals, the tween is still made, just without the tie to the state
    // switch. A later call makes up for it, since this check runs on every call.
    if (lumen::LumG::signals && lumen::LumG::signals->preStateSwitch) {
        lumen::LumSignal& switching = *lumen::LumG::signals->preStateSwitch;
        const auto clear = lumen::LumSignal::Listener::method<&LumTweenManager::clear>(m);
        // Without the has test each call would add another listener: ten tweens would mean ten
        // clears at one switch. Asking the signal itself, instead of remembering a flag, also
        // covers an engine started anew, whose fresh signal does not have the listener yet.
        if (!switching.has(clear)) switching.add(clear);
    }
    return *m;
}

}  // namespace

// Like the other methods here, goes through manager() and not through globalManager directly, so
// that the clearing is tied before the tween joins. A new method must do the same, or its tweens
// could outlive the state they were made in.
lumen::VarTween* LumTweenPlayState::tween(const runtime::Dynamic& object, const runtime::Dynamic& values,
                                          double duration, const lumen::TweenOptions& options) {
    return manager().tween(object, values, duration, options);
}

lumen::NumTween* LumTweenPlayState::num(double fromValue, double toValue, double duration,
                                        const lumen::TweenOptions& options,
                                        runtime::Callable<void(double)> tweenFunction) {
    // The callable arrives by value, so it is moved on and not copied a second time.
    return manager().num(fromValue, toValue, duration, options, std::move(tweenFunction));
}

lumen::AngleTween* LumTweenPlayState::angle(lumen::LumSprite* sprite, double fromAngle, double toAngle,
                                            double duration, const lumen::TweenOptions& options) {
    return manager().angle(sprite, fromAngle, toAngle, duration, options);
}

lumen::ColorTween* LumTweenPlayState::color(lumen::LumSprite* sprite, double duration, int32_t fromColor,
                                            int32_t toColor, const lumen::TweenOptions& options) {
    return manager().color(sprite, duration, fromColor, toColor, options);
}

// useDuration tells how durationOrSpeed is to be read, as a duration when true and as a speed when
// false. The two must be passed on together; the same goes for the quadratic and circular motions
// and both paths below.
lumen::LinearMotion* LumTweenPlayState::linearMotion(lumen::LumObject* object, double fromX, double fromY, double toX,
                                                     double toY, double durationOrSpeed, bool useDuration,
                                                     const lumen::TweenOptions& options) {
    return manager().linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration, options);
}

lumen::QuadMotion* LumTweenPlayState::quadMotion(lumen::LumObject* object, double fromX, double fromY,
                                                 double controlX, double controlY, double toX, double toY,
                                                 double durationOrSpeed, bool useDuration,
                                                 const lumen::TweenOptions& options) {
    return manager().quadMotion(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration,
                                options);
}

lumen::CubicMotion* LumTweenPlayState::cubicMotion(lumen::LumObject* object, double fromX, double fromY, double aX,
                                                   double aY, double bX, double bY, double toX, double toY,
                                                   double duration, const lumen::TweenOptions& options) {
    return manager().cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration, options);
}

lumen::CircularMotion* LumTweenPlayState::circularMotion(lumen::LumObject* object, double centerX, double centerY,
                                                         double radius, double angle, bool clockwise,
                                                         double durationOrSpeed, bool useDuration,
                                                         const lumen::TweenOptions& options) {
    return manager().circularMotion(object, centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration,
                                    options);
}

// The points go on as the caller's own pointer, with no copy and no null test made here.
lumen::LinearPath* LumTweenPlayState::linearPath(lumen::LumObject* object,
                                                 const std::vector<runtime::Ref<lumen::LumPoint>>* points,
                                                 double durationOrSpeed, bool useDuration,
                                                 const lumen::TweenOptions& options) {
    return manager().linearPath(object, points, durationOrSpeed, useDuration, options);
}

lumen::QuadPath* LumTweenPlayState::quadPath(lumen::LumObject* object,
                                             const std::vector<runtime::Ref<lumen::LumPoint>>* points,
                                             double durationOrSpeed, bool useDuration,
                                             const lumen::TweenOptions& options) {
    return manager().quadPath(object, points, durationOrSpeed, useDuration, options);
}

// Reaches just the tweens on this manager; those started on another one are not looked at.
void LumTweenPlayState::cancelTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths) {
    manager().cancelTweensOf(object, fieldPaths);
}

void LumTweenPlayState::completeTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths) {
    manager().completeTweensOf(object, fieldPaths);
}

}  // namespace utils

RT_REFLECT(utils::LumTweenPlayState, "utils.LumTweenPlayState", void) {
    namespace tr = lumen::tween_reflect;
    // Scripts can use the manager but not put another in its place, which would leave running
    // tweens behind on the old one.
    b.staticField("globalManager", &utils::LumTweenPlayState::globalManager, runtime::readOnly);
    // The script forms of LumTween's operations, on this manager; it has no shake.
    for (const tr::ScriptFactory& f : tr::scriptFactories()) {
        // The names are C strings, so strcmp compares their text, where == would compare
        // addresses.
        if (std::strcmp(f.name, "shake") == 0) continue;
        // The factory function is copied into the lambda, which outlives the loop's reference f.
        // manager() is called when a script makes the call and not during registration, so each
        // script tween also gets the null test and the tie to the state switch.
        b.rawStaticMethod(f.name, [fn = f.make](runtime::Args a) { return fn(utils::manager(), a); });
    }
}
