#pragma once
// Lengths and areas in floating point turned into whole pixels of a bitmap. Positions and
// sizes from files and scripts reach far past any int (an element placed at 6.7e16, a text of
// a huge size), so they are clamped before they are converted.

#include <cmath>

#include "platform/BitmapData.hpp"
#include "platform/Rect.hpp"

namespace platform {

// The whole pixels of a `width` x `height` target that the area from (left, top) to (right,
// bottom) touches; empty when the area misses the target or a bound is not a number.
inline Rect coveredPixels(double left, double top, double right, double bottom, int width, int height) noexcept {
    if (!(left <= right && top <= bottom)) return {};
    left = std::fmax(0.0, std::floor(left));
    top = std::fmax(0.0, std::floor(top));
    right = std::fmin(double(width), std::ceil(right));
    bottom = std::fmin(double(height), std::ceil(bottom));
    if (!(left < right && top < bottom)) return {};
    return Rect{int(left), int(top), int(right - left), int(bottom - top)};
}

// A length rounded up to a bitmap side, at least 0: a length past the largest side (or not a
// number) gives one more than the largest, which a new bitmap refuses.
inline int bitmapSide(double length) noexcept {
    const double c = std::ceil(length);
    if (!(c <= BitmapData::kMaxSide)) return BitmapData::kMaxSide + 1;
    return c > 0 ? int(c) : 0;
}

}  // namespace platform
