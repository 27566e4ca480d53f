/*
 * Works on bitmaps pixel by pixel or by copied rectangles, and exposes the same functions to
 * scripts. Blending and comparing share the channel helpers of the first unnamed namespace, which
 * split ARGB values and pack them again with clamping. addSpacesAndBorders() lays the frames out
 * with gaps and then hands the result to copyBorderPixels(), so the two must compute the same
 * frame positions. The wrappers near the end unpack script arguments by position, fill in defaults
 * and raise an error when a required bitmap is absent.
 */
#include "lumen/util/LumBitmapDataUtil.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

runtime::Ref<LumMatrix> LumBitmapDataUtil::matrix = runtime::make<LumMatrix>();

namespace {

// Halves round upwards, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t roundInt(double v) { return floatToInt(std::floor(v + 0.5)); }

int32_t channel(uint32_t argb, int shift) { return int32_t((argb >> shift) & 0xFF); }

// Clamping keeps a channel from spilling into its neighbour's bits. Multipliers outside 0 to 256
// can take a blend out of range: 255 over 0 with a multiplier of 512 comes to 510 and is stored as
// 255.
uint32_t colorFromChannels(int32_t r, int32_t g, int32_t b, int32_t a) {
    auto bound = [](int32_t v) { return uint32_t(v > 255 ? 255 : (v < 0 ? 0 : v)); };
    return bound(a) << 24 | bound(r) << 16 | bound(g) << 8 | bound(b);
}

// The sums are 32-bit integers, wrapping like the rest of the engine's integer arithmetic.
int32_t weighted(int32_t source, int32_t dest, int32_t m) {
    // A multiplier of 256 yields the source and 0 the destination; 200 over 100 at 128 gives 25600
    // + 12800 = 38400, and 38400 / 256 = 150. The products are formed in 64 bits because overflow
    // of signed 32-bit arithmetic is undefined in C++.
    const int64_t sum = int64_t(source) * m + int64_t(dest) * (256 - int64_t(m));
    const int32_t wrapped = int32_t(uint32_t(uint64_t(sum)));
    return floatToInt(double(wrapped) * 0.00390625);
}

// Pixel coordinates that stay far from the integer limits, so that edge sums cannot overflow.
int pixel(double v) {
    // Two such values sum to at most 2^29, well below the 2^31 limit of int.
    constexpr int kLimit = 1 << 28;
    return std::clamp<int32_t>(floatToInt(v), -kLimit, kLimit);
}

}  // namespace

// ---- merging ----

