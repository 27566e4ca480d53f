/*
 * Adds a bitmap's pixel area to what a display sprite covers, so the inherited bounds and hit
 * tests count the picture as well as drawn graphics, and registers the class for scripts.
 */
#include "platform/DisplayBitmap.hpp"

#include <algorithm>

#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace platform {

DisplayBitmap::DisplayBitmap(runtime::Ref<BitmapData> bitmapData, bool smoothing)
    : bitmapData(std::move(bitmapData)), smoothing(smoothing) {}
DisplayBitmap::~DisplayBitmap() = default;

std::optional<DisplayRect> DisplayBitmap::contentRect() const {
    std::optional<DisplayRect> area = DisplaySprite::contentRect();
    if (bitmapData && bitmapData->width() > 0 && bitmapData->height() > 0) {
        const DisplayRect pixels{0, 0, double(bitmapData->width()), double(bitmapData->height())};
        if (!area) return pixels;
        // The far edges are taken while x and width still belong together. Graphics from -10 to 50
        // over a bitmap 100 wide give x1 = 100, then x = -10 and width = 110.
        const double x1 = std::max(area->x + area->width, pixels.width), y1 = std::max(area->y + area->height, pixels.height);
        area->x = std::min(area->x, 0.0);
        area->y = std::min(area->y, 0.0);
        area->width = x1 - area->x;
        area->height = y1 - area->y;
    }
    return area;
}

}  // namespace platform

RT_REFLECT(platform::DisplayBitmap, "openfl.display.Bitmap", platform::DisplaySprite) {
    using platform::DisplayBitmap;
    using runtime::arg;
    b.constructor<runtime::Ref<platform::BitmapData>, bool>(runtime::opt("bitmapData"), arg("smoothing", false))
        .field("bitmapData", &DisplayBitmap::bitmapData)
        .field("smoothing", &DisplayBitmap::smoothing);
}
