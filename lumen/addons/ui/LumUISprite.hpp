#pragma once
// A sprite that is a widget and can be resized: it remembers the key of the image it was
// loaded from and, on resize, shows a copy of that image scaled to the new size, optionally
// holding a width-to-height ratio and keeping a chosen point of the sprite in place.
//
// Every resize scales from the remembered image, never from an already scaled copy: images
// that resize loads go through loadFromScaledGraphic, which leaves the key alone.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

class LumPoint;

class LumUISprite : public LumSprite, public ILumUIWidget, public IResizable {
    RT_CLASS(LumUISprite)
public:
    // Values of resize_ratio_axis.
    static constexpr int32_t RESIZE_RATIO_X = 0;
    static constexpr int32_t RESIZE_RATIO_Y = 1;
    static constexpr int32_t RESIZE_RATIO_UNKNOWN = -1;

    LumUISprite(double x = 0, double y = 0, const runtime::Dynamic& graphic = runtime::Dynamic());
    ~LumUISprite() override;

    // The object that owns the sprite (set only by scripts); cleared by destroy.
    runtime::Dynamic ptr_owner;
    bool recycled = false;
    // Width / height kept on resize; 0 or less: none. Written through set_resize_ratio.
    double resize_ratio = 0;
    // 1 (RESIZE_RATIO_Y): resize adjusts the height to meet the ratio; anything else the width.
    int32_t resize_ratio_axis = RESIZE_RATIO_Y;
    // Fractions of the size naming the point that stays put on resize; null: the top-left
    // corner. Written through set_resize_point, which keeps a copy of its own.
    runtime::Ref<LumPoint> resize_point;
    // Key of the image last loaded through loadGraphic; empty for none.
    std::string _originalKey;

    LUM_UI_SIZE_ACCESSORS(LumSprite)

    virtual void resize(double w, double h) override;
    LumSprite* loadGraphic(const runtime::Dynamic& graphic, bool animated = false, int32_t frameWidth = 0,
                           int32_t frameHeight = 0, bool unique = false,
                           std::optional<std::string> key = std::nullopt) override;
    void loadGraphicAtScale(const runtime::Dynamic& graphic, double w, double h);
    // LumSprite's loadGraphic itself: the remembered key stays as it is.
    void loadFromScaledGraphic(const runtime::Dynamic& graphic, bool animated = false, int32_t frameWidth = 0,
                               int32_t frameHeight = 0, bool unique = false,
                               std::optional<std::string> key = std::nullopt);
    double set_resize_ratio(double ratio);
    // Copies a given point into a fresh pooled point; null leaves the current one.
    LumPoint* set_resize_point(LumPoint* point);
    void recycle(const runtime::Dynamic& data = runtime::Dynamic());
    void destroy() override;
};

}  // namespace lumen