void LumBitmapDataUtil::merge(BitmapData& source, LumRect& r, BitmapData& dest, LumPoint& p, int32_t redMultiplier,
                              int32_t greenMultiplier, int32_t blueMultiplier, int32_t alphaMultiplier) {
    const double sw = source.width(), sh = source.height();
    const double dw = dest.width(), dh = dest.height();
    // These cases have no overlap, so the call ends before the caller's rectangle and point are
    // touched.
    if (p.x >= dw || p.y >= dh || r.x >= sw || r.y >= sh || r.x + r.width <= 0 || r.y + r.height <= 0) return;

    // Each pass settles every condition; the bound only guards against values that are not numbers.
    for (int pass = 0; pass < 4; ++pass) {
        if (!(r.x + r.width > sw || r.y + r.height > sh || r.x < 0 || r.y < 0 || p.x < 0 || p.y < 0)) break;
        if (r.x + r.width > sw) r.width = sw - r.x;
        if (r.y + r.height > sh) r.height = sh - r.y;
        if (r.x < 0) {
            // Cutting the left overhang moves the point by the same amount and keeps the right
            // edge: x -5, width 20 and point 3 become x 0, width 15 and point 8. The width has to
            // be computed before r.x is zeroed.
            p.set_x(p.x - r.x);
            r.width = r.x + r.width;
            r.x = 0;
        }
        if (r.y < 0) {
            p.set_y(p.y - r.y);
            r.height = r.y + r.height;
            r.y = 0;
        }
        // The shift above may have pushed the point past the destination; the rectangle and point
        // then keep the changes made so far.
        if (p.x >= dw || p.y >= dh) return;
        if (p.x < 0) {
            // The same cut seen from the destination: a point of -4 with x 0 and width 15 gives x
            // 4, width 11 and point 0. p.x is zeroed last because the x and the width both need
            // it.
            r.x = r.x - p.x;
            r.width = p.x + r.width;
            p.set_x(0);
        }
        if (p.y < 0) {
            r.y = r.y - p.y;
            r.height = p.y + r.height;
            p.set_y(0);
        }
    }
    // The negated tests also return for a NaN size, which a plain <= 0 would let through.
    if (!(r.width > 0) || !(r.height > 0)) return;

    const int32_t sx = roundInt(r.x), sy = roundInt(r.y), w = roundInt(r.width), h = roundInt(r.height);
    const int32_t dx = roundInt(p.x), dy = roundInt(p.y);
    // Pixels past the edges read 0 and are not written; no need to visit them.
    const int32_t wMax = std::min<int64_t>(w, std::max<int64_t>(0, int64_t(dest.width()) - dx));
    // With a destination 100 high and dy at 90, a height of 20 is cut to 10 rows. The subtraction
    // is done in 64 bits so that it cannot overflow.
    const int32_t hMax = std::min<int64_t>(h, std::max<int64_t>(0, int64_t(dest.height()) - dy));
    for (int32_t i = 0; i < wMax; ++i) {
        for (int32_t j = 0; j < hMax; ++j) {
            const uint32_t s = source.getPixel32(sx + i, sy + j);
            const uint32_t d = dest.getPixel32(dx + i, dy + j);
            const int32_t red = weighted(channel(s, 16), channel(d, 16), redMultiplier);
            const int32_t green = weighted(channel(s, 8), channel(d, 8), greenMultiplier);
            const int32_t blue = weighted(channel(s, 0), channel(d, 0), blueMultiplier);
            const int32_t alpha = weighted(channel(s, 24), channel(d, 24), alphaMultiplier);
            dest.setPixel32(dx + i, dy + j, colorFromChannels(red, green, blue, alpha));
        }
    }
}

int32_t LumBitmapDataUtil::mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier) {
    return weighted(source, dest, multiplier);
}

// ---- comparing ----

runtime::Dynamic LumBitmapDataUtil::compare(const Ref<BitmapData>& first, const Ref<BitmapData>& second) {
    // Checked before the identity test, so two nulls raise an error rather than count as equal.
    if (!first || !second) runtime::throwNullObject();
    if (first.get() == second.get()) return runtime::Dynamic(0);
    if (first->width() != second->width()) return runtime::Dynamic(-3);
    if (first->height() != second->height()) return runtime::Dynamic(-4);
    // Starts fully transparent, so matching pixels stay 0 and only differing ones are written.
    Ref<BitmapData> diff = runtime::make<BitmapData>(first->width(), first->height(), true, 0u);
    bool identical = true;
    for (int x = 0; x < first->width(); ++x) {
        for (int y = 0; y < first->height(); ++y) {
            const uint32_t a = first->getPixel32(x, y), b = second->getPixel32(x, y);
            if (a == b) continue;
            identical = false;
            if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) {
                // getDiff() adds 256 to a negative result, so a red of 0x10 against 0x20 gives
                // 0xF0, and swapping the bitmaps gives 0x10. Alpha is set to 255 so that the
                // colour difference shows; a difference in alpha is not recorded for such a pixel.
                diff->setPixel32(x, y,
                                 colorFromChannels(getDiff(channel(a, 16), channel(b, 16)),
                                                   getDiff(channel(a, 8), channel(b, 8)),
                                                   getDiff(channel(a, 0), channel(b, 0)), 255));
            } else {
                // Only alpha differs here: 0xFF against 0x80 is written as 0x7F over white,
                // 0x7FFFFFFF.
                diff->setPixel32(x, y, uint32_t(getDiff(channel(a, 24), channel(b, 24))) << 24 | 0xFFFFFFu);
            }
        }
    }
    return identical ? runtime::Dynamic(0) : runtime::Dynamic(diff);
}

double LumBitmapDataUtil::getMemorySize(const BitmapData& bitmap) {
    return double(bitmap.width()) * double(bitmap.height()) * 4.0;
}

// ---- colour replacement ----

