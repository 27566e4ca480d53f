#pragma once
// Static helpers over the platform colour transform: set the four multipliers or the four
// offsets in one call, and ask whether a transform changes colours at all. Each takes the
// transform first, so call sites read like methods of the transform. The transform must not
// be null. The tests stop at the first channel that differs; a NaN channel differs.

#include <cstdint>

namespace platform {
class ColorTransform;
}
namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumColorTransformUtil {
public:
    LumColorTransformUtil() = delete;
    static runtime::ClassInfo& staticClass();

    // Red, green, blue, alpha, in that order; returns the same transform.
    static platform::ColorTransform* setMultipliers(platform::ColorTransform* transform, double red, double green,
                                                    double blue, double alpha);
    static platform::ColorTransform* setOffsets(platform::ColorTransform* transform, int32_t red, int32_t green,
                                                int32_t blue, int32_t alpha);

    static bool hasRGBMultipliers(const platform::ColorTransform* transform);
    static bool hasRGBAMultipliers(const platform::ColorTransform* transform);
    static bool hasRGBOffsets(const platform::ColorTransform* transform);
    static bool hasRGBAOffsets(const platform::ColorTransform* transform);
};

}  // namespace lumen
