#pragma once
// Contrast around mid-grey, as a camera filter: (c - 0.5) x intensity + 0.5, opaque.
// Intensity 1 keeps the picture, 0 makes it flat grey.

#include "lumen/graphics/tile/LumGraphicsShader.hpp"

namespace utils {

class ContrastShader : public lumen::LumGraphicsShader {
    RT_CLASS(ContrastShader)
public:
    ContrastShader();
    ~ContrastShader() override;

    runtime::Ref<lumen::ShaderParameter> intensity;
};

}  // namespace utils
