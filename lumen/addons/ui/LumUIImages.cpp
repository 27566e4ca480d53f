#include "lumen/addons/ui/LumUIImages.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

using runtime::Ref;
using platform::BitmapData;

namespace {

constexpr uint32_t opaque(uint32_t rgb) { return 0xFF000000u | rgb; }
constexpr uint32_t BLACK = opaque(0);

// A shape as a set of pixels; outline and bevel rings are measured as the Chebyshev distance
// to the nearest pixel outside it.
using Inside = std::function<bool(int x, int y)>;

int depth(const Inside& in, int x, int y, int w, int h) {
    for (int d = 1; d < 8; ++d)
        for (int yy = y - d; yy <= y + d; ++yy)
            for (int xx = x - d; xx <= x + d; ++xx)
                if (xx < 0 || yy < 0 || xx >= w || yy >= h || !in(xx, yy)) return d;
    return 8;
}

struct Bevel {
    uint32_t topLeft, bottomRight, fill;
    int width = 2;
};

// One outlined, bevelled face at (0, y0) of the bitmap. `open` lists the edges where the
// face continues (no outline, no bevel): bit 0 the bottom.
void paintFace(BitmapData& b, int y0, int w, int h, const Inside& in, Bevel bevel, bool openBottom = false) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!in(x, y)) continue;
            const int d = depth([&](int xx, int yy) { return in(xx, yy) || (openBottom && yy >= h); }, x, y, w,
                                openBottom ? h + 8 : h);
            uint32_t c = bevel.fill;
            if (d == 1) c = BLACK;
            else if (d <= 1 + bevel.width) c = (x + y < (w - 1 - x) + (h - 1 - y)) ? bevel.topLeft : bevel.bottomRight;
            b.setPixel32(x, y0 + y, c);
        }
}

// The rounded square of the button faces: corners cut by three, two and one pixels.
Inside roundedSquare(int w, int h) {
    return [w, h](int x, int y) {
        const int row = std::min(y, h - 1 - y);
        const int inset = row == 0 ? 3 : row == 1 ? 2 : row == 2 ? 1 : 0;
        return x >= inset && x <= w - 1 - inset;
    };
}

Ref<BitmapData> blank(int w, int h) { return runtime::make<BitmapData>(w, h, true, 0); }

const Bevel RAISED{opaque(0xF6F6F6), opaque(0x8F8F8F), opaque(0xC5C5C5)};
const Bevel RAISED_LIT{opaque(0xFFFFFF), opaque(0xA7A7A7), opaque(0xDEDEDE)};
const Bevel SUNKEN{opaque(0x8F8F8F), opaque(0xF6F6F6), opaque(0xC5C5C5)};
const Bevel SUNKEN_LIT{opaque(0xA7A7A7), opaque(0xFFFFFF), opaque(0xDEDEDE)};

Ref<BitmapData> buttonSheet(std::initializer_list<Bevel> faces) {
    auto b = blank(18, int(18 * faces.size()));
    int y0 = 0;
    for (const Bevel& f : faces) {
        paintFace(*b, y0, 18, 18, roundedSquare(18, 18), f);
        y0 += 18;
    }
    return b;
}

Ref<BitmapData> checkBox() {
    auto b = runtime::make<BitmapData>(16, 16, true, opaque(0xFFFFFF));
    for (int i = 0; i < 16; ++i) {
        b->setPixel32(i, 15, opaque(0xEBEBEB));
        b->setPixel32(15, i, opaque(0xEBEBEB));
    }
    for (int i = 1; i < 15; ++i) {
        b->setPixel32(i, 14, opaque(0xD4D0C8));
        b->setPixel32(14, i, opaque(0xD4D0C8));
    }
    for (int i = 0; i < 15; ++i) {
        b->setPixel32(i, 0, opaque(0x3E3E3E));
        b->setPixel32(0, i, opaque(0x3E3E3E));
    }
    for (int i = 1; i < 14; ++i) {
        b->setPixel32(i, 1, BLACK);
        b->setPixel32(1, i, BLACK);
    }
    return b;
}

Ref<BitmapData> checkMark() {
    auto b = blank(16, 16);
    // A tick 10 wide and 8 high, two pixels thick: down-right from (3, 7), then up to (12, 4).
    const std::pair<int, int> stroke[] = {{3, 7}, {4, 8}, {5, 9}, {6, 10}, {7, 9}, {8, 8}, {9, 7}, {10, 6}, {11, 5}, {12, 4}};
    for (auto [x, y] : stroke) {
        b->setPixel32(x, y, BLACK);
        b->setPixel32(x, y + 1, BLACK);
    }
    return b;
}

// A disc of the given diameter centred in a square of `size`.
Ref<BitmapData> disc(int size, double radius, bool rim) {
    auto b = blank(size, size);
    const double c = (size - 1) * 0.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x - c, dy = y - c, d2 = dx * dx + dy * dy;
            if (d2 > radius * radius) continue;
            uint32_t colour = BLACK;
            if (rim) {
                const double r1 = radius - 1, r2 = radius - 2;
                colour = d2 > r1 * r1 ? BLACK : d2 > r2 * r2 ? opaque(0x808080) : opaque(0xFFFFFF);
            }
            b->setPixel32(x, y, colour);
        }
    return b;
}

Ref<BitmapData> chromeFlat() {
    auto b = blank(12, 12);
    auto in = [](int x, int y) { return !(y == 11 && (x == 0 || x == 11)); };
    paintFace(*b, 0, 12, 12, in, Bevel{opaque(0xD1D1D1), opaque(0x4C4C4C), opaque(0x8C8C8C), 1});
    return b;
}

