#pragma once
// Static helpers over the platform colour transform: set the four multipliers or the four
// offsets in one call, and ask whether a transform changes colours at all. Each takes the
// transform first, so call sites read like methods of the transform. The transform must not
// be null. The tests stop at the first channel that differs; a NaN channel differs.

#include <cstdint>

#include "platform/ColorTransform.hpp"
#include "runtime/Errors.hpp"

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

    // Inline: the camera asks two of these for every sprite it draws.
    static bool hasRGBMultipliers(const platform::ColorTransform* transform) {
        if (!transform) runtime::throwNullObject();
        return transform->redMultiplier != 1 || transform->greenMultiplier != 1 || transform->blueMultiplier != 1;
    }
    static bool hasRGBAMultipliers(const platform::ColorTransform* transform) {
        return hasRGBMultipliers(transform) || transform->alphaMultiplier != 1;
    }
    static bool hasRGBOffsets(const platform::ColorTransform* transform) {
        if (!transform) runtime::throwNullObject();
        return transform->redOffset != 0 || transform->greenOffset != 0 || transform->blueOffset != 0;
    }
    static bool hasRGBAOffsets(const platform::ColorTransform* transform) {
        return hasRGBOffsets(transform) || transform->alphaOffset != 0;
    }
};

}  // namespace lumen
