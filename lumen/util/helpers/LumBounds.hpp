#pragma once
// A lower and an upper limit between which a value is chosen. Element types as LumRange;
// scripts make the dynamic kind ("lumen.util.helpers.LumBounds").

#include <optional>
#include <string>

#include "lumen/util/helpers/HolderValues.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class ClassInfo;
}

namespace lumen {

template <class T>
class LumBounds : public runtime::Object {
public:
    static runtime::ClassInfo& staticClass();
    const runtime::ClassInfo* classInfo() const override { return &staticClass(); }

    explicit LumBounds(T min = T{}, const std::optional<T>& max = std::nullopt) { set(std::move(min), max); }

    T min{};
    T max{};  // the min when not given
    bool active = true;

    LumBounds* set(T newMin, const std::optional<T>& newMax = std::nullopt) {
        min = std::move(newMin);
        max = detail::holderArgGiven(newMax) ? *newMax : min;
        return this;
    }

    template <class U>
    bool equals(const LumBounds<U>& other) const {
        return detail::sameHolderValue(min, other.min) && detail::sameHolderValue(max, other.max);
    }

    // The debug text over "min" and "max".
    std::string toString() const override;
};

}  // namespace lumen
