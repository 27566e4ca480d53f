#pragma once
// An invisible rectangular widget: one transparent pixel with a position and a size. Sizes
// below 1 are raised to 1 at construction only.

#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"

namespace lumen {

class LumUIRegion : public LumSprite, public ILumUIWidget, public IResizable {
    RT_CLASS(LumUIRegion)
public:
    LumUIRegion(double x = 0, double y = 0, double w = 16, double h = 16);

    LUM_UI_SIZE_ACCESSORS(LumSprite)

    // Only the object's size changes; the bitmap stays one pixel.
    void resize(double w, double h) override;
};

}  // namespace lumen
