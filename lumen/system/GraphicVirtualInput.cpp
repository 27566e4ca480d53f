/*
 * Decodes the stored sheet and copies it into a new bitmap of the same size. The decoded image
 * passes through the private constructor, so one decode serves both for sizing the base class and
 * for the copy.
 */
#include "lumen/system/GraphicVirtualInput.hpp"

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

std::string GraphicVirtualInput::resourceName = "__ASSET__:bitmap_lumen_system_GraphicVirtualInput";

GraphicVirtualInput::GraphicVirtualInput(int32_t, int32_t, bool transparent, uint32_t fillColor)
    : GraphicVirtualInput(EmbeddedResources::bitmap(resourceName), transparent, fillColor) {}

// A null image gives a 0 x 0 bitmap instead of failing, so a caller that needs the sheet must
// check the size.
GraphicVirtualInput::GraphicVirtualInput(const Ref<BitmapData>& image, bool transparent, uint32_t fillColor)
    : BitmapData(image ? image->width() : 0, image ? image->height() : 0, transparent, fillColor) {
    if (image) copyPixels(*image, image->rect(), 0, 0, false);
}

}  // namespace lumen

using lumen::GraphicVirtualInput;

RT_REFLECT(GraphicVirtualInput, "lumen.system.GraphicVirtualInput", void) {
    using runtime::arg;
    b.constructor<int32_t, int32_t, bool, uint32_t>(arg("width", 0), arg("height", 0), arg("transparent", true),
                                                    arg("fillRGBA", int32_t(-1)))
        .staticField("resourceName", &GraphicVirtualInput::resourceName);
}
