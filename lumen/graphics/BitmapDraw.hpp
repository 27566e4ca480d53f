#pragma once
// Bitmap operations the platform bitmap does not offer: drawing one bitmap into another
// through a matrix, composited over what is there (platform::compositeOver) or blended by a
// blend mode, and colour transforms applied to pixels in place. Straight (not premultiplied)
// alpha.

#include <cstdint>
#include <optional>

#include "platform/BlendMode.hpp"

namespace platform {
class BitmapData;
class ColorTransform;
struct Rect;
}  // namespace platform

namespace lumen {

class LumMatrix;

// Draws `source` into `target` through `m` (source pixel (u, v) lands at m(u, v)). Each target
// pixel whose centre maps inside the source takes the source pixel under it (nearest), or the
// bilinear mix of the four around it with smoothing, blended over the pixel already there.
// Only pixels inside `clip` (when given) and inside the target are written. A singular or
// non-finite matrix draws nothing. Drawing a bitmap into itself reads a copy. A colour transform
// changes each source pixel before it lands; a blend mode other than normal mixes its colour
// with the pixel below by that mode (add, multiply, screen, lighten, darken, difference and
// subtract; the others draw as normal).
void drawBitmap(platform::BitmapData& target, const platform::BitmapData& source, const LumMatrix& m,
                bool smoothing = false, const platform::Rect* clip = nullptr,
                const platform::ColorTransform* transform = nullptr,
                std::optional<platform::BlendMode> blend = std::nullopt);

// Every pixel of `area` (clipped to the bitmap): each channel times its multiplier plus its
// offset, floored and clamped into 0..255.
void applyColorTransform(platform::BitmapData& target, const platform::Rect& area,
                         const platform::ColorTransform& transform);
// One pixel through the transform, as applyColorTransform changes it.
uint32_t transformPixel(uint32_t argb, const platform::ColorTransform& transform) noexcept;

}  // namespace lumen
