#pragma once
// The blit renderer's drawing of recorded triangles: software rasterising into a bitmap.

namespace platform {
class BitmapData;
class DisplayGraphics;
}  // namespace platform

namespace lumen {

using platform::DisplayGraphics;
class LumMatrix;

// Each pixel of `target` whose centre lies in a triangle of `graphics` (placed by `m`) takes
// the nearest texel, blended over what is there.
void rasterizeTriangles(platform::BitmapData& target, const DisplayGraphics& graphics, const LumMatrix& m);

}  // namespace lumen
