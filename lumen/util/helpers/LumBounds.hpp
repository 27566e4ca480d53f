#pragma once
// A lower and an upper limit between which a value is chosen. Element types as LumRange;
// scripts make the dynamic kind ("lumen.util.helpers.LumBounds").

#include "lumen/util/helpers/PairHolder.hpp"

namespace lumen {

template <class T>
class LumBounds : public detail::PairHolder<LumBounds, T> {
public:
    static constexpr const char* kClassPath = "lumen.util.helpers.LumBounds";
    static constexpr const char* kFirstName = "min";
    static constexpr const char* kSecondName = "max";

    explicit LumBounds(T min = T{}, const std::optional<T>& max = std::nullopt) { this->set(std::move(min), max); }

    T min{};
    T max{};  // the min when not given

    static constexpr T LumBounds::*kFirst = &LumBounds::min;
    static constexpr T LumBounds::*kSecond = &LumBounds::max;
};

}  // namespace lumen
