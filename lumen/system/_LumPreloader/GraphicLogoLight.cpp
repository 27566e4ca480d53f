/*
 * Supplies a round glow bitmap, either copied from the embedded resource by the constructor or
 * computed by paint, which does not touch the resource.
 */
#include "lumen/system/_LumPreloader/GraphicLogoLight.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

std::string GraphicLogoLight::resourceName = "__ASSET__:bitmap_lumen_system__LumPreloader_GraphicLogoLight";

namespace {

constexpr int kSide = 64;

}  // namespace

GraphicLogoLight::GraphicLogoLight(int32_t, int32_t, bool transparent, uint32_t fillColor)
    : BitmapData(kSide, kSide, transparent, fillColor) {
    // When no image is decoded, the 64 x 64 bitmap is left with the base's fillColor.
    if (Ref<BitmapData> image = EmbeddedResources::bitmap(resourceName)) copyPixels(*image, image->rect(), 0, 0, false);
}

Ref<BitmapData> GraphicLogoLight::paint() {
    auto b = runtime::make<BitmapData>(kSide, kSide, true, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Opaque at the centre, gone at the edge: a smooth fall-off with the distance.
            const double dx = (x + 0.5 - kSide / 2.0) / (kSide / 2.0), dy = (y + 0.5 - kSide / 2.0) / (kSide / 2.0);
            // Limited to 1 because the corners lie farther out than the sides; otherwise 1 - d
            // would turn negative and the square below would make the corners visible again.
            const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
            // Fully opaque up to d = 0.15, then a squared fall. At d = 0.5 it is (0.5 / 0.85)^2 =
            // 0.346, which is stored as alpha 88.
            const double a = std::pow(std::min(1.0, (1 - d) / 0.85), 2);
            b->setPixel32(x, y, uint32_t(std::lround(a * 255)) << 24 | 0x006EA1);
        }
    return b;
}

}  // namespace lumen

using lumen::GraphicLogoLight;
using runtime::arg;

RT_REFLECT(GraphicLogoLight, "lumen.system._LumPreloader.GraphicLogoLight", void) {
    b.constructor<int32_t, int32_t, bool, uint32_t>(arg("width", 0), arg("height", 0), arg("transparent", true),
                                                    arg("fillRGBA", int32_t(-1)))
        .staticField("resourceName", &GraphicLogoLight::resourceName);
}
