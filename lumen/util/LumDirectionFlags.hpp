#pragma once
// A set of the four direction bits (the collision and touching sides of game objects).
// Only the four direction bits mean anything; no operation masks other bits away.

#include <cstdint>
#include <string>

#include "lumen/util/LumDirection.hpp"

#include "runtime/ConvFwd.hpp"

namespace lumen {

class LumDirectionFlagsField;

struct LumDirectionFlags {
    int32_t value = 0;

    constexpr LumDirectionFlags() noexcept = default;
    constexpr LumDirectionFlags(int32_t v) noexcept : value(v) {}
    constexpr LumDirectionFlags(LumDirection d) noexcept : value(d.value) {}
    LumDirectionFlags(const LumDirectionFlagsField& f) noexcept;
    constexpr operator int32_t() const noexcept { return value; }

    static const LumDirectionFlags LEFT, RIGHT, UP, DOWN, NONE, CEILING, FLOOR, WALL, ANY;

    // Every bit of `dir` is set (always true for NONE).
    constexpr bool has(LumDirectionFlags dir) const noexcept { return (value & dir.value) == dir.value; }
    // At least one bit is shared.
    constexpr bool hasAny(LumDirectionFlags dir) const noexcept { return (value & dir.value) > 0; }
    constexpr LumDirectionFlags with(LumDirectionFlags dir) const noexcept { return value | dir.value; }
    constexpr LumDirectionFlags without(LumDirectionFlags dir) const noexcept { return value & ~dir.value; }

    static constexpr LumDirectionFlags fromBools(bool left, bool right, bool up, bool down) noexcept {
        return (left ? 0x0001 : 0) | (right ? 0x0010 : 0) | (up ? 0x0100 : 0) | (down ? 0x1000 : 0);
    }

    // Screen angle of the set: 0 right, 90 down; 0 for anything but one side or two adjacent sides.
    double get_degrees() const noexcept;
    double get_radians() const noexcept;

    // "NONE", or the set sides joined by " | " in the order L, R, U, D.
    std::string toString() const;
};

inline constexpr LumDirectionFlags LumDirectionFlags::LEFT{0x0001};
inline constexpr LumDirectionFlags LumDirectionFlags::RIGHT{0x0010};
inline constexpr LumDirectionFlags LumDirectionFlags::UP{0x0100};
inline constexpr LumDirectionFlags LumDirectionFlags::DOWN{0x1000};
inline constexpr LumDirectionFlags LumDirectionFlags::NONE{0x0000};
inline constexpr LumDirectionFlags LumDirectionFlags::CEILING{0x0100};
inline constexpr LumDirectionFlags LumDirectionFlags::FLOOR{0x1000};
inline constexpr LumDirectionFlags LumDirectionFlags::WALL{0x0011};
inline constexpr LumDirectionFlags LumDirectionFlags::ANY{0x1111};

// A flag set kept in two bytes, for the fields every game object carries. Only the direction
// bits mean anything, yet a script may store any integer there and read it back: the rare set
// two bytes cannot hold is kept in a table beside the field.
class LumDirectionFlagsField {
public:
    // What `value` holds while the set is in the table.
    static constexpr int16_t kWide = INT16_MIN;

    explicit LumDirectionFlagsField(LumDirectionFlags f) noexcept { *this = f; }
    ~LumDirectionFlagsField() {
        if (value == kWide) [[unlikely]] dropWide();
    }
    LumDirectionFlagsField(const LumDirectionFlagsField&) = delete;
    LumDirectionFlagsField& operator=(const LumDirectionFlagsField& o) noexcept { return *this = LumDirectionFlags(o); }
    LumDirectionFlagsField& operator=(LumDirectionFlags f) noexcept {
        if (fits(f.value) && value != kWide) [[likely]] value = int16_t(f.value);
        else assignWide(f.value);
        return *this;
    }
    operator int32_t() const noexcept {
        if (value != kWide) [[likely]] return value;
        return wideValue();
    }

    // The stored bits, or kWide.
    int16_t value = 0;

private:
    static constexpr bool fits(int32_t v) noexcept { return v > kWide && v <= INT16_MAX; }
    // A write of a wide set, or any write while the field holds one.
    void assignWide(int32_t v) noexcept;
    int32_t wideValue() const noexcept;
    void dropWide() noexcept;
};

inline LumDirectionFlags::LumDirectionFlags(const LumDirectionFlagsField& f) noexcept : value(f) {}

}  // namespace lumen

// Reflection sees the value as its integer.
template <>
struct runtime::Conv<lumen::LumDirectionFlags, void> {
    static lumen::LumDirectionFlags from(const runtime::Dynamic& d);
    static runtime::Dynamic to(lumen::LumDirectionFlags v);
};
