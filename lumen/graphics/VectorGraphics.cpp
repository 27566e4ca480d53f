/*
 * Records filled polygons and paints them later into a bitmap with a scanline rasteriser. The
 * begin calls open a Fill at the back of fills_, the path calls add contours to it while filling_
 * is set, and drawInto replays the list in order without changing it. For each fill it transforms
 * the contours into edges, measures how much of each pixel the shape covers, then blends the solid
 * or gradient colour with that coverage as extra opacity.
 */
#include "lumen/graphics/VectorGraphics.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/BitmapData.hpp"
#include "platform/PixelArea.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;

namespace {

constexpr int kSubRows = 4;  // vertical samples per pixel row; horizontal coverage is exact
// Half the length of the gradient's own axis: coordinates from -819.2 to 819.2 run from the first
// ratio, 0, to the last, 255.
constexpr double kGradientHalf = 819.2;

// The standard sRGB transfer curve and, below, its inverse, both on channels scaled to 0..1.
double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double linearToSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Rounds to the nearest integer, halves upward, then limits to a byte: 127.5 gives 128 and 300
// gives 255.
uint32_t toByte(double v) { return uint32_t(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); }

}  // namespace

// ---- recording ----

void VectorGraphics::beginFill(uint32_t rgb, double alpha) {
    // A fill still open is closed first. Its contours stay recorded, and later path calls go to
    // the new entry.
    endFill();
    Fill f;
    f.rgb = rgb & 0xFFFFFF;
    // An infinite or NaN opacity counts as fully opaque, so the value stored is within 0..1.
    f.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    fills_.push_back(std::move(f));
    filling_ = true;
}

void VectorGraphics::beginNonZeroFill(uint32_t rgb, double alpha) {
    beginFill(rgb, alpha);
    // beginFill has just pushed the new fill, so back() is that one.
    fills_.back().nonZero = true;
}

void VectorGraphics::beginGradientFill(const std::vector<int32_t>& colors, const std::vector<double>& alphas,
                                       const std::vector<int32_t>& ratios, const LumMatrix& box,
                                       Interpolation interpolation) {
    endFill();
    Fill f;
    f.gradient = true;
    // The shortest list decides: 3 colours, 2 alphas and 3 ratios give 2 stops.
    const size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    for (size_t i = 0; i < n; ++i) {
        const double a = std::isfinite(alphas[i]) ? std::clamp(alphas[i], 0.0, 1.0) : 1.0;
        f.stops.push_back({uint32_t(colors[i]) & 0xFFFFFF, a, double(std::clamp(ratios[i], 0, 255))});
    }
    f.ga = box.a;
    f.gb = box.b;
    f.gc = box.c;
    f.gd = box.d;
    f.gtx = box.tx;
    f.gty = box.ty;
    f.interpolation = interpolation;
    fills_.push_back(std::move(f));
    filling_ = true;
}

void VectorGraphics::moveTo(double x, double y) {
    if (!filling_) return;
    // Starts another contour in the same fill. Contours of one fill are rasterised together, so
    // under the even-odd rule an inner one cuts a hole.
    fills_.back().contours.push_back({{x, y}});
}

void VectorGraphics::lineTo(double x, double y) {
    if (!filling_) return;
    auto& contours = fills_.back().contours;
    if (contours.empty()) contours.push_back({{0, 0}});  // the pen starts at the origin
    contours.back().push_back({x, y});
}

