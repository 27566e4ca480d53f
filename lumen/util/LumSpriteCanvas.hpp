#pragma once
// The off-screen vector canvas the sprite utilities draw shapes on: path commands with an
// optional solid fill and an optional stroke, rasterised into a bitmap in one go. Curves,
// arcs and round corners are flattened into short segments; a stroke is the union of one band
// per segment with its caps and joints, painted over its shape's fill. The whole canvas is
// painted as one layer, then laid on the bitmap by the blend mode.

#include <cstdint>
#include <vector>

#include "lumen/graphics/StrokeStyle.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
class ColorTransform;
struct Rect;
}  // namespace platform

namespace lumen {

class LumMatrix;
class VectorGraphics;

class LumSpriteCanvas : public runtime::Object {
    RT_CLASS(LumSpriteCanvas)
public:
    LumSpriteCanvas();
    ~LumSpriteCanvas() override;

    void clear();
    // A thickness of 0 or less strokes nothing. Pixel hinting rounds the thickness to whole
    // pixels and centres the stroke on the pixel grid; the miter limit, a multiple of the
    // thickness, cuts off longer miters.
    void lineStyle(double thickness, uint32_t rgb, double alpha, bool pixelHinting = false,
                   LineScaleMode scaleMode = LineScaleMode::NORMAL, CapsStyle caps = CapsStyle::ROUND,
                   JointStyle joints = JointStyle::ROUND, double miterLimit = 3);
    void beginFill(uint32_t rgb, double alpha);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth, double ellipseHeight);
    void drawRoundRectComplex(double x, double y, double width, double height, double topLeft, double topRight,
                              double bottomLeft, double bottomRight);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    // Paints what is on the canvas into `target` through `m` (identity when null), its
    // colours through `transform`, laid on by `blend`, changing only pixels inside `clip`.
    void drawInto(platform::BitmapData& target, const LumMatrix* m = nullptr,
                  const platform::ColorTransform* transform = nullptr,
                  platform::BlendMode blend = platform::BlendMode::NORMAL, const platform::Rect* clip = nullptr);

    struct Stroke {
        double thickness = 0;
        uint32_t rgb = 0;
        double alpha = 1;
        bool pixelHinting = false;
        LineScaleMode scaleMode = LineScaleMode::NORMAL;
        CapsStyle caps = CapsStyle::ROUND;
        JointStyle joints = JointStyle::ROUND;
        double miterLimit = 3;
    };

private:
    struct Pt {
        double x, y;
    };
    struct Shape {
        bool filled = false;
        uint32_t fillRgb = 0;
        double fillAlpha = 1;
        Stroke stroke;
        std::vector<std::vector<Pt>> paths;
        std::vector<bool> closed;
    };
    Shape& current();
    Shape& next(bool filled);
    void startPath(double x, double y);
    void closedPath(std::vector<Pt> points);
    void arc(std::vector<Pt>& out, double cx, double cy, double rx, double ry, double from, double to) const;

    std::vector<Shape> shapes_;
    bool filling_ = false;
    Stroke stroke_;
    Pt pen_{0, 0};
    runtime::Ref<platform::BitmapData> layer_;  // kept between calls
};

}  // namespace lumen
