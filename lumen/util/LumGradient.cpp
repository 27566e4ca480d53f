/*
 * Paints colour gradients by filling a rectangle with a vector gradient and drawing it into a
 * bitmap. createGradientMatrix works out the fill's geometry and stops, createGradientBitmapData
 * draws with them, and the array, sprite and overlay methods build on that bitmap. The overlays
 * change the destination they are given and return it, discarding their temporary gradient. The
 * registration at the end unpacks script arguments and supplies the defaults, since C++ default
 * arguments do not apply to those calls.
 */
#include "lumen/util/LumGradient.hpp"

#include <cmath>
#include <numbers>

#include "lumen/LumSprite.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/VectorGraphics.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

namespace {

constexpr double kBoxUnit = 1638.4;  // the gradient's own width, -819.2..819.2

uint32_t effectiveChunk(uint32_t chunk) { return chunk == 0 ? 1 : chunk; }

}  // namespace

// Zero width or height is not raised to 1 here, unlike in createGradientBitmapData; a direct call
// with width 0 gives a matrix with no horizontal extent.
GradientFillInfo LumGradient::createGradientMatrix(uint32_t width, uint32_t height, const std::vector<int32_t>& colors,
                                                   uint32_t chunkSize, int32_t rotation) {
    GradientFillInfo info;
    // The height is that of the unstretched bands and keeps its fraction: 100 rows in chunks of 8
    // give 12.5.
    const double w = double(width), h = double(height) / double(effectiveChunk(chunkSize));
    const double angle = (std::numbers::pi / 180) * rotation;
    const double cos = std::cos(angle), sin = rotation == 0 ? 0.0 : std::sin(angle);
    // Rotates the gradient's box, scales it to w by h, then moves its centre to the middle of the
    // area. For 100 by 100 at 90 degrees the second term is 100 / 1638.4, about 0.061, so
    // -819.2..819.2 lands on y 0..100. As scaling follows rotation, 45 degrees in a 200 by 100
    // area points along its diagonal.
    info.matrix = runtime::make<LumMatrix>(cos * w / kBoxUnit, sin * h / kBoxUnit, -sin * w / kBoxUnit,
                                           cos * h / kBoxUnit, w / 2, h / 2);
    info.alpha.reserve(colors.size());
    // The top byte becomes the opacity: 0x80FF0000 gives 128 / 255, about 0.5.
    for (int32_t c : colors) info.alpha.push_back(double((uint32_t(c) >> 24) & 0xFF) / 255);
    const size_t n = colors.size();
    // Zero or one colour still gets two positions, so `ratio` can be longer than `alpha`.
    if (n == 2 || n < 2) {
        info.ratio = {0, 255};
    } else {
        // Here n is at least 3, so the divisor is not zero. Four colours give a spread of 85 and
        // the stops 0, 85, 170, 255.
        const int32_t spread = floatToInt(255.0 / double(n - 1));
        info.ratio.push_back(0);
        for (size_t k = 1; k + 1 < n; ++k) info.ratio.push_back(int32_t(k) * spread);
        // Set outright rather than computed, so the last colour ends at 255 even when the spread
        // is not exact.
        info.ratio.push_back(255);
    }
    return info;
}

Ref<BitmapData> LumGradient::createGradientBitmapData(uint32_t width, uint32_t height,
                                                      const std::vector<int32_t>& colors, uint32_t chunkSize,
                                                      int32_t rotation, bool interpolate) {
    // Raised before the matrix is made, so that the fill and the bitmap agree on the size.
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    // Must be at least 1 before the divisions by it below.
    const uint32_t chunk = effectiveChunk(chunkSize);
    const GradientFillInfo info = createGradientMatrix(width, height, colors, chunk, rotation);

    const Ref<VectorGraphics> shape = runtime::make<VectorGraphics>();
    shape->beginGradientFill(colors, info.alpha, info.ratio, *info.matrix,
                             interpolate ? VectorGraphics::Interpolation::RGB
                                         : VectorGraphics::Interpolation::LINEAR_RGB);
    shape->drawRect(0, 0, double(width), double(height) / double(chunk));
    shape->endFill();

    // The platform refuses sizes it cannot make with its own error.
    if (width > uint32_t(BitmapData::kMaxSide) || height > uint32_t(BitmapData::kMaxSide))
        throw runtime::Exception("Invalid BitmapData size " + std::to_string(width) + "x" + std::to_string(height));
    // These casts rely on the size check above: a script's -1 arrives as 4294967295, which would
    // turn negative as an int.
    const int w = int(width), h = int(height);
    Ref<BitmapData> result = runtime::make<BitmapData>(w, h, true, 0u);
    if (chunk == 1) {
        shape->drawInto(*result);
        return result;
    }
    // Rounds down to whole bands: 100 rows in chunks of 8 make 12. The 64-bit division keeps a
    // large unsigned chunk from being misread as negative.
    const int bandRows = int(h / int64_t(chunk));
    Ref<BitmapData> bands = runtime::make<BitmapData>(w, bandRows, true, 0u);
    shape->drawInto(*bands);
    // Scales y alone, so each computed row covers `chunk` rows of the result.
    const LumMatrix stretch(1, 0, 0, double(chunk), 0, 0);
    drawBitmap(*result, *bands, stretch, false);
    // The rounding can leave rows at the bottom: 12 bands of 8 cover 96 of 100, and rows 96 to 99
    // are filled with the last colour, whatever the rotation. With no colours they are left as
    // created.
    const int covered = int(int64_t(bandRows) * chunk);
    if (covered < h && !colors.empty())
        result->fillRect(platform::Rect{0, covered, w, h - covered}, uint32_t(colors.back()));
    return result;
}

