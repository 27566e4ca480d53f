#pragma once
// Bitmap operations the platform bitmap does not offer: drawing one bitmap into another
// through a matrix, combined with what is there by a blend mode, and colour transforms of
// single pixels and of areas in place. Straight (not premultiplied) alpha.

#include <cstdint>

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
// bilinear mix of the four around it with smoothing, combined with the pixel already there
// by `blend` (blendPixel). Only pixels inside `clip` (when given) and inside the target are
// written. A singular or non-finite matrix draws nothing. Drawing a bitmap into itself reads
// a copy. A colour transform, when given, changes each source pixel before it is combined.
void drawBitmap(platform::BitmapData& target, const platform::BitmapData& source, const LumMatrix& m,
                bool smoothing = false, const platform::Rect* clip = nullptr,
                platform::BlendMode blend = platform::BlendMode::NORMAL,
                const platform::ColorTransform* transform = nullptr);

// The source pixel laid on the destination. The colour modes mix B(source, destination) in
// where both are opaque: multiply, screen, lighten, darken, difference, add, subtract, overlay,
// hard light, invert (1 - destination); normal and layer lay the source over. Alpha keeps the
// destination's colour with its alpha times the source's, erase times one minus it.
uint32_t blendPixel(uint32_t source, uint32_t dest, platform::BlendMode blend) noexcept;

// Multipliers, then offsets, per channel, each result floored and clamped to 0..255.
uint32_t transformColor(uint32_t argb, const platform::ColorTransform& transform) noexcept;
// transformColor on every pixel of `area` (clipped to the bitmap); an opaque bitmap stays opaque.
void applyColorTransform(platform::BitmapData& target, const platform::Rect& area,
                         const platform::ColorTransform& transform);

}  // namespace lumen
