#pragma once
// One of the four screen directions as an integer code. Each direction is also the
// one-member set of LumDirectionFlags with the same value.

#include <cstdint>

#include "runtime/ConvFwd.hpp"

namespace lumen {

struct LumDirection {
    int32_t value = 0;

    constexpr LumDirection() noexcept = default;
    constexpr LumDirection(int32_t v) noexcept : value(v) {}
    constexpr operator int32_t() const noexcept { return value; }

    static const LumDirection LEFT, RIGHT, UP, DOWN;

    // "L", "R", "U" or "D"; null for any other value.
    constexpr const char* toString() const noexcept {
        switch (value) {
            case 0x0001:
                return "L";
            case 0x0010:
                return "R";
            case 0x0100:
                return "U";
            case 0x1000:
                return "D";
            default:
                return nullptr;
        }
    }
};

inline constexpr LumDirection LumDirection::LEFT{0x0001};
inline constexpr LumDirection LumDirection::RIGHT{0x0010};
inline constexpr LumDirection LumDirection::UP{0x0100};
inline constexpr LumDirection LumDirection::DOWN{0x1000};

}  // namespace lumen

// Reflection sees the value as its integer.
template <>
struct runtime::Conv<lumen::LumDirection, void> {
    static lumen::LumDirection from(const runtime::Dynamic& d);
    static runtime::Dynamic to(lumen::LumDirection v);
};
