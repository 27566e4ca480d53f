#pragma once
// A shader whose sources declare parameters and sampler inputs that display objects and
// filters fill by name: the display layer sends a parameter's value and an input's bitmap
// to the program when it draws. Subclasses find the declarations in their sources.

#include <string_view>
#include <vector>

#include "platform/Shader.hpp"

namespace platform {

class ShaderInput;
class ShaderParameter;

class GraphicsShader : public Shader {
public:
    ~GraphicsShader() override;

    const std::vector<runtime::Ref<ShaderParameter>>& parameters() const noexcept { return parameters_; }
    const std::vector<runtime::Ref<ShaderInput>>& inputs() const noexcept { return inputs_; }
    ShaderParameter* getParameter(std::string_view name) const noexcept;
    ShaderInput* getInput(std::string_view name) const noexcept;

    // What the shader's draws sample: a shader fill's texture, or a filter's picture.
    runtime::Ref<ShaderInput> bitmap;

protected:
    GraphicsShader(std::string vertexSource, std::string fragmentSource);
    GraphicsShader(Text vertexSource, Text fragmentSource);

    std::vector<runtime::Ref<ShaderParameter>> parameters_;
    std::vector<runtime::Ref<ShaderInput>> inputs_;
};

}  // namespace platform
