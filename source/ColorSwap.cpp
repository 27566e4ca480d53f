/*
 * Shifts a sprite's colours in HSV space on the GPU, driven by three numbers kept on the CPU side.
 * Input comes as a row of the note-colour setting, as degrees and percentages, or through the
 * single setters, and it all ends in writeUniform, which edits the parameter's value list in
 * place. The fragment program reads that list as uTime when the sprite draws. The plain fields and
 * the list hold the same numbers only while changes go through the setters; assigning a field
 * directly leaves the drawn colour as it was.
 */
#include "source/ColorSwap.hpp"

#include <string>

#include "platform/Renderer.hpp"
#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"

namespace {

// Hue is added and wraps through fract, so 0.75 and -0.25 look alike. Saturation is added, then
// clamped to 0..1; a grey texel has a computed hue of 0, so raising its saturation tints it red,
// moved by the hue shift. Brightness is a factor of 1 + uTime[2]: 0 changes nothing, -1 gives
// black. The outline looks 3 texels left, right, up and down, and whitens a texel of alpha 0.5 or
// less if one of those four has any alpha.
const char* const kColorSwapMain = R"(
uniform vec3 uTime;
uniform bool awesomeOutline;

vec3 rgb2hsv(vec3 c)
{
	vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
	vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
	vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));

	float d = q.x - min(q.w, q.y);
	float e = 1.0e-10;
	return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c)
{
	vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
	vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
	return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main()
{
	vec4 color = lumen_texture2D(bitmap, openfl_TextureCoordv);

	vec4 swagColor = vec4(rgb2hsv(vec3(color[0], color[1], color[2])), color[3]);

	swagColor[0] = swagColor[0] + uTime[0];
	swagColor[1] = swagColor[1] + uTime[1];
	swagColor[2] = swagColor[2] * (1.0 + uTime[2]);

	if (swagColor[1] < 0.0)
	{
		swagColor[1] = 0.0;
	}
	else if (swagColor[1] > 1.0)
	{
		swagColor[1] = 1.0;
	}

	color = vec4(hsv2rgb(vec3(swagColor[0], swagColor[1], swagColor[2])), swagColor[3]);

	if (awesomeOutline)
	{
		vec2 size = vec2(3.0 / openfl_TextureSize.x, 3.0 / openfl_TextureSize.y);
		if (color.a <= 0.5)
		{
			float w = size.x;
			float h = size.y;

			if (lumen_texture2D(bitmap, vec2(openfl_TextureCoordv.x + w, openfl_TextureCoordv.y)).a != 0.0
				|| lumen_texture2D(bitmap, vec2(openfl_TextureCoordv.x - w, openfl_TextureCoordv.y)).a != 0.0
				|| lumen_texture2D(bitmap, vec2(openfl_TextureCoordv.x, openfl_TextureCoordv.y + h)).a != 0.0
				|| lumen_texture2D(bitmap, vec2(openfl_TextureCoordv.x, openfl_TextureCoordv.y - h)).a != 0.0)
			{
				color = vec4(1.0, 1.0, 1.0, 1.0);
			}
		}
	}
	gl_FragColor = color;
}
)";

}  // namespace

// The joined text is built once, on the first call, and lives in a static, so the returned pointer
// stays valid afterwards.
const char* ColorSwapShader::fragmentSource() noexcept {
    static const std::string text = std::string(defaultGlFragmentHeader()) + kColorSwapMain;
    return text.c_str();
}

ColorSwapShader::ColorSwapShader() : LumGraphicsShader(std::string(fragmentSource()), std::nullopt) {
    // Both names must match the uniforms declared in kColorSwapMain; ColorSwap's constructor
    // dereferences the two results without a null check.
    uTime = runtime::Ref<lumen::ShaderParameter>(getParameter("uTime"));
    awesomeOutline = runtime::Ref<lumen::ShaderParameter>(getParameter("awesomeOutline"));
    // Notes, splashes and receptors make theirs while the play screen is set up, and may first
    // draw mid-song (a hidden HUD fading in): the shared program is linked now, not then. A
    // failure is left for the draw to report.
    if (platform::Renderer::current()) {
        try {
            build();
        } catch (const runtime::Exception&) {
        }
    }
}

