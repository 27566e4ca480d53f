#pragma once
// The point handling both path kinds share. Include only in their .cpp files.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "lumen/math/LumPoint.hpp"
#include "runtime/Exception.hpp"

namespace lumen::path_points {

// Modulo the point count, the remainder keeping the sign of the index (a negative one gives null).
inline LumPoint* at(const std::vector<runtime::Ref<LumPoint>>& points, int32_t index) {
    if (points.empty()) throw runtime::Exception("No points have been added to the path yet.");
    const int32_t i = index % int32_t(points.size());
    return i < 0 ? nullptr : points[size_t(i)].get();
}

// Every point back to the pool once (the pool skips a point already in it), references cleared.
inline void putBack(std::vector<runtime::Ref<LumPoint>>& points, std::initializer_list<runtime::Ref<LumPoint>*> held) {
    for (const runtime::Ref<LumPoint>& p : points) p->put();
    points.clear();
    for (runtime::Ref<LumPoint>* p : held) {
        if (*p) (*p)->put();
        *p = nullptr;
    }
}

}  // namespace lumen::path_points
