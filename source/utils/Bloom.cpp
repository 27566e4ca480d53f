/*
 * Adds a blurred glow to the picture with one fragment shader. The constructor joins the shared
 * fragment header to the body below, hands the source to the base class, then looks up the uniform
 * that callers write to set the strength.
 */
#include "source/utils/Bloom.hpp"

#include <string>

#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"

namespace utils {

namespace {

// The weights add up to 0.98 per axis, 1.96 for both, so the glow brightens as well as blurs: at
// intensity 0.3 a flat area of 0.5 becomes 0.5 + 0.5 x 1.96 x 0.3 = 0.794. The step b is a share
// of the picture, not a pixel count.
const char* const kBody = R"(
uniform float intensity;

void main()
{
	vec2 uv = openfl_TextureCoordv;
	float b = 2.0 / 612.0;
	vec4 sum = vec4(0.0);
	sum += lumen_texture2D(bitmap, vec2(uv.x - 4.0 * b, uv.y)) * 0.05;
	sum += lumen_texture2D(bitmap, vec2(uv.x - 3.0 * b, uv.y)) * 0.09;
	sum += lumen_texture2D(bitmap, vec2(uv.x - 2.0 * b, uv.y)) * 0.12;
	sum += lumen_texture2D(bitmap, vec2(uv.x - b, uv.y)) * 0.15;
	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y)) * 0.16;
	sum += lumen_texture2D(bitmap, vec2(uv.x + b, uv.y)) * 0.15;
	sum += lumen_texture2D(bitmap, vec2(uv.x + 2.0 * b, uv.y)) * 0.12;
	sum += lumen_texture2D(bitmap, vec2(uv.x + 3.0 * b, uv.y)) * 0.09;
	sum += lumen_texture2D(bitmap, vec2(uv.x + 4.0 * b, uv.y)) * 0.05;

	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y - 4.0 * b)) * 0.05;
	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y - 3.0 * b)) * 0.09;
	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y - 2.0 * b)) * 0.12;
	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y - b)) * 0.15;
	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y)) * 0.16;
	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y + b)) * 0.15;
	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y + 2.0 * b)) * 0.12;
	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y + 3.0 * b)) * 0.09;
	sum += lumen_texture2D(bitmap, vec2(uv.x, uv.y + 4.0 * b)) * 0.05;

	gl_FragColor = sum * intensity + lumen_texture2D(bitmap, uv);
}
)";

}  // namespace

Bloom::Bloom() : LumGraphicsShader(std::string(defaultGlFragmentHeader()) + kBody, std::nullopt) {
    // The name must match the uniform declared in kBody.
    intensity = runtime::Ref<lumen::ShaderParameter>(getParameter("intensity"));
}

Bloom::~Bloom() = default;

}  // namespace utils

RT_REFLECT(utils::Bloom, "utils.Bloom", lumen::LumGraphicsShader) {
    b.field("intensity", &utils::Bloom::intensity);
}
