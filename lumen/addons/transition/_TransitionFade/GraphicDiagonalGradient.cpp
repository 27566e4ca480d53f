/*
 * Computes a grey picture in code and registers its painter under resourceName, so that the
 * embedded resources can supply it by name. The public constructor looks the bitmap up by that
 * name and delegates to the private one, which copies the pixels into the new object.
 */
#include "lumen/addons/transition/_TransitionFade/GraphicDiagonalGradient.hpp"

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

std::string GraphicDiagonalGradient::resourceName =
    "__ASSET__:bitmap_lumen_addons_transition__TransitionFade_GraphicDiagonalGradient";

namespace {

constexpr int kSide = 128;
constexpr int kEdgeStart = 85;  // first s below white
// Greys for s = 85 .. 169; white before, black after.
constexpr uint8_t kEdge[] = {
    254, 253, 251, 250, 248, 246, 244, 242, 239, 237, 234, 232, 229, 226, 224, 221, 218, 215, 212, 208, 206, 203,
    199, 196, 193, 190, 186, 182, 180, 176, 172, 169, 165, 162, 158, 154, 151, 147, 143, 139, 136, 132, 128, 124,
    121, 117, 113, 109, 106, 102, 98,  95,  91,  88,  84,  80,  77,  73,  70,  67,  63,  60,  57,  53,  50,  47,
    44,  41,  38,  35,  32,  30,  27,  24,  22,  19,  17,  14,  13,  10,  7,   6,   5,   3,   1};
// Entries are one byte each, so sizeof counts them and the end follows the table's length.
constexpr int kEdgeEnd = kEdgeStart + int(sizeof kEdge);  // 170: black from here

// Exists for the side effect of its initialiser, which registers the painter during static
// initialisation. It must stay below the definition of resourceName, since statics in one source
// file are initialised in order of definition.
[[maybe_unused]] const bool kProvided =
    EmbeddedResources::provideImage(GraphicDiagonalGradient::resourceName, &GraphicDiagonalGradient::paint);

}  // namespace

// The two tests keep the table index within 0 to 84: s = 84 gives 255, s = 85 reads the first
// entry and s = 170 gives 0.
uint8_t GraphicDiagonalGradient::level(int s) {
    if (s < kEdgeStart) return 255;
    if (s >= kEdgeEnd) return 0;
    return kEdge[s - kEdgeStart];
}

Ref<BitmapData> GraphicDiagonalGradient::paint() {
    Ref<BitmapData> picture = runtime::make<BitmapData>(kSide, kSide, false, 0xFF000000);
    uint32_t* px = picture->pixelsForWrite();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The sum runs from 0 to 254, and pixels with an equal sum share one grey, which makes
            // the edge diagonal.
            const uint32_t g = level(x + y);
            px[y * kSide + x] = 0xFF000000u | g << 16 | g << 8 | g;
        }
    return picture;
}

GraphicDiagonalGradient::GraphicDiagonalGradient(int32_t, int32_t, bool transparent, uint32_t fillColor)
    : GraphicDiagonalGradient(EmbeddedResources::bitmap(resourceName), transparent, fillColor) {}

// A null image gives a 0 x 0 bitmap and skips the copy.
GraphicDiagonalGradient::GraphicDiagonalGradient(const Ref<BitmapData>& image, bool transparent, uint32_t fillColor)
    : BitmapData(image ? image->width() : 0, image ? image->height() : 0, transparent, fillColor) {
    if (image) copyPixels(*image, image->rect(), 0, 0, false);
}

}  // namespace lumen

using lumen::GraphicDiagonalGradient;

RT_REFLECT(GraphicDiagonalGradient, "lumen.addons.transition._TransitionFade.GraphicDiagonalGradient", void) {
    using runtime::arg;
    // As 32 bits, -1 is 0xFFFFFFFF, the same fill as the C++ default.
    b.constructor<int32_t, int32_t, bool, uint32_t>(arg("width", 0), arg("height", 0), arg("transparent", true),
                                                    arg("fillRGBA", int32_t(-1)))
        .staticField("resourceName", &GraphicDiagonalGradient::resourceName);
}
