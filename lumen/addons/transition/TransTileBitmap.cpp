/*
 * Decides tile pixels by a distance test and wraps a decoded strip in a bitmap of the same size.
 * paint puts the 544 x 32 pixels to opaque one by one; the constructors go the other way, fetching
 * a resource by name and copying its pixels.
 */
#include "lumen/addons/transition/TransTileBitmap.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "lumen/system/EmbeddedResources.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

namespace {
// Disc radii of frames 1 to 15; frame 16 is all opaque.
constexpr double kRadius[] = {1.0, 2.7, 4.6, 6.8, 9.0, 10.9, 13.0, 15.15, 16.0, 17.0, 18.0, 18.9, 20.2, 20.9, 21.5};
}  // namespace

// Frames outside 1 to 15 are settled first, which also keeps frame - 1 inside kRadius. dx and dy
// run from 0.5 to 15.5, so a Square admits up to 0.5 in frame 1 and fills 2 x 2 pixels, and up to
// 14.5 in frame 15 and fills 30 x 30.
bool TransTileBitmap::opaque(Shape shape, int frame, int x, int y) {
    if (frame <= 0) return false;
    if (frame >= kFrames - 1) return true;
    // Distances of the pixel's centre from the tile's centre (between pixels 15 and 16).
    const double dx = std::abs(x + 0.5 - kSide / 2.0);
    const double dy = std::abs(y + 0.5 - kSide / 2.0);
    switch (shape) {
        case Shape::Square: return std::max(dx, dy) <= frame - 0.5;
        case Shape::Circle: return std::sqrt(dx * dx + dy * dy) <= kRadius[frame - 1];
        // In frame 15 the limit is 29, so the corner pixels, at 15.5 + 15.5 = 31, are still clear.
        case Shape::Diamond: return dx + dy <= 2.0 * frame - 1;
    }
    return false;
}

Ref<BitmapData> TransTileBitmap::paint(Shape shape) {
    Ref<BitmapData> strip = runtime::make<BitmapData>(kFrames * kSide, kSide, true, 0x00FFFFFF);
    uint32_t* px = strip->pixelsForWrite();
    for (int k = 0; k < kFrames; ++k)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (opaque(shape, k, x, y)) px[y * strip->width() + k * kSide + x] = 0xFFFFFFFF;
    return strip;
}

TransTileBitmap::TransTileBitmap(const std::string& resourceName, bool transparent, uint32_t fillColor)
    : TransTileBitmap(EmbeddedResources::bitmap(resourceName), transparent, fillColor) {}

TransTileBitmap::TransTileBitmap(const Ref<BitmapData>& image, bool transparent, uint32_t fillColor)
    : BitmapData(image ? image->width() : 0, image ? image->height() : 0, transparent, fillColor) {
    if (image) copyPixels(*image, image->rect(), 0, 0, false);
}

}  // namespace lumen
