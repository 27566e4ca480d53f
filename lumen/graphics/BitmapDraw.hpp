#pragma once
// Bitmap operations the platform bitmap does not offer: drawing one bitmap into another
// through a matrix, composited over what is there (platform::compositeOver). Straight (not
// premultiplied) alpha.

#include <cstdint>

namespace platform {
class BitmapData;
struct Rect;
}  // namespace platform

namespace lumen {

class LumMatrix;

// Draws `source` into `target` through `m` (source pixel (u, v) lands at m(u, v)). Each target
// pixel whose centre maps inside the source takes the source pixel under it (nearest), or the
// bilinear mix of the four around it with smoothing, blended over the pixel already there.
// Only pixels inside `clip` (when given) and inside the target are written. A singular or
// non-finite matrix draws nothing. Drawing a bitmap into itself reads a copy.
void drawBitmap(platform::BitmapData& target, const platform::BitmapData& source, const LumMatrix& m,
                bool smoothing = false, const platform::Rect* clip = nullptr);

}  // namespace lumen
