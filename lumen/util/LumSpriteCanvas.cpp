#include "lumen/util/LumSpriteCanvas.hpp"

#include <cmath>
#include <numbers>

#include "lumen/graphics/VectorGraphics.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

constexpr int kArcSegments = 64;     // per full turn
constexpr int kCurveSegments = 24;

}  // namespace

LumSpriteCanvas::LumSpriteCanvas() = default;
LumSpriteCanvas::~LumSpriteCanvas() = default;

void LumSpriteCanvas::clear() {
    shapes_.clear();
    filling_ = false;
    thickness_ = 0;
    pen_ = {0, 0};
}

LumSpriteCanvas::Shape& LumSpriteCanvas::current() {
    if (shapes_.empty()) {
        Shape s;
        s.thickness = thickness_;
        s.lineRgb = lineRgb_;
        s.lineAlpha = lineAlpha_;
        shapes_.push_back(std::move(s));
    }
    return shapes_.back();
}

void LumSpriteCanvas::lineStyle(double thickness, uint32_t rgb, double alpha) {
    thickness_ = thickness;
    lineRgb_ = rgb & 0xFFFFFF;
    lineAlpha_ = alpha;
    Shape s;
    s.filled = filling_;
    if (!shapes_.empty()) {
        s.fillRgb = shapes_.back().fillRgb;
        s.fillAlpha = shapes_.back().fillAlpha;
    }
    s.thickness = thickness_;
    s.lineRgb = lineRgb_;
    s.lineAlpha = lineAlpha_;
    shapes_.push_back(std::move(s));
}

void LumSpriteCanvas::beginFill(uint32_t rgb, double alpha) {
    Shape s;
    s.filled = true;
    s.fillRgb = rgb & 0xFFFFFF;
    s.fillAlpha = alpha;
    s.thickness = thickness_;
    s.lineRgb = lineRgb_;
    s.lineAlpha = lineAlpha_;
    shapes_.push_back(std::move(s));
    filling_ = true;
}

void LumSpriteCanvas::endFill() {
    if (!filling_) return;
    filling_ = false;
    Shape s;
    s.thickness = thickness_;
    s.lineRgb = lineRgb_;
    s.lineAlpha = lineAlpha_;
    shapes_.push_back(std::move(s));
}

void LumSpriteCanvas::startPath(double x, double y) {
    Shape& s = current();
    s.paths.push_back({{x, y}});
    s.closed.push_back(false);
    pen_ = {x, y};
}

void LumSpriteCanvas::moveTo(double x, double y) { startPath(x, y); }

void LumSpriteCanvas::lineTo(double x, double y) {
    Shape& s = current();
    if (s.paths.empty()) startPath(pen_.x, pen_.y);
    s.paths.back().push_back({x, y});
    pen_ = {x, y};
}

void LumSpriteCanvas::curveTo(double cx, double cy, double ax, double ay) {
    const Pt start = pen_;
    for (int i = 1; i <= kCurveSegments; ++i) {
        const double t = double(i) / kCurveSegments, u = 1 - t;
        lineTo(u * u * start.x + 2 * u * t * cx + t * t * ax, u * u * start.y + 2 * u * t * cy + t * t * ay);
    }
}

void LumSpriteCanvas::closedPath(std::vector<Pt> points) {
    if (points.empty()) return;
    Shape& s = current();
    pen_ = points.front();
    s.paths.push_back(std::move(points));
    s.closed.push_back(true);
}

void LumSpriteCanvas::arc(std::vector<Pt>& out, double cx, double cy, double rx, double ry, double from,
                          double to) const {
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
    arc(p, x + w - tr, y + tr, tr, tr, -pi / 2, 0);
    arc(p, x + w - br, y + h - br, br, br, 0, pi / 2);
    arc(p, x + bl, y + h - bl, bl, bl, pi / 2, pi);
    arc(p, x + tl, y + tl, tl, tl, pi, 3 * pi / 2);
    closedPath(std::move(p));
}

void LumSpriteCanvas::drawCircle(double x, double y, double radius) { drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius); }

void LumSpriteCanvas::drawEllipse(double x, double y, double w, double h) {
    std::vector<Pt> p;
    arc(p, x + w / 2, y + h / 2, w / 2, h / 2, 0, 2 * std::numbers::pi);
    p.pop_back();  // the last point repeats the first
    closedPath(std::move(p));
}

void LumSpriteCanvas::drawInto(platform::BitmapData& target, const LumMatrix* m) const {
    VectorGraphics g;
    for (const Shape& s : shapes_) {
        if (!s.filled) continue;
        g.beginFill(s.fillRgb, s.fillAlpha);
        for (const auto& path : s.paths) {
            g.moveTo(path.front().x, path.front().y);
            for (size_t i = 1; i < path.size(); ++i) g.lineTo(path[i].x, path[i].y);
        }
        g.endFill();
    }
    // Strokes over the fills: each segment a band of the line's thickness.
    for (const Shape& s : shapes_) {
        if (s.thickness <= 0) continue;
        for (size_t k = 0; k < s.paths.size(); ++k) {
            const auto& path = s.paths[k];
            const size_t n = path.size();
            const size_t segments = s.closed[k] ? n : n - 1;
            for (size_t i = 0; i < segments; ++i) {
                const Pt a = path[i], b = path[(i + 1) % n];
                const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
                if (len == 0) continue;
                const double nx = -dy / len * s.thickness / 2, ny = dx / len * s.thickness / 2;
                g.beginFill(s.lineRgb, s.lineAlpha);
                g.moveTo(a.x + nx, a.y + ny);
                g.lineTo(b.x + nx, b.y + ny);
                g.lineTo(b.x - nx, b.y - ny);
                g.lineTo(a.x - nx, a.y - ny);
                g.endFill();
            }
        }
    }
    g.drawInto(target, m);
}

}  // namespace lumen

RT_REFLECT(lumen::LumSpriteCanvas, "lumen.util.LumSpriteCanvas", void) {}
