#pragma once
// A hold's trail as a player sees it in a frame's picture at the game's own size (one pixel a
// row): pieces that do not meet leave dark rows across its column.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/BitmapData.hpp"

namespace bmtest {

// The rows from `from` to `to` where the trail's column at `cx`, and 5 pixels either side of
// it, shows nothing lit.
inline std::vector<int> darkRowsAcross(const platform::BitmapData& shot, double cx, double from, double to) {
    auto dark = [&](double gx, int gy) {
        const uint32_t c = shot.getPixel32(int(gx), gy);
        return std::max({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}) < 48;
    };
    std::vector<int> rows;
    for (int gy = int(std::ceil(from)); gy < int(to); ++gy)
        if (dark(cx - 5, gy) && dark(cx, gy) && dark(cx + 5, gy)) rows.push_back(gy);
    return rows;
}

}  // namespace bmtest
