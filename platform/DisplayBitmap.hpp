#pragma once
// A display object that shows a bitmap at its origin, one bitmap pixel per unit, under its
// own graphics' fills and over its children.

#include "platform/DisplaySprite.hpp"

namespace platform {

class BitmapData;

class DisplayBitmap : public DisplaySprite {
    RT_CLASS(DisplayBitmap)
public:
    explicit DisplayBitmap(runtime::Ref<BitmapData> bitmapData = nullptr, bool smoothing = false);
    ~DisplayBitmap() override;

    runtime::Ref<BitmapData> bitmapData;
    bool smoothing = false;

    std::optional<DisplayRect> contentRect() const override;
    bool interactive() const override { return false; }
};

}  // namespace platform
