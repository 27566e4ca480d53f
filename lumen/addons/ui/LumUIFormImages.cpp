/*
 * Paints the form widgets' pictures pixel by pixel and registers them under their asset ids.
 * install passes the ids and paint to LumUIImages::installPainted, which calls paint only for ids
 * the cache lacks. A new picture therefore needs both a branch in paint and an entry in install's
 * list.
 */
#include "lumen/addons/ui/LumUIFormImages.hpp"

#include <cstdint>

#include "lumen/addons/ui/LumUIImages.hpp"
#include "platform/BitmapData.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

namespace {

constexpr uint32_t BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu;

struct Face {
    uint32_t fill, topLeft, bottomRight;
};

// Three 18 x 18 faces stacked: a black border, a one-pixel edge line inside it (light top and
// left, dark bottom and right, the other way round when pressed), the fill within.
Ref<BitmapData> thinButton() {
    auto b = runtime::make<BitmapData>(18, 54, true, 0);
    const Face faces[3] = {{0xFFC5C5C5u, 0xFFF6F6F6u, 0xFF8F8F8Fu},
                           {0xFFDEDEDEu, 0xFFFFFFFFu, 0xFFA7A7A7u},
                           {0xFFC5C5C5u, 0xFF8F8F8Fu, 0xFFF6F6F6u}};
    for (int f = 0; f < 3; ++f) {
        const int y0 = 18 * f;
        b->fillRect({0, y0, 18, 18}, BLACK);
        // The fills overlap, so their order matters: the 15 x 15 one leaves column 16 and row 16
        // of the face in the bottomRight colour, and the last leaves column 1 and row 1 in
        // topLeft.
        b->fillRect({1, y0 + 1, 16, 16}, faces[f].bottomRight);
        b->fillRect({1, y0 + 1, 15, 15}, faces[f].topLeft);
        b->fillRect({2, y0 + 2, 14, 14}, faces[f].fill);
    }
    return b;
}

Ref<BitmapData> mark(bool plus) {
    auto b = runtime::make<BitmapData>(6, 6, true, 0);
    b->fillRect({0, 2, 6, 2}, BLACK);
    if (plus) b->fillRect({2, 0, 2, 6}, BLACK);
    return b;
}

Ref<BitmapData> box() {
    auto b = runtime::make<BitmapData>(16, 16, true, BLACK);
    b->fillRect({1, 1, 14, 14}, WHITE);
    return b;
}

Ref<BitmapData> dropdownMark() {
    auto b = runtime::make<BitmapData>(10, 6, true, 0);
    const int rows[6] = {10, 10, 8, 6, 4, 2};
    // Each row is centred: width 8 starts at x 1, width 2 at x 4. Even widths keep both sides
    // equal.
    for (int y = 0; y < 6; ++y) b->fillRect({(10 - rows[y]) / 2, y, rows[y], 1}, BLACK);
    return b;
}

}  // namespace

Ref<BitmapData> LumUIFormImages::paint(const std::string& id) {
    if (id == BUTTON_THIN) return thinButton();
    if (id == PLUS_MARK) return mark(true);
    if (id == MINUS_MARK) return mark(false);
    if (id == BOX) return box();
    if (id == DROPDOWN_MARK) return dropdownMark();
    // A real bitmap with nothing visible in it, so an entry at rest still has a frame to show.
    if (id == INVIS) return runtime::make<BitmapData>(5, 5, true, 0);
    if (id == HILIGHT) return runtime::make<BitmapData>(5, 5, true, 0xFF3399FFu);
    return nullptr;
}

void LumUIFormImages::install() {
    LumUIImages::installPainted({BUTTON_THIN, PLUS_MARK, MINUS_MARK, BOX, DROPDOWN_MARK, INVIS, HILIGHT}, &paint);
}

}  // namespace lumen
