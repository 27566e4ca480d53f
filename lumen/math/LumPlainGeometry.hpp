#pragma once
// A point and a rectangle as plain values, for the scratch and cached state an object keeps
// inside itself: no count, no pool, no virtual setters. Reflection shows them as new LumPoint
// and LumRect objects holding the same numbers (a copy: writing to it changes nothing), and
// writes them from any point or rectangle object.

#include "runtime/ConvFwd.hpp"

namespace runtime {
template <class T>
class Ref;
}

namespace lumen {

class LumPoint;
class LumRect;

struct LumPlainPoint {
    double x = 0;
    double y = 0;

    void set(double px, double py) {
        x = px;
        y = py;
    }
};

struct LumPlainRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    void set(double px, double py, double w, double h) {
        x = px;
        y = py;
        width = w;
        height = h;
    }
};

}  // namespace lumen

template <>
struct runtime::Conv<lumen::LumPlainPoint, void> {
    using Written = runtime::Ref<lumen::LumPoint>;  // a write takes a point object
    // Null or anything but a point reads as (0, 0).
    static lumen::LumPlainPoint from(const runtime::Dynamic& d);
    static runtime::Dynamic to(const lumen::LumPlainPoint& v);
};

template <>
struct runtime::Conv<lumen::LumPlainRect, void> {
    using Written = runtime::Ref<lumen::LumRect>;  // a write takes a rectangle object
    // Null or anything but a rectangle reads as (0, 0, 0, 0).
    static lumen::LumPlainRect from(const runtime::Dynamic& d);
    static runtime::Dynamic to(const lumen::LumPlainRect& v);
};
