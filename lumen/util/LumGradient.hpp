#pragma once
// Linear colour gradients painted into new bitmaps, colour lists and sprites, or laid over
// existing bitmaps and sprites. Colours are ARGB, listed from the gradient's start to its end;
// the rotation is in degrees (90, the default, runs top to bottom). A chunk size above 1
// computes one row per chunk and stretches it back, which shows as bands.

#include <cstdint>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}
namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumMatrix;
class LumSprite;

// What a gradient fill is made of: the gradient box, one opacity (0..1) per colour and the
// stops' positions (0..255).
struct GradientFillInfo {
    runtime::Ref<LumMatrix> matrix;
    std::vector<double> alpha;
    std::vector<int32_t> ratio;
};

class LumGradient {
public:
    LumGradient() = delete;
    static runtime::ClassInfo& staticClass();

    // A chunk size of 0 counts as 1.
    static GradientFillInfo createGradientMatrix(uint32_t width, uint32_t height, const std::vector<int32_t>& colors,
                                                 uint32_t chunkSize = 1, int32_t rotation = 90);
    // Width and height of 0 become 1.
    static runtime::Ref<platform::BitmapData> createGradientBitmapData(uint32_t width, uint32_t height,
                                                                       const std::vector<int32_t>& colors,
                                                                       uint32_t chunkSize = 1, int32_t rotation = 90,
                                                                       bool interpolate = true);
    // Column 0 of the gradient bitmap, one colour per row.
    static std::vector<int32_t> createGradientArray(uint32_t width, uint32_t height, const std::vector<int32_t>& colors,
                                                    uint32_t chunkSize = 1, int32_t rotation = 90,
                                                    bool interpolate = true);
    // A new sprite whose pixels are the gradient bitmap.
    static runtime::Ref<LumSprite> createGradientLumSprite(uint32_t width, uint32_t height,
                                                           const std::vector<int32_t>& colors, uint32_t chunkSize = 1,
                                                           int32_t rotation = 90, bool interpolate = true);
    // The gradient, at most as large as the destination, blended over it at (x, y).
    static runtime::Ref<platform::BitmapData> overlayGradientOnBitmapData(
        const runtime::Ref<platform::BitmapData>& dest, uint32_t width, uint32_t height,
        const std::vector<int32_t>& colors, int32_t destX = 0, int32_t destY = 0, uint32_t chunkSize = 1,
        int32_t rotation = 90, bool interpolate = true);
    // The gradient, at most as large as the sprite's hitbox, stamped into it at (x, y).
    static LumSprite* overlayGradientOnLumSprite(LumSprite* dest, uint32_t width, uint32_t height,
                                                 const std::vector<int32_t>& colors, int32_t destX = 0,
                                                 int32_t destY = 0, uint32_t chunkSize = 1, int32_t rotation = 90,
                                                 bool interpolate = true);
};

}  // namespace lumen
