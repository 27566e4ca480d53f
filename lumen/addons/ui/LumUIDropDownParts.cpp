#include "lumen/addons/ui/LumUIDropDownParts.hpp"

#include <vector>

#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIFormImages.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"

namespace lumen::dropdown {

using runtime::Ref;

Ref<LumUI9SliceSprite> makeBox(double w, double h) {
    LumUIFormImages::install();
    const Ref<LumRect> r = LumRect::get(0, 0, w, h);
    auto box = runtime::make<LumUI9SliceSprite>(0, 0, runtime::Dynamic(LumUIFormImages::BOX), r.get(),
                                                std::vector<int32_t>{1, 1, 14, 14});
    r->put();
    return box;
}

Ref<LumUISpriteButton> makeMarkButton() {
    LumUIFormImages::install();
    auto button = runtime::make<LumUISpriteButton>(
        0, 0, runtime::make<LumSprite>(0, 0, runtime::Dynamic(LumUIFormImages::DROPDOWN_MARK)).get());
    button->loadGraphicSlice9(LumUITypedButton::Assets{{runtime::Dynamic(LumUIFormImages::BUTTON_THIN)}}, 80, 20,
                              LumUITypedButton::Grids{{std::vector<int32_t>{6, 6, 11, 11}}}, 0, -1, false, 18, 18);
    return button;
}

void fitMarkButton(LumUISpriteButton& button, double boxX, double boxWidth, double boxHeight, int32_t width,
                   double headerOffsetX) {
    button.resize(boxHeight, boxHeight);
    button.set_x(boxX + boxWidth - button.get_width());
    // The hit box spans the header; the drawn graphic, shifted by the offset, stays at the right.
    button.set_width(width);
    button.offset->set_x(button.offset->x - (width - button.frameWidth));
    button.set_x(headerOffsetX);
    if (button.label) button.label->offset->set_x(button.label->offset->x + button.offset->x);
}

void dressEntry(LumUIButton& b, double rowWidth, double rowHeight) {
    LumUIFormImages::install();
    const LumUITypedButton::Grid grid = std::vector<int32_t>{1, 1, 3, 3};
    b.loadGraphicSlice9(LumUITypedButton::Assets{{runtime::Dynamic(LumUIFormImages::INVIS),
                                                  runtime::Dynamic(LumUIFormImages::HILIGHT),
                                                  runtime::Dynamic(LumUIFormImages::HILIGHT)}},
                        int32_t(rowWidth), int32_t(rowHeight), LumUITypedButton::Grids{{grid, grid, grid}}, 0);
    if (b.labelOffsets.size() > 2) b.labelOffsets[2]->set_y(b.labelOffsets[2]->y - 1);
    b.up_color = 0xFF000000u;
    b.over_color = 0xFFFFFFFFu;
    b.down_color = 0xFFFFFFFFu;
    b.resize(rowWidth - 2, rowHeight - 1);
    if (LumUIText* t = b.getLabel()) t->set_alignment("left");
    b.autoCenterLabel();
    b.set_x(1);
    for (const Ref<LumPoint>& p : b.labelOffsets) p->set_x(p->x + 2);
}

}  // namespace lumen::dropdown
