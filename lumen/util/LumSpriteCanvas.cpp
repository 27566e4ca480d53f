/*
 * Records path commands as a list of shapes and paints them into a bitmap on request. A change of
 * line style or fill opens a new shape that copies the stroke in force, so drawInto can replay
 * each shape with its own colours, the fill first and then the stroke as a union of polygons.
 * Curves and arcs are flattened when recorded, strokes are outlined when painted. All shapes meet
 * on a scratch layer that is blended onto the target once. They stay recorded until clear, so one
 * canvas can be painted several times.
 */
#include "lumen/util/LumSpriteCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/VectorGraphics.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/Rect.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

// Fixed whatever the radius: a quarter turn gets 16 segments on a small circle as on a large one.
constexpr int kArcSegments = 64;     // per full turn
constexpr int kCurveSegments = 24;
constexpr int64_t kKeptLayerPixels = int64_t(1) << 20;  // larger layers are not kept

using P = VectorGraphics::Point;
using Piece = std::vector<P>;

P add(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P sub(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P mul(P a, double k) { return {a.x * k, a.y * k}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double cross(P a, P b) { return a.x * b.y - a.y * b.x; }
// A zero vector has no direction and would give NaN; strokePieces drops repeated points before it
// takes any heading.
P unit(P a) { return mul(a, 1 / std::hypot(a.x, a.y)); }
P leftNormal(P d) { return {-d.y, d.x}; }

void disc(std::vector<Piece>& out, P c, double r) {
    // Flat enough that the polygon strays less than 1/20 pixel from the circle.
    const int n = r > 0.05 ? std::clamp(int(std::ceil(std::numbers::pi / std::acos(1 - 0.05 / r))), 8, 256) : 8;
    Piece p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    out.push_back(std::move(p));
}

// The corner at v between a segment heading d1 and the next heading d2, on the outer side.
void joint(std::vector<Piece>& out, P v, P d1, P d2, double hw, JointStyle style, double miterCut) {
    const double turn = cross(d1, d2);
    const bool straight = std::abs(turn) < 1e-9;
    if (style == JointStyle::ROUND) {
        // A path that doubles back has a turn of 0 too, but its end still needs the disc; only a
        // path going straight on does without.
        if (!(straight && dot(d1, d2) > 0)) disc(out, v, hw);
        return;
    }
    // This also keeps a reversal away from the miter, where n1 + n2 would be zero and have no unit
    // vector.
    if (straight) return;  // on: nothing to fill; reversed: the bands end flat
    // The outer side lies opposite the turn. Heading (1, 0) then (0, 1) gives turn 1 and side -1,
    // so the normals are (0, -1) and (1, 0).
    const double side = turn > 0 ? -1 : 1;
    const P n1 = mul(leftNormal(d1), side), n2 = mul(leftNormal(d2), side);
    const P c1 = add(v, mul(n1, hw)), c2 = add(v, mul(n2, hw));
    if (style == JointStyle::MITER) {
        const P bisector = unit(add(n1, n2));
        const double cosHalf = dot(bisector, n1);
        // Distance from v to where the two outer edges meet. A right angle with hw = 1 has cosHalf
        // 0.707 and reach 1.414; as the angle sharpens, cosHalf nears 0 and the tip runs far out.
        const double reach = hw / cosHalf;
        const P tip = add(v, mul(bisector, reach));
        if (reach <= miterCut) {
            out.push_back({v, c1, tip, c2});
            return;
        }
        const double corner = hw * cosHalf;  // how far the band corners reach along the bisector
        if (miterCut > corner) {
            // Share of the way from the band corners to the tip at which the miter is cut, so that
            // the cut edge lies exactly miterCut from v, square to the bisector.
            const double t = (miterCut - corner) / (reach - corner);
            out.push_back({v, c1, add(c1, mul(sub(tip, c1), t)), add(c2, mul(sub(tip, c2), t)), c2});
            return;
        }
    }
    // The bevel: a triangle closing the wedge between the outer corners of the two bands.
    out.push_back({v, c1, c2});
}

void cap(std::vector<Piece>& out, P end, P outward, double hw, CapsStyle style) {
    if (style == CapsStyle::ROUND) {
        disc(out, end, hw);
    } else if (style == CapsStyle::SQUARE) {
        // `outward` must be a unit vector pointing away from the path. The square reaches half the
        // thickness past the end; with the style that is neither round nor square, the band's own
        // flat end is the cap.
        const P n = mul(leftNormal(outward), hw), ahead = mul(outward, hw);
        out.push_back({add(end, n), add(add(end, n), ahead), sub(add(end, ahead), n), sub(end, n)});
    }
}

// The pieces whose union is the stroke of one path: a band per segment, the joints between
// them, the caps of an open path.
void strokePieces(std::vector<Piece>& out, std::vector<P> pts, bool closed, double thickness,
                  const LumSpriteCanvas::Stroke& stroke) {
    auto same = [](P a, P b) { return std::abs(a.x - b.x) < 1e-12 && std::abs(a.y - b.y) < 1e-12; };
    pts.erase(std::unique(pts.begin(), pts.end(), same), pts.end());
    // A path that comes back to its start is joined there, not capped.
    if (pts.size() > 3 && same(pts.front(), pts.back())) closed = true;
    // The closing segment already leads back to the start, so a repeated end point would leave it
    // without length. A, B, C, A becomes three points and three segments; an open A, B, A is too
    // short to count as closed and keeps its caps.
    if (closed && pts.size() > 1 && same(pts.front(), pts.back())) pts.pop_back();
    const size_t n = pts.size();
    // A lone moveTo leaves one point, which strokes nothing, not even a dot.
    if (n < 2) return;
    const double hw = thickness / 2;
    // Compared with a distance measured from the corner itself: at limit 3 and thickness 2 a tip
    // up to 6 away stays whole.
    const double miterCut = std::clamp(stroke.miterLimit, 1.0, 255.0) * thickness;
    const size_t segments = closed ? n : n - 1;
    auto heading = [&](size_t i) { return unit(sub(pts[(i + 1) % n], pts[i])); };
    for (size_t i = 0; i < segments; ++i) {
        const P a = pts[i], b = pts[(i + 1) % n];
        const P nrm = mul(leftNormal(heading(i)), hw);
        out.push_back({add(a, nrm), add(b, nrm), sub(b, nrm), sub(a, nrm)});
    }
    // An open path has joints only at its inner points. A closed one has them at every point, and
    // at point 0 the modulo picks the closing segment as the one before.
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
        joint(out, pts[i], heading((i + segments - 1) % segments), heading(i), hw, stroke.joints, miterCut);
    if (!closed) {
        // The first heading points into the path, so it is negated to face outward.
        cap(out, pts.front(), mul(heading(0), -1), hw, stroke.caps);
        cap(out, pts.back(), heading(n - 2), hw, stroke.caps);
    }
}

// Every piece turning the same way, so that non-zero winding paints their union.
void addPiece(VectorGraphics& g, Piece& piece) {
    // Twice the signed area; only its sign matters. Two overlapping pieces of opposite direction
    // would cancel to winding 0 and leave a hole in the stroke.
    double area = 0;
    for (size_t i = 0; i < piece.size(); ++i) area += cross(piece[i], piece[(i + 1) % piece.size()]);
    if (area < 0) std::reverse(piece.begin(), piece.end());
    g.moveTo(piece.front().x, piece.front().y);
    for (size_t i = 1; i < piece.size(); ++i) g.lineTo(piece[i].x, piece[i].y);
}

struct Colour {
    uint32_t rgb;
    double alpha;
};

Colour transformed(uint32_t rgb, double alpha, const platform::ColorTransform* t) {
    if (!t) return {rgb, alpha};
    // The transform works on packed bytes, so alpha is rounded to 0..255 first: 0.5 becomes 128
    // and, if left unchanged, comes back as 128/255. Without a transform alpha keeps its full
    // precision.
    const uint32_t a = uint32_t(std::clamp(std::floor(alpha * 255 + 0.5), 0.0, 255.0));
    const uint32_t c = transformColor(a << 24 | (rgb & 0xFFFFFF), *t);
    return {c & 0xFFFFFF, (c >> 24) / 255.0};
}

double strokeScale(const LumSpriteCanvas::Stroke& s, const LumMatrix& m) {
    // For a = 2, d = 8, b = c = 0 the factors are 1 for NONE, 2 for VERTICAL, 8 for HORIZONTAL and
    // 4 for NORMAL. drawInto asks for NORMAL only with pixel hinting; otherwise the matrix scales
    // the finished outline.
    switch (s.scaleMode) {
        case LineScaleMode::NONE: return 1;
        case LineScaleMode::VERTICAL: return std::hypot(m.a, m.b);
        case LineScaleMode::HORIZONTAL: return std::hypot(m.c, m.d);
        case LineScaleMode::NORMAL: break;
    }
    return std::sqrt(std::abs(m.a * m.d - m.b * m.c));
}

}  // namespace

LumSpriteCanvas::LumSpriteCanvas() = default;
LumSpriteCanvas::~LumSpriteCanvas() = default;

// Drops the line style and the open fill along with the shapes, so both must be set again. The
// scratch layer is kept for the next drawInto.
void LumSpriteCanvas::clear() {
    shapes_.clear();
    filling_ = false;
    stroke_ = Stroke{};
    pen_ = {0, 0};
}

LumSpriteCanvas::Shape& LumSpriteCanvas::current() {
    // Path commands may come before any style or fill; they then go to an unfilled shape. The
    // reference returned points into shapes_ and does not outlive the next added shape.
    if (shapes_.empty()) next(false);
    return shapes_.back();
}

LumSpriteCanvas::Shape& LumSpriteCanvas::next(bool filled) {
    Shape s;
    s.filled = filled;
    // A copy, so a later lineStyle leaves the shapes already drawn as they are.
    s.stroke = stroke_;
    shapes_.push_back(std::move(s));
    return shapes_.back();
}

void LumSpriteCanvas::lineStyle(double thickness, uint32_t rgb, double alpha, bool pixelHinting,
                                LineScaleMode scaleMode, CapsStyle caps, JointStyle joints, double miterLimit) {
    stroke_ = Stroke{thickness, rgb & 0xFFFFFF, alpha, pixelHinting, scaleMode, caps, joints, miterLimit};
    // The fill colour must be read before next(), after which back() is the new shape. A fill thus
    // goes on across a style change, though each shape fills only its own paths.
    const uint32_t fillRgb = shapes_.empty() ? 0 : shapes_.back().fillRgb;
    const double fillAlpha = shapes_.empty() ? 1 : shapes_.back().fillAlpha;
    Shape& s = next(filling_);
    s.fillRgb = fillRgb;
    s.fillAlpha = fillAlpha;
}

void LumSpriteCanvas::beginFill(uint32_t rgb, double alpha) {
    // A new shape even while another fill is open, so fills can follow each other without endFill
    // between them.
    Shape& s = next(true);
    s.fillRgb = rgb & 0xFFFFFF;
    s.fillAlpha = alpha;
    filling_ = true;
}

void LumSpriteCanvas::endFill() {
    // Without an open fill there is nothing to end, and no empty shape is added.
    if (!filling_) return;
    filling_ = false;
    next(false);
}

void LumSpriteCanvas::startPath(double x, double y) {
    Shape& s = current();
    // paths and closed grow together: drawInto reads closed[k] for paths[k].
    s.paths.push_back({{x, y}});
    s.closed.push_back(false);
    pen_ = {x, y};
}

void LumSpriteCanvas::moveTo(double x, double y) { startPath(x, y); }

void LumSpriteCanvas::lineTo(double x, double y) {
    Shape& s = current();
    // A shape just opened by a style or fill change has no path yet, so the line goes on from the
    // pen. startPath adds to this same shape, which keeps s valid.
    if (s.paths.empty()) startPath(pen_.x, pen_.y);
    s.paths.back().push_back({x, y});
    pen_ = {x, y};
}

void LumSpriteCanvas::curveTo(double cx, double cy, double ax, double ay) {
    // Copied because each lineTo below moves pen_, while the whole curve is computed from its
    // start.
    const Pt start = pen_;
    for (int i = 1; i <= kCurveSegments; ++i) {
        const double t = double(i) / kCurveSegments, u = 1 - t;
        // Quadratic Bezier: at t = 0.5 the point is a quarter of the start, half of the control
        // point and a quarter of the anchor. The last step has t = 1 and ends on the anchor
        // itself.
        lineTo(u * u * start.x + 2 * u * t * cx + t * t * ax, u * u * start.y + 2 * u * t * cy + t * t * ay);
    }
}

void LumSpriteCanvas::closedPath(std::vector<Pt> points) {
    if (points.empty()) return;
    Shape& s = current();
    // The pen is set before the move, which takes the points away.
    pen_ = points.front();
    s.paths.push_back(std::move(points));
    s.closed.push_back(true);
}

void LumSpriteCanvas::arc(std::vector<Pt>& out, double cx, double cy, double rx, double ry, double from,
                          double to) const {
    // Both ends are emitted, so there is one point more than steps: -pi/2 to 0 takes 16 steps and
    // gives 17 points.
    const int steps = std::max(2, int(std::ceil(std::abs(to - from) / (2 * std::numbers::pi) * kArcSegments)));
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
}

void LumSpriteCanvas::drawRect(double x, double y, double w, double h) {
    closedPath({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

void LumSpriteCanvas::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // The ellipse sizes are whole diameters: a width of 20 rounds each corner with a radius of 10.
    // The straight sides need no points of their own, as each arc's end is joined to the next
    // arc's start.
    const double pi = std::numbers::pi, rx = ew / 2, ry = eh / 2;
    std::vector<Pt> p;
    arc(p, x + w - rx, y + ry, rx, ry, -pi / 2, 0);
    arc(p, x + w - rx, y + h - ry, rx, ry, 0, pi / 2);
    arc(p, x + rx, y + h - ry, rx, ry, pi / 2, pi);
    arc(p, x + rx, y + ry, rx, ry, pi, 3 * pi / 2);
    closedPath(std::move(p));
}

void LumSpriteCanvas::drawRoundRectComplex(double x, double y, double w, double h, double tl, double tr, double bl,
                                           double br) {
    const double pi = std::numbers::pi;
    std::vector<Pt> p;
    // The path runs top right, bottom right, bottom left, top left, unlike the parameters. A
    // radius of 0 yields the corner point repeated, and the stroke drops the repeats.
    arc(p, x + w - tr, y + tr, tr, tr, -pi / 2, 0);
    arc(p, x + w - br, y + h - br, br, br, 0, pi / 2);
    arc(p, x + bl, y + h - bl, bl, bl, pi / 2, pi);
    arc(p, x + tl, y + tl, tl, tl, pi, 3 * pi / 2);
    closedPath(std::move(p));
}

// Radius 10 around (50, 50) becomes the box (40, 40, 20, 20).
void LumSpriteCanvas::drawCircle(double x, double y, double radius) { drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius); }

void LumSpriteCanvas::drawEllipse(double x, double y, double w, double h) {
    std::vector<Pt> p;
    arc(p, x + w / 2, y + h / 2, w / 2, h / 2, 0, 2 * std::numbers::pi);
    p.pop_back();  // the last point repeats the first
    closedPath(std::move(p));
}

void LumSpriteCanvas::drawInto(platform::BitmapData& target, const LumMatrix* mIn,
                               const platform::ColorTransform* transform, platform::BlendMode blend,
                               const platform::Rect* clip) {
    const int tw = target.width(), th = target.height();
    if (tw <= 0 || th <= 0) return;
    const LumMatrix identity;
    const LumMatrix& m = mIn ? *mIn : identity;
    auto place = [&](P p) { return P{m.transformX(p.x, p.y), m.transformY(p.x, p.y)}; };

    // Everything goes to the layer in the target's pixels.
    VectorGraphics g;
    std::vector<Piece> pieces;
    for (const Shape& s : shapes_) {
        if (s.filled) {
            const Colour c = transformed(s.fillRgb, s.fillAlpha, transform);
            g.beginFill(c.rgb, c.alpha);
            for (const auto& path : s.paths) {
                if (path.size() < 2) continue;
                P first = place({path.front().x, path.front().y});
                g.moveTo(first.x, first.y);
                for (size_t i = 1; i < path.size(); ++i) {
                    const P q = place({path[i].x, path[i].y});
                    g.lineTo(q.x, q.y);
                }
            }
            g.endFill();
        }
        const Stroke& st = s.stroke;
        if (st.thickness <= 0 || s.paths.empty()) continue;
        // A stroke that keeps its own width is built on the target's pixels; one that scales
        // with the matrix is built on the canvas and carried over with it.
        const bool onTarget = st.pixelHinting || st.scaleMode != LineScaleMode::NORMAL;
        double thickness = st.thickness;
        if (onTarget) thickness *= strokeScale(st, m);
        // A hinted hairline never vanishes: 0.4 becomes 1, and 2.5 becomes 3.
        if (st.pixelHinting) thickness = std::max(1.0, std::round(thickness));
        const bool odd = std::fmod(thickness, 2) == 1;
        pieces.clear();
        for (size_t k = 0; k < s.paths.size(); ++k) {
            std::vector<P> pts;
            for (const Pt& q : s.paths[k]) {
                P p{q.x, q.y};
                if (onTarget) p = place(p);
                if (st.pixelHinting) {
                    // Puts the stroke's edges on pixel borders. At x = 10.3 a thickness of 1 is
                    // centred on 10.5 and covers 10 to 11; a thickness of 2 is centred on 10 and
                    // covers 9 to 11.
                    p.x = odd ? std::floor(p.x) + 0.5 : std::round(p.x);
                    p.y = odd ? std::floor(p.y) + 0.5 : std::round(p.y);
                }
                pts.push_back(p);
            }
            strokePieces(pieces, std::move(pts), s.closed[k], thickness, st);
        }
        const Colour c = transformed(st.rgb, st.alpha, transform);
        // One fill for all pieces of the shape, so a half-transparent stroke is no darker where
        // bands, joints and caps overlap.
        g.beginNonZeroFill(c.rgb, c.alpha);
        for (Piece& piece : pieces) {
            // Carried over before addPiece, since a mirroring matrix reverses the direction in
            // which a piece turns.
            if (!onTarget)
                for (P& p : piece) p = place(p);
            addPiece(g, piece);
        }
        g.endFill();
    }

    // The area to lay on: what the paths reach, or, for the alpha mode, which clears what
    // the canvas leaves transparent, the whole bitmap.
    platform::Rect area{0, 0, tw, th};
    if (blend != platform::BlendMode::ALPHA) {
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (const auto& fill : g.fills())
            for (const auto& contour : fill.contours)
                for (const P& p : contour) {
                    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                    left = std::min(left, p.x);
                    right = std::max(right, p.x);
                    top = std::min(top, p.y);
                    bottom = std::max(bottom, p.y);
                }
        // True when no finite point was found: the bounds are still infinite and the wrong way
        // round. The alpha mode never gets here, so even an empty canvas is laid on.
        if (!(left <= right)) return;
        // Clamped before the cast, as a far-off coordinate would not fit an int. One pixel beyond
        // each side is enough, because the intersection trims it.
        auto px = [](double v, int size) { return int(std::clamp(v, -1.0, double(size) + 1)); };
        // Rounded outward to take in partly covered pixels: 3.2 to 7.5 becomes 3 to 8.
        const int l = px(std::floor(left), tw), t = px(std::floor(top), th);
        area = area.intersection(platform::Rect{l, t, px(std::ceil(right), tw) - l, px(std::ceil(bottom), th) - t});
    }
    if (clip) area = area.intersection(*clip);
    if (area.width <= 0 || area.height <= 0) return;

    runtime::Ref<platform::BitmapData> layer = layer_;
    if (!layer || layer->width() < tw || layer->height() < th) {
        layer = runtime::make<platform::BitmapData>(tw, th, true, 0);
        // A 1024 by 1024 target is just small enough to keep its layer. For a larger one layer_ is
        // emptied and the local reference alone holds the layer until the call ends. The product
        // is taken in 64 bits so that it cannot overflow an int.
        layer_ = int64_t(tw) * th <= kKeptLayerPixels ? layer : nullptr;
    } else {
        // A new layer starts transparent, a kept one holds old paint. Clearing the area is enough,
        // since drawBitmap is confined to the same area.
        layer->fillRect(area, 0);
    }
    g.drawInto(*layer, nullptr);
    // The identity, because the matrix was already applied to the points.
    drawBitmap(target, *layer, identity, false, &area, blend);
}

}  // namespace lumen

using lumen::LumSpriteCanvas;

// The canvas's own path commands, for scripts that compose a shape between beginDraw and
// endDraw. Colours are 0xRRGGBB with a separate alpha, as the line style and fill take them.
RT_REFLECT(LumSpriteCanvas, "lumen.util.LumSpriteCanvas", void) {
    using runtime::arg;
    using runtime::Args;
    using runtime::Dynamic;
    // lineStyle is registered raw so that its lambda can turn script values into the three enums
    // and fill in for nulls; a null thickness becomes 0, which switches the stroke off.
    b.method("clear", &LumSpriteCanvas::clear)
        .rawMethod("lineStyle",
                   [](LumSpriteCanvas& c, Args a) {
                       auto at = [&](size_t i) -> const Dynamic& { return lumen::scriptArg(a, i); };
                       auto num = [&](size_t i, double fallback) { return at(i).isNull() ? fallback : at(i).toFloat(); };
                       c.lineStyle(num(0, 0), uint32_t(at(1).isNull() ? 0 : at(1).toInt()), num(2, 1),
                                   at(3).isNull() ? false : at(3).toBool(),
                                   lumen::lineScaleModeFromDynamic(at(4)).value_or(lumen::LineScaleMode::NORMAL),
                                   lumen::capsStyleFromDynamic(at(5)).value_or(lumen::CapsStyle::ROUND),
                                   lumen::jointStyleFromDynamic(at(6)).value_or(lumen::JointStyle::ROUND), num(7, 3));
                       return Dynamic();
                   })
        .method("beginFill", &LumSpriteCanvas::beginFill, arg("color", 0), arg("alpha", 1.0))
        .method("endFill", &LumSpriteCanvas::endFill)
        .method("moveTo", &LumSpriteCanvas::moveTo, arg("x"), arg("y"))
        .method("lineTo", &LumSpriteCanvas::lineTo, arg("x"), arg("y"))
        .method("curveTo", &LumSpriteCanvas::curveTo, arg("controlX"), arg("controlY"), arg("anchorX"),
                arg("anchorY"))
        .method("drawRect", &LumSpriteCanvas::drawRect, arg("x"), arg("y"), arg("width"), arg("height"))
        .method("drawRoundRect", &LumSpriteCanvas::drawRoundRect, arg("x"), arg("y"), arg("width"), arg("height"),
                arg("ellipseWidth"), arg("ellipseHeight"))
        .method("drawRoundRectComplex", &LumSpriteCanvas::drawRoundRectComplex, arg("x"), arg("y"), arg("width"),
                arg("height"), arg("topLeftRadius"), arg("topRightRadius"), arg("bottomLeftRadius"),
                arg("bottomRightRadius"))
        .method("drawCircle", &LumSpriteCanvas::drawCircle, arg("x"), arg("y"), arg("radius"))
        .method("drawEllipse", &LumSpriteCanvas::drawEllipse, arg("x"), arg("y"), arg("width"), arg("height"));
}
