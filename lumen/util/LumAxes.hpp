#pragma once
// Which screen axes an operation applies to.

#include <cstdint>
#include <string_view>

#include "runtime/ConvFwd.hpp"

namespace lumen {

struct LumAxes {
    int32_t value = 0;

    constexpr LumAxes() noexcept = default;
    constexpr LumAxes(int32_t v) noexcept : value(v) {}
    constexpr operator int32_t() const noexcept { return value; }

    static const LumAxes X, Y, XY, NONE;

    // Equality tests against X/Y and XY, not bit tests: 0x101 is neither.
    constexpr bool get_x() const noexcept { return value == 0x01 || value == 0x11; }
    constexpr bool get_y() const noexcept { return value == 0x10 || value == 0x11; }
    constexpr int32_t get_self() const noexcept { return value; }

    // "x", "y", "xy" or "none"; null for any other value.
    constexpr const char* toString() const noexcept {
        switch (value) {
            case 0x01:
                return "x";
            case 0x10:
                return "y";
            case 0x11:
                return "xy";
            case 0x00:
                return "none";
            default:
                return nullptr;
        }
    }

    static constexpr LumAxes fromBools(bool x, bool y) noexcept { return (x ? 0x01 : 0) | (y ? 0x10 : 0); }
    // Any letter case of "x", "y", "xy", "yx", "both", "none" or the empty text; anything else
    // raises runtime::Exception("Invalid axes value: " + text).
    static LumAxes fromString(std::string_view text);
};

inline constexpr LumAxes LumAxes::X{0x01};
inline constexpr LumAxes LumAxes::Y{0x10};
inline constexpr LumAxes LumAxes::XY{0x11};
inline constexpr LumAxes LumAxes::NONE{0x00};

}  // namespace lumen

// Reflection sees the value as its integer.
template <>
struct runtime::Conv<lumen::LumAxes, void> {
    static lumen::LumAxes from(const runtime::Dynamic& d);
    static runtime::Dynamic to(lumen::LumAxes v);
};