ColorSwapShader::~ColorSwapShader() = default;

ColorSwap::~ColorSwap() = default;

// Each instance makes its own shader object, so tinting one sprite leaves the others alone. Three
// zeros are the neutral tint, and the single 0 turns the outline off.
ColorSwap::ColorSwap() : shader(runtime::make<ColorSwapShader>()) {
    shader->uTime->value = std::vector<double>{0, 0, 0};
    shader->awesomeOutline->value = std::vector<double>{0};
}

void ColorSwap::writeUniform(size_t index, double value) {
    auto& list = shader->uTime->value;
    if (!list) list.emplace();
    // A short list grows with zeros: writing index 2 into an empty one gives {0, 0, value}.
    if (list->size() <= index) list->resize(index + 1, 0);
    (*list)[index] = value;
}

double ColorSwap::set_hue(double value) {
    hue = value;
    writeUniform(0, value);
    return value;
}
double ColorSwap::set_saturation(double value) {
    saturation = value;
    writeUniform(1, value);
    return value;
}
double ColorSwap::set_brightness(double value) {
    brightness = value;
    writeUniform(2, value);
    return value;
}

// For example, (180, -50, 20) becomes 0.5, -0.5 and 0.2: half a turn of hue, saturation down by
// 0.5, value times 1.2.
void ColorSwap::setFromHSV(double hueDegrees, double saturationPercent, double brightnessPercent) {
    set_hue(hueDegrees / 360);
    set_saturation(saturationPercent / 100);
    set_brightness(brightnessPercent / 100);
}

bool ColorSwap::setFromLane(int32_t lane) {
    const runtime::Dynamic& rows = ClientPrefs::arrowHSV;
    // The type test must come before arr() is used for the length. With four rows, lanes -1 and 4
    // both return false.
    if (lane < 0 || !(rows.isArray() || rows.isList()) || lane >= rows.arr().length()) return false;
    const runtime::Dynamic row = rows.arr().get(lane);
    auto value = [&](int i) {
        const runtime::Dynamic v = (row.isArray() || row.isList()) ? row.arr().get(i) : runtime::Dynamic();
        return v.isNumber() ? v.asFloat() : 0.0;
    };
    // All three are overwritten, so nothing of an earlier tint remains; a row that isn't a list
    // gives the neutral tint and still returns true. The numbers are copied, so a later change to
    // the setting needs another call.
    setFromHSV(value(0), value(1), value(2));
    return true;
}

RT_REFLECT(ColorSwapShader, "ColorSwapShader", lumen::LumGraphicsShader) {
    b.field("uTime", &ColorSwapShader::uTime).field("awesomeOutline", &ColorSwapShader::awesomeOutline);
}

RT_REFLECT(ColorSwap, "ColorSwap", void) {
    // The three numbers are registered both as fields and as properties whose setter is the set_
    // method, the route that also updates the uniform.
    b.field("shader", &ColorSwap::shader)
        .field("hue", &ColorSwap::hue)
        .field("saturation", &ColorSwap::saturation)
        .field("brightness", &ColorSwap::brightness)
        .property("hue", nullptr, &ColorSwap::set_hue)
        .property("saturation", nullptr, &ColorSwap::set_saturation)
        .property("brightness", nullptr, &ColorSwap::set_brightness)
        .method("set_hue", &ColorSwap::set_hue, runtime::arg("value"))
        .method("set_saturation", &ColorSwap::set_saturation, runtime::arg("value"))
        .method("set_brightness", &ColorSwap::set_brightness, runtime::arg("value"));
}
