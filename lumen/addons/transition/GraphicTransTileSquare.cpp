/*
 * Registers a function that paints the square strip under a resource name, and hands that name to
 * TransTileBitmap for each bitmap constructed.
 */
#include "lumen/addons/transition/GraphicTransTileSquare.hpp"

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

std::string GraphicTransTileSquare::resourceName = "__ASSET__:bitmap_lumen_addons_transition_GraphicTransTileSquare";

namespace {
runtime::Ref<platform::BitmapData> paint() { return TransTileBitmap::paint(TransTileBitmap::Shape::Square); }
// Depends on resourceName having been initialised, which holds only while its definition comes
// first in this file.
[[maybe_unused]] const bool kProvided = EmbeddedResources::provideImage(GraphicTransTileSquare::resourceName, &paint);
}  // namespace

// The two sizes are unnamed because the strip's own size counts; transparency and fill colour are
// passed on.
GraphicTransTileSquare::GraphicTransTileSquare(int32_t, int32_t, bool transparent, uint32_t fillColor)
    : TransTileBitmap(resourceName, transparent, fillColor) {}

}  // namespace lumen

using lumen::GraphicTransTileSquare;

RT_REFLECT(GraphicTransTileSquare, "lumen.addons.transition.GraphicTransTileSquare", void) {
    using runtime::arg;
    // Converted to uint32_t, -1 gives the 0xFFFFFFFF that the C++ constructor has as its default.
    b.constructor<int32_t, int32_t, bool, uint32_t>(arg("width", 0), arg("height", 0), arg("transparent", true),
                                                    arg("fillRGBA", int32_t(-1)))
        .staticField("resourceName", &GraphicTransTileSquare::resourceName);
}
