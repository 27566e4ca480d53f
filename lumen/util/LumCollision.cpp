/*
 * Tests sprites for overlap at pixel level, fences a camera's view with tile blocks and finds
 * where a line meets a rectangle. The pixel test goes from coarse to fine: screen bounds, their
 * intersection, then the alpha of both images at matching overlap positions. Its working state
 * lives in the static rectangles and matrices, and boundsA and boundsB change half-way from screen
 * bounds to read areas, so the order of steps matters. Rotated or scaled sprites are rendered into
 * pooled bitmaps that go back before the result is returned. The exit of a line is found as the
 * entry of the reversed line.
 */
#include "lumen/util/LumCollision.hpp"

#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/tile/LumTileblock.hpp"
#include "lumen/util/LumBitmapDataPool.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Need.hpp"

namespace lumen {

runtime::Ref<LumMatrix> LumCollision::matrixA = runtime::make<LumMatrix>();
runtime::Ref<LumMatrix> LumCollision::matrixB = runtime::make<LumMatrix>();
runtime::Ref<LumMatrix> LumCollision::testMatrix = runtime::make<LumMatrix>();
runtime::Ref<LumRect> LumCollision::boundsA = runtime::make<LumRect>();
runtime::Ref<LumRect> LumCollision::boundsB = runtime::make<LumRect>();
runtime::Ref<LumRect> LumCollision::intersect = runtime::make<LumRect>();
runtime::Ref<LumRect> LumCollision::flashRect = runtime::make<LumRect>();
runtime::Ref<LumPoint> LumCollision::pointA = runtime::make<LumPoint>();
runtime::Ref<LumPoint> LumCollision::pointB = runtime::make<LumPoint>();
runtime::Ref<LumPoint> LumCollision::centerA = runtime::make<LumPoint>();
runtime::Ref<LumPoint> LumCollision::centerB = runtime::make<LumPoint>();

namespace {

using runtime::need;

// The sprite's frame drawn as its angle, scale and origin give, centred in a bounds-sized
// scratch bitmap from the pool.
runtime::Ref<platform::BitmapData> renderTransformed(LumSprite& sprite, const platform::BitmapData& pixels,
                                                     const LumRect& bounds) {
    LumMatrix& m = *LumCollision::testMatrix;
    m.identity();
    // Moving the origin to zero first makes rotation and scale pivot on it; the last translate
    // puts that pivot at the middle of the scratch bitmap. The angle is in degrees, so 90 becomes
    // about 1.571 radians.
    m.translate(-sprite.origin.x(), -sprite.origin.y());
    m.rotate(sprite.angle * M_PI / 180);
    m.scale(sprite.scale.x(), sprite.scale.y());
    m.translate(bounds.width / 2, bounds.height / 2);
    runtime::Ref<platform::BitmapData> scratch = LumBitmapDataPool::get(
        int32_t(std::floor(bounds.width)), int32_t(std::floor(bounds.height)), true, 0, false);
    drawBitmap(*scratch, pixels, m, false);
    return scratch;
}

// Alpha, 0 to 255, at a row-by-row index within the area. With width 4, index 6 is column 2 of row
// 1, read at (area.x + 2, area.y + 1). The width divides, so it must not be zero.
uint32_t alphaAt(const platform::BitmapData& pixels, const LumRect& area, int32_t index, int32_t width) {
    return pixels.getPixel32(int32_t(area.x) + index % width, int32_t(area.y) + index / width) >> 24;
}

}  // namespace

bool LumCollision::pixelPerfectCheck(LumSprite* contact, LumSprite* target, int32_t alphaTolerance, LumCamera* camera) {
    LumSprite& a = need(contact);
    LumSprite& b = need(target);
    // One rotated or scaled sprite sends both through the scratch rendering, so this single flag
    // also tells at the end whether the two images belong to the pool.
    const bool transformed = a.angle != 0 || b.angle != 0 || a.scale.x() != 1 || a.scale.y() != 1 ||
                             b.scale.x() != 1 || b.scale.y() != 1;
    a.getScreenBounds(boundsA, camera);
    b.getScreenBounds(boundsB, camera);
    intersect->set(0, 0, 0, 0);
    boundsA->intersection(boundsB, intersect);
    // An overlap thinner than one pixel counts as no contact. Past this test the truncated width
    // and height are at least 1, as alphaAt needs.
    if (intersect->width < 1 || intersect->height < 1) return false;

    // The translations store, negated, where the overlap starts inside each sprite's bounds. With
    // boundsA at x 100 and the overlap at x 130, tx is -30 and the read area below starts at 30.
    matrixA->identity();
    matrixA->translate(-(intersect->x - boundsA->x), -(intersect->y - boundsA->y));
    matrixB->identity();
    matrixB->translate(-(intersect->x - boundsB->x), -(intersect->y - boundsB->y));

    a.drawFrame(true);
    b.drawFrame(true);
    runtime::Ref<platform::BitmapData> pixelsA = a.framePixels;
    runtime::Ref<platform::BitmapData> pixelsB = b.framePixels;
    // No scratch bitmap has been taken yet, so this exit has nothing to hand back.
    if (!pixelsA || !pixelsB) return false;

    const int32_t overlapWidth = int32_t(intersect->width);
    const int32_t overlapHeight = int32_t(intersect->height);
    if (transformed) {
        // Must run while boundsA and boundsB still hold the screen bounds, since their sizes set
        // the scratch size and centre. The local references now name the scratch bitmaps; the
        // sprites keep their own framePixels.
        pixelsA = renderTransformed(a, *pixelsA, *boundsA);
        pixelsB = renderTransformed(b, *pixelsB, *boundsB);
    }
    // From here the two rectangles are read areas: the same overlap size, each placed in its own
    // image's coordinates, so one index addresses the same screen pixel in both.
    boundsA->set(int32_t(-matrixA->tx), int32_t(-matrixA->ty), overlapWidth, overlapHeight);
    boundsB->set(int32_t(-matrixB->tx), int32_t(-matrixB->ty), overlapWidth, overlapHeight);
    flashRect->copyFrom(boundsB);

    // Even pixels first, then odd ones: a hit is usually found in the first sweep.
    const int32_t n = overlapWidth * overlapHeight;
    bool hit = false;
    for (int32_t pass = 0; pass < 2 && !hit; ++pass) {
        for (int32_t i = pass; i < n; i += 2) {
            // A negative tolerance is raised to 0 before the unsigned comparison, where it would
            // otherwise become a huge number that no alpha reaches. At 0 even transparent pixels
            // count, so the first overlap pixel is a hit.
            if (alphaAt(*pixelsA, *boundsA, i, overlapWidth) >= uint32_t(std::max(alphaTolerance, 0)) &&
                alphaAt(*pixelsB, *boundsB, i, overlapWidth) >= uint32_t(std::max(alphaTolerance, 0))) {
                hit = true;
                break;
            }
        }
    }
    // Without a transform these are the sprites' own frame images, which must not enter the pool.
    if (transformed) {
        LumBitmapDataPool::put(pixelsA);
        LumBitmapDataPool::put(pixelsB);
    }
    return hit;
}

bool LumCollision::pixelPerfectPointCheck(int32_t pointX, int32_t pointY, LumSprite* target, int32_t alphaTolerance) {
    LumSprite& s = need(target);
    // The box test comes first, so a point outside it costs neither a frame redraw nor a pixel
    // read.
    if (!LumMath::pointInCoordinates(pointX, pointY, std::floor(s.x), std::floor(s.y), int32_t(s.get_width()),
                                     int32_t(s.get_height())))
        return false;
    // Pixels are addressed from the unrounded position, where the sprite is drawn; a point
    // the rounded bounds let through left of the frame reads as transparent.
    const double px = std::floor(pointX - s.x);
    const double py = std::floor(pointY - s.y);
    if (LumG::renderTile) s.drawFrame(true);
    if (!s.framePixels) return false;
    int32_t alpha = int32_t(s.framePixels->getPixel32(int32_t(px), int32_t(py)) >> 24);
    // The sprite's own alpha is applied here for tile rendering: a pixel of 200 on a sprite at 0.5
    // gives 100.
    if (LumG::renderTile) alpha = int32_t(alpha * s.alpha);
    return alpha >= alphaTolerance;
}

runtime::Ref<LumGroup> LumCollision::createCameraWall(LumCamera* cameraIn, bool placeOutside, int32_t thickness,
                                                      bool adjustWorldBounds) {
    LumCamera& camera = need(cameraIn);
    const double cx = camera.x, cy = camera.y;
    const int32_t cw = camera.width, ch = camera.height, t = thickness;
    auto at = [](double v) { return int32_t(std::floor(v)); };
    auto group = runtime::make<LumGroup>();
    // Positions are floored, not truncated, so a camera at -0.5 places its wall at -1.
    auto wall = [&](double x, double y, int32_t w, int32_t h) {
        group->add(runtime::make<LumTileblock>(at(x), at(y), w, h));
    };
    if (placeOutside) {
        wall(cx - t, cy + t, t, ch - 2 * t);
        wall(cx + cw, cy + t, t, ch - 2 * t);
        wall(cx - t, cy - t, cw + 2 * t, t);
        wall(cx - t, cy + ch, cw + 2 * t, t);
        if (adjustWorldBounds) LumG::worldBounds->set(cx - t, cy - t, cw + 2 * t, ch + 2 * t);
    } else {
        // For a 640 by 480 camera at (0, 0) and thickness 10, the left wall is (0, 10, 10, 460),
        // the right one starts at x 630, and the top and bottom ones are 640 wide at y 0 and 470.
        wall(cx, cy + t, t, ch - 2 * t);
        wall(cx + cw - t, cy + t, t, ch - 2 * t);
        wall(cx, cy, cw, t);
        wall(cx, cy + ch - t, cw, t);
        if (adjustWorldBounds) LumG::worldBounds->set(cx, cy, cw, ch);
    }
    return group;
}

// Works in stages: a start inside the rectangle, edges included, is itself the entry; a line
// wholly beyond one side misses; a vertical line is handled apart because its slope would divide
// by zero; the rest uses y = m * x + b.
runtime::Ref<LumPoint> LumCollision::calcRectEntry(const runtime::Ref<LumRect>& rectRef,
                                                   const runtime::Ref<LumPoint>& startRef,
                                                   const runtime::Ref<LumPoint>& endRef,
                                                   const runtime::Ref<LumPoint>& result) {
    LumRect& rect = need(rectRef.get());
    LumPoint& s = need(startRef.get());
    LumPoint& e = need(endRef.get());
    const double top = rect.y, bottom = rect.y + rect.height, left = rect.x, right = rect.x + rect.width;
    bool found = false;
    double ex = 0, ey = 0;
    auto entry = [&](double px, double py) {
        found = true;
        ex = px;
        ey = py;
    };
    if (s.x >= left && s.x <= right && s.y >= top && s.y <= bottom) {
        entry(s.x, s.y);
    } else if ((s.y < top && e.y < top) || (s.y > bottom && e.y > bottom) || (s.x > right && e.x > right) ||
               (s.x < left && e.x < left)) {
        // misses
    } else if (s.x == e.x) {
        // The tests above leave a vertical line within the left and right edges with its start
        // above or below, so it enters by the edge nearest the start.
        entry(s.x, top > s.y ? top : bottom);
    } else {
        const double m = (s.y - e.y) / (s.x - e.x);
        const double b = s.y - m * s.x;
        const double leftY = m * left + b;
        const double rightY = m * right + b;
        // Both crossings above, or both below, mean a miss. This also keeps m from being zero in
        // the divisions below, since a level line has equal crossings.
        if (!((leftY < top && rightY < top) || (leftY > bottom && rightY > bottom))) {
            // The candidate is the vertical edge facing the start. For the rectangle (0, 0, 10,
            // 10) and a line from (2, -4) to (8, 8), m is 2 and b is -8; leftY is -8, above the
            // top, so the entry is (4, 0).
            const double sideY = e.x > s.x ? leftY : rightY;
            const double sideX = e.x > s.x ? left : right;
            if (sideY < top)
                entry((top - b) / m, top);
            else if (sideY > bottom)
                entry((bottom - b) / m, bottom);
            else
                entry(sideX, sideY);
        }
    }
    runtime::Ref<LumPoint> out;
    if (found) {
        // A caller's result point is written on a hit and left untouched on a miss, so the
        // returned reference must be checked, not the point passed in.
        out = result ? result : LumPoint::get();
        out->set_x(ex);
        out->set_y(ey);
    }
    // Handed back last, after the final read of the coordinates, because a pooled object may be
    // given out again.
    startRef->putWeak();
    endRef->putWeak();
    rectRef->putWeak();
    return out;
}

// Swapping the ends turns the exit into an entry. For the rectangle (0, 0, 10, 10) and a line from
// (-10, 5) to (20, 5) it gives (10, 5); an end inside the rectangle is returned as it is.
runtime::Ref<LumPoint> LumCollision::calcRectExit(const runtime::Ref<LumRect>& rect, const runtime::Ref<LumPoint>& start,
                                                  const runtime::Ref<LumPoint>& end,
                                                  const runtime::Ref<LumPoint>& result) {
    return calcRectEntry(rect, end, start, result);
}

}  // namespace lumen

