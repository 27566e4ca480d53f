#pragma once
// A start and an end value (a property at the beginning and at the end of a particle's life).
// Element types: double, int32_t, LumColor, points (LumPointRef) and dynamic values; scripts
// make the dynamic kind ("lumen.util.helpers.LumRange"), and every kind reads and writes by name.

#include "lumen/util/helpers/PairHolder.hpp"

namespace lumen {

template <class T>
class LumRange : public detail::PairHolder<LumRange, T> {
public:
    static constexpr const char* kClassPath = "lumen.util.helpers.LumRange";
    static constexpr const char* kFirstName = "start";
    static constexpr const char* kSecondName = "end";

    explicit LumRange(T start = T{}, const std::optional<T>& end = std::nullopt) { this->set(std::move(start), end); }

    T start{};
    T end{};  // the start when not given

    static constexpr T LumRange::*kFirst = &LumRange::start;
    static constexpr T LumRange::*kSecond = &LumRange::end;
};

}  // namespace lumen
