/*
 * Builds a shader from vertex and fragment sources and finds its parameters and inputs by name
 * with a linear search.
 */
#include "platform/GraphicsShader.hpp"

#include "platform/BitmapData.hpp"
#include "platform/ShaderInput.hpp"
#include "platform/ShaderParameter.hpp"

namespace platform {

GraphicsShader::GraphicsShader(std::string vertexSource, std::string fragmentSource)
    : Shader(std::move(vertexSource), std::move(fragmentSource)) {}

GraphicsShader::GraphicsShader(Text vertexSource, Text fragmentSource)
    : Shader(std::move(vertexSource), std::move(fragmentSource)) {}

GraphicsShader::~GraphicsShader() = default;

// The match is exact and the first of equal names wins. The pointer is borrowed from the Ref in
// parameters_, whose entries must not be null.
ShaderParameter* GraphicsShader::getParameter(std::string_view n) const noexcept {
    for (const runtime::Ref<ShaderParameter>& p : parameters_)
        if (p->name == n) return p.get();
    return nullptr;
}

ShaderInput* GraphicsShader::getInput(std::string_view n) const noexcept {
    for (const runtime::Ref<ShaderInput>& i : inputs_)
        if (i->name == n) return i.get();
    return nullptr;
}

}  // namespace platform