std::optional<std::vector<Ref<LumPoint>>> LumBitmapDataUtil::replaceColor(BitmapData& bitmap, int32_t color,
                                                                          int32_t newColor, bool fetchPositions,
                                                                          LumRect* area) {
    std::optional<std::vector<Ref<LumPoint>>> positions;
    if (fetchPositions) positions.emplace();
    int32_t startX = 0, startY = 0, width = bitmap.width(), height = bitmap.height();
    if (area) {
        startX = floatToInt(area->x);
        startY = floatToInt(area->y);
        width = floatToInt(area->width);
        height = floatToInt(area->height);
    }
    const int32_t columns = std::min(width, bitmap.width());
    const int32_t rows = std::min(height, bitmap.height());
    bool changed = false;
    // The counters are 64-bit so that a start near the int32 limit plus the row count cannot
    // overflow.
    for (int64_t y = startY; y < int64_t(startY) + rows; ++y) {
        if (y < 0 || y >= bitmap.height()) continue;
        for (int64_t x = startX; x < int64_t(startX) + columns; ++x) {
            if (x < 0 || x >= bitmap.width()) continue;
            // All 32 bits must match, alpha included: 0xFF112233 does not match 0x80112233.
            if (bitmap.getPixel32(int(x), int(y)) != uint32_t(color)) continue;
            bitmap.setPixel32(int(x), int(y), uint32_t(newColor));
            changed = true;
            if (fetchPositions) positions->push_back(LumPoint::get(double(x), double(y)));
        }
    }
    if (changed && !positions) positions.emplace();
    return positions;
}

// ---- spacing and borders ----

Ref<BitmapData> LumBitmapDataUtil::addSpacesAndBorders(const BitmapData& bitmap, LumPoint* frameSize,
                                                       LumPoint* spacing, LumPoint* border, LumRect* regionIn) {
    const LumRect region = regionIn ? LumRect(regionIn->x, regionIn->y, regionIn->width, regionIn->height)
                                    : LumRect(0, 0, bitmap.width(), bitmap.height());
    int32_t frameWidth = floatToInt(region.width), frameHeight = floatToInt(region.height);
    if (frameSize) {
        frameWidth = floatToInt(frameSize->x);
        frameHeight = floatToInt(frameSize->y);
    }
    // The counts come from a double division: a 64x32 region with 16x16 frames gives 4 columns and
    // 2 rows. A zero frame size thus yields infinity or NaN here, not an integer division by zero.
    const int32_t columns = floatToInt(region.width / frameWidth);
    const int32_t rows = floatToInt(region.height / frameHeight);
    const int32_t spaceX = spacing ? floatToInt(spacing->x) : 0, spaceY = spacing ? floatToInt(spacing->y) : 0;
    const int32_t borderX = border ? floatToInt(border->x) : 0, borderY = border ? floatToInt(border->y) : 0;

    // Gaps lie only between frames, borders on both sides of each: 4 columns of 16 with spacing 2
    // and border 1 take 64 + 3 * 2 + 4 * 2 * 1 = 78 pixels.
    const double width = region.width + double(columns - 1) * spaceX + double(columns) * 2 * borderX;
    const double height = region.height + double(rows - 1) * spaceY + double(rows) * 2 * borderY;
    // Sizes no caller passes (a zero frame size, say) give an empty bitmap rather than a
    // negative size; a size the platform cannot make raises its error.
    Ref<BitmapData> result =
        runtime::make<BitmapData>(std::max(0, floatToInt(width)), std::max(0, floatToInt(height)), true, 0u);

    const int rx = pixel(region.x), ry = pixel(region.y);
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            const platform::Rect from{pixel(rx + double(i) * frameWidth), pixel(ry + double(j) * frameHeight),
                                      pixel(frameWidth), pixel(frameHeight)};
            // In the same example column 1 starts at 1 * (16 + 2 + 2) + 1 = 21, the last term
            // stepping over the frame's own left border. copyBorderPixels() repeats this formula,
            // so a change must be made in both.
            const int toX = pixel(double(i) * (frameWidth + spaceX + 2.0 * borderX) + borderX);
            const int toY = pixel(double(j) * (frameHeight + spaceY + 2.0 * borderY) + borderY);
            result->copyPixels(bitmap, from, toX, toY, false);
        }
    }
    copyBorderPixels(*result, frameWidth, frameHeight, spaceX, spaceY, borderX, borderY, columns, rows);
    return result;
}

