/*
 * Supplies a fixed-size vignette bitmap in two separate ways. The constructor copies the pixels of
 * the embedded resource, while paint computes an image by formula and never reads the resource.
 */
#include "lumen/system/_LumPreloader/GraphicLogoCorners.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

std::string GraphicLogoCorners::resourceName = "__ASSET__:bitmap_lumen_system__LumPreloader_GraphicLogoCorners";

namespace {

constexpr int kSide = 64;

}  // namespace

GraphicLogoCorners::GraphicLogoCorners(int32_t, int32_t, bool transparent, uint32_t fillColor)
    : BitmapData(kSide, kSide, transparent, fillColor) {
    // Without a decoded image the bitmap stays at 64 x 64 and keeps the fillColor given to the
    // base.
    if (Ref<BitmapData> image = EmbeddedResources::bitmap(resourceName)) copyPixels(*image, image->rect(), 0, 0, false);
}

Ref<BitmapData> GraphicLogoCorners::paint() {
    auto b = runtime::make<BitmapData>(kSide, kSide, true, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Darkest in the corners (224 at most), softer along the edges, clear in the middle.
            const double ex = std::fabs(x + 0.5 - kSide / 2.0) / (kSide / 2.0);
            const double ey = std::fabs(y + 0.5 - kSide / 2.0) / (kSide / 2.0);
            // Zero up to 0.55 of the way from the centre to a side, then rising linearly. Pixel
            // (0, 0) has ex = ey = 0.984, so edge is 0.965.
            const double edge = std::clamp((std::max(ex, ey) - 0.55) / 0.45, 0.0, 1.0);
            const double corner = std::clamp((std::sqrt(ex * ex + ey * ey) - 0.8) / 0.6, 0.0, 1.0);
            // The weights add up to 1. Pixel (0, 0) gets 219, while (0, 32), halfway down the left
            // side, gets 135.
            const double a = std::clamp(edge * 0.45 + corner * 0.55, 0.0, 1.0) * 224;
            b->setPixel32(x, y, uint32_t(std::lround(a)) << 24);
        }
    return b;
}

}  // namespace lumen

using lumen::GraphicLogoCorners;
using runtime::arg;

RT_REFLECT(GraphicLogoCorners, "lumen.system._LumPreloader.GraphicLogoCorners", void) {
    b.constructor<int32_t, int32_t, bool, uint32_t>(arg("width", 0), arg("height", 0), arg("transparent", true),
                                                    arg("fillRGBA", int32_t(-1)))
        .staticField("resourceName", &GraphicLogoCorners::resourceName);
}