void VectorGraphics::drawRect(double x, double y, double width, double height) {
    if (!filling_) return;
    // Four corners are enough, since drawInto joins the last point of a contour to its first.
    fills_.back().contours.push_back({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
}

// Stops recording without removing anything: the finished fill is painted by drawInto until clear
// is called.
void VectorGraphics::endFill() { filling_ = false; }

void VectorGraphics::clear() {
    fills_.clear();
    filling_ = false;
}

// ---- colours ----

uint32_t VectorGraphics::gradientColor(const Fill& fill, double gx) {
    const auto& stops = fill.stops;
    if (stops.empty()) return 0;
    // Maps the gradient coordinate to 0..1 and pads outside it: gx 0 gives 0.5, hence r = 127.5 on
    // the ratio scale.
    double t = (gx + kGradientHalf) / (2 * kGradientHalf);
    if (!(t >= 0)) t = 0;  // NaN pads to the start
    if (t > 1) t = 1;
    const double r = t * 255;
    size_t i = 0;
    double f = 0;
    if (r <= stops.front().ratio) {
        i = 0;
    } else if (r >= stops.back().ratio) {
        i = stops.size() - 1;
    } else {
        while (i + 1 < stops.size() && stops[i + 1].ratio <= r) ++i;
        // The last ratio is above r here, so the loop above stopped with a stop i + 1 still in the
        // list. With ratios 0, 100 and 255 and r = 127.5, i is 1 and f is 27.5 / 155, about 0.18.
        const double span = stops[i + 1].ratio - stops[i].ratio;
        f = span > 0 ? (r - stops[i].ratio) / span : 1;
    }
    const GradientStop& s0 = stops[i];
    // On the last stop there is no next one. The index is held there, and f is 0 in that case.
    const GradientStop& s1 = stops[std::min(i + 1, stops.size() - 1)];
    // Opacity is mixed directly in both modes; the interpolation setting affects the colour
    // channels alone.
    uint32_t out = toByte((s0.alpha + (s1.alpha - s0.alpha) * f) * 255) << 24;
    // Shifts 0, 8 and 16 pick blue, green and red, each written back to the place it was read
    // from.
    for (int shift = 0; shift <= 16; shift += 8) {
        double c0 = ((s0.rgb >> shift) & 0xFF) / 255.0, c1 = ((s1.rgb >> shift) & 0xFF) / 255.0;
        double c;
        if (fill.interpolation == Interpolation::LINEAR_RGB)
            c = linearToSrgb(srgbToLinear(c0) + (srgbToLinear(c1) - srgbToLinear(c0)) * f);
        else
            c = c0 + (c1 - c0) * f;
        out |= toByte(c * 255) << shift;
    }
    return out;
}

// ---- painting ----

void VectorGraphics::drawInto(BitmapData& target, const LumMatrix* mIn) const {
    const LumMatrix identity;
    const LumMatrix& m = mIn ? *mIn : identity;
    const int tw = target.width(), th = target.height();
    if (tw <= 0 || th <= 0) return;
    // Pixel centres go back into the shape's space for gradient colours.
    LumMatrix inverse(m.a, m.b, m.c, m.d, m.tx, m.ty);
    // Needed for gradients: edges go forward through m, but a pixel's gradient colour is looked up
    // in the shape's own coordinates.
    inverse.invert();

    std::vector<double> coverage;
    struct Crossing {
        double x;
        int dir;
        bool operator<(const Crossing& o) const { return x < o.x; }
    };
    std::vector<Crossing> crossings;
    std::vector<std::pair<double, double>> spans;
    struct Edge {
        double x0, y0, x1, y1;
    };
    std::vector<Edge> edges;

    for (const Fill& fill : fills_) {
        edges.clear();
        double top = INFINITY, bottom = -INFINITY, left = INFINITY, right = -INFINITY;
        for (const auto& contour : fill.contours) {
            // A single point encloses nothing.
            if (contour.size() < 2) continue;
            for (size_t i = 0; i < contour.size(); ++i) {
                const Point& p = contour[i];
                const Point& q = contour[(i + 1) % contour.size()];  // closed back to the start
                const Edge e{m.transformX(p.x, p.y), m.transformY(p.x, p.y), m.transformX(q.x, q.y),
                             m.transformY(q.x, q.y)};
                // A non-finite coordinate would spoil the bounds and later the pixel indices, so
                // such an edge is left out.
                if (!(std::isfinite(e.x0) && std::isfinite(e.y0) && std::isfinite(e.x1) && std::isfinite(e.y1)))
                    continue;
                top = std::min({top, e.y0, e.y1});
                bottom = std::max({bottom, e.y0, e.y1});
                left = std::min({left, e.x0, e.x1});
                right = std::max({right, e.x0, e.x1});
                // Horizontal edges count towards the bounds but are not kept: no sample row can
                // cross them, and the slope division below would be by zero.
                if (e.y0 != e.y1) edges.push_back(e);
            }
        }
        if (edges.empty()) continue;
        const platform::Rect area = platform::coveredPixels(left, top, right, bottom, tw, th);
        if (area.empty()) continue;
        const int y0 = area.y, y1 = area.bottom(), x0 = area.x, x1 = area.right();
        // One slot per pixel column of the covered area, so indices into it are x - x0.
        coverage.assign(size_t(x1 - x0), 0.0);
        for (int y = y0; y < y1; ++y) {
            std::fill(coverage.begin(), coverage.end(), 0.0);
            bool any = false;
            for (int s = 0; s < kSubRows; ++s) {
                // Samples lie in the middle of each quarter row: for y = 10 at 10.125, 10.375,
                // 10.625 and 10.875.
                const double sy = y + (s + 0.5) / kSubRows;
                crossings.clear();
                for (const Edge& e : edges) {
                    const double lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
                    // The edge's upper end is included and its lower end is not, so a corner
                    // shared by two edges running the same way counts once. Counting it twice
                    // would upset the pairing of crossings.
                    if (sy < lo || sy >= hi) continue;
                    // The direction, 1 for an edge running down and -1 for one running up, matters
                    // to the winding count.
                    crossings.push_back({e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.y1 > e.y0 ? 1 : -1});
                }
                std::sort(crossings.begin(), crossings.end());
                spans.clear();
                // A span opens when the winding number leaves zero and closes when it returns. Two
                // same-turning rectangles over 0..10 and 5..15 give windings 1, 2, 1, 0 and thus
                // one span 0..15; the even-odd branch would give 0..5 and 10..15.
                if (fill.nonZero) {
                    int winding = 0;
                    double start = 0;
                    for (const Crossing& c : crossings) {
                        const int before = winding;
                        winding += c.dir;
                        if (before == 0 && winding != 0) start = c.x;
                        else if (before != 0 && winding == 0) spans.emplace_back(start, c.x);
                    }
                } else {
                    for (size_t k = 0; k + 1 < crossings.size(); k += 2)
                        spans.emplace_back(crossings[k].x, crossings[k + 1].x);
                }
                for (const auto& [from, to] : spans) {
                    const double a = std::max(from, double(x0));
                    const double b = std::min(to, double(x1));
                    if (b <= a) continue;
                    any = true;
                    constexpr double w = 1.0 / kSubRows;
                    // Pixels at the ends receive the part they share with the span, those between
                    // receive the whole sub-row. A span 2.25..4.5 adds 0.75, 1 and 0.5 of a
                    // quarter to pixels 2, 3 and 4.
                    const int ia = int(std::floor(a)), ib = int(std::floor(b));
                    if (ia == ib) {
                        coverage[size_t(ia - x0)] += (b - a) * w;
                        continue;
                    }
                    coverage[size_t(ia - x0)] += (ia + 1 - a) * w;
                    for (int i = ia + 1; i < ib; ++i) coverage[size_t(i - x0)] += w;
                    // A span clipped at the right border has ib equal to x1, one past the last
                    // slot. Its share there is zero, so nothing is lost.
                    if (ib < x1) coverage[size_t(ib - x0)] += (b - ib) * w;
                }
            }
            if (!any) continue;
            for (int x = x0; x < x1; ++x) {
                // Rounding in the sums may carry a full pixel slightly past 1.
                const double c = std::min(1.0, coverage[size_t(x - x0)]);
                if (c <= 0) continue;
                uint32_t argb;
                if (fill.gradient) {
                    const double px = x + 0.5, py = y + 0.5;
                    const double sx = inverse.transformX(px, py), sy = inverse.transformY(px, py);
                    // Into the gradient's own space: only its x is needed.
                    const double det = fill.ga * fill.gd - fill.gb * fill.gc;
                    // A gradient box squashed to no area has no usable coordinate, so its pixels
                    // are left as they are.
                    if (!(std::fabs(det) > 1e-300)) continue;
                    // Solves the box's 2 x 2 system for x by Cramer's rule, after taking off its
                    // translation.
                    const double gx = (fill.gd * (sx - fill.gtx) - fill.gc * (sy - fill.gty)) / det;
                    argb = gradientColor(fill, gx);
                } else {
                    argb = toByte(fill.alpha * 255) << 24 | fill.rgb;
                }
                // The colour is straight, not premultiplied, so coverage scales the alpha alone.
                const uint32_t alpha = toByte(double(argb >> 24) * c);
                if (alpha == 0) continue;
                target.setPixel32(x, y, platform::compositeOver(alpha << 24 | (argb & 0xFFFFFF), target.getPixel32(x, y)));
            }
        }
    }
}

}  // namespace lumen

using lumen::VectorGraphics;

// Scripts get solid fills and paths from this table; gradients, non-zero fills and painting are
// not registered here.
RT_REFLECT(VectorGraphics, "lumen.graphics.VectorGraphics", void) {
    using runtime::arg;
    b.constructor<>()
        .method("beginFill", &VectorGraphics::beginFill, arg("color", 0), arg("alpha", 1.0))
        .method("moveTo", &VectorGraphics::moveTo, arg("x"), arg("y"))
        .method("lineTo", &VectorGraphics::lineTo, arg("x"), arg("y"))
        .method("drawRect", &VectorGraphics::drawRect, arg("x"), arg("y"), arg("width"), arg("height"))
        .method("endFill", &VectorGraphics::endFill)
        .method("clear", &VectorGraphics::clear);
}
