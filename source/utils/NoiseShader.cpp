/*
 * Adds time-driven grain to a picture through a shader body wrapped by imageFunctionProgram. The
 * constructor keeps the iTime parameter of the built shader, and the grain changes when the owner
 * writes a new value there.
 */
#include "source/utils/NoiseShader.hpp"

#include <string>

#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "source/utils/ImageFunctionHeader.hpp"

namespace utils {

namespace {

// The grain is weighted by one minus the colour, so white stays white and black gets the most. The
// gaussian has a width of 0.25 and peaks near 1.6, which INTENSITY cuts to about 0.12 on black.
// With iMouse at zero that strength covers the whole picture.
const char* const kBody = R"(
#define SPEED 2.0
#define INTENSITY 0.075
#define MEAN 0.0
#define VARIANCE 0.5

float gaussian(float z, float u, float o)
{
	return (1.0 / (o * sqrt(2.0 * 3.1415))) * exp(-(((z - u) * (z - u)) / (2.0 * (o * o))));
}

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
	vec2 ps = vec2(1.0) / iResolution.xy;
	vec2 uv = fragCoord * ps;
	vec4 color = texture(iChannel0, uv);
	float t = iTime * SPEED;
	float seed = dot(uv, vec2(12.9898, 78.233));
	float noise = fract(sin(seed) * 43758.5453 + t);
	noise = gaussian(noise, MEAN, VARIANCE * VARIANCE);

	float w = INTENSITY;
	if (iMouse.z > 0.0)
	{
		w = iMouse.y * ps.y;
		if (fragCoord.x > iMouse.x)
		{
			w = 0.0;
		}
	}

	vec3 grain = vec3(noise) * (1.0 - color.rgb);
	color.rgb += grain * w;
	fragColor = color;
}
)";

}  // namespace

NoiseShader::NoiseShader() : LumGraphicsShader(imageFunctionProgram(kBody), std::nullopt) {
    // The parameter exists once the base constructor has taken the program, so it is fetched here
    // and not in an initialiser before it.
    iTime = runtime::Ref<lumen::ShaderParameter>(getParameter("iTime"));
}

NoiseShader::~NoiseShader() = default;

}  // namespace utils

RT_REFLECT(utils::NoiseShader, "utils.NoiseShader", lumen::LumGraphicsShader) {
    // iTime is a real member and is registered directly, which is why the loop below leaves it
    // out.
    b.field("iTime", &utils::NoiseShader::iTime);
    // The image-function names by name too; they stay unset (zero) unless a script sets them.
    for (const char* name : utils::imageFunctionParameterNames())
        if (std::string_view(name) != "iTime")
            b.field(name, [name](utils::NoiseShader& s) { return utils::imageFunctionParameter(s, name); },
                    nullptr);
}
