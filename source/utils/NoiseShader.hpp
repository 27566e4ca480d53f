#pragma once
// Moving film grain added over a camera's picture; iTime moves it.

#include "lumen/graphics/tile/LumGraphicsShader.hpp"

namespace utils {

class NoiseShader : public lumen::LumGraphicsShader {
    RT_CLASS(NoiseShader)
public:
    NoiseShader();
    ~NoiseShader() override;

    runtime::Ref<lumen::ShaderParameter> iTime;
};

}  // namespace utils
