#pragma once
// A range whose start and end are each given as bounds: four values. Element types: double,
// int32_t, LumColor and dynamic values (scripts: "lumen.util.helpers.LumRangeBounds").
//
// Construction and set() fill the values the same way: a missing start max takes the start
// min, a missing end min the start min, and a missing end max the end min when that was
// given, else the start max. So (1, 2, 5) gives an end of 5 to 5, never a min above its max.

#include <optional>
#include <string>

#include "lumen/util/helpers/LumBounds.hpp"
#include "runtime/Errors.hpp"

namespace lumen {

template <class T>
class LumRangeBounds : public runtime::Object {
public:
    static runtime::ClassInfo& staticClass();
    const runtime::ClassInfo* classInfo() const override { return &staticClass(); }

    explicit LumRangeBounds(T startMin = T{}, const std::optional<T>& startMax = std::nullopt,
                            const std::optional<T>& endMin = std::nullopt,
                            const std::optional<T>& endMax = std::nullopt)
        : start(runtime::make<LumBounds<T>>()), end(runtime::make<LumBounds<T>>()) {
        set(std::move(startMin), startMax, endMin, endMax);
    }

    runtime::Ref<LumBounds<T>> start;
    runtime::Ref<LumBounds<T>> end;
    bool active = true;

    // Writes into the existing two bounds objects.
    LumRangeBounds* set(T startMin, const std::optional<T>& startMax = std::nullopt,
                        const std::optional<T>& endMin = std::nullopt, const std::optional<T>& endMax = std::nullopt) {
        LumBounds<T>& s = bounds(start);
        LumBounds<T>& e = bounds(end);
        const bool endMinGiven = detail::holderArgGiven(endMin);
        s.min = std::move(startMin);
        s.max = detail::holderArgGiven(startMax) ? *startMax : s.min;
        e.min = endMinGiven ? *endMin : s.min;
        e.max = detail::holderArgGiven(endMax) ? *endMax : (endMinGiven ? e.min : s.max);
        return this;
    }

    // start.min, start.max, end.min, end.max in turn; stops at the first pair that differs.
    template <class U>
    bool equals(const LumRangeBounds<U>& other) const {
        const LumBounds<T>& s = bounds(start);
        const LumBounds<T>& e = bounds(end);
        const LumBounds<U>& os = LumRangeBounds<U>::bounds(other.start);
        const LumBounds<U>& oe = LumRangeBounds<U>::bounds(other.end);
        return detail::sameHolderValue(s.min, os.min) && detail::sameHolderValue(s.max, os.max) &&
               detail::sameHolderValue(e.min, oe.min) && detail::sameHolderValue(e.max, oe.max);
    }

    // The debug text over "start.min", "start.max", "end.min" and "end.max".
    std::string toString() const override;

    // A script may have cleared start or end: that raises instead of crashing.
    static LumBounds<T>& bounds(const runtime::Ref<LumBounds<T>>& b) {
        if (!b) runtime::throwNullObject();
        return *b;
    }
};

}  // namespace lumen
