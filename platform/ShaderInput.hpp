#pragma once
// A sampler uniform of a shader: the bitmap it samples and how it is filtered.

#include <cstdint>
#include <string>

#include "runtime/Object.hpp"

namespace platform {

class BitmapData;

// Reflected as its integer.
enum class ShaderInputFilter : int32_t { NEAREST = 0, LINEAR = 1 };

class ShaderInput : public runtime::Object {
    RT_CLASS(ShaderInput)
public:
    ShaderInput();
    ShaderInput(std::string name, int32_t index);
    ~ShaderInput() override;

    std::string name;
    int32_t index = 0;  // place among the samplers of its shader
    runtime::Ref<platform::BitmapData> input;
    ShaderInputFilter filter = ShaderInputFilter::NEAREST;
};

}  // namespace platform
