/*
 * Runs a number from a start to an end value and hands it to a callback at each update. tween()
 * keeps the start and the difference, update() rebuilds the value from them once the base has
 * stepped, and destroy() lets the callback go.
 */
#include "lumen/tweens/misc/NumTween.hpp"

#include "lumen/tweens/TweenReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

NumTween* NumTween::tween(double fromValue, double toValue, double duration, TweenFunction tweenFunction) {
    _tweenFunction = std::move(tweenFunction);
    value = fromValue;
    _start = fromValue;
    _range = toValue - fromValue;
    this->duration = duration;
    start();
    return this;
}

void NumTween::update(double elapsed) {
    LumTween::update(elapsed);
    // From 10 to 4 the range is -6, so a scale of 0.5 gives 7.
    value = _range * scale + _start;
    if (_tweenFunction) {
        // destroy() empties the member, so the copy is what keeps the function alive until its
        // call returns.
        const TweenFunction f = _tweenFunction;  // it may cancel us
        f(value);
    }
}

void NumTween::destroy() {
    LumTween::destroy();
    _tweenFunction = nullptr;
}

}  // namespace lumen

using lumen::NumTween;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(NumTween, "lumen.tweens.misc.NumTween", lumen::LumTween) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<NumTween>(NumTween::staticClass());
    b.field("value", &NumTween::value)
        .field<NumTween::TweenFunction>("_tweenFunction",
               [](NumTween& t) -> Dynamic {
                   if (!t._tweenFunction) return Dynamic();
                   // A script's function is returned as itself; a native one is wrapped with its
                   // own copy, which stays callable after the tween drops the member.
                   if (Dynamic f = t._tweenFunction.scriptFunction(); !f.isNull()) return f;
                   NumTween::TweenFunction f = t._tweenFunction;
                   return Dynamic::function([f](Args a) {
                       // Called without an argument, the wrapper passes 0 on.
                       f(tr::numberAt(a, 0, 0));
                       return Dynamic();
                   });
               },
               [](NumTween& t, const Dynamic& v) { t._tweenFunction = NumTween::TweenFunction::fromDynamic(v); },
               runtime::mayBeNull)
        .field("_start", &NumTween::_start)
        .field("_range", &NumTween::_range)
        .rawMethod("tween", [](NumTween& t, Args a) {
            return Dynamic::instance(t.tween(tr::numberAt(a, 0, 0), tr::numberAt(a, 1, 0), tr::numberAt(a, 2, 0),
                                             NumTween::TweenFunction::fromDynamic(tr::scriptArg(a, 3))));
        });
}
