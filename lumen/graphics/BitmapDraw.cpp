/*
 * Draws bitmaps into one another in software, pixel by pixel, with straight alpha. drawBitmap
 * walks the target pixels and maps each centre back into the source, so a scaled or rotated
 * picture has no holes. The sample taken there goes through the optional colour transform first
 * and is then merged with the target pixel by blendPixel. applyColorTransform uses the same
 * per-pixel transform in place. No state is kept between calls.
 */
#include "lumen/graphics/BitmapDraw.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/math/LumMatrix.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/PixelArea.hpp"

namespace lumen {

using platform::BitmapData;

namespace {

// Mix of four pixels with straight alpha: colours are weighted by their alpha, so that a
// transparent neighbour does not darken an edge.
uint32_t bilinear(const BitmapData& s, double u, double v) {
    // Pixel centres lie at .5, so half a pixel is taken off before flooring. At u = 2.5, fx is 2
    // and tx is 0, so pixel 2 counts alone; at u = 3.0, fx is 2.5 and pixels 2 and 3 count half
    // each.
    const double fx = u - 0.5, fy = v - 0.5;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        // Samples near the border reach one pixel outside: u = 0.2 gives x0 = -1. Clamping repeats
        // the edge pixel there.
        x = std::clamp(x, 0, s.width() - 1);
        y = std::clamp(y, 0, s.height() - 1);
        return s.getPixel32(x, y);
    };
    const uint32_t p[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
    const double w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    double a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const double pa = double(p[i] >> 24) * w[i];
        a += pa;
        r += double((p[i] >> 16) & 0xFF) * pa;
        g += double((p[i] >> 8) & 0xFF) * pa;
        b += double(p[i] & 0xFF) * pa;
    }
    // Four fully transparent pixels have no colour to recover, and the divisions below would be by
    // zero.
    if (a <= 0) return 0;
    auto channel = [](double v) { return uint32_t(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); };
    // The colour sums carry their alpha weights, so they are divided by the summed alpha. Opaque
    // red and a transparent pixel at half weight each give a = 127.5 and r / a = 255: still full
    // red, with alpha 128.
    return channel(a) << 24 | channel(r / a) << 16 | channel(g / a) << 8 | channel(b / a);
}

uint32_t toByte(double v) { return uint32_t(std::clamp(std::floor(v * 255 + 0.5), 0.0, 255.0)); }

// The blend function for one colour channel, with source and destination in 0..1. Modes not listed
// give the source colour.
double mixChannel(platform::BlendMode mode, double s, double d) {
    using platform::BlendMode;
    switch (mode) {
        case BlendMode::MULTIPLY: return s * d;
        case BlendMode::SCREEN: return s + d - s * d;
        case BlendMode::LIGHTEN: return std::max(s, d);
        case BlendMode::DARKEN: return std::min(s, d);
        case BlendMode::DIFFERENCE: return std::abs(s - d);
        case BlendMode::ADD: return std::min(1.0, s + d);
        case BlendMode::SUBTRACT: return std::max(0.0, d - s);
        case BlendMode::INVERT: return 1 - d;
        // Overlay and hard light share one formula and differ in which side picks the half. The
        // halves meet at 0.5: with d = 0.5 both overlay branches give s.
        case BlendMode::OVERLAY: return d <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
        case BlendMode::HARDLIGHT: return s <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
        default: return s;
    }
}

uint32_t transformChannel(uint32_t v, double mult, double offset) {
    const double r = std::floor(v * mult + offset);
    // Written as a negation so that NaN also ends up as 0; converting NaN or a negative number to
    // an unsigned integer is undefined.
    if (!(r > 0)) return 0;
    return r > 255 ? 255u : uint32_t(r);
}

}  // namespace

uint32_t transformColor(uint32_t c, const platform::ColorTransform& t) noexcept {
    const uint32_t a = transformChannel(c >> 24, t.alphaMultiplier, t.alphaOffset);
    const uint32_t r = transformChannel((c >> 16) & 0xFF, t.redMultiplier, t.redOffset);
    const uint32_t g = transformChannel((c >> 8) & 0xFF, t.greenMultiplier, t.greenOffset);
    const uint32_t b = transformChannel(c & 0xFF, t.blueMultiplier, t.blueOffset);
    return a << 24 | r << 16 | g << 8 | b;
}

