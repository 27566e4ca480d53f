/*
 * Paints the built-in images and writes the text that names the sheet's regions. The sheet's
 * shapes are functions giving a point's distance to their edge; paint samples one at each pixel
 * centre, turns the distance into coverage and blends the colour over what is already there, so
 * the order of the layers matters. One region table feeds both the sheet's painters and the text,
 * which keeps the two in step. The logo goes through vector graphics instead.
 */
#include "lumen/system/DefaultAssetArt.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/VectorGraphics.hpp"
#include "lumen/system/LumAssets.hpp"
#include "platform/BitmapData.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

namespace {

struct Pt {
    double x, y;
};

struct Region {
    const char* name;
    int x, y, width, height;
};

// The sheet's regions, in the order its text lists them.
constexpr Region kRegions[] = {
    {"base", 266, 46, 84, 84},   {"thumb", 266, 131, 52, 52}, {"a", 0, 0, 132, 45},
    {"b", 0, 46, 132, 45},       {"c", 0, 92, 132, 45},       {"down", 0, 138, 132, 45},
    {"left", 133, 0, 132, 45},   {"right", 133, 46, 132, 45}, {"up", 133, 92, 132, 45},
    {"x", 266, 0, 132, 45},      {"y", 133, 138, 132, 45},
};

constexpr int kFaceWidth = 44;

// ---- signed distances (negative inside), in pixels ----

double segmentDistance(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Where two points of a stroke coincide, len2 is 0; t then stays 0 and the distance is taken
    // to a, without a division by zero.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double roundBoxDistance(Pt p, Pt centre, double halfW, double halfH, double radius) {
    // qx and qy measure from the centre of the corner's circle: past it on both axes the corner
    // counts, inside the box the nearer side. At the middle of a box of half size 20.5 by 21 with
    // radius 9 they are -11.5 and -12, giving 0 - 11.5 - 9 = -20.5.
    const double qx = std::fabs(p.x - centre.x) - (halfW - radius);
    const double qy = std::fabs(p.y - centre.y) - (halfH - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double circleDistance(Pt p, Pt centre, double radius) { return std::hypot(p.x - centre.x, p.y - centre.y) - radius; }

double polygonDistance(Pt p, const std::vector<Pt>& poly) {
    double d = INFINITY;
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        d = std::min(d, segmentDistance(p, poly[j], poly[i]));
        // Even-odd test: each edge crossing the point's row to its right flips inside. Using > for
        // both ends also passes over level edges, so the division never meets a zero.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// Strokes of a glyph, each a polyline, with round ends.
double strokesDistance(Pt p, const std::vector<std::vector<Pt>>& strokes, double halfWidth) {
    // With no strokes the distance stays infinite and paint leaves the pixels as they are.
    double d = INFINITY;
    for (const auto& s : strokes)
        for (size_t i = 0; i + 1 < s.size(); ++i) d = std::min(d, segmentDistance(p, s[i], s[i + 1]));
    return d - halfWidth;
}

// Paints `argb` over the pixels of the box, each covered as far as the shape reaches into it.
template <class Distance>
void paint(BitmapData& b, int x0, int y0, int x1, int y1, uint32_t argb, Distance distance) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Edges are smoothed over one pixel: a distance of -0.5 gives full cover, 0 (the edge
            // runs through the pixel's centre) gives half, and 0.5 gives none.
            const double coverage = std::clamp(0.5 - distance(Pt{x + 0.5, y + 0.5}), 0.0, 1.0);
            if (coverage <= 0) continue;
            const uint32_t alpha = uint32_t(std::floor(double(argb >> 24) * coverage + 0.5));
            if (alpha == 0) continue;
            b.setPixel32(x, y, platform::compositeOver(alpha << 24 | (argb & 0xFFFFFF), b.getPixel32(x, y)));
        }
    }
}

// Moves each colour channel part of the way toward another colour, keeping argb's alpha. An amount
// outside 0 to 1 could spill into the next channel. 0xE0 toward white by 0.3 is 224 + 31 * 0.3 =
// 233.3, so 233.
uint32_t mix(uint32_t argb, uint32_t toward, double amount) {
    uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = (argb >> shift) & 0xFF, b = (toward >> shift) & 0xFF;
        out |= uint32_t(std::floor(a + (b - a) * amount + 0.5)) << shift;
    }
    return out;
}

// Gives steps + 1 points, both ends included; steps must be above 0. With y growing downward, -90
// degrees is the top, 0 the right and 90 the bottom.
std::vector<Pt> arc(Pt centre, double radius, double fromDegrees, double toDegrees, int steps) {
    std::vector<Pt> pts;
    for (int i = 0; i <= steps; ++i) {
        const double a = (fromDegrees + (toDegrees - fromDegrees) * i / steps) * std::numbers::pi / 180;
        pts.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return pts;
}

// Letter strokes in a box 16 wide and 20 tall with its top-left at the origin.
std::vector<std::vector<Pt>> letter(char c) {
    switch (c) {
        case 'a':
            return {{{0, 20}, {8, 0}, {16, 20}}, {{3.5, 13}, {12.5, 13}}};
        case 'b': {
            std::vector<Pt> top = {{0, 0}, {9, 0}};
            for (Pt p : arc({9, 5}, 5, -90, 90, 12)) top.push_back(p);
            top.push_back({0, 10});
            std::vector<Pt> bottom = {{0, 10}, {10, 10}};
            for (Pt p : arc({10, 15}, 5, -90, 90, 12)) bottom.push_back(p);
            bottom.push_back({0, 20});
            return {{{0, 0}, {0, 20}}, top, bottom};
        }
        case 'c': {
            std::vector<Pt> bow;
            // Runs from the upper right over the top, left and bottom to the lower right (-315 is
            // 45 degrees), leaving the gap on the right.
            for (Pt p : arc({9, 10}, 9, -45, -315, 32)) bow.push_back({p.x - 0.5, p.y});
            return {bow};
        }
        case 'x':
            return {{{0, 0}, {16, 20}}, {{16, 0}, {0, 20}}};
        case 'y':
            return {{{0, 0}, {8, 10}, {16, 0}}, {{8, 10}, {8, 20}}};
        default:
            return {};
    }
}

// An arrow pointing up, 20 tall, centred on the origin; turned by quarter turns clockwise.
std::vector<Pt> arrow(int quarterTurns) {
    std::vector<Pt> pts = {{0, -10}, {9.5, -0.5}, {4, -0.5}, {4, 10}, {-4, 10}, {-4, -0.5}, {-9.5, -0.5}};
    // One turn takes (x, y) to (-y, x): the tip (0, -10) moves to (10, 0), right, then (0, 10),
    // down, then (-10, 0), left.
    for (Pt& p : pts)
        for (int i = 0; i < quarterTurns; ++i) p = {-p.y, p.x};
    return pts;
}

// Paints the three faces from left to right: plain, lighter, darker. Each is layered as outline,
// body, glyph shadow, glyph. A glyph of 0 chooses the arrow, and arrowTurns counts only then.
void paintButton(BitmapData& sheet, const Region& r, uint32_t color, char glyph, int arrowTurns) {
    for (int face = 0; face < 3; ++face) {
        const int x0 = r.x + face * kFaceWidth, y0 = r.y;
        const int x1 = x0 + kFaceWidth, y1 = y0 + r.height;
        uint32_t body = color;
        if (face == 1) body = mix(color, 0xFFFFFFFFu, 0.3);
        if (face == 2) body = mix(color, 0xFF000000u, 0.3);
        const uint32_t outline = mix(body, 0xFF000000u, 0.45);
        const Pt centre{x0 + kFaceWidth / 2.0, y0 + r.height / 2.0};
        paint(sheet, x0, y0, x1, y1, outline,
              [&](Pt p) { return roundBoxDistance(p, centre, 20.5, 21, 9); });
        // Half sizes and radius are all 2 less than the outline's, so the corner circles share
        // their centres and the rim is 2 pixels wide all round.
        paint(sheet, x0, y0, x1, y1, body, [&](Pt p) { return roundBoxDistance(p, centre, 18.5, 19, 7); });

        const double press = face == 2 ? 1 : 0;
        const Pt glyphCentre{centre.x, centre.y + press};
        for (int pass = 0; pass < 2; ++pass) {
            const double shift = pass == 0 ? 1.0 : 0.0;  // a soft shadow under the glyph
            const uint32_t ink = pass == 0 ? 0x70000000u : 0xFFFFFFFFu;
            if (glyph) {
                std::vector<std::vector<Pt>> strokes = letter(glyph);
                for (auto& s : strokes)
                    for (Pt& p : s) p = {p.x + glyphCentre.x - 8 + shift, p.y + glyphCentre.y - 10 + shift};
                paint(sheet, x0, y0, x1, y1, ink, [&](Pt p) { return strokesDistance(p, strokes, 2.0); });
            } else {
                std::vector<Pt> poly = arrow(arrowTurns);
                for (Pt& p : poly) p = {p.x + glyphCentre.x + shift, p.y + glyphCentre.y + shift};
                paint(sheet, x0, y0, x1, y1, ink, [&](Pt p) { return polygonDistance(p, poly); });
            }
        }
    }
}

// Paints a disc, then a ring over it. The radius comes from the width alone, so the region must be
// square to be filled evenly.
void paintStick(BitmapData& sheet, const Region& r, uint32_t fill, uint32_t ring) {
    const Pt centre{r.x + r.width / 2.0, r.y + r.height / 2.0};
    const double radius = r.width / 2.0 - 1;
    const int x1 = r.x + r.width, y1 = r.y + r.height;
    paint(sheet, r.x, r.y, x1, y1, fill, [&](Pt p) { return circleDistance(p, centre, radius); });
    // Taking the absolute distance to a circle and subtracting 1.25 leaves a ring 2.5 pixels wide.
    // For the 84-pixel base the circle's radius is 39, so the ring spans 37.75 to 40.25.
    paint(sheet, r.x, r.y, x1, y1, ring,
          [&](Pt p) { return std::fabs(circleDistance(p, centre, radius - 2)) - 1.25; });
}

// Compares the text, not the pointers. A name that is not in the table gives the first region,
// base.
const Region& region(const char* name) {
    for (const Region& r : kRegions)
        if (std::string_view(r.name) == name) return r;
    return kRegions[0];
}

}  // namespace

Ref<BitmapData> DefaultAssetArt::paintLogo() {
    Ref<BitmapData> logo = runtime::make<BitmapData>(100, 100, true, 0u);
    Ref<VectorGraphics> graphics = runtime::make<VectorGraphics>();
    LumAssets::drawLogo(*graphics);
    graphics->drawInto(*logo);
    return logo;
}

// The sheet must hold every region: the furthest right ends at 266 + 132 = 398, the lowest at 138
// + 45 = 183.
Ref<BitmapData> DefaultAssetArt::paintVirtualInput() {
    Ref<BitmapData> sheet = runtime::make<BitmapData>(399, 183, true, 0u);
    paintStick(*sheet, region("base"), 0xC0262626u, 0xFF4A4A4Au);
    paintStick(*sheet, region("thumb"), 0xF0383838u, 0xFF5C5C5Cu);
    paintButton(*sheet, region("a"), 0xFFE0403Au, 'a', 0);
    paintButton(*sheet, region("b"), 0xFFF0BE2Cu, 'b', 0);
    paintButton(*sheet, region("c"), 0xFF2EC4D6u, 'c', 0);
    paintButton(*sheet, region("x"), 0xFF3A6BE0u, 'x', 0);
    paintButton(*sheet, region("y"), 0xFF3DB84Au, 'y', 0);
    constexpr uint32_t grey = 0xFF8C8C8Cu;
    paintButton(*sheet, region("up"), grey, 0, 0);
    paintButton(*sheet, region("right"), grey, 0, 1);
    paintButton(*sheet, region("down"), grey, 0, 2);
    paintButton(*sheet, region("left"), grey, 0, 3);
    return sheet;
}

std::string DefaultAssetArt::virtualInputText() {
    std::string text;
    for (const Region& r : kRegions)
        text += std::string(r.name) + " = " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                std::to_string(r.width) + " " + std::to_string(r.height) + "\n";
    return text;
}

}  // namespace lumen
