/*
 * Registers a function that paints the diamond strip under a resource name, and builds each bitmap
 * from that name through TransTileBitmap. The width and height arguments are ignored.
 */
#include "lumen/addons/transition/GraphicTransTileDiamond.hpp"

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

std::string GraphicTransTileDiamond::resourceName = "__ASSET__:bitmap_lumen_addons_transition_GraphicTransTileDiamond";

namespace {
runtime::Ref<platform::BitmapData> paint() { return TransTileBitmap::paint(TransTileBitmap::Shape::Diamond); }
// Static initialisation runs from top to bottom within a source file, so resourceName must be
// defined above this.
[[maybe_unused]] const bool kProvided = EmbeddedResources::provideImage(GraphicTransTileDiamond::resourceName, &paint);
}  // namespace

GraphicTransTileDiamond::GraphicTransTileDiamond(int32_t, int32_t, bool transparent, uint32_t fillColor)
    : TransTileBitmap(resourceName, transparent, fillColor) {}

}  // namespace lumen

using lumen::GraphicTransTileDiamond;

RT_REFLECT(GraphicTransTileDiamond, "lumen.addons.transition.GraphicTransTileDiamond", void) {
    using runtime::arg;
    // As an unsigned value the -1 becomes 0xFFFFFFFF.
    b.constructor<int32_t, int32_t, bool, uint32_t>(arg("width", 0), arg("height", 0), arg("transparent", true),
                                                    arg("fillRGBA", int32_t(-1)))
        .staticField("resourceName", &GraphicTransTileDiamond::resourceName);
}
