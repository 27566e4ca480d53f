#pragma once
// The conventional names of image-function shader texts (mainImage, fragCoord, iResolution,
// iTime, iChannel0, texture, ...), put after the engine's fragment header, so that an effect
// written against them runs as a sprite or camera shader. Its main() calls mainImage with the
// pixel position in the picture.

#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace platform {
class GraphicsShader;
}

namespace utils {

// The engine's fragment header, then these names, then `body` (which defines mainImage),
// then main().
std::string imageFunctionProgram(const char* body);

// The names' uniforms and inputs, for reflection: the parameter (or picture input) object of
// that name on the shader, null when the shader has none.
const std::vector<const char*>& imageFunctionParameterNames();
runtime::Dynamic imageFunctionParameter(const platform::GraphicsShader& shader, const char* name);

}  // namespace utils