// A tab: rounded upper corners, no bottom edge; the unselected one a row shorter.
Ref<BitmapData> tab(bool selected) {
    auto b = blank(18, 18);
    const int h = selected ? 18 : 17;
    auto in = [h](int x, int y) {
        if (y >= h) return false;
        const int inset = y == 0 ? 2 : y == 1 ? 1 : 0;
        return x >= inset && x <= 17 - inset;
    };
    const Bevel face = selected ? Bevel{opaque(0xD1D1D1), opaque(0x4C4C4C), opaque(0x8C8C8C), 1}
                                : Bevel{opaque(0xB3B3B3), opaque(0x323232), opaque(0x6C6C6C), 1};
    paintFace(*b, 0, 18, h, in, face, true);
    return b;
}

// Three 18 x 18 frames of a light arrow with a black outline and a darker lower-right bevel.
// `dir`: 0 left, 1 right, 2 up, 3 down.
Ref<BitmapData> arrow(int dir) {
    auto b = blank(18, 54);
    const uint32_t fills[3] = {opaque(0xC8C8C8), opaque(0xE6E6E6), opaque(0xA0A0A0)};
    for (int f = 0; f < 3; ++f) {
        // An upward triangle in a 18 x 18 frame, turned by `dir`.
        auto up = [](int x, int y) { return y >= 4 && y <= 13 && std::abs(2 * x - 17) <= 2 * (y - 3); };
        auto in = [dir, up](int x, int y) {
            switch (dir) {
                case 0: return up(y, x);
                case 1: return up(y, 17 - x);
                case 3: return up(x, 17 - y);
                default: return up(x, y);
            }
        };
        paintFace(*b, f * 18, 18, 18, in, Bevel{fills[f], opaque(0x707070), fills[f], 1});
    }
    return b;
}

// A raised (or sunken) panel of one face colour with a black outline.
Ref<BitmapData> panel(int size, Inside in, Bevel face) {
    auto b = blank(size, size);
    paintFace(*b, 0, size, size, in, face);
    return b;
}

Inside square() {
    return [](int, int) { return true; };
}

// A white hand with a black outline pointing right, drawn on a 16 x 16 grid and scaled up by
// `scale`: index finger, thumb on top, the other fingers folded into the palm.
Ref<BitmapData> finger(int scale) {
    auto hand = [](int x, int y) {
        const bool index = y >= 4 && y <= 7 && x >= 6 && x <= 15;
        const bool thumb = y >= 2 && y <= 6 && x >= 3 && x <= 6;
        const bool palm = y >= 6 && y <= 13 && x >= 1 && x <= 10 && !((y == 13 || y == 6) && (x == 1 || x == 10));
        return index || thumb || palm;
    };
    const int size = 16 * scale;
    auto b = blank(size, size);
    paintFace(*b, 0, size, size, [hand, scale](int x, int y) { return hand(x / scale, y / scale); },
              Bevel{opaque(0xFFFFFF), opaque(0xFFFFFF), opaque(0xFFFFFF), 0});
    return b;
}

}  // namespace

Ref<BitmapData> LumUIImages::paint(const std::string& id) {
    if (id == BUTTON) return buttonSheet({RAISED, RAISED_LIT, SUNKEN});
    if (id == BUTTON_TOGGLE) return buttonSheet({RAISED, RAISED_LIT, SUNKEN, SUNKEN, SUNKEN_LIT, SUNKEN});
    if (id == CHECK_BOX) return checkBox();
    if (id == CHECK_MARK) return checkMark();
    if (id == RADIO) return disc(11, 5.5, true);
    if (id == RADIO_DOT) return disc(11, 2.5, false);
    if (id == CHROME_FLAT) return chromeFlat();
    if (id == TAB) return tab(true);
    if (id == TAB_BACK) return tab(false);
    if (id == ARROW_LEFT) return arrow(0);
    if (id == ARROW_RIGHT) return arrow(1);
    if (id == ARROW_UP) return arrow(2);
    if (id == ARROW_DOWN) return arrow(3);
    if (id == CHROME) return panel(18, roundedSquare(18, 18), Bevel{opaque(0xD1D1D1), opaque(0x4C4C4C), opaque(0x8C8C8C)});
    if (id == CHROME_LIGHT)
        return panel(18, roundedSquare(18, 18), Bevel{opaque(0xF0F0F0), opaque(0x7A7A7A), opaque(0xBABABA)});
    if (id == CHROME_INSET) return panel(12, square(), Bevel{opaque(0x0E0E0E), opaque(0x5E5E5E), opaque(0x262626), 1});
    if (id == SWATCH) return panel(16, square(), Bevel{opaque(0xF6F6F6), opaque(0x5A5A5A), opaque(0x9A9A9A)});
    if (id == FINGER_SMALL) return finger(1);
    if (id == FINGER_BIG) return finger(2);
    return nullptr;
}

void LumUIImages::install() {
    installPainted({BUTTON, BUTTON_TOGGLE, CHECK_BOX, CHECK_MARK, RADIO, RADIO_DOT, CHROME_FLAT, TAB, TAB_BACK,
                    ARROW_LEFT, ARROW_RIGHT, ARROW_UP, ARROW_DOWN, CHROME, CHROME_LIGHT, CHROME_INSET, SWATCH,
                    FINGER_SMALL, FINGER_BIG},
                   &paint);
}

void LumUIImages::installPainted(std::initializer_list<const char*> ids, Painter painter) {
    if (!LumG::bitmap) return;
    for (const char* id : ids) {
        if (LumG::bitmap->get(id)) continue;
        Ref<LumGraphic> g = LumG::bitmap->add(runtime::Dynamic(painter(id)), false, std::string(id));
        if (g) g->persist = true;
    }
}

}  // namespace lumen