using lumen::LumCollision;
using runtime::arg;
using runtime::opt;

// The static fields are registered by address, so scripts see the very scratch objects that the
// next pixel check overwrites.
RT_REFLECT(LumCollision, "lumen.util.LumCollision", void) {
    b.staticField("matrixA", &LumCollision::matrixA)
        .staticField("matrixB", &LumCollision::matrixB)
        .staticField("testMatrix", &LumCollision::testMatrix)
        .staticField("boundsA", &LumCollision::boundsA)
        .staticField("boundsB", &LumCollision::boundsB)
        .staticField("intersect", &LumCollision::intersect)
        .staticField("flashRect", &LumCollision::flashRect)
        .staticField("pointA", &LumCollision::pointA)
        .staticField("pointB", &LumCollision::pointB)
        .staticField("centerA", &LumCollision::centerA)
        .staticField("centerB", &LumCollision::centerB)
        .staticMethod("pixelPerfectCheck", &LumCollision::pixelPerfectCheck, arg("Contact"), arg("Target"),
                      arg("AlphaTolerance", 1), opt("Camera"))
        .staticMethod("pixelPerfectPointCheck", &LumCollision::pixelPerfectPointCheck, arg("PointX"), arg("PointY"),
                      arg("Target"), arg("AlphaTolerance", 1))
        .staticMethod("createCameraWall", &LumCollision::createCameraWall, arg("Camera"), arg("PlaceOutside", true),
                      arg("Thickness"), arg("AdjustWorldBounds", false))
        .staticMethod("calcRectEntry", &LumCollision::calcRectEntry, arg("Rect"), arg("Start"), arg("End"), opt("Result"))
        .staticMethod("calcRectExit", &LumCollision::calcRectExit, arg("Rect"), arg("Start"), arg("End"), opt("Result"));
}
