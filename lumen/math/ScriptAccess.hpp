#pragma once
// By-name reads of the objects that the math helpers receive from scripts (sprites,
// objects, touches) and of the mouse. Include only in .cpp files.

#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace lumen::detail {

inline double numberOf(const runtime::Dynamic& o, std::string_view name) {
    return runtime::Reflect::getProperty(o, name).toFloat();
}

inline runtime::Dynamic needObject(const runtime::Dynamic& o) {
    if (o.isNull()) runtime::throwNullObject();
    return o;
}

// A sprite's pivot: its position plus its rotation origin.
inline void pivotOf(const runtime::Dynamic& sprite, double& x, double& y) {
    needObject(sprite);
    const runtime::Dynamic origin = needObject(runtime::Reflect::getProperty(sprite, "origin"));
    x = numberOf(sprite, "x") + numberOf(origin, "x");
    y = numberOf(sprite, "y") + numberOf(origin, "y");
}

// The object's screen position; the pooled point it comes in goes back at once.
inline void screenPositionOf(const runtime::Dynamic& object, double& x, double& y) {
    const runtime::Dynamic p = runtime::Reflect::callMethod(needObject(object), "getScreenPosition", {});
    x = numberOf(p, "x");
    y = numberOf(p, "y");
    if (LumPoint* point = p.as<LumPoint>()) point->put();
}

inline void touchScreenOf(const runtime::Dynamic& touch, double& x, double& y) {
    needObject(touch);
    x = numberOf(touch, "screenX");
    y = numberOf(touch, "screenY");
}

// The mouse as LumG publishes it (null before the engine starts).
inline runtime::Dynamic mouse() {
    const runtime::ClassInfo* g = runtime::Type::resolveClass("lumen.LumG");
    if (!g) return runtime::Dynamic();
    return runtime::Reflect::getProperty(runtime::Dynamic::classValue(g), "mouse");
}

inline LumPoint* pointArg(const runtime::Dynamic& d) { return d.as<LumPoint>(); }

}  // namespace lumen::detail
