#pragma once
// Static numeric helpers and constants of the engine. Float means double, Int int32_t.

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include "runtime/Errors.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumRect;

// The system's float-to-integer conversion: truncation toward zero inside the 32-bit range,
// the low 32 bits of the 64-bit truncation outside it, and -2147483648 for NaN.
inline int32_t floatToInt(double v) noexcept {
    if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
    if (v >= -2147483647.0 && v <= 2147483647.0) return static_cast<int32_t>(v);
    // Beyond the 64-bit range the truncation saturates to the "integer indefinite" value.
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}

// A count or score moved by `amount` (whole part taken), held at the ends of the 32-bit range
// rather than wrapping past them; an undefined amount moves nothing.
inline int32_t addSaturated(int32_t value, double amount) noexcept {
    if (std::isnan(amount)) return value;
    const double sum = double(value) + std::trunc(amount);
    if (!(sum < 2147483647.0)) return std::numeric_limits<int32_t>::max();
    if (!(sum > -2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// Sine and cosine of an angle in degrees, at about a third of the library's cost for the pair
// (every turning sprite asks each frame). Reduced in degrees, where a quarter turn is exact,
// then Taylor series on +-45 degrees taken past double precision; multiples of 90 degrees give
// exact zeros and ones.
inline void sinCosDegrees(double degrees, double& sine, double& cosine) noexcept {
    if (!std::isfinite(degrees)) {
        sine = cosine = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const double d = std::abs(degrees) < 4.5e15 ? degrees : std::fmod(degrees, 360);
    // Rounds to the nearest whole number without a library call.
    constexpr double kRound = 0x1.8p52;
    const double quarter = (d * (1.0 / 90) + kRound) - kRound;
    const double x = (d - 90 * quarter) * (std::numbers::pi / 180);  // the difference is exact
    const double x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
    constexpr double s3 = -1.0 / 6, s5 = 1.0 / 120, s7 = -1.0 / 5040, s9 = 1.0 / 362880, s11 = -1.0 / 39916800,
                     s13 = 1.0 / 6227020800, s15 = -1.0 / 1307674368000, s17 = 1.0 / 355687428096000;
    constexpr double c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320, c10 = -1.0 / 3628800, c12 = 1.0 / 479001600,
                     c14 = -1.0 / 87178291200, c16 = 1.0 / 20922789888000;
    // Pairs summed apart: the terms do not wait on each other.
    const double sp = (s3 + s5 * x2) + (s7 + s9 * x2) * x4 + ((s11 + s13 * x2) + (s15 + s17 * x2) * x4) * x8;
    const double cp = (c4 + c6 * x2) + (c8 + c10 * x2) * x4 + ((c12 + c14 * x2) + c16 * x4) * x8;
    const double s = x + x * x2 * sp, c = 1 + x2 * (-0.5 + x2 * cp);
    // 0 - s rather than -s: a zero stays positive, as the library gives it.
    switch (int64_t(quarter) & 3) {
        case 0: sine = s, cosine = c; break;
        case 1: sine = c, cosine = 0 - s; break;
        case 2: sine = 0 - s, cosine = -c; break;
        default: sine = -c, cosine = s; break;
    }
}

class LumMath : public runtime::Object {
    RT_CLASS(LumMath)
public:
    static constexpr double MIN_VALUE_FLOAT = 5e-324;
    static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
    static constexpr int32_t MIN_VALUE_INT = -2147483647;
    static constexpr int32_t MAX_VALUE_INT = 2147483647;
    static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
    static constexpr double EPSILON = 1e-7;

    // Halves round up, on the binary value.
    static double roundDecimal(double value, int32_t precision);
    static double bound(double value, std::optional<double> min = std::nullopt,
                        std::optional<double> max = std::nullopt) noexcept {
        if (min && value < *min) value = *min;
        if (max && value > *max) value = *max;
        return value;
    }
    static double lerp(double a, double b, double ratio) noexcept { return a + (b - a) * ratio; }
    static bool inBounds(double value, std::optional<double> min = std::nullopt,
                         std::optional<double> max = std::nullopt) noexcept {
        return (!min || value >= *min) && (!max || value <= *max);
    }
    static bool isOdd(double n) noexcept { return (floatToInt(n) & 1) != 0; }
    static bool isEven(double n) noexcept { return (floatToInt(n) & 1) == 0; }
    static int32_t numericComparison(double num1, double num2) noexcept {
        if (num2 > num1) return -1;
        if (num1 > num2) return 1;
        return 0;
    }
    static bool pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                   double rectHeight) noexcept {
        return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY && pointY <= rectY + rectHeight;
    }
    // The rectangle is not handed back to its pool, even when weak.
    static bool pointInLumRect(double pointX, double pointY, LumRect* rect);
    // Any rectangle type with fields x, y, width and height (the platform's rectangle).
    template <class R>
    static bool pointInRectangle(double pointX, double pointY, const R& rect) noexcept {
        return pointX >= rect.x && pointX <= rect.x + rect.width && pointY >= rect.y &&
               pointY <= rect.y + rect.height;
    }
    static int32_t maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min = 0) noexcept {
        const int32_t s = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(amount));
        if (s > max) return max;
        if (s <= min) return min;
        return s;
    }
    // Raises "Mod by 0 Error." when max is min - 1.
    static int32_t wrap(int32_t value, int32_t min, int32_t max);
    static double remapToRange(double value, double start1, double stop1, double start2, double stop2) noexcept {
        return start2 + (value - start1) * ((stop2 - start2) / (stop1 - start1));
    }
    static double dotProduct(double ax, double ay, double bx, double by) noexcept { return ax * bx + ay * by; }
    static double vectorLength(double dx, double dy) noexcept { return std::sqrt(dx * dx + dy * dy); }
    // ---- distances from a sprite's pivot (x + origin.x, y + origin.y), truncated ----
    // Templates over the sprite type; points are Ref<LumPoint>, touches have screenX/screenY.
    template <class Sprite>
    static int32_t distanceBetween(const Sprite& a, const Sprite& b) {
        return floatToInt(std::sqrt(squaredToPivot(a, b.x + b.origin->x, b.y + b.origin->y)));
    }
    template <class Sprite>
    static bool isDistanceWithin(const Sprite& a, const Sprite& b, double distance, bool includeEqual = false) {
        return within(squaredToPivot(a, b.x + b.origin->x, b.y + b.origin->y), distance, includeEqual);
    }
    template <class Sprite, class PointRef>
    static int32_t distanceToPoint(const Sprite& sprite, const PointRef& target) {
        if (!target) runtime::throwNullObject();
        const double tx = target->x, ty = target->y;
        target->putWeak();
        return floatToInt(std::sqrt(squaredToPivot(sprite, tx, ty)));
    }
    template <class Sprite, class PointRef>
    static bool isDistanceToPointWithin(const Sprite& sprite, const PointRef& target, double distance,
                                        bool includeEqual = false) {
        if (!target) runtime::throwNullObject();
        const double tx = target->x, ty = target->y;
        target->putWeak();
        return within(squaredToPivot(sprite, tx, ty), distance, includeEqual);
    }
    // The mouse and touch ends are screen positions; no camera conversion takes place.
    template <class Sprite>
    static int32_t distanceToMouse(const Sprite& sprite) {
        double mx, my;
        mousePosition(false, mx, my);
        return floatToInt(std::sqrt(squaredToPivot(sprite, mx, my)));
    }
    template <class Sprite>
    static bool isDistanceToMouseWithin(const Sprite& sprite, double distance, bool includeEqual = false) {
        double mx, my;
        mousePosition(false, mx, my);
        return within(squaredToPivot(sprite, mx, my), distance, includeEqual);
    }
    template <class Sprite, class Touch>
    static int32_t distanceToTouch(const Sprite& sprite, const Touch& touch) {
        return floatToInt(std::sqrt(squaredToPivot(sprite, touch.screenX, touch.screenY)));
    }
    template <class Sprite, class Touch>
    static bool isDistanceToTouchWithin(const Sprite& sprite, const Touch& touch, double distance,
                                        bool includeEqual = false) {
        return within(squaredToPivot(sprite, touch.screenX, touch.screenY), distance, includeEqual);
    }
    // True for a null rectangle; the mouse's world or screen position otherwise.
    static bool mouseInLumRect(bool useWorldCoords, LumRect* rect);
    // The mouse's position in whole pixels, in the world or on the game screen (0, 0 before it exists).
    static void mousePosition(bool world, double& x, double& y);

    static int32_t getDecimals(double n);
    static bool equal(double aValueA, double aValueB, double aDiff = EPSILON) noexcept {
        return std::fabs(aValueA - aValueB) <= aDiff;
    }
    static int32_t signOf(double f) noexcept { return f < 0 ? -1 : 1; }
    static bool sameSign(double a, double b) noexcept { return signOf(a) == signOf(b); }
    static double fastSin(double n) noexcept;
    static double fastCos(double n) noexcept { return fastSin(n + 1.570796327); }
    static double sinh(double f) noexcept { return (std::exp(f) - std::exp(-f)) * 0.5; }
    static int32_t maxInt(int32_t a, int32_t b) noexcept { return a > b ? a : b; }
    static int32_t minInt(int32_t a, int32_t b) noexcept { return a > b ? b : a; }
    static int32_t absInt(int32_t value) noexcept {
        return value > 0 ? value : static_cast<int32_t>(0u - static_cast<uint32_t>(value));
    }

private:
    LumMath() = delete;

    template <class Sprite>
    static double squaredToPivot(const Sprite& s, double x, double y) {
        const double dx = (s.x + s.origin->x) - x, dy = (s.y + s.origin->y) - y;
        return dx * dx + dy * dy;
    }
    static bool within(double squared, double distance, bool includeEqual) noexcept {
        return includeEqual ? squared <= distance * distance : squared < distance * distance;
    }
};

}  // namespace lumen
