/*
 * Makes ColorTransform available to the runtime's reflection as openfl.geom.ColorTransform, with a
 * constructor of eight numbers and the same eight values as fields.
 */
#include "platform/ColorTransform.hpp"

#include "runtime/ClassBuilder.hpp"

RT_REFLECT(platform::ColorTransform, "openfl.geom.ColorTransform", void) {
    using platform::ColorTransform;
    using runtime::arg;
    // Arguments go by position, so the order here has to match the C++ constructor. The defaults
    // repeat the ones declared there, and a change to one set needs the same change in the other.
    b.constructor<double, double, double, double, double, double, double, double>(
         arg("redMultiplier", 1.0), arg("greenMultiplier", 1.0), arg("blueMultiplier", 1.0),
         arg("alphaMultiplier", 1.0), arg("redOffset", 0.0), arg("greenOffset", 0.0), arg("blueOffset", 0.0),
         arg("alphaOffset", 0.0))
        .field("redMultiplier", &ColorTransform::redMultiplier)
        .field("greenMultiplier", &ColorTransform::greenMultiplier)
        .field("blueMultiplier", &ColorTransform::blueMultiplier)
        .field("alphaMultiplier", &ColorTransform::alphaMultiplier)
        .field("redOffset", &ColorTransform::redOffset)
        .field("greenOffset", &ColorTransform::greenOffset)
        .field("blueOffset", &ColorTransform::blueOffset)
        .field("alphaOffset", &ColorTransform::alphaOffset);
}