std::vector<int32_t> LumGradient::createGradientArray(uint32_t width, uint32_t height,
                                                      const std::vector<int32_t>& colors, uint32_t chunkSize,
                                                      int32_t rotation, bool interpolate) {
    const Ref<BitmapData> bitmap = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    std::vector<int32_t> result;
    result.reserve(size_t(bitmap->height()));
    // The bitmap's own height is used because a requested 0 has become 1, giving one entry. At
    // rotation 0 the colours change along x, so this column shows just the gradient's start.
    for (int y = 0; y < bitmap->height(); ++y) result.push_back(int32_t(bitmap->getPixel32(0, y)));
    return result;
}

Ref<LumSprite> LumGradient::createGradientLumSprite(uint32_t width, uint32_t height, const std::vector<int32_t>& colors,
                                                    uint32_t chunkSize, int32_t rotation, bool interpolate) {
    const Ref<BitmapData> bitmap = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    Ref<LumSprite> sprite = runtime::make<LumSprite>();
    sprite->set_pixels(bitmap.get());
    return sprite;
}

Ref<BitmapData> LumGradient::overlayGradientOnBitmapData(const Ref<BitmapData>& dest, uint32_t width, uint32_t height,
                                                         const std::vector<int32_t>& colors, int32_t destX,
                                                         int32_t destY, uint32_t chunkSize, int32_t rotation,
                                                         bool interpolate) {
    if (!dest) runtime::throwNullObject();
    // Clamping comes before drawing, so the gradient is squeezed, not cropped: a height of 200
    // over a bitmap 100 tall runs through its colours in 100 rows. The destination offset is not
    // taken into account.
    if (uint32_t(dest->width()) < width) width = uint32_t(dest->width());
    if (uint32_t(dest->height()) < height) height = uint32_t(dest->height());
    Ref<BitmapData> gradient = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    dest->copyPixels(*gradient, gradient->rect(), destX, destY, true);
    // The gradient is a temporary of this call; its pixels can be released once they have been
    // copied.
    gradient->dispose();
    return dest;
}

}  // namespace lumen

// ---- reflection ----

namespace {

using lumen::GradientFillInfo;
using lumen::LumGradient;
using platform::BitmapData;
using runtime::Dynamic;

std::vector<int32_t> colorsArg(runtime::Args a, size_t i) {
    std::vector<int32_t> colors;
    // A missing argument or one that is not an array or list gives an empty colour list, not an
    // error.
    if (i < a.size() && (a[i].isArray() || a[i].isList()))
        for (const Dynamic& d : a[i].arr().items) colors.push_back(d.toInt());
    return colors;
}

uint32_t uintArg(runtime::Args a, size_t i, uint32_t fallback) {
    if (i >= a.size() || a[i].isNull()) return fallback;
    // A float passes through 64 bits and keeps the low 32: -1.0 becomes 4294967295. Converting a
    // negative double straight to an unsigned type is undefined in C++.
    if (a[i].isFloat()) return uint32_t(uint64_t(int64_t(a[i].asFloat())));
    return uint32_t(a[i].toInt());
}
int32_t intArg(runtime::Args a, size_t i, int32_t fallback) {
    // Missing and null arguments both take the fallback, so a script can pass null to skip one.
    return i < a.size() && !a[i].isNull() ? a[i].toInt() : fallback;
}
bool boolArg(runtime::Args a, size_t i, bool fallback) {
    return i < a.size() && !a[i].isNull() ? a[i].toBool() : fallback;
}

Dynamic ints(const std::vector<int32_t>& v) {
    std::vector<Dynamic> items(v.begin(), v.end());
    return Dynamic::array(std::move(items));
}

}  // namespace

