#pragma once
// A rectangle of whole pixels, origin top-left.

namespace platform {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const noexcept { return width <= 0 || height <= 0; }
    int right() const noexcept { return x + width; }
    int bottom() const noexcept { return y + height; }

    // The overlap of two rectangles; empty (0 x 0) when they do not meet.
    Rect intersection(const Rect& o) const noexcept {
        const int l = x > o.x ? x : o.x;
        const int t = y > o.y ? y : o.y;
        const int r = right() < o.right() ? right() : o.right();
        const int b = bottom() < o.bottom() ? bottom() : o.bottom();
        if (r <= l || b <= t) return Rect{l, t, 0, 0};
        return Rect{l, t, r - l, b - t};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
