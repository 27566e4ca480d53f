#pragma once
// A start and an end value (a property at the beginning and at the end of a particle's life).
// Element types: double, int32_t, LumColor, points (LumPointRef) and dynamic values; scripts
// make the dynamic kind ("lumen.util.helpers.LumRange"), and every kind reads and writes by name.

#include <optional>
#include <string>

#include "lumen/util/helpers/HolderValues.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class ClassInfo;
}

namespace lumen {

template <class T>
class LumRange : public runtime::Object {
public:
    static runtime::ClassInfo& staticClass();
    const runtime::ClassInfo* classInfo() const override { return &staticClass(); }

    explicit LumRange(T start = T{}, const std::optional<T>& end = std::nullopt) { set(std::move(start), end); }

    T start{};
    T end{};             // the start when not given
    bool active = true;  // for the owner; nothing here reads it

    LumRange* set(T newStart, const std::optional<T>& newEnd = std::nullopt) {
        start = std::move(newStart);
        end = detail::holderArgGiven(newEnd) ? *newEnd : start;
        return this;
    }

    template <class U>
    bool equals(const LumRange<U>& other) const {
        return detail::sameHolderValue(start, other.start) && detail::sameHolderValue(end, other.end);
    }

    // The debug text over "start" and "end".
    std::string toString() const override;
};

}  // namespace lumen
