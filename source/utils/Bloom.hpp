#pragma once
// Glow from a cross-shaped blur of nine taps per axis, added to the picture times
// intensity (0 keeps the picture).

#include "lumen/graphics/tile/LumGraphicsShader.hpp"

namespace utils {

class Bloom : public lumen::LumGraphicsShader {
    RT_CLASS(Bloom)
public:
    Bloom();
    ~Bloom() override;

    runtime::Ref<lumen::ShaderParameter> intensity;
};

}  // namespace utils
