/*
 * Bends a sprite's texture lookup with sine waves and keeps a script-visible effect object in step
 * with the shader's uniforms. The effect creates its own shader; each setter stores its value in
 * the effect and writes a one-element list into the matching shader parameter. The clock has no
 * field of its own: it lives in the uTime parameter, which update and setValue change in place.
 * Construction gives only the clock a value; the other four parameters are written when their
 * setters run.
 */
#include "source/WiggleEffect.hpp"

#include <string>

#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"

namespace {

// The type constants must keep the order of WiggleEffectType, because set_effectType sends the
// enum's own number. DREAMY and WAVY shift one axis by a wave running along the other, the heat
// waves shift an axis by a wave along itself, and FLAG mixes both. A number that matches no branch
// leaves x and y at 0.
const char* const kWiggleMain = R"(
uniform float uTime;

const int EFFECT_TYPE_DREAMY = 0;
const int EFFECT_TYPE_WAVY = 1;
const int EFFECT_TYPE_HEAT_WAVE_HORIZONTAL = 2;
const int EFFECT_TYPE_HEAT_WAVE_VERTICAL = 3;
const int EFFECT_TYPE_FLAG = 4;

uniform int effectType;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

vec2 sineWave(vec2 pt)
{
	float x = 0.0;
	float y = 0.0;

	if (effectType == EFFECT_TYPE_DREAMY)
	{
		pt.x = pt.x + sin(pt.y * uFrequency + uTime * uSpeed) * uWaveAmplitude;
	}
	else if (effectType == EFFECT_TYPE_WAVY)
	{
		pt.y = pt.y + sin(pt.x * uFrequency + uTime * uSpeed) * uWaveAmplitude;
	}
	else if (effectType == EFFECT_TYPE_HEAT_WAVE_HORIZONTAL)
	{
		x = sin(pt.x * uFrequency + uTime * uSpeed) * uWaveAmplitude;
	}
	else if (effectType == EFFECT_TYPE_HEAT_WAVE_VERTICAL)
	{
		y = sin(pt.y * uFrequency + uTime * uSpeed) * uWaveAmplitude;
	}
	else if (effectType == EFFECT_TYPE_FLAG)
	{
		y = sin(pt.y * uFrequency + 10.0 * pt.x + uTime * uSpeed) * uWaveAmplitude;
		x = sin(pt.x * uFrequency + 5.0 * pt.y + uTime * uSpeed) * uWaveAmplitude;
	}

	return vec2(pt.x + x, pt.y + y);
}

void main()
{
	vec2 uv = sineWave(openfl_TextureCoordv);
	gl_FragColor = texture2D(bitmap, uv);
}
)";

const runtime::EnumInfo* wiggleTypeEnum() {
    // The function-local static defines the enum on the first call and returns the same descriptor
    // afterwards, which the pointer comparison in Conv relies on. The names stand in the order of
    // the C++ enum, since Conv casts between index and value.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "WiggleEffectType",
        {{"DREAMY", 0}, {"WAVY", 0}, {"HEAT_WAVE_HORIZONTAL", 0}, {"HEAT_WAVE_VERTICAL", 0}, {"FLAG", 0}});
    return info;
}

// Into a one-element list, growing an empty one first.
void setFirst(lumen::ShaderParameter& p, double value) {
    // The list can be null or empty, and element 0 may only be written once it exists.
    if (!p.value || p.value->empty()) p.value = std::vector<double>{0.0};
    (*p.value)[0] = value;
}

}  // namespace

// A value that is none of the five types stays outside them (and is sent as -1).
template <>
struct runtime::Conv<WiggleEffectType> {
    static WiggleEffectType from(const runtime::Dynamic& d) {
        // The index counts only when the value belongs to this very enum; index 2 of another enum
        // gives -1, not HEAT_WAVE_HORIZONTAL.
        if (d.isEnumValue() && d.enumData().type == wiggleTypeEnum()) return WiggleEffectType(d.enumData().index);
        return WiggleEffectType(-1);
    }
    static runtime::Dynamic to(WiggleEffectType v) {
        const int n = int(v);
        // Only 0 to 4 have an enum value to look up; the -1 made by from comes back as null.
        return n >= 0 && n <= int(WiggleEffectType::FLAG) ? wiggleTypeEnum()->value(n) : runtime::Dynamic();
    }
};

