#pragma once
// How a found route is thinned out before it is handed back: keep every point (NONE), drop
// the middle of straight runs (LINE), or drop whatever the map's line-of-sight test lets the
// path skip (RAY, RAY_STEP with a resolution, RAY_BOX with a box size), or hand the points
// to a function of the caller's (CUSTOM). Scripts see it as the enumeration
// lumen.path.LumPathSimplifier, whose values carry those arguments.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace runtime {
class EnumInfo;
}

namespace lumen {

class LumPoint;
class LumTypedPathfinderData;

// A route: world points, start first.
using LumPointList = std::vector<runtime::Ref<LumPoint>>;

struct LumPathSimplifier {
    enum Kind : int32_t { NONE = 0, LINE = 1, RAY = 2, RAY_STEP = 3, RAY_BOX = 4, CUSTOM = 5 };
    // The new route, or nothing when the function gave no list of points.
    using Custom = std::function<std::optional<LumPointList>(LumTypedPathfinderData*, LumPointList&)>;

    Kind kind = LINE;
    double resolution = 0;        // RAY_STEP
    double width = 0, height = 0;  // RAY_BOX
    Custom custom;                 // CUSTOM
    runtime::Dynamic scriptFunction;  // CUSTOM made from a script's function: that function

    static LumPathSimplifier of(Kind kind) {
        LumPathSimplifier s;
        s.kind = kind;
        return s;
    }
    static LumPathSimplifier rayStep(double resolution);
    static LumPathSimplifier rayBox(double width, double height);
    static LumPathSimplifier customFn(Custom fn);

    static const runtime::EnumInfo* enumInfo();
    runtime::Dynamic toDynamic() const;
    // A value of the enumeration, or an argument-less one by name or index; null, and
    // anything else, is LINE.
    static LumPathSimplifier fromDynamic(const runtime::Dynamic& v);
};

// A route as scripts hold it: a list of the same point objects.
runtime::Dynamic pointListToDynamic(const LumPointList& points);
// Nothing unless every element is a point.
std::optional<LumPointList> pointListFromDynamic(const runtime::Dynamic& list);

}  // namespace lumen
