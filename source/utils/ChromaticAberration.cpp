/*
 * Splits the colour channels with a fragment shader whose strength callers set through the
 * parameter fetched in the constructor.
 */
#include "source/utils/ChromaticAberration.hpp"

#include <string>

#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"

namespace utils {

namespace {

// Worked at the right edge: d.x is 0.5, its cube 0.125, so an amount of 0.041 shifts by 0.005125.
// Red is read at 0.994875 and blue at 1.005125, while green stays put.
const char* const kBody = R"(
uniform float aberrationAmount;

void main()
{
	vec2 uv = openfl_TextureCoordv;
	vec2 d = uv - vec2(0.5);
	// The signed cube: pow() is undefined for the negative half of the picture.
	vec2 amount = aberrationAmount * d * d * d;
	float r = lumen_texture2D(bitmap, uv - amount).r;
	float g = lumen_texture2D(bitmap, uv).g;
	float b = lumen_texture2D(bitmap, uv + amount).b;
	gl_FragColor = vec4(r, g, b, 1.0);
}
)";

}  // namespace

ChromaticAberration::ChromaticAberration() : LumGraphicsShader(std::string(defaultGlFragmentHeader()) + kBody, std::nullopt) {
    aberrationAmount = runtime::Ref<lumen::ShaderParameter>(getParameter("aberrationAmount"));
}

ChromaticAberration::~ChromaticAberration() = default;

}  // namespace utils

RT_REFLECT(utils::ChromaticAberration, "utils.ChromaticAberration", lumen::LumGraphicsShader) {
    b.field("aberrationAmount", &utils::ChromaticAberration::aberrationAmount);
}
