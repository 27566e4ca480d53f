/*
 * Builds a bitmap from the decoded resource and takes its size from that image. The public
 * constructor only decodes and hands over to the private one, because the base class needs the
 * size before any pixels can be copied.
 */
#include "lumen/system/GraphicLogo.hpp"

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

std::string GraphicLogo::resourceName = "__ASSET__:bitmap_lumen_system_GraphicLogo";

GraphicLogo::GraphicLogo(int32_t, int32_t, bool transparent, uint32_t fillColor)
    : GraphicLogo(EmbeddedResources::bitmap(resourceName), transparent, fillColor) {}

GraphicLogo::GraphicLogo(const Ref<BitmapData>& image, bool transparent, uint32_t fillColor)
    : BitmapData(image ? image->width() : 0, image ? image->height() : 0, transparent, fillColor) {
    // With no image the bitmap stays 0 x 0 and nothing is copied.
    if (image) copyPixels(*image, image->rect(), 0, 0, false);
}

}  // namespace lumen

using lumen::GraphicLogo;

RT_REFLECT(GraphicLogo, "lumen.system.GraphicLogo", void) {
    using runtime::arg;
    // As 32 bits, -1 is 0xFFFFFFFF, the same default as in C++.
    b.constructor<int32_t, int32_t, bool, uint32_t>(arg("width", 0), arg("height", 0), arg("transparent", true),
                                                    arg("fillRGBA", int32_t(-1)))
        .staticField("resourceName", &GraphicLogo::resourceName);
}
