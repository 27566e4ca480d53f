#pragma once
// The off-screen vector canvas the sprite utilities draw shapes on: path commands with an
// optional solid fill and an optional stroke, rasterised into a bitmap in one go. Curves,
// arcs and round corners are flattened into short segments; strokes become one filled band
// per segment, painted over the fills.

#include <cstdint>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class LumMatrix;
class VectorGraphics;

class LumSpriteCanvas : public runtime::Object {
    RT_CLASS(LumSpriteCanvas)
public:
    LumSpriteCanvas();
    ~LumSpriteCanvas() override;

    void clear();
    // A thickness of 0 or less strokes nothing.
    void lineStyle(double thickness, uint32_t rgb, double alpha);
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

    // Paints what is on the canvas into `target` through `m` (identity when null).
    void drawInto(platform::BitmapData& target, const LumMatrix* m = nullptr) const;

private:
    struct Pt {
        double x, y;
    };
    struct Shape {
        bool filled = false;
        uint32_t fillRgb = 0;
        double fillAlpha = 1;
        double thickness = 0;
        uint32_t lineRgb = 0;
        double lineAlpha = 1;
        std::vector<std::vector<Pt>> paths;
        std::vector<bool> closed;
    };
    Shape& current();
    void startPath(double x, double y);
    void closedPath(std::vector<Pt> points);
    void arc(std::vector<Pt>& out, double cx, double cy, double rx, double ry, double from, double to) const;

    std::vector<Shape> shapes_;
    bool filling_ = false;
    double thickness_ = 0;
    uint32_t lineRgb_ = 0;
    double lineAlpha_ = 1;
    Pt pen_{0, 0};
};

}  // namespace lumen
