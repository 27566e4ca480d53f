#pragma once
// Red and blue pulled apart toward the picture's edges, growing with the cube of the
// distance from the centre on each axis; the result is opaque.

#include "lumen/graphics/tile/LumGraphicsShader.hpp"

namespace utils {

class ChromaticAberration : public lumen::LumGraphicsShader {
    RT_CLASS(ChromaticAberration)
public:
    ChromaticAberration();
    ~ChromaticAberration() override;

    runtime::Ref<lumen::ShaderParameter> aberrationAmount;
};

}  // namespace utils
