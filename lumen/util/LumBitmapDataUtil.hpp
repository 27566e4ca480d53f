#pragma once
// Pixel-level utilities on platform bitmaps: channel-weighted merging, comparison with a
// difference image, exact colour replacement, memory size, re-laying a sheet of frames with
// spacing and extruded borders, and baking rotated copies of a brush into one sheet.
// Static only. Colours are 32-bit ARGB; rectangles and points are the engine's (LumRect,
// LumPoint), matrices LumMatrix.

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}
namespace runtime {
class ClassInfo;
class Dynamic;
}  // namespace runtime

namespace lumen {

class LumMatrix;
class LumPoint;
class LumRect;

class LumBitmapDataUtil {
public:
    LumBitmapDataUtil() = delete;
    static runtime::ClassInfo& staticClass();

    // Scratch of generateRotations; after a call it holds the transform of the last cell drawn.
    static runtime::Ref<LumMatrix> matrix;

    // Blends sourceRect of `source` into `dest` at destPoint, each channel weighted by its
    // multiplier out of 256. The rectangle and the point are clipped in place.
    static void merge(platform::BitmapData& source, LumRect& sourceRect, platform::BitmapData& dest,
                      LumPoint& destPoint, int32_t redMultiplier, int32_t greenMultiplier, int32_t blueMultiplier,
                      int32_t alphaMultiplier);
    static int32_t mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier);

    // 0 (same bitmap or same pixels), -3 (widths differ), -4 (heights differ), or a new
    // bitmap of the differences.
    static runtime::Dynamic compare(const runtime::Ref<platform::BitmapData>& first,
                                    const runtime::Ref<platform::BitmapData>& second);
    static int32_t getDiff(int32_t a, int32_t b) { return a - b < 0 ? a - b + 256 : a - b; }
    static double getMemorySize(const platform::BitmapData& bitmap);

    // Without fetching: null when nothing matched, else an empty list. With fetching: the
    // pooled points of every replaced pixel, row by row. Positions of `area` outside the
    // bitmap are skipped.
    static std::optional<std::vector<runtime::Ref<LumPoint>>> replaceColor(platform::BitmapData& bitmap,
                                                                           int32_t color, int32_t newColor,
                                                                           bool fetchPositions = false,
                                                                           LumRect* area = nullptr);

    static runtime::Ref<platform::BitmapData> addSpacesAndBorders(const platform::BitmapData& bitmap,
                                                                  LumPoint* frameSize = nullptr,
                                                                  LumPoint* spacing = nullptr,
                                                                  LumPoint* border = nullptr,
                                                                  LumRect* region = nullptr);
    static platform::BitmapData& copyBorderPixels(platform::BitmapData& bitmap, int32_t frameWidth,
                                                  int32_t frameHeight, int32_t spaceX, int32_t spaceY,
                                                  int32_t borderX, int32_t borderY, int32_t horizontalFrames,
                                                  int32_t verticalFrames);

    // A frame count below 1 bakes one frame.
    static runtime::Ref<platform::BitmapData> generateRotations(const platform::BitmapData& brush,
                                                                int32_t frames = 16, bool antiAliasing = false,
                                                                bool autoBuffer = false);
};

}  // namespace lumen
