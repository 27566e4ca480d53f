/*
 * Measures and paints a tree of display nodes without a renderer. Both entry points run the same
 * recursive walk from the root, which carries a matrix and a tint downward and calls a visitor for
 * each bitmap that has pixels. One visitor grows a box, the other draws, so the bounds and the
 * picture agree on what counts as visible and where it lies.
 */
#include "atlasplayer/AtlasDraw.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "atlasplayer/displayobject/SpriteSymbol.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/DisplayBitmap.hpp"

namespace atlasplayer {

namespace {

// A symbol player is placed by its transformMatrix alone; its position, scale and rotation fields
// are not read here.
lumen::LumMatrix localMatrix(const platform::DisplaySprite& s) {
    if (auto* symbol = dynamic_cast<const SpriteSymbol*>(&s)) {
        const lumen::LumMatrix& m = *symbol->transformMatrix;
        return lumen::LumMatrix(m.a, m.b, m.c, m.d, m.tx, m.ty);
    }
    double cosR = 1, sinR = 0;
    // The remainder keeps the sign of the angle, so both signs of a quarter turn are tested: 450
    // becomes 90, -450 becomes -90.
    const double r = std::fmod(s.rotation, 360.0);
    // Quarter turns exactly, so that turned sheet pieces keep whole-pixel edges.
    if (r == 90 || r == -270) cosR = 0, sinR = 1;
    else if (r == 180 || r == -180) cosR = -1, sinR = 0;
    else if (r == 270 || r == -90) cosR = 0, sinR = -1;
    else if (r != 0) cosR = std::cos(r * M_PI / 180), sinR = std::sin(r * M_PI / 180);
    // Scales, then turns, then moves. Scale 2 by 3 at 90 degrees gives 0, 2, -3, 0, so the point
    // (1, 0) lands at (x, y + 2).
    return lumen::LumMatrix(s.scaleX * cosR, s.scaleX * sinR, -s.scaleY * sinR, s.scaleY * cosR, s.x, s.y);
}

// `inner` then `outer`.
lumen::LumMatrix times(const lumen::LumMatrix& outer, const lumen::LumMatrix& inner) {
    lumen::LumMatrix m(inner.a, inner.b, inner.c, inner.d, inner.tx, inner.ty);
    m.concat(outer);
    return m;
}

struct Tint {
    double rm = 1, gm = 1, bm = 1, am = 1, ro = 0, go = 0, bo = 0, ao = 0;
    // This tint applied after the child's own transform and opacity.
    Tint then(const platform::DisplaySprite& child) const {
        const platform::ColorTransform& in = child.colorTransform();
        const double alpha = child.alpha;
        // With an outer multiplier 0.5 and offset 10 over a child's 0.5 and 20, the result is 0.25
        // and 20: a channel of 100 becomes 45, as it would in two steps. The child's opacity
        // scales the alpha multiplier but not the alpha offset.
        return {rm * in.redMultiplier,
                gm * in.greenMultiplier,
                bm * in.blueMultiplier,
                am * in.alphaMultiplier * alpha,
                in.redOffset * rm + ro,
                in.greenOffset * gm + go,
                in.blueOffset * bm + bo,
                in.alphaOffset * am + ao};
    }
};

// A node is visited before its children, and children in list order, so later ones paint over
// earlier ones. A hidden child drops its whole subtree.
template <class Visit>
void walk(const platform::DisplaySprite& node, const lumen::LumMatrix& m, const Tint& tint, Visit& visit) {
    if (auto* bitmap = dynamic_cast<const platform::DisplayBitmap*>(&node)) {
        if (bitmap->bitmapData && bitmap->bitmapData->width() > 0 && bitmap->bitmapData->height() > 0)
            visit(*bitmap, m, tint);
    }
    for (const auto& child : node.children()) {
        if (!child->visible) continue;
        walk(*child, times(m, localMatrix(*child)), tint.then(*child), visit);
    }
}

}  // namespace

platform::DisplayRect atlasBounds(const platform::DisplaySprite& root) {
    // The box starts inside out, so the first corner sets all four sides.
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    auto visit = [&](const platform::DisplayBitmap& b, const lumen::LumMatrix& m, const Tint&) {
        const double w = b.bitmapData->width(), h = b.bitmapData->height();
        for (auto [u, v] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
            const double x = m.transformX(u, v), y = m.transformY(u, v);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    };
    walk(root, lumen::LumMatrix(), Tint{}, visit);
    // With no bitmap visited the minimum is still above the maximum, which gives the zero
    // rectangle instead of infinities.
    if (!(minX <= maxX) || !(minY <= maxY)) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

void drawAtlas(platform::BitmapData& target, const platform::DisplaySprite& root) {
    auto visit = [&](const platform::DisplayBitmap& b, const lumen::LumMatrix& m, const Tint& t) {
        platform::ColorTransform transform(t.rm, t.gm, t.bm, t.am, t.ro, t.go, t.bo, t.ao);
        lumen::drawBitmap(target, *b.bitmapData, m, b.smoothing, nullptr, platform::BlendMode::NORMAL, &transform);
    };
    walk(root, lumen::LumMatrix(), Tint{}, visit);
}

}  // namespace atlasplayer
