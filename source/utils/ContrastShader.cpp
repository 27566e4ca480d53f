/*
 * Scales contrast with a shader written as an image function, which imageFunctionProgram turns
 * into a full program before the base class receives it.
 */
#include "source/utils/ContrastShader.hpp"

#include <string>

#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "source/utils/ImageFunctionHeader.hpp"

namespace utils {

namespace {

// At intensity 1.7 a channel of 0.6 becomes 0.1 x 1.7 + 0.5 = 0.67, while 0.8 gives 1.01 and is
// clamped to 1.
const char* const kBody = R"(
uniform float intensity;

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
	vec2 uv = fragCoord / iResolution.xy;
	vec4 col = texture(iChannel0, uv);
	vec3 c = (col.rgb - 0.5) * intensity + 0.5;
	fragColor = clamp(vec4(c, 1.0), 0.0, 1.0);
}
)";

}  // namespace

ContrastShader::ContrastShader() : LumGraphicsShader(imageFunctionProgram(kBody), std::nullopt) {
    // Must be given a value before use: at zero the picture is flat grey.
    intensity = runtime::Ref<lumen::ShaderParameter>(getParameter("intensity"));
}

ContrastShader::~ContrastShader() = default;

}  // namespace utils

RT_REFLECT(utils::ContrastShader, "utils.ContrastShader", lumen::LumGraphicsShader) {
    b.field("intensity", &utils::ContrastShader::intensity);
    // The image-function names by name too; they stay unset (zero) unless a script sets them.
    for (const char* name : utils::imageFunctionParameterNames())
        b.field(name, [name](utils::ContrastShader& s) { return utils::imageFunctionParameter(s, name); },
                nullptr);
}
