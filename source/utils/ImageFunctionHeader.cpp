/*
 * Joins the engine's fragment header, a block of macros and uniforms, the caller's body and a
 * main() into one shader text, and looks those uniforms up on a finished shader. The order
 * matters: the macros refer to names the header declares, and main() calls the mainImage that the
 * body defines. The middle block does not depend on the body, so it is built once and reused.
 */
#include "source/utils/ImageFunctionHeader.hpp"

#include <string>

#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "platform/ShaderInput.hpp"
#include "platform/ShaderParameter.hpp"

namespace utils {

namespace {

// The last macro sends texture(...) in the body to lumen_texture2D. The name texture2D is a
// different token, so samples written with it are not redirected.
const char* const kNames = R"(
#define round(a) floor(a + 0.5)
#define iResolution vec3(openfl_TextureSize, 0.)
uniform float iTime;
#define iChannel0 bitmap
uniform sampler2D iChannel1;
uniform sampler2D iChannel2;
uniform sampler2D iChannel3;
#define texture lumen_texture2D
)";

const char* const kMoreNames = R"(
uniform float iTimeDelta;
uniform float iFrameRate;
uniform int iFrame;
#define iChannelTime float[4](iTime, 0., 0., 0.)
#define iChannelResolution vec3[4](iResolution, vec3(0.), vec3(0.), vec3(0.))
uniform vec4 iMouse;
uniform vec4 iDate;
)";

// The three-argument form: the engine's own function, with the bias handed to the sample, so
// that both forms treat alpha and colour transforms alike.
std::string biasedTexture2D() {
    const std::string header = lumen::LumGraphicsShader::defaultGlFragmentHeader();
    const std::string head = "vec4 lumen_texture2D(sampler2D bitmap, vec2 coord)";
    const size_t at = header.find(head);
    // Without the expected function there is no overload, and a body can then use just the
    // two-argument form.
    if (at == std::string::npos) return {};
    // The copy runs to the end of the header, so the function has to be the last thing defined
    // there. The extra parameter makes it an overload rather than a second definition of the same
    // signature.
    std::string fn = header.substr(at);
    fn.replace(0, head.size(), "vec4 lumen_texture2D(sampler2D bitmap, vec2 coord, float bias)");
    const std::string sample = "texture2D(bitmap, coord)";
    if (const size_t s = fn.find(sample); s != std::string::npos) fn.replace(s, sample.size(), "texture2D(bitmap, coord, bias)");
    return fn;
}

// Scales the 0 to 1 texture coordinate to pixels: 0.5 across a picture 200 wide gives 100.
const char* const kMain = R"(
void main()
{
	mainImage(gl_FragColor, openfl_TextureCoordv * openfl_TextureSize);
}
)";

}  // namespace

std::string imageFunctionProgram(const char* body) {
    static const std::string names = kNames + biasedTexture2D() + kMoreNames;
    return lumen::LumGraphicsShader::defaultGlFragmentHeader() + names + body + kMain;
}

const std::vector<const char*>& imageFunctionParameterNames() {
    static const std::vector<const char*> names{"iTime", "iChannel1", "iChannel2", "iChannel3", "iTimeDelta",
                                                "iFrameRate", "iFrame", "iMouse", "iDate"};
    return names;
}

// Numeric parameters are tried before picture inputs, so a name is found whichever way the shader
// registered it.
runtime::Dynamic imageFunctionParameter(const platform::GraphicsShader& shader, const char* name) {
    if (platform::ShaderParameter* p = shader.getParameter(name)) return runtime::Dynamic::instance(p);
    if (platform::ShaderInput* i = shader.getInput(name)) return runtime::Dynamic::instance(i);
    return runtime::Dynamic();
}

}  // namespace utils
