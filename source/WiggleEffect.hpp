#pragma once
// A wave distortion of a sprite's picture: five wave types over texture coordinates, driven
// by a clock (update adds, setValue replaces) and three typed numbers that the setters copy
// into the shader's uniforms.

#include <cstdint>

#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "runtime/Object.hpp"

enum class WiggleEffectType : int32_t { DREAMY, WAVY, HEAT_WAVE_HORIZONTAL, HEAT_WAVE_VERTICAL, FLAG };

class WiggleShader : public lumen::LumGraphicsShader {
    RT_CLASS(WiggleShader)
public:
    WiggleShader();
    ~WiggleShader() override;

    runtime::Ref<lumen::ShaderParameter> uTime;
    runtime::Ref<lumen::ShaderParameter> effectType;
    runtime::Ref<lumen::ShaderParameter> uSpeed;
    runtime::Ref<lumen::ShaderParameter> uFrequency;
    runtime::Ref<lumen::ShaderParameter> uWaveAmplitude;
};

class WiggleEffect : public runtime::Object {
    RT_CLASS(WiggleEffect)
public:
    WiggleEffect();
    ~WiggleEffect() override;

    runtime::Ref<WiggleShader> shader;
    WiggleEffectType effectType = WiggleEffectType::DREAMY;
    double waveSpeed = 0;
    double waveFrequency = 0;
    double waveAmplitude = 0;

    void update(double elapsed);
    void setValue(double value);
    // A value outside the five types sends -1, which moves no pixel.
    WiggleEffectType set_effectType(WiggleEffectType value);
    double set_waveSpeed(double value);
    double set_waveFrequency(double value);
    double set_waveAmplitude(double value);
};
