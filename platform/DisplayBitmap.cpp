#include "platform/DisplayBitmap.hpp"

#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace platform {

DisplayBitmap::DisplayBitmap(runtime::Ref<BitmapData> bitmapData, bool smoothing)
    : bitmapData(std::move(bitmapData)), smoothing(smoothing) {}
DisplayBitmap::~DisplayBitmap() = default;

}  // namespace platform

RT_REFLECT(platform::DisplayBitmap, "openfl.display.Bitmap", platform::DisplaySprite) {
    using platform::DisplayBitmap;
    using runtime::arg;
    b.constructor<runtime::Ref<platform::BitmapData>, bool>(runtime::opt("bitmapData"), arg("smoothing", false))
        .field("bitmapData", &DisplayBitmap::bitmapData)
        .field("smoothing", &DisplayBitmap::smoothing);
}
