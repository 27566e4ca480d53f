/*
 * Writes the four multipliers or the four offsets of a colour transform in place, and publishes
 * both setters, with the header's inline tests, to scripts as static methods. Each setter touches
 * its own group of fields and leaves the other as it was. The pointer it was given comes back, so
 * one call can be nested in the other.
 */
#include "lumen/util/LumColorTransformUtil.hpp"

#include "lumen/LumSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Need.hpp"

namespace lumen {

namespace {
using runtime::need;
}  // namespace

// Values are stored as given, with no clamping. With 1, 1, 1, 0.5, hasRGBMultipliers then answers
// false and hasRGBAMultipliers true, since alpha alone differs from 1.
platform::ColorTransform* LumColorTransformUtil::setMultipliers(platform::ColorTransform* transform, double red,
                                                                double green, double blue, double alpha) {
    platform::ColorTransform& t = need(transform);
    t.redMultiplier = red;
    t.greenMultiplier = green;
    t.blueMultiplier = blue;
    t.alphaMultiplier = alpha;
    return transform;
}

platform::ColorTransform* LumColorTransformUtil::setOffsets(platform::ColorTransform* transform, int32_t red,
                                                            int32_t green, int32_t blue, int32_t alpha) {
    // The pointer goes through need before the first write, so the fields are reached by reference
    // from here on.
    platform::ColorTransform& t = need(transform);
    t.redOffset = red;
    t.greenOffset = green;
    t.blueOffset = blue;
    t.alphaOffset = alpha;
    return transform;
}

}  // namespace lumen

using lumen::LumColorTransformUtil;
using runtime::arg;

RT_REFLECT(LumColorTransformUtil, "lumen.util.LumColorTransformUtil", void) {
    b.staticMethod("setMultipliers", &LumColorTransformUtil::setMultipliers, arg("transform"), arg("redMultiplier"),
                   arg("greenMultiplier"), arg("blueMultiplier"), arg("alphaMultiplier"))
        .staticMethod("setOffsets", &LumColorTransformUtil::setOffsets, arg("transform"), arg("redOffset"),
                      arg("greenOffset"), arg("blueOffset"), arg("alphaOffset"))
        .staticMethod("hasRGBMultipliers", &LumColorTransformUtil::hasRGBMultipliers, arg("transform"))
        .staticMethod("hasRGBAMultipliers", &LumColorTransformUtil::hasRGBAMultipliers, arg("transform"))
        .staticMethod("hasRGBOffsets", &LumColorTransformUtil::hasRGBOffsets, arg("transform"))
        .staticMethod("hasRGBAOffsets", &LumColorTransformUtil::hasRGBAOffsets, arg("transform"));
}
