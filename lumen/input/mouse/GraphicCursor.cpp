/*
 * Draws the arrow cursor in code, pixel by pixel, from a polygon outline. make asks filled about a
 * pixel and its neighbours, and filled asks inside about the pixel's centre.
 */
#include "lumen/input/mouse/GraphicCursor.hpp"

#include <iterator>

#include "platform/BitmapData.hpp"

namespace lumen {

namespace {

struct Vertex {
    double x, y;
};

// The arrow's outline, clockwise from the tip.
constexpr Vertex kArrow[] = {{0, 0}, {17, 17}, {10.5, 17.5}, {14.5, 26.5}, {11, 28}, {7, 19}, {0, 24}};

// Even-odd test: each outline edge crossed to the right of the point flips the answer. For (0.5,
// 5.5) only the diagonal at x = 5.5 counts, so the point is inside. An edge with equal y at both
// ends fails the first condition, which also prevents a division by zero.
bool inside(double px, double py) {
    bool in = false;
    const size_t n = std::size(kArrow);
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vertex &a = kArrow[i], &b = kArrow[j];
        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

bool filled(int x, int y) {
    if (x < 0 || y < 0 || x >= GraphicCursor::WIDTH || y >= GraphicCursor::HEIGHT) return false;
    // The centre of pixel (0, 0) lies exactly on the diagonal, where the strict comparison says
    // outside, so the tip is added by hand.
    return (x == 0 && y == 0) || inside(x + 0.5, y + 0.5);
}

}  // namespace

runtime::Ref<platform::BitmapData> GraphicCursor::make() {
    auto bitmap = runtime::make<platform::BitmapData>(WIDTH, HEIGHT, true, 0x00000000u);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            if (!filled(x, y)) continue;
            // Neighbours beyond the bitmap count as empty, so shape pixels on its border become
            // outline. On row 10, pixel 0 is outline, pixel 1 highlight and pixel 2 fill.
            const bool edge = !filled(x - 1, y) || !filled(x + 1, y) || !filled(x, y - 1) || !filled(x, y + 1);
            // A white streak just inside the left edge catches the light.
            const bool highlight = !edge && !filled(x - 2, y) && y > 3 && y < 20;
            bitmap->setPixel32(x, y, edge ? OUTLINE : highlight ? HIGHLIGHT : FILL);
        }
    return bitmap;
}

}  // namespace lumen
