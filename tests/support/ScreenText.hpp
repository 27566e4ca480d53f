#pragma once
// Pixel checks of text on a screenshot: where the lit pixels are, whether any stand on the
// picture's edges (text running off the screen), and missing-glyph boxes (a font's hollow
// rectangle for a character it has no glyph for).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/BitmapData.hpp"
#include "platform/Rect.hpp"

namespace bmtest {

// A pixel is lit when its red, green and blue add up to more than `threshold`.
inline bool isLit(uint32_t c, int threshold) {
    return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF) > threshold;
}

// Lit pixels on the picture's left and right columns, and with `rowsToo` its top and bottom rows.
inline int litOnEdges(const platform::BitmapData& shot, int threshold, bool rowsToo = true) {
    const int w = shot.width(), h = shot.height();
    int n = 0;
    for (int y = 0; y < h; ++y) n += isLit(shot.getPixel32(0, y), threshold) + isLit(shot.getPixel32(w - 1, y), threshold);
    if (rowsToo)
        for (int x = 1; x < w - 1; ++x)
            n += isLit(shot.getPixel32(x, 0), threshold) + isLit(shot.getPixel32(x, h - 1), threshold);
    return n;
}

// The lit pixels of `area`, counted; with `box`, their bounding box (empty when none).
inline int litIn(const platform::BitmapData& shot, platform::Rect area, int threshold, platform::Rect* box = nullptr) {
    int n = 0, left = area.right(), top = area.bottom(), right = area.x - 1, bottom = area.y - 1;
    for (int y = std::max(0, area.y); y < std::min(shot.height(), area.bottom()); ++y)
        for (int x = std::max(0, area.x); x < std::min(shot.width(), area.right()); ++x)
            if (isLit(shot.getPixel32(x, y), threshold)) {
                ++n;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (box) *box = n ? platform::Rect{left, top, right - left + 1, bottom - top + 1} : platform::Rect{};
    return n;
}

// Hollow rectangles of lit pixels, the shape fonts draw for a missing glyph: a group of
// touching lit pixels at least 6 by 10 whose bounding box has all four corners and nearly
// all its outline lit and nothing lit well inside. Letters have round corners, open sides
// or strokes across their middle, so none of them passes.
inline std::vector<platform::Rect> missingGlyphBoxes(const platform::BitmapData& shot, int threshold) {
    const int w = shot.width(), h = shot.height();
    std::vector<uint8_t> lit(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) lit[size_t(y) * size_t(w) + size_t(x)] = isLit(shot.getPixel32(x, y), threshold);
    std::vector<int32_t> label(lit.size(), -1);
    std::vector<size_t> stack;
    std::vector<platform::Rect> boxes;
    auto at = [&](int x, int y) { return lit[size_t(y) * size_t(w) + size_t(x)] != 0; };
    for (size_t start = 0; start < lit.size(); ++start) {
        if (!lit[start] || label[start] >= 0) continue;
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        stack.assign(1, start);
        label[start] = 1;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            const int x = int(i % size_t(w)), y = int(i / size_t(w));
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const size_t j = size_t(ny) * size_t(w) + size_t(nx);
                    if (lit[j] && label[j] < 0) {
                        label[j] = 1;
                        stack.push_back(j);
                    }
                }
        }
        const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
        if (bw < 6 || bh < 10) continue;
        if (!at(x0, y0) || !at(x1, y0) || !at(x0, y1) || !at(x1, y1)) continue;
        int outline = 0, outlineLit = 0;
        for (int x = x0; x <= x1; ++x) outlineLit += at(x, y0) + at(x, y1), outline += 2;
        for (int y = y0 + 1; y < y1; ++y) outlineLit += at(x0, y) + at(x1, y), outline += 2;
        if (outlineLit * 10 < outline * 9) continue;
        const int insetX = std::max(3, bw / 4), insetY = std::max(3, bh / 4);
        bool hollow = true;
        for (int y = y0 + insetY; hollow && y <= y1 - insetY; ++y)
            for (int x = x0 + insetX; x <= x1 - insetX; ++x)
                if (at(x, y)) {
                    hollow = false;
                    break;
                }
        if (hollow) boxes.push_back(platform::Rect{x0, y0, bw, bh});
    }
    return boxes;
}

}  // namespace bmtest
