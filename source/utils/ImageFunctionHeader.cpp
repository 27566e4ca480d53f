#include "source/utils/ImageFunctionHeader.hpp"

#include <string>

#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "platform/ShaderInput.hpp"
#include "platform/ShaderParameter.hpp"

namespace utils {

namespace {

const char* const kNames = R"(
#define round(a) floor(a + 0.5)
#define iResolution vec3(openfl_TextureSize, 0.)
uniform float iTime;
#define iChannel0 bitmap
uniform sampler2D iChannel1;
uniform sampler2D iChannel2;
uniform sampler2D iChannel3;
#define texture lumen_texture2D

vec4 lumen_texture2D(sampler2D bitmap, vec2 coord, float bias)
{
	vec4 color = texture2D(bitmap, coord, bias);
	if (!hasTransform)
	{
		return color;
	}
	if (color.a == 0.0)
	{
		return vec4(0.0, 0.0, 0.0, 0.0);
	}
	if (!hasColorTransform)
	{
		return color * openfl_Alphav;
	}
	color = vec4(color.rgb / color.a, color.a);
	mat4 colorMultiplier = mat4(0);
	colorMultiplier[0][0] = openfl_ColorMultiplierv.x;
	colorMultiplier[1][1] = openfl_ColorMultiplierv.y;
	colorMultiplier[2][2] = openfl_ColorMultiplierv.z;
	colorMultiplier[3][3] = openfl_ColorMultiplierv.w;
	color = clamp(openfl_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);
	if (color.a > 0.0)
	{
		return vec4(color.rgb * color.a * openfl_Alphav, color.a * openfl_Alphav);
	}
	return vec4(0.0, 0.0, 0.0, 0.0);
}

uniform float iTimeDelta;
uniform float iFrameRate;
uniform int iFrame;
#define iChannelTime float[4](iTime, 0., 0., 0.)
#define iChannelResolution vec3[4](iResolution, vec3(0.), vec3(0.), vec3(0.))
uniform vec4 iMouse;
uniform vec4 iDate;
)";

const char* const kMain = R"(
void main()
{
	mainImage(gl_FragColor, openfl_TextureCoordv * openfl_TextureSize);
}
)";

}  // namespace

std::string imageFunctionProgram(const char* body) {
    return std::string(lumen::LumGraphicsShader::defaultGlFragmentHeader()) + kNames + body + kMain;
}

const std::vector<const char*>& imageFunctionParameterNames() {
    static const std::vector<const char*> names{"iTime", "iChannel1", "iChannel2", "iChannel3", "iTimeDelta",
                                                "iFrameRate", "iFrame", "iMouse", "iDate"};
    return names;
}

runtime::Dynamic imageFunctionParameter(const platform::GraphicsShader& shader, const char* name) {
    if (platform::ShaderParameter* p = shader.getParameter(name)) return runtime::Dynamic::instance(p);
    if (platform::ShaderInput* i = shader.getInput(name)) return runtime::Dynamic::instance(i);
    return runtime::Dynamic();
}

}  // namespace utils