// The default header goes first, because the body uses bitmap and openfl_TextureCoordv without
// declaring them.
WiggleShader::WiggleShader()
    : LumGraphicsShader(std::string(defaultGlFragmentHeader()) + kWiggleMain, std::nullopt) {
    // Each name must match a uniform in the source above.
    auto param = [this](const char* name) { return runtime::Ref<lumen::ShaderParameter>(getParameter(name)); };
    uTime = param("uTime");
    effectType = param("effectType");
    uSpeed = param("uSpeed");
    uFrequency = param("uFrequency");
    uWaveAmplitude = param("uWaveAmplitude");
}

WiggleShader::~WiggleShader() = default;

WiggleEffect::WiggleEffect() : shader(runtime::make<WiggleShader>()) { shader->uTime->value = std::vector<double>{0.0}; }

WiggleEffect::~WiggleEffect() = default;

void WiggleEffect::update(double elapsed) {
    auto& time = shader->uTime->value;
    // A missing or empty list counts as 0, so a clock at 1.5 with 0.25 elapsed becomes 1.75.
    setFirst(*shader->uTime, (time && !time->empty() ? (*time)[0] : 0.0) + elapsed);
}

void WiggleEffect::setValue(double value) { setFirst(*shader->uTime, value); }

WiggleEffectType WiggleEffect::set_effectType(WiggleEffectType value) {
    effectType = value;
    const int32_t n = int32_t(value);
    // The field keeps whatever was passed while the uniform gets a checked number: FLAG sends 4,
    // and a value of 7 stays 7 in the field but sends -1.
    shader->effectType->value = std::vector<double>{n >= 0 && n <= int32_t(WiggleEffectType::FLAG) ? double(n) : -1.0};
    return value;
}

double WiggleEffect::set_waveSpeed(double value) {
    waveSpeed = value;
    shader->uSpeed->value = std::vector<double>{value};
    return value;
}

double WiggleEffect::set_waveFrequency(double value) {
    waveFrequency = value;
    shader->uFrequency->value = std::vector<double>{value};
    return value;
}

double WiggleEffect::set_waveAmplitude(double value) {
    waveAmplitude = value;
    shader->uWaveAmplitude->value = std::vector<double>{value};
    return value;
}

// Goes through the same function as Conv, so whichever runs first defines the enum and the other
// gets that descriptor.
static const runtime::Registrar kWiggleType([] { wiggleTypeEnum(); });

RT_REFLECT(WiggleShader, "WiggleShader", lumen::LumGraphicsShader) {
    using S = WiggleShader;
    b.constructor<>()
        .field("uTime", &S::uTime)
        .field("effectType", &S::effectType)
        .field("uSpeed", &S::uSpeed)
        .field("uFrequency", &S::uFrequency)
        .field("uWaveAmplitude", &S::uWaveAmplitude);
}

RT_REFLECT(WiggleEffect, "WiggleEffect", void) {
    using W = WiggleEffect;
    using runtime::arg;
    // The four values are listed both as fields and as properties with a setter and no getter. The
    // setters carry a write on to the shader; changing the member alone would leave the uniform as
    // it was.
    b.constructor<>()
        .field("shader", &W::shader)
        .field("effectType", &W::effectType)
        .field("waveSpeed", &W::waveSpeed)
        .field("waveFrequency", &W::waveFrequency)
        .field("waveAmplitude", &W::waveAmplitude)
        .property("effectType", nullptr, &W::set_effectType)
        .property("waveSpeed", nullptr, &W::set_waveSpeed)
        .property("waveFrequency", nullptr, &W::set_waveFrequency)
        .property("waveAmplitude", nullptr, &W::set_waveAmplitude)
        .method("update", &W::update, arg("elapsed"))
        .method("setValue", &W::setValue, arg("value"))
        .method("set_effectType", &W::set_effectType, arg("value"))
        .method("set_waveSpeed", &W::set_waveSpeed, arg("value"))
        .method("set_waveFrequency", &W::set_waveFrequency, arg("value"))
        .method("set_waveAmplitude", &W::set_waveAmplitude, arg("value"));
}
