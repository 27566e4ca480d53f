#pragma once
// Text tests: the sprite fixture plus helpers that read what a text drew into its bitmap.

#include <algorithm>
#include <cstdint>

#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/BitmapData.hpp"

namespace text_test {

struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
    bool any() const { return count > 0; }
    int width() const { return any() ? maxX - minX + 1 : 0; }
    int height() const { return any() ? maxY - minY + 1 : 0; }
    double centreX() const { return (minX + maxX) / 2.0; }
};

// Pixels whose alpha is at least `minAlpha` and, when `rgb` is given, whose colour is near it.
template <class Pred>
Ink inkWhere(const platform::BitmapData& b, Pred pred) {
    Ink ink;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (pred(b.getPixel32(x, y))) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
    return ink;
}

inline bool near(uint32_t argb, uint32_t rgb, int tolerance = 40) {
    const int dr = int((argb >> 16) & 255) - int((rgb >> 16) & 255);
    const int dg = int((argb >> 8) & 255) - int((rgb >> 8) & 255);
    const int db = int(argb & 255) - int(rgb & 255);
    return std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance;
}

inline Ink inkOf(const platform::BitmapData& b, int minAlpha = 128) {
    return inkWhere(b, [&](uint32_t p) { return int(p >> 24) >= minAlpha; });
}
inline Ink inkOfColor(const platform::BitmapData& b, uint32_t rgb, int minAlpha = 200) {
    return inkWhere(b, [&](uint32_t p) { return int(p >> 24) >= minAlpha && near(p, rgb); });
}

// Rows with ink, grouped into bands separated by empty rows.
inline int inkBands(const platform::BitmapData& b) {
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < b.height(); ++y) {
        bool row = false;
        for (int x = 0; x < b.width() && !row; ++x) row = (b.getPixel32(x, y) >> 24) >= 96;
        if (row && !inBand) ++bands;
        inBand = row;
    }
    return bands;
}

class TextTest : public sprite_test::SpriteTest {
protected:
    static platform::BitmapData& pixels(lumen::LumText& t) {
        t.regenGraphic();
        return *t.graphic->bitmap;
    }
};

}  // namespace text_test
