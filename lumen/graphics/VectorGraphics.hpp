#pragma once
// A small vector drawing surface: filled polygons (solid colour or linear gradient) recorded
// by beginFill / moveTo / lineTo / drawRect / endFill and painted into bitmaps, anti-aliased,
// with the even-odd fill rule (or non-zero winding, which paints the union of same-turning
// pieces: strokes are built that way). It stands where the engine's drawing code expects the display
// layer's vector graphics (the logo, gradients).

#include <cstdint>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class LumMatrix;

class VectorGraphics : public runtime::Object {
    RT_CLASS(VectorGraphics)
public:
    // How colours are mixed between gradient stops: per channel as stored (RGB), or in
    // linear light (LINEAR_RGB).
    enum class Interpolation : int32_t { RGB = 0, LINEAR_RGB = 1 };

    struct Point {
        double x = 0, y = 0;
    };
    struct GradientStop {
        uint32_t rgb = 0;     // 0xRRGGBB
        double alpha = 1;     // 0..1
        double ratio = 0;     // 0..255 along the gradient
    };
    struct Fill {
        bool gradient = false;
        uint32_t rgb = 0;
        double alpha = 1;
        std::vector<GradientStop> stops;
        // The gradient box: gradient coordinate -819.2..819.2 along x maps through it.
        double ga = 1, gb = 0, gc = 0, gd = 1, gtx = 0, gty = 0;
        Interpolation interpolation = Interpolation::RGB;
        bool nonZero = false;
        std::vector<std::vector<Point>> contours;
    };

    VectorGraphics() = default;

    // A solid fill of the RGB colour (the alpha byte is ignored) with the given opacity.
    void beginFill(uint32_t rgb, double alpha = 1.0);
    // As beginFill, filled by non-zero winding.
    void beginNonZeroFill(uint32_t rgb, double alpha = 1.0);
    // A linear gradient, padded with its end colours. Stops are taken as far as all three
    // lists reach; ratios are 0..255.
    void beginGradientFill(const std::vector<int32_t>& colors, const std::vector<double>& alphas,
                           const std::vector<int32_t>& ratios, const LumMatrix& box,
                           Interpolation interpolation = Interpolation::RGB);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void drawRect(double x, double y, double width, double height);
    void endFill();
    void clear();

    const std::vector<Fill>& fills() const noexcept { return fills_; }

    // Paints every fill, in order, into `target` through `m` (identity when null), blended over
    // the pixels already there.
    void drawInto(platform::BitmapData& target, const LumMatrix* m = nullptr) const;

    // The colour of a gradient fill at gradient coordinate gx (straight ARGB).
    static uint32_t gradientColor(const Fill& fill, double gx);

private:
    std::vector<Fill> fills_;
    bool filling_ = false;
};

}  // namespace lumen
