/*
 * Holds eight plain numbers, four factors and four offsets, that a caller may set at construction,
 * directly, or four at a time through chained setters. Nothing is clamped or checked here.
 */
#pragma once
// A colour transform: channel multipliers, then offsets in -255..255, as display objects,
// sprites and the camera's quads apply it.

#include "runtime/Object.hpp"

namespace platform {

class ColorTransform : public runtime::Object {
    RT_CLASS(ColorTransform)
public:
    explicit ColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                            double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0,
                            double blueOffset = 0, double alphaOffset = 0)
        : redMultiplier(redMultiplier),
          greenMultiplier(greenMultiplier),
          blueMultiplier(blueMultiplier),
          alphaMultiplier(alphaMultiplier),
          redOffset(redOffset),
          greenOffset(greenOffset),
          blueOffset(blueOffset),
          alphaOffset(alphaOffset) {}

    // The defaults of 1 for these and 0 for the offsets leave a colour unchanged.
    double redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier;
    double redOffset, greenOffset, blueOffset, alphaOffset;

    // Leaves the offsets alone, and returns this object so that setOffsets can follow in one
    // expression.
    ColorTransform* setMultipliers(double r, double g, double b, double a) {
        redMultiplier = r;
        greenMultiplier = g;
        blueMultiplier = b;
        alphaMultiplier = a;
        return this;
    }
    ColorTransform* setOffsets(double r, double g, double b, double a) {
        redOffset = r;
        greenOffset = g;
        blueOffset = b;
        alphaOffset = a;
        return this;
    }
    // Alpha is left out on purpose of the name: a transform whose only offset is alphaOffset = -50
    // gives false.
    bool hasRGBOffsets() const noexcept { return redOffset != 0 || greenOffset != 0 || blueOffset != 0; }
};

}  // namespace platform
