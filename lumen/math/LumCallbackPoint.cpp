/*
 * Stores coordinates as a plain point does and then calls the matching callback with the point
 * itself, so the owner can read the new values from it. The second half carries the callbacks
 * across to scripts: fromDynamic() wraps a script function as a callback, toDynamic() does the
 * reverse, and the constructor and the three fields use them. A null function and an empty
 * callback stand for each other throughout.
 */
#include "lumen/math/LumCallbackPoint.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumCallbackPoint::LumCallbackPoint(Callback setXCallback, Callback setYCallback, Callback setXYCallback)
    : _setXCallback(std::move(setXCallback)),
      _setYCallback(std::move(setYCallback)),
      _setXYCallback(std::move(setXYCallback)) {
    // Only the x callback is shared out; a lone y or pair callback leaves the others empty. Each
    // slot gets its own copy, so replacing _setXCallback later does not change the other two.
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

LumPoint* LumCallbackPoint::set(double px, double py) {
    LumPoint::set(px, py);
    // Runs after the base call, so the callback sees the new pair.
    if (_setXYCallback) _setXYCallback(this);
    return this;
}

// The callback runs even when the value is unchanged. One that calls set_x() on the same point
// enters itself again, so it needs its own way to stop.
double LumCallbackPoint::set_x(double value) {
    x = value;
    if (_setXCallback) _setXCallback(this);
    return value;
}

double LumCallbackPoint::set_y(double value) {
    y = value;
    if (_setYCallback) _setYCallback(this);
    return value;
}

void LumCallbackPoint::destroy() {
    LumPoint::destroy();
    // Dropping the callbacks also frees what they captured, which may include references back to
    // the owner. Later writes still store the value but report to no one.
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

namespace {

using Callback = LumCallbackPoint::Callback;

// Script functions become callbacks that receive the point; callbacks read back as functions.
Callback fromDynamic(const runtime::Dynamic& f) {
    // Null must become an empty callback: a wrapper around null would pass the checks in the
    // setters and then be called.
    if (f.isNull()) return nullptr;
    return [f](LumPoint* p) {
        runtime::Dynamic arg = runtime::Dynamic::instance(p);
        runtime::callFunction(f, runtime::Args(&arg, 1));
    };
}

runtime::Dynamic toDynamic(const Callback& c) {
    if (!c) return runtime::Dynamic();
    // Reading a field builds a new function around the callback, so a script does not get back the
    // same function object it stored.
    return runtime::Dynamic::function([c](runtime::Args a) {
        c(a.empty() ? nullptr : a[0].as<LumPoint>());
        return runtime::Dynamic();
    });
}

}  // namespace

}  // namespace lumen

using lumen::LumCallbackPoint;
using lumen::LumPoint;

RT_REFLECT(LumCallbackPoint, "lumen.math.LumCallbackPoint", LumPoint) {
    LumCallbackPoint::staticClass().setConstructor([](runtime::Args a) {
        // Missing trailing arguments count as null, so a script that passes one function gets the
        // constructor's sharing of the x callback.
        auto at = [&](size_t i) { return i < a.size() ? lumen::fromDynamic(a[i]) : nullptr; };
        return runtime::Ref<runtime::Object>(runtime::make<LumCallbackPoint>(at(0), at(1), at(2)));
    });
    // One helper for the three slots: the member pointer picks which callback the getter and
    // setter work on, and assigning null clears it.
    auto field = [&b](const char* name, LumCallbackPoint::Callback LumCallbackPoint::*member) {
        b.field<LumCallbackPoint::Callback>(
            name, [member](LumCallbackPoint& p) { return lumen::toDynamic(p.*member); },
            [member](LumCallbackPoint& p, const runtime::Dynamic& v) { p.*member = lumen::fromDynamic(v); },
            runtime::mayBeNull);
    };
    field("_setXCallback", &LumCallbackPoint::_setXCallback);
    field("_setYCallback", &LumCallbackPoint::_setYCallback);
    field("_setXYCallback", &LumCallbackPoint::_setXYCallback);
    b.method("set", &LumCallbackPoint::set, runtime::arg("x", 0.0), runtime::arg("y", 0.0))
        .method("set_x", &LumCallbackPoint::set_x, runtime::arg("value", 0.0))
        .method("set_y", &LumCallbackPoint::set_y, runtime::arg("value", 0.0))
        .method("put", &LumCallbackPoint::put)
        .method("destroy", &LumCallbackPoint::destroy);
}
