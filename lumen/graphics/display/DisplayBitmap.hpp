#pragma once
// A display object that shows a bitmap at its origin, one bitmap pixel per unit.

#include "lumen/graphics/display/DisplaySprite.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class DisplayBitmap : public DisplaySprite {
    RT_CLASS(DisplayBitmap)
public:
    explicit DisplayBitmap(runtime::Ref<platform::BitmapData> bitmapData = nullptr, bool smoothing = false);
    ~DisplayBitmap() override;

    runtime::Ref<platform::BitmapData> bitmapData;
    bool smoothing = false;
};

}  // namespace lumen
