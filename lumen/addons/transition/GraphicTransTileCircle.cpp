/*
 * Registers a function that paints the circle strip under a resource name, and builds each bitmap
 * from that name through TransTileBitmap. The width and height arguments are ignored.
 */
#include "lumen/addons/transition/GraphicTransTileCircle.hpp"

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

std::string GraphicTransTileCircle::resourceName = "__ASSET__:bitmap_lumen_addons_transition_GraphicTransTileCircle";

namespace {
runtime::Ref<platform::BitmapData> paint() { return TransTileBitmap::paint(TransTileBitmap::Shape::Circle); }
// Reads resourceName during static initialisation, so it has to stay below that definition.
[[maybe_unused]] const bool kProvided = EmbeddedResources::provideImage(GraphicTransTileCircle::resourceName, &paint);
}  // namespace

GraphicTransTileCircle::GraphicTransTileCircle(int32_t, int32_t, bool transparent, uint32_t fillColor)
    : TransTileBitmap(resourceName, transparent, fillColor) {}

}  // namespace lumen

using lumen::GraphicTransTileCircle;

RT_REFLECT(GraphicTransTileCircle, "lumen.addons.transition.GraphicTransTileCircle", void) {
    using runtime::arg;
    // The -1 has the same bits as 0xFFFFFFFF when taken as unsigned.
    b.constructor<int32_t, int32_t, bool, uint32_t>(arg("width", 0), arg("height", 0), arg("transparent", true),
                                                    arg("fillRGBA", int32_t(-1)))
        .staticField("resourceName", &GraphicTransTileCircle::resourceName);
}