namespace lumen {

LumSprite* LumGradient::overlayGradientOnLumSprite(LumSprite* dest, uint32_t width, uint32_t height,
                                                   const std::vector<int32_t>& colors, int32_t destX, int32_t destY,
                                                   uint32_t chunkSize, int32_t rotation, bool interpolate) {
    if (!dest) runtime::throwNullObject();
    // The limits come from the sprite's width and height fields, not from its pixels, and apply
    // before drawing as in the bitmap overlay.
    if (dest->width < width) width = uint32_t(dest->width);
    if (dest->height < height) height = uint32_t(dest->height);
    runtime::Ref<LumSprite> gradient = createGradientLumSprite(width, height, colors, chunkSize, rotation, interpolate);
    dest->stamp(gradient.get(), destX, destY);
    // The temporary sprite may be destroyed only after the stamp, which takes its image from it.
    gradient->destroy();
    return dest;
}

}  // namespace lumen

RT_REFLECT(LumGradient, "lumen.util.LumGradient", void) {
    b.rawStaticMethod("createGradientMatrix",
                      [](runtime::Args a) {
                          // The fallbacks in these wrappers repeat the header's defaults (chunk 1,
                          // rotation 90, interpolate true); change both together, or script and
                          // C++ calls will differ.
                          const GradientFillInfo info = LumGradient::createGradientMatrix(
                              uintArg(a, 0, 0), uintArg(a, 1, 0), colorsArg(a, 2), uintArg(a, 3, 1), intArg(a, 4, 90));
                          std::vector<Dynamic> alphas(info.alpha.begin(), info.alpha.end());
                          return Dynamic::record({{"matrix", Dynamic(info.matrix)},
                                                  {"alpha", Dynamic::array(std::move(alphas))},
                                                  {"ratio", ints(info.ratio)}});
                      })
        .rawStaticMethod("createGradientBitmapData",
                         [](runtime::Args a) {
                             return Dynamic(LumGradient::createGradientBitmapData(
                                 uintArg(a, 0, 0), uintArg(a, 1, 0), colorsArg(a, 2), uintArg(a, 3, 1),
                                 intArg(a, 4, 90), boolArg(a, 5, true)));
                         })
        .rawStaticMethod("createGradientArray",
                         [](runtime::Args a) {
                             return ints(LumGradient::createGradientArray(uintArg(a, 0, 0), uintArg(a, 1, 0),
                                                                          colorsArg(a, 2), uintArg(a, 3, 1),
                                                                          intArg(a, 4, 90), boolArg(a, 5, true)));
                         })
        .rawStaticMethod("createGradientLumSprite",
                         [](runtime::Args a) {
                             return Dynamic(LumGradient::createGradientLumSprite(
                                 uintArg(a, 0, 0), uintArg(a, 1, 0), colorsArg(a, 2), uintArg(a, 3, 1),
                                 intArg(a, 4, 90), boolArg(a, 5, true)));
                         })
        .rawStaticMethod("overlayGradientOnBitmapData", [](runtime::Args a) {
            // With no arguments the destination is null, and the overlay method itself raises the
            // null error. The remaining indexes sit one higher than in the create methods, with x
            // and y after the colours.
            runtime::Ref<BitmapData> dest(a.empty() ? nullptr : a[0].as<BitmapData>());
            return Dynamic(LumGradient::overlayGradientOnBitmapData(dest, uintArg(a, 1, 0), uintArg(a, 2, 0),
                                                                    colorsArg(a, 3), intArg(a, 4, 0), intArg(a, 5, 0),
                                                                    uintArg(a, 6, 1), intArg(a, 7, 90),
                                                                    boolArg(a, 8, true)));
        })
        .rawStaticMethod("overlayGradientOnLumSprite", [](runtime::Args a) {
            lumen::LumSprite* dest = a.empty() ? nullptr : a[0].as<lumen::LumSprite>();
            return Dynamic::instance(LumGradient::overlayGradientOnLumSprite(
                dest, uintArg(a, 1, 0), uintArg(a, 2, 0), colorsArg(a, 3), intArg(a, 4, 0), intArg(a, 5, 0),
                uintArg(a, 6, 1), intArg(a, 7, 90), boolArg(a, 8, true)));
        });
}