uint32_t blendPixel(uint32_t source, uint32_t dest, platform::BlendMode mode) noexcept {
    using platform::BlendMode;
    switch (mode) {
        case BlendMode::NORMAL:
        case BlendMode::LAYER: return platform::compositeOver(source, dest);
        case BlendMode::ALPHA:
        case BlendMode::ERASE: {
            const double keep = mode == BlendMode::ALPHA ? (source >> 24) / 255.0 : 1 - (source >> 24) / 255.0;
            // Only the destination's alpha changes. With destination alpha 200 and source alpha 51
            // (0.2), ALPHA leaves 40 and ERASE leaves 160.
            return toByte((dest >> 24) / 255.0 * keep) << 24 | (dest & 0xFFFFFF);
        }
        default: break;
    }
    const double as = (source >> 24) / 255.0, ad = (dest >> 24) / 255.0;
    // Besides saving work, this keeps ao above zero for the division below.
    if (as == 0) return dest;
    const double ao = as + ad * (1 - as);
    uint32_t out = toByte(ao) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double cs = ((source >> shift) & 0xFF) / 255.0, cd = ((dest >> shift) & 0xFF) / 255.0;
        // Three parts by coverage: source alone, both overlapping, destination alone. Only the
        // overlap uses the blend function, so over an empty destination the source keeps its own
        // colour. Dividing by ao turns the sum back into straight alpha.
        const double mixed = as * (1 - ad) * cs + as * ad * mixChannel(mode, cs, cd) + (1 - as) * ad * cd;
        out |= toByte(mixed / ao) << shift;
    }
    return out;
}

void applyColorTransform(BitmapData& target, const platform::Rect& area, const platform::ColorTransform& t) {
    const platform::Rect r = area.intersection(target.rect());
    if (r.empty()) return;
    uint32_t* pixels = target.pixelsForWrite();
    // ORed into each result, so a transform that lowers alpha cannot make an opaque bitmap's
    // pixels translucent.
    const uint32_t opaque = target.transparent() ? 0 : 0xFF000000u;
    for (int y = r.y; y < r.bottom(); ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(target.width());
        for (int x = r.x; x < r.right(); ++x) row[x] = transformColor(row[x], t) | opaque;
    }
}

void drawBitmap(BitmapData& target, const BitmapData& sourceIn, const LumMatrix& m, bool smoothing,
                const platform::Rect* clip, platform::BlendMode blend, const platform::ColorTransform* transform) {
    const BitmapData* source = &sourceIn;
    runtime::Ref<BitmapData> copy;
    // Without the copy, pixels already written would be read again as source later in the loop.
    if (source == &target) {
        copy = sourceIn.clone();
        source = copy.get();
    }
    const int sw = source->width(), sh = source->height();
    if (sw <= 0 || sh <= 0 || target.width() <= 0 || target.height() <= 0) return;
    const double det = m.a * m.d - m.b * m.c;
    // The inverse below divides by det, so a matrix that flattens the source to a line or a point
    // stops here.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(m.tx) || !std::isfinite(m.ty)) return;

    // The target area the source can reach: the bounds of its four transformed corners.
    const double cx[4] = {0, double(sw), 0, double(sw)};
    const double cy[4] = {0, 0, double(sh), double(sh)};
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        const double x = m.transformX(cx[i], cy[i]), y = m.transformY(cx[i], cy[i]);
        if (std::isnan(x) || std::isnan(y)) return;  // infinities that cancel: no area to draw
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const platform::Rect area = platform::coveredPixels(left, top, right, bottom, target.width(), target.height());
    if (area.empty()) return;
    int x0 = area.x, y0 = area.y, x1 = area.right(), y1 = area.bottom();
    // The clip only narrows the area. If the two do not meet, the start passes the end and the
    // loops do not run.
    if (clip) {
        x0 = std::max(x0, clip->x);
        y0 = std::max(y0, clip->y);
        x1 = std::min(x1, clip->right());
        y1 = std::min(y1, clip->bottom());
    }
    // The inverse of the matrix, from target to source. With scale 2 and tx = 10, det is 4, ia is
    // 0.5 and itx is -5: target column 12 has its centre at 12.5, which maps to u = 1.25, source
    // column 1.
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double itx = (m.c * m.ty - m.d * m.tx) / det, ity = (m.b * m.tx - m.a * m.ty) / det;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double u = ia * px + ic * py + itx;
            const double v = ib * px + id * py + ity;
            // The bounds are rough for rotated sources, so each centre is tested. The negated form
            // also skips NaN, and passing it keeps int(u) and int(v) inside the source.
            if (!(u >= 0 && v >= 0 && u < sw && v < sh)) continue;
            uint32_t s = smoothing ? bilinear(*source, u, v) : source->getPixel32(int(u), int(v));
            if (transform) s = transformColor(s, *transform);
            target.setPixel32(x, y, blendPixel(s, target.getPixel32(x, y), blend));
        }
    }
}

}  // namespace lumen
