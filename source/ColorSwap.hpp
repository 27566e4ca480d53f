#pragma once
// A sprite's own re-tint in hue, saturation and brightness: the three numbers, copied into the
// uniforms of a colour-swap shader that the holder owns and the sprite carries as its shader.
// Every colour-swap shader draws with one shared GL program, linked when the first is made
// while a window is open.

#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "runtime/Object.hpp"

class ColorSwapShader : public lumen::LumGraphicsShader {
    RT_CLASS(ColorSwapShader)
public:
    ColorSwapShader();
    ~ColorSwapShader() override;

    // vec3: hue shift in turns, saturation shift, brightness offset.
    runtime::Ref<lumen::ShaderParameter> uTime;
    // bool: transparent texels beside the shape drawn opaque white.
    runtime::Ref<lumen::ShaderParameter> awesomeOutline;

    static const char* fragmentSource() noexcept;
};

class ColorSwap : public runtime::Object {
    RT_CLASS(ColorSwap)
public:
    ColorSwap();
    ~ColorSwap() override;

    runtime::Ref<ColorSwapShader> shader;
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    // Neither clamps nor wraps: the program wraps the hue and clamps the saturation.
    double set_hue(double value);
    double set_saturation(double value);
    double set_brightness(double value);

    // From a note-colour setting: degrees and two percentages.
    void setFromHSV(double hueDegrees, double saturationPercent, double brightnessPercent);
    // From the lane's row of the note-colour setting (a missing value counts as 0); false,
    // with nothing changed, for a lane the setting has no row for.
    bool setFromLane(int32_t lane);

private:
    void writeUniform(size_t index, double value);
};