BitmapData& LumBitmapDataUtil::copyBorderPixels(BitmapData& bitmap, int32_t fw, int32_t fh, int32_t spaceX,
                                                int32_t spaceY, int32_t borderX, int32_t borderY,
                                                int32_t columns, int32_t rows) {
    // Columns first, then full-width rows: the corners take the frame's corner pixels.
    platform::Rect column{0, 0, 1, bitmap.height()};
    // Each frame's outermost columns are copied outwards once per border pixel; a border of 0
    // skips the inner loops.
    for (int32_t i = 0; i < columns; ++i) {
        column.x = pixel(borderX + double(i) * (double(fw) + 2.0 * borderX + spaceX));
        for (int32_t k = 0; k < borderX; ++k) bitmap.copyPixels(bitmap, column, column.x - k - 1, 0, false);
        // Now the frame's last column: a frame of 16 starting at 21 ends at 36, and its copies go
        // to 37 and onwards. This builds on the column.x set above, so it must follow the left
        // side.
        column.x = pixel(double(column.x) + fw - 1);
        for (int32_t k = 0; k < borderX; ++k) bitmap.copyPixels(bitmap, column, column.x + k + 1, 0, false);
    }
    platform::Rect row{0, 0, bitmap.width(), 1};
    for (int32_t i = 0; i < rows; ++i) {
        row.y = pixel(borderY + double(i) * (double(fh) + 2.0 * borderY + spaceY));
        // With a borderY of 3 the first frame starts at row 3, and its top row is copied to 2, 1
        // and 0, filling the border exactly.
        for (int32_t k = 0; k < borderY; ++k) bitmap.copyPixels(bitmap, row, 0, row.y - k - 1, false);
        row.y = pixel(double(row.y) + fh - 1);
        for (int32_t k = 0; k < borderY; ++k) bitmap.copyPixels(bitmap, row, 0, row.y + k + 1, false);
    }
    return bitmap;
}

// ---- rotations ----

Ref<BitmapData> LumBitmapDataUtil::generateRotations(const BitmapData& brush, int32_t frames, bool antiAliasing,
                                                     bool autoBuffer) {
    if (frames < 1) frames = 1;
    int32_t cell = std::max(brush.width(), brush.height());
    // A square brush's diagonal is about 1.42 times its side, so a cell 1.5 times as large leaves
    // room for its corners at any angle; without autoBuffer they can reach beyond the cell.
    if (autoBuffer) cell = floatToInt(cell * 1.5);
    const int32_t rows = floatToInt(std::sqrt(double(frames)));
    // 20 frames make 4 rows and 5 columns. Rounding up can leave spare cells, which are drawn too:
    // 10 frames make 3 rows of 4, and the last two cells hold 360 and 396 degrees, the first two
    // rotations again.
    const int32_t columns = int32_t(std::ceil(double(frames) / rows));
    Ref<BitmapData> result = runtime::make<BitmapData>(cell * columns, cell * rows, true, 0u);
    const double step = 360.0 / frames;
    double rotation = 0;
    const int32_t halfW = floatToInt(brush.width() * 0.5), halfH = floatToInt(brush.height() * 0.5);
    const int32_t centre = floatToInt(cell * 0.5);
    LumMatrix& m = *matrix;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t k = 0; k < columns; ++k) {
            // The matrix is shared and still holds the previous cell's transform, so each cell
            // starts from identity. The order matters: the brush centre moves to the origin, the
            // rotation turns about it, and the last step moves it to the cell's centre.
            m.identity();
            m.translate(-halfW, -halfH);
            m.rotate((std::numbers::pi / 180) * rotation);
            m.translate(centre + k * cell, centre + r * cell);
            // Advanced after use, so the first cell holds the unrotated brush.
            rotation += step;
            drawBitmap(*result, brush, m, antiAliasing);
        }
    }
    return result;
}

}  // namespace lumen

// ---- reflection ----

