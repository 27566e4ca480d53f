// Scripts read and write a display object's clipping rectangle as the engine's rectangle.

#include "lumen/graphics/display/DisplaySprite.hpp"

#include "lumen/LumBasicReflect.hpp"
#include "lumen/math/LumRect.hpp"

namespace {

// Registers a scrollRect property on the sprite class that converts between the platform's
// optional rectangle and a LumRect, with null standing for no clipping.
const runtime::Registrar scrollRectProperty([] {
    using lumen::DisplaySprite;
    using runtime::Dynamic;
    lumen::reflect::property<DisplaySprite>(
        DisplaySprite::staticClass(), "scrollRect",
        [](DisplaySprite& s) -> Dynamic {
            const auto r = s.get_scrollRect();
            if (!r) return Dynamic();
            // Each read makes a new rectangle, so changing its fields leaves the clipping alone
            // until it is assigned back.
            return Dynamic::instance(runtime::make<lumen::LumRect>(r->x, r->y, r->width, r->height).get());
        },
        [](DisplaySprite& s, const Dynamic& v) {
            if (lumen::LumRect* r = v.as<lumen::LumRect>())
                s.set_scrollRect(lumen::DisplayRect{r->x, r->y, r->width, r->height});
            else
                s.set_scrollRect(std::nullopt);
            return v;
        });
});

}  // namespace
