#pragma once
// What the tween classes' registrations share: options records, callbacks and eases as
// script values, and the factories that scripts reach on a manager and on LumTween.
// Include only in the tweens' .cpp files.

#include <cstddef>
#include <span>
#include <vector>

#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "runtime/ClassInfo.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen {
// The global manager; raises the null-object error before the engine has made it.
LumTweenManager& globalTweenManager();
}  // namespace lumen

namespace lumen::tween_reflect {

// A script's options record; one without `type` (or with a null one) gains type = ONESHOT.
TweenOptions optionsFromDynamic(const runtime::Dynamic& options);

runtime::Dynamic callbackToDynamic(const TweenCallback& callback);
TweenCallback callbackFromDynamic(const runtime::Dynamic& value);
// LumEase's own functions come back as direct calls, other function values through the script.
runtime::Dynamic easeToDynamic(const EaseFunction& ease);
EaseFunction easeFromDynamic(const runtime::Dynamic& value);

using lumen::scriptArg;
// A number argument, `fallback` when left out or null.
double numberAt(runtime::Args a, size_t i, double fallback);

runtime::Dynamic pointsToDynamic(const std::vector<runtime::Ref<LumPoint>>& points);
// Entries that are not points are dropped.
std::vector<runtime::Ref<LumPoint>> pointsFromDynamic(const runtime::Dynamic& value);
runtime::Dynamic numbersToDynamic(const std::vector<double>& numbers);
std::vector<double> numbersFromDynamic(const runtime::Dynamic& value);

struct ScriptFactory {
    const char* name;
    runtime::Dynamic (*make)(LumTweenManager& manager, runtime::Args args);
    const char* params = "";  // the arguments' names, by ",", for what refuses one
};
// A factory called by name: a number script code passes it that is NaN or an infinity is
// refused naming the factory and the argument (see runtime::refuseNonFiniteArgument).
runtime::Dynamic callFactory(const runtime::ClassInfo& cls, const ScriptFactory& f, LumTweenManager& manager,
                             runtime::Args args);
std::span<const ScriptFactory> scriptFactories();

// By-name construction (options record, manager) for a tween kind.
template <class Kind>
void constructWithOptions(runtime::ClassInfo& info) {
    info.setConstructor([](runtime::Args a) {
        return runtime::Ref<runtime::Object>(runtime::make<Kind>(optionsFromDynamic(scriptArg(a, 0)), scriptArg(a, 1).as<LumTweenManager>()));
    });
}

}  // namespace lumen::tween_reflect
