/*
 * Converts between script values and what the tween classes take: options, callbacks, eases,
 * points and numbers. It also holds the table of factories that scripts call by name. callFactory
 * checks the arguments against an entry's parameter names and then runs its function, which reads
 * them by position, fills in defaults and calls the manager's method of the same name. The eases
 * of LumEase are looked up in a list built once, so that they convert in both directions without
 * going through the script.
 */
#include "lumen/tweens/TweenReflect.hpp"

#include <cmath>

#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/tweens/LumEase.hpp"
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
#include "lumen/util/LumColor.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen::tween_reflect {

using runtime::Args;
using runtime::Dynamic;


double numberAt(Args a, size_t i, double fallback) {
    const Dynamic& d = scriptArg(a, i);
    return d.isNull() ? fallback : d.toFloat();
}

TweenCallback callbackFromDynamic(const Dynamic& value) { return TweenCallback::fromDynamic(value); }

Dynamic callbackToDynamic(const TweenCallback& callback) {
    if (!callback) return Dynamic();
    // A callback that came from a script goes back as the same function value, not wrapped again.
    if (Dynamic script = callback.scriptFunction(); !script.isNull()) return script;
    // A native callback is wrapped; the copy captured here keeps it usable after the caller's one
    // is gone.
    return Dynamic::function([callback](Args a) {
        callback(scriptArg(a, 0).as<LumTween>());
        return Dynamic();
    });
}

namespace {

// LumEase's functions as scripts see them, made once: a script's ease that is one of them
// runs as a direct call.
struct EaseValue {
    LumEase::Function function;
    Dynamic value;
};
// The static is filled on first use and not changed afterwards, so both ease conversions see the
// same function values.
const std::vector<EaseValue>& easeValues() {
    static const std::vector<EaseValue> values = [] {
        std::vector<EaseValue> out;
        int count = 0;
        const LumEase::Named* eases = LumEase::all(count);
        const Dynamic cls = Dynamic::classValue(&LumEase::staticClass());
        for (int i = 0; i < count; ++i) out.push_back({eases[i].function, runtime::Reflect::field(cls, eases[i].name)});
        return out;
    }();
    return values;
}

}  // namespace

EaseFunction easeFromDynamic(const Dynamic& value) {
    // Null and other values that are not functions give an empty ease, which easeToDynamic turns
    // back into null.
    if (!value.isFunction()) return nullptr;
    for (const EaseValue& e : easeValues())
        if (e.value.isFunction() && value.fn().sameCallable(e.value.fn())) return EaseFunction(e.function);
    return EaseFunction::fromDynamic(value);
}

Dynamic easeToDynamic(const EaseFunction& ease) {
    if (!ease) return Dynamic();
    if (Dynamic script = ease.scriptFunction(); !script.isNull()) return script;
    // Undoes the lookup in easeFromDynamic: a LumEase function set by a script reads back as the
    // very value it was set from. Other native eases are wrapped below, where a missing argument
    // counts as 0.
    for (const EaseValue& e : easeValues())
        if (ease == EaseFunction(e.function)) return e.value;
    return Dynamic::function([ease](Args a) { return Dynamic(ease(numberAt(a, 0, 0))); });
}

TweenOptions optionsFromDynamic(const Dynamic& options) {
    TweenOptions out;
    if (options.isNull()) return out;
    auto read = [&options](const char* name) { return runtime::Reflect::getProperty(options, name); };
    const Dynamic type = read("type");
    if (type.isNull()) {
        // This writes into the script's own record, so the caller sees the new type afterwards.
        // Options that are not a record are left unchanged, and out keeps its default type either
        // way.
        if (options.isRecord()) options.rec().set("type", Dynamic(LumTween::ONESHOT));
    } else {
        out.type = runtime::Conv<int32_t>::from(type);
    }
    out.onStart = callbackFromDynamic(read("onStart"));
    out.onUpdate = callbackFromDynamic(read("onUpdate"));
    out.onComplete = callbackFromDynamic(read("onComplete"));
    out.ease = easeFromDynamic(read("ease"));
    out.startDelay = read("startDelay").toFloat();
    out.loopDelay = read("loopDelay").toFloat();
    return out;
}

// The array is new but its elements are the same point objects, so a script that moves one moves
// the tween's point.
Dynamic pointsToDynamic(const std::vector<runtime::Ref<LumPoint>>& points) {
    std::vector<Dynamic> items;
    for (const auto& p : points) items.push_back(Dynamic::instance(p.get()));
    return Dynamic::array(std::move(items));
}

