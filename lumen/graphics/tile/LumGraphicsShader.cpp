#include "lumen/graphics/tile/LumGraphicsShader.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumGraphicsShader::LumGraphicsShader()
    : platform::Shader(platform::Shader::defaultVertexSource(), platform::Shader::defaultFragmentSource()) {}

}  // namespace lumen

RT_REFLECT(lumen::LumGraphicsShader, "lumen.graphics.tile.LumGraphicsShader", void) {}