namespace {

using lumen::LumBitmapDataUtil;
using lumen::LumPoint;
using lumen::LumRect;
using platform::BitmapData;
using runtime::Dynamic;

// Turns an absent or non-bitmap argument into the null-object error, as the functions called take
// the bitmap by reference.
BitmapData& needBitmap(const Dynamic& d) {
    BitmapData* b = d.as<BitmapData>();
    if (!b) runtime::throwNullObject();
    return *b;
}

// A null result stands for an argument that is absent or not a T; callers that need the object
// must test for it.
template <class T>
T* optionalArg(runtime::Args a, size_t i) {
    return i < a.size() ? a[i].as<T>() : nullptr;
}

// An explicit null counts as absent, so scripts can skip an argument by passing null.
int32_t intArg(runtime::Args a, size_t i, int32_t fallback) {
    return i < a.size() && !a[i].isNull() ? a[i].toInt() : fallback;
}

bool boolArg(runtime::Args a, size_t i, bool fallback) { return i < a.size() && !a[i].isNull() ? a[i].toBool() : fallback; }

// Absent multipliers become 0, which leaves the destination's channel as it was. The rectangle and
// point are tested first because merge() takes them by reference.
Dynamic mergeByName(runtime::Args a) {
    LumRect* r = optionalArg<LumRect>(a, 1);
    LumPoint* p = optionalArg<LumPoint>(a, 3);
    if (!r || !p) runtime::throwNullObject();
    LumBitmapDataUtil::merge(needBitmap(a.size() > 0 ? a[0] : Dynamic()), *r, needBitmap(a.size() > 2 ? a[2] : Dynamic()),
                             *p, intArg(a, 4, 0), intArg(a, 5, 0), intArg(a, 6, 0), intArg(a, 7, 0));
    return Dynamic();
}

Dynamic replaceColorByName(runtime::Args a) {
    auto list = LumBitmapDataUtil::replaceColor(needBitmap(a.size() > 0 ? a[0] : Dynamic()), intArg(a, 1, 0),
                                                intArg(a, 2, 0), boolArg(a, 3, false), optionalArg<LumRect>(a, 4));
    // Null and the empty array mean different things to the caller, so the two must stay distinct.
    if (!list) return Dynamic();
    std::vector<Dynamic> items;
    for (auto& p : *list) items.emplace_back(p);
    return Dynamic::array(std::move(items));
}

}  // namespace

RT_REFLECT(LumBitmapDataUtil, "lumen.util.LumBitmapDataUtil", void) {
    using runtime::arg;
    using runtime::opt;
    b.staticField("matrix", &LumBitmapDataUtil::matrix)
        .rawStaticMethod("merge", &mergeByName)
        .staticMethod("mergeColorComponent", &LumBitmapDataUtil::mergeColorComponent, arg("source"), arg("dest"),
                      arg("multiple"))
        .staticMethod("compare", &LumBitmapDataUtil::compare, arg("bitmap1"), arg("bitmap2"))
        .staticMethod("getDiff", &LumBitmapDataUtil::getDiff, arg("value1"), arg("value2"))
        .rawStaticMethod("getMemorySize",
                         [](runtime::Args a) {
                             return Dynamic(LumBitmapDataUtil::getMemorySize(needBitmap(a.empty() ? Dynamic() : a[0])));
                         })
        .rawStaticMethod("replaceColor", &replaceColorByName)
        .rawStaticMethod("addSpacesAndBorders",
                         [](runtime::Args a) {
                             return Dynamic(LumBitmapDataUtil::addSpacesAndBorders(
                                 needBitmap(a.empty() ? Dynamic() : a[0]), optionalArg<LumPoint>(a, 1),
                                 optionalArg<LumPoint>(a, 2), optionalArg<LumPoint>(a, 3), optionalArg<LumRect>(a, 4)));
                         })
        .rawStaticMethod("copyBorderPixels",
                         [](runtime::Args a) {
                             BitmapData& bmd = needBitmap(a.empty() ? Dynamic() : a[0]);
                             LumBitmapDataUtil::copyBorderPixels(bmd, intArg(a, 1, 0), intArg(a, 2, 0), intArg(a, 3, 0),
                                                                 intArg(a, 4, 0), intArg(a, 5, 0), intArg(a, 6, 0),
                                                                 intArg(a, 7, 0), intArg(a, 8, 0));
                             // The bitmap was edited in place, so the script gets its own argument
                             // back. a[0] exists here, since needBitmap() raises an error for an
                             // empty list.
                             return a[0];
                         })
        .rawStaticMethod("generateRotations", [](runtime::Args a) {
            // These fallbacks repeat the defaults declared in the header and must change with
            // them.
            return Dynamic(LumBitmapDataUtil::generateRotations(needBitmap(a.empty() ? Dynamic() : a[0]),
                                                                intArg(a, 1, 16), boolArg(a, 2, false),
                                                                boolArg(a, 3, false)));
        });
}