// Null and other values that are not arrays give an empty list, so a caller that must tell null
// apart has to test for it first, as pathFactory does.
std::vector<runtime::Ref<LumPoint>> pointsFromDynamic(const Dynamic& value) {
    std::vector<runtime::Ref<LumPoint>> out;
    if (value.isArray())
        for (const Dynamic& item : value.arr().items)
            if (LumPoint* p = item.as<LumPoint>()) out.emplace_back(p);
    return out;
}

Dynamic numbersToDynamic(const std::vector<double>& numbers) {
    std::vector<Dynamic> items;
    for (double n : numbers) items.push_back(Dynamic(n));
    return Dynamic::array(std::move(items));
}

// Unlike pointsFromDynamic, no entry is dropped, so the positions stay the same.
std::vector<double> numbersFromDynamic(const Dynamic& value) {
    std::vector<double> out;
    if (value.isArray())
        for (const Dynamic& item : value.arr().items) out.push_back(item.toFloat());
    return out;
}

namespace {

TweenOptions optionsAt(Args a, size_t i) { return optionsFromDynamic(scriptArg(a, i)); }
// Left out or null counts as true. The factories use it for useDuration, so durationOrSpeed is a
// duration unless the script passes false.
bool flagAt(Args a, size_t i) {
    const Dynamic& d = scriptArg(a, i);
    return d.isNull() || d.toBool();
}
int32_t colorAt(Args a, size_t i) { return runtime::Conv<LumColor>::from(scriptArg(a, i)); }
// A value of another class gives null here and in objectAt, and the factory is called with that
// null.
LumSprite* spriteAt(Args a, size_t i) { return scriptArg(a, i).as<LumSprite>(); }
LumObject* objectAt(Args a, size_t i) { return scriptArg(a, i).as<LumObject>(); }

// An empty result, also from a value that is not an array, makes the cancel and complete calls
// cover the whole object.
std::vector<std::string> pathsAt(Args a, size_t i) {
    std::vector<std::string> paths;
    const Dynamic& v = scriptArg(a, i);
    if (v.isArray())
        for (const Dynamic& p : v.arr().items) paths.push_back(p.toString());
    return paths;
}

template <class T>
Dynamic out(T* tween) {
    return Dynamic::instance(tween);
}

// The manager's method is a template argument, so each instance is a plain function that fits
// ScriptFactory::make. The manager gets a pointer to the local list, which is valid only during
// the call.
template <auto Factory>
Dynamic pathFactory(LumTweenManager& m, Args a) {
    const Dynamic& list = scriptArg(a, 1);
    std::vector<runtime::Ref<LumPoint>> points = pointsFromDynamic(list);
    return out((m.*Factory)(objectAt(a, 0), list.isNull() ? nullptr : &points, numberAt(a, 2, 1), flagAt(a, 3),
                            optionsAt(a, 4)));
}

// The names in an entry's last string must follow the argument indexes its function reads, since
// callFactory pairs them by position. Durations and durationOrSpeed fall back to 1, coordinates
// and angles to 0.
const ScriptFactory kFactories[] = {
    {"tween",
     [](LumTweenManager& m, Args a) { return out(m.tween(scriptArg(a, 0), scriptArg(a, 1), numberAt(a, 2, 1), optionsAt(a, 3))); }, "object,values,duration,options"},
    {"num",
     [](LumTweenManager& m, Args a) {
         return out(m.num(numberAt(a, 0, 0), numberAt(a, 1, 0), numberAt(a, 2, 1), optionsAt(a, 3),
                          NumTween::TweenFunction::fromDynamic(scriptArg(a, 4))));
     }, "fromValue,toValue,duration,options,tweenFunction"},
    {"angle",
     [](LumTweenManager& m, Args a) {
         return out(m.angle(spriteAt(a, 0), numberAt(a, 1, 0), numberAt(a, 2, 0), numberAt(a, 3, 1), optionsAt(a, 4)));
     }, "sprite,fromAngle,toAngle,duration,options"},
    {"color",
     [](LumTweenManager& m, Args a) {
         return out(m.color(spriteAt(a, 0), numberAt(a, 1, 1), colorAt(a, 2), colorAt(a, 3), optionsAt(a, 4)));
     }, "sprite,duration,fromColor,toColor,options"},
    {"shake",
     [](LumTweenManager& m, Args a) {
         // The axes value passes through a double and loses any fraction in the cast. callFactory
         // refuses NaN and infinite numbers before this point, which matters because casting those
         // to an integer is undefined.
         return out(m.shake(spriteAt(a, 0), numberAt(a, 1, 0.05), numberAt(a, 2, 1), int32_t(numberAt(a, 3, 0x11)),
                            optionsAt(a, 4)));
     }, "sprite,intensity,duration,axes,options"},
    {"linearMotion",
     [](LumTweenManager& m, Args a) {
         return out(m.linearMotion(objectAt(a, 0), numberAt(a, 1, 0), numberAt(a, 2, 0), numberAt(a, 3, 0),
                                   numberAt(a, 4, 0), numberAt(a, 5, 1), flagAt(a, 6), optionsAt(a, 7)));
     }, "object,fromX,fromY,toX,toY,durationOrSpeed,useDuration,options"},
    {"quadMotion",
     [](LumTweenManager& m, Args a) {
         return out(m.quadMotion(objectAt(a, 0), numberAt(a, 1, 0), numberAt(a, 2, 0), numberAt(a, 3, 0),
                                 numberAt(a, 4, 0), numberAt(a, 5, 0), numberAt(a, 6, 0), numberAt(a, 7, 1),
                                 flagAt(a, 8), optionsAt(a, 9)));
     }, "object,fromX,fromY,controlX,controlY,toX,toY,durationOrSpeed,useDuration,options"},
    {"cubicMotion",
     [](LumTweenManager& m, Args a) {
         // There is no useDuration here: argument 9 is the duration and the options follow
         // directly at 10.
         return out(m.cubicMotion(objectAt(a, 0), numberAt(a, 1, 0), numberAt(a, 2, 0), numberAt(a, 3, 0),
                                  numberAt(a, 4, 0), numberAt(a, 5, 0), numberAt(a, 6, 0), numberAt(a, 7, 0),
                                  numberAt(a, 8, 0), numberAt(a, 9, 1), optionsAt(a, 10)));
     }, "object,fromX,fromY,aX,aY,bX,bY,toX,toY,duration,options"},
    {"circularMotion",
     [](LumTweenManager& m, Args a) {
         // clockwise is read with toBool rather than flagAt, so leaving it out does not make it
         // true by flagAt's rule.
         return out(m.circularMotion(objectAt(a, 0), numberAt(a, 1, 0), numberAt(a, 2, 0), numberAt(a, 3, 0),
                                     numberAt(a, 4, 0), scriptArg(a, 5).toBool(), numberAt(a, 6, 1), flagAt(a, 7),
                                     optionsAt(a, 8)));
     }, "object,centerX,centerY,radius,angle,clockwise,durationOrSpeed,useDuration,options"},
    {"linearPath", &pathFactory<&LumTweenManager::linearPath>, "object,points,durationOrSpeed,useDuration,options"},
    {"quadPath", &pathFactory<&LumTweenManager::quadPath>, "object,points,durationOrSpeed,useDuration,options"},
    {"cancelTweensOf",
     [](LumTweenManager& m, Args a) {
         // The manager's own registration skips this entry and completeTweensOf by name, so
         // renaming either means changing that test too.
         m.cancelTweensOf(scriptArg(a, 0), pathsAt(a, 1));
         return Dynamic();
     }, "object,fieldPaths"},
    {"completeTweensOf",
     [](LumTweenManager& m, Args a) {
         m.completeTweensOf(scriptArg(a, 0), pathsAt(a, 1));
         return Dynamic();
     }, "object,fieldPaths"},
};

}  // namespace

// The span points at a static table, so callers may keep references to its entries.
std::span<const ScriptFactory> scriptFactories() { return kFactories; }

Dynamic callFactory(const runtime::ClassInfo& cls, const ScriptFactory& f, LumTweenManager& manager, Args args) {
    // Steps through the names along with the arguments. For "sprite,fromAngle,toAngle", argument 0
    // takes "sprite" and leaves "fromAngle,toAngle", so argument 1 is reported as "fromAngle".
    // Past the last name the name is empty, but the check still runs.
    std::string_view names(f.params);
    for (size_t i = 0; i < args.size(); ++i) {
        const size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        // Only direct arguments of kind Float are tested; numbers inside an options record or an
        // array are not looked at. The check comes before make, so a refused call creates no
        // tween.
        if (args[i].kind() == runtime::Kind::Float && !std::isfinite(args[i].asFloat())) [[unlikely]]
            runtime::refuseNonFiniteArgument(&cls, f.name, std::string(name), args[i]);
    }
    return f.make(manager, args);
}

}  // namespace lumen::tween_reflect
