/*
 * Builds complete vertex and fragment texts from a script's GLSL, or from the defaults, hands both
 * to the base class, and then gives typed access to the uniforms by name. A given text is first
 * measured and charged, then its header and body marks are filled in, and last the precision and
 * version marks that the header brought along. This happens while the base class's constructor
 * arguments are worked out, so a refused text leaves no shader behind. The getters and setters
 * share a few helpers that find a parameter, compare its kind and convert between script values
 * and stored doubles.
 */
#include "lumen/addons/display/LumRuntimeShader.hpp"

#include <string>
#include <vector>

#include "lumen/graphics/display/ShaderInput.hpp"
#include "lumen/graphics/display/ShaderParameter.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/SourceLimits.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

using runtime::Dynamic;

const char* const LumRuntimeShader::PRAGMA_HEADER = "#pragma header";
const char* const LumRuntimeShader::PRAGMA_BODY = "#pragma body";
const char* const LumRuntimeShader::PRAGMA_PRECISION = "#pragma precision";
const char* const LumRuntimeShader::PRAGMA_VERSION = "#pragma version";

namespace {

// These lead both headers because GLSL wants #version ahead of other statements. They are marks
// themselves, so they stay in the text until finalText replaces them.
const char* const kPragmaLines = "\n\t\t#pragma version\n\n\t\t#pragma precision\n\n";

const char* const kVertexDeclarations = R"(
		attribute float openfl_Alpha;
		attribute vec4 openfl_ColorMultiplier;
		attribute vec4 openfl_ColorOffset;
		attribute vec4 openfl_Position;
		attribute vec2 openfl_TextureCoord;

		varying float openfl_Alphav;
		varying vec4 openfl_ColorMultiplierv;
		varying vec4 openfl_ColorOffsetv;
		varying vec2 openfl_TextureCoordv;

		uniform mat4 openfl_Matrix;
		uniform bool openfl_HasColorTransform;
		uniform vec2 openfl_TextureSize;
	)";

// Offsets arrive on a 0 to 255 scale and are divided down to the 0 to 1 range of shader colours:
// 51 becomes 0.2. Without a colour transform the two colour varyings stay unwritten, which is why
// the fragment body reads them under the same flag.
const char* const kVertexBody = R"(
		openfl_Alphav = openfl_Alpha;
		openfl_TextureCoordv = openfl_TextureCoord;

		if (openfl_HasColorTransform) {
			openfl_ColorMultiplierv = openfl_ColorMultiplier;
			openfl_ColorOffsetv = openfl_ColorOffset / 255.0;
		}

		gl_Position = openfl_Matrix * openfl_Position;
	)";

// Texture colours come multiplied by their alpha, so the transform divides it out first and
// multiplies it back at the end. The zero-alpha branch has to come first to keep that division
// away from zero. A texel of (0.25, 0.25, 0.25, 0.5) becomes a grey of 0.5; with multipliers of 1
// and no offset it returns to 0.25, scaled by openfl_Alphav.
const char* const kFragmentBody = R"(
		vec4 color = texture2D (bitmap, openfl_TextureCoordv);

		if (color.a == 0.0) {
			gl_FragColor = vec4 (0.0, 0.0, 0.0, 0.0);
		} else if (openfl_HasColorTransform) {
			color = vec4 (color.rgb / color.a, color.a);

			mat4 colorMultiplier = mat4 (0);
			colorMultiplier[0][0] = openfl_ColorMultiplierv.x;
			colorMultiplier[1][1] = openfl_ColorMultiplierv.y;
			colorMultiplier[2][2] = openfl_ColorMultiplierv.z;
			colorMultiplier[3][3] = 1.0;

			color = clamp (openfl_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);

			if (color.a > 0.0) {
				gl_FragColor = vec4 (color.rgb * color.a * openfl_Alphav, color.a * openfl_Alphav);
			} else {
				gl_FragColor = vec4 (0.0, 0.0, 0.0, 0.0);
			}
		} else {
			gl_FragColor = color * openfl_Alphav;
		}
	)";

const char* const kDefaultFragment = R"(
		#pragma header

		void main(void) {
			gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv);
		}
	)";

// The body mark must stay at the top of main: the statements after it overwrite the varyings it
// sets, multiplying in the extra alpha attribute and letting colorOffset and colorMultiplier win
// when hasColorTransform is on.
const char* const kDefaultVertex = R"(
		#pragma header

		attribute float alpha;
		attribute vec4 colorMultiplier;
		attribute vec4 colorOffset;
		uniform bool hasColorTransform;

		void main(void) {
			#pragma body

			openfl_Alphav = openfl_Alpha * alpha;

			if (hasColorTransform) {
				openfl_ColorOffsetv = colorOffset / 255.0;
				openfl_ColorMultiplierv = colorMultiplier;
			}
		}
	)";

// With its marks filled in, a text may grow by the engine's own declarations and statements,
// once each, and no more: a text of nothing but marks would fill them in thousands of times.
constexpr size_t kMaxFilledIn = runtime::kMaxShaderText + (size_t(64) << 10);

[[noreturn]] void refuseLength(const char* what, size_t limit) {
    throw runtime::Exception(Dynamic(runtime::textTooLong("", what, limit)));
}

// In one pass, so a text of many marks costs no more than what it becomes.
std::string replaceAll(const std::string& text, const std::string& mark, const std::string& with) {
    std::string out;
    size_t from = 0;
    // The search goes on behind the mark in the input, so inserted text is not searched. A mark
    // inside a replacement survives this pass and needs a later call.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, from)) {
        out.append(text, from, at - from);
        out += with;
        from = at + mark.size();
        // Tested after each replacement as well as at the end, so a text full of marks is refused
        // early instead of growing to its full size first.
        if (out.size() > kMaxFilledIn) refuseLength("the shader's text with its marks filled in", kMaxFilledIn);
    }
    // The marks passed in are not empty, so from is still 0 only when none was found.
    if (from == 0) return text;
    out.append(text, from, std::string::npos);
    if (out.size() > kMaxFilledIn) refuseLength("the shader's text with its marks filled in", kMaxFilledIn);
    return out;
}

// A mod's text, before anything is made from it; what is kept of it counts against the script
// that asked (the text as given and as compiled).
const std::string& checked(const std::string& source) {
    // Length is tested first, so an oversized text is refused before anything is charged to the
    // budget.
    if (source.size() > runtime::kMaxShaderText) refuseLength("the shader's text", runtime::kMaxShaderText);
    runtime::ScriptBudget::made(2 * source.size());
    return source;
}

// The GL_ES guard limits the precision statement to embedded GL. Inside it, FULL asks for highp
// where the fragment stage offers it and falls back to mediump, while FAST settles for lowp.
std::string precisionText(ShaderPrecision hint) {
    const std::string middle = hint == ShaderPrecision::FULL
                                   ? "#ifdef GL_FRAGMENT_PRECISION_HIGH\n\t\t\t\t\tprecision highp float;\n\t\t\t\t"
                                     "#else\n\t\t\t\t\tprecision mediump float;\n\t\t\t\t#endif"
                                   : "precision lowp float;";
    return "#ifdef GL_ES\n\t\t\t\t" + middle + "\n\t\t\t\t#endif\n\t\t\t\t";
}

// The texts as the program is built from them: version and precision lines in place.
std::string finalText(const std::string& processed, int32_t version) {
    // Precision is fixed at FULL because the texts are made before the object's own fields exist;
    // setting precisionHint later changes what buildPrecisionHeaders returns, not a text already
    // built. For version 120 the version mark becomes "#version 120" and a line break.
    return replaceAll(replaceAll(processed, LumRuntimeShader::PRAGMA_PRECISION, precisionText(ShaderPrecision::FULL)),
                      LumRuntimeShader::PRAGMA_VERSION, "#version " + std::to_string(version) + "\n");
}

std::string fragmentFor(const std::optional<std::string>& source, int32_t version) {
    RT_TRACE(Dynamic(source ? "Loading fragment source from argument..." : "Loading default fragment source..."));
    // A default text bypasses checked, so it is neither measured nor charged to the script.
    return finalText(
        LumRuntimeShader::processFragmentSource(source ? checked(*source) : LumRuntimeShader::DEFAULT_FRAGMENT_SOURCE()),
        version);
}

std::string vertexFor(const std::optional<std::string>& source, int32_t version) {
    return finalText(
        LumRuntimeShader::processVertexSource(source ? checked(*source) : LumRuntimeShader::DEFAULT_VERTEX_SOURCE()),
        version);
}

bool isIntType(const std::string& t) {
    // Comparing the first four characters is a prefix test, so ivec2, ivec3 and ivec4 all match. A
    // name shorter than four characters simply compares unequal.
    return t == "int" || t == "uint" || t.compare(0, 4, "ivec") == 0 || t.compare(0, 4, "uvec") == 0;
}

}  // namespace

const std::string& LumRuntimeShader::BASE_VERTEX_HEADER() {
    // Joined on the first call and kept from then on, so the returned reference stays valid
    // between calls.
    static const std::string text = std::string(kPragmaLines) + kVertexDeclarations;
    return text;
}
const std::string& LumRuntimeShader::BASE_VERTEX_BODY() {
    static const std::string text = kVertexBody;
    return text;
}
const std::string& LumRuntimeShader::BASE_FRAGMENT_HEADER() {
    // The engine's own fragment declarations and lumen_texture2D, after the two marks.
    static const std::string text = std::string(kPragmaLines) + defaultGlFragmentHeader() + "\n\t";
    return text;
}
const std::string& LumRuntimeShader::BASE_FRAGMENT_BODY() {
    static const std::string text = kFragmentBody;
    return text;
}
const std::string& LumRuntimeShader::DEFAULT_FRAGMENT_SOURCE() {
    static const std::string text = kDefaultFragment;
    return text;
}
const std::string& LumRuntimeShader::DEFAULT_VERTEX_SOURCE() {
    static const std::string text = kDefaultVertex;
    return text;
}

// The header goes in first and brings the precision and version marks with it. They are still in
// the result, so finalText has to follow before the text is compiled.
std::string LumRuntimeShader::processFragmentSource(const std::string& source) {
    return replaceAll(replaceAll(source, PRAGMA_HEADER, BASE_FRAGMENT_HEADER()), PRAGMA_BODY, BASE_FRAGMENT_BODY());
}

std::string LumRuntimeShader::processVertexSource(const std::string& source) {
    return replaceAll(replaceAll(source, PRAGMA_HEADER, BASE_VERTEX_HEADER()), PRAGMA_BODY, BASE_VERTEX_BODY());
}

std::string LumRuntimeShader::buildPrecisionHeaders() const { return precisionText(precisionHint); }

// The texts take the version from the parameter, since the base class is constructed before
// _glslVersion is set. Writing to that field later does not rebuild them. An exception from either
// helper ends the construction before the base class starts.
LumRuntimeShader::LumRuntimeShader(std::optional<std::string> fragmentSource, std::optional<std::string> vertexSource,
                                   int32_t glslVersion)
    : LumGraphicsShader(fragmentFor(fragmentSource, glslVersion), vertexFor(vertexSource, glslVersion)),
      _glslVersion(glslVersion) {}

LumRuntimeShader::~LumRuntimeShader() = default;

ShaderParameter* LumRuntimeShader::parameterOf(const std::string& name, Kind kind, const char* warning) const {
    ShaderParameter* p = getParameter(name);
    if (p) {
        // Bool is asked first, then the integer type names; whatever remains counts as FLOAT, so a
        // vec2 or a mat4 belongs to the float accessors.
        const Kind found = p->isBool() ? Kind::BOOL : isIntType(p->type) ? Kind::INT : Kind::FLOAT;
        if (found == kind) return p;
    }
    RT_TRACE(Dynamic(std::string(warning) + name + " not found."));
    return nullptr;
}

namespace {
// Values are stored as doubles whatever the uniform's type, and the kind decides the way back: a
// stored 1.0 is read as true, 1 or 1.0.
Dynamic valueOf(double v, bool isInt, bool isBool) {
    if (isBool) return Dynamic(v != 0);
    if (isInt) return Dynamic(int32_t(v));
    return Dynamic(v);
}
}  // namespace

// Does its own lookup instead of calling parameterOf, so that an unset or empty value draws the
// same warning as a wrong name. For a vector it gives the first component: a stored [3, 4] reads
// as 3.
Dynamic LumRuntimeShader::scalar(const std::string& name, Kind kind, const char* warning) const {
    ShaderParameter* p = getParameter(name);
    const bool found = p && (p->isBool() ? Kind::BOOL : isIntType(p->type) ? Kind::INT : Kind::FLOAT) == kind;
    if (!found || !p->value || p->value->empty()) {
        RT_TRACE(Dynamic(std::string(warning) + name + " not found."));
        return Dynamic();
    }
    return valueOf(p->value->front(), kind == Kind::INT, kind == Kind::BOOL);
}

// Unlike scalar, a parameter of the right kind without a value gives null with no warning, and an
// empty value gives an empty array. The array is a copy; changes to it reach the uniform only
// through the matching setter.
Dynamic LumRuntimeShader::list(const std::string& name, Kind kind, const char* warning) const {
    ShaderParameter* p = parameterOf(name, kind, warning);
    if (!p || !p->value) return Dynamic();
    std::vector<Dynamic> items;
    items.reserve(p->value->size());
    for (double v : *p->value) items.push_back(valueOf(v, kind == Kind::INT, kind == Kind::BOOL));
    return Dynamic::array(std::move(items));
}

// Replaces the stored list as a whole. Something that is not a list is stored as an empty one,
// after which the scalar getter answers null and warns. When the name or kind does not match, the
// old value stays.
void LumRuntimeShader::store(const std::string& name, Kind kind, const char* warning, const Dynamic& values) {
    ShaderParameter* p = parameterOf(name, kind, warning);
    if (!p) return;
    std::vector<double> out;
    if (values.isArray() || values.isList()) {
        for (const Dynamic& v : values.arr().items)
            out.push_back(kind == Kind::BOOL ? (v.toBool() ? 1.0 : 0.0) : kind == Kind::INT ? double(v.toInt()) : v.toFloat());
    }
    p->value = std::move(out);
}

Dynamic LumRuntimeShader::getFloat(const std::string& name) const {
    return scalar(name, Kind::FLOAT, "[WARN] Shader float property ");
}
Dynamic LumRuntimeShader::getFloatArray(const std::string& name) const {
    return list(name, Kind::FLOAT, "[WARN] Shader float[] property ");
}
Dynamic LumRuntimeShader::getInt(const std::string& name) const {
    return scalar(name, Kind::INT, "[WARN] Shader int property ");
}
Dynamic LumRuntimeShader::getIntArray(const std::string& name) const {
    return list(name, Kind::INT, "[WARN] Shader int[] property ");
}
Dynamic LumRuntimeShader::getBool(const std::string& name) const {
    return scalar(name, Kind::BOOL, "[WARN] Shader bool property ");
}
Dynamic LumRuntimeShader::getBoolArray(const std::string& name) const {
    return list(name, Kind::BOOL, "[WARN] Shader bool[] property ");
}
void LumRuntimeShader::setFloat(const std::string& name, double value) {
    // Wrapped as a one-item list so that single values and arrays share one path: 0.5 is stored as
    // [0.5].
    store(name, Kind::FLOAT, "[WARN] Shader float property ", Dynamic::array({Dynamic(value)}));
}
void LumRuntimeShader::setFloatArray(const std::string& name, const Dynamic& values) {
    store(name, Kind::FLOAT, "[WARN] Shader float[] property ", values);
}
void LumRuntimeShader::setInt(const std::string& name, int32_t value) {
    store(name, Kind::INT, "[WARN] Shader int property ", Dynamic::array({Dynamic(value)}));
}
void LumRuntimeShader::setIntArray(const std::string& name, const Dynamic& values) {
    store(name, Kind::INT, "[WARN] Shader int[] property ", values);
}
void LumRuntimeShader::setBool(const std::string& name, bool value) {
    store(name, Kind::BOOL, "[WARN] Shader bool property ", Dynamic::array({Dynamic(value)}));
}
void LumRuntimeShader::setBoolArray(const std::string& name, const Dynamic& values) {
    store(name, Kind::BOOL, "[WARN] Shader bool[] property ", values);
}

void LumRuntimeShader::setSampler2D(const std::string& name, platform::BitmapData* bitmap) {
    // Samplers live among the inputs, not the parameters, so the kind test plays no part here. An
    // unknown name is traced and otherwise ignored.
    ShaderInput* in = getInput(name);
    if (!in) {
        RT_TRACE(Dynamic("[WARNING] Shader sampler2D property " + name + " not found."));
        return;
    }
    in->input = runtime::Ref<platform::BitmapData>(bitmap);
}

}  // namespace lumen

using lumen::LumRuntimeShader;

RT_REFLECT(LumRuntimeShader, "lumen.addons.display.LumRuntimeShader", lumen::LumGraphicsShader) {
    using L = LumRuntimeShader;
    using runtime::arg;
    using runtime::opt;
    // The default of 120 repeats the one in the class declaration, and the two must change
    // together. precisionHint and the static text builders are not registered here.
    b.constructor<std::optional<std::string>, std::optional<std::string>, int32_t>(opt("fragmentSource"),
                                                                                  opt("vertexSource"),
                                                                                  arg("glslVersion", int32_t(120)))
        .field("_glslVersion", &L::_glslVersion)
        .method("toString", &L::toString)
        .method("getFloat", &L::getFloat, arg("name"))
        .method("getFloatArray", &L::getFloatArray, arg("name"))
        .method("getInt", &L::getInt, arg("name"))
        .method("getIntArray", &L::getIntArray, arg("name"))
        .method("getBool", &L::getBool, arg("name"))
        .method("getBoolArray", &L::getBoolArray, arg("name"))
        .method("setFloat", &L::setFloat, arg("name"), arg("value"))
        .method("setFloatArray", &L::setFloatArray, arg("name"), arg("value"))
        .method("setInt", &L::setInt, arg("name"), arg("value"))
        .method("setIntArray", &L::setIntArray, arg("name"), arg("value"))
        .method("setBool", &L::setBool, arg("name"), arg("value"))
        .method("setBoolArray", &L::setBoolArray, arg("name"), arg("value"))
        .method("setSampler2D", &L::setSampler2D, arg("name"), arg("bitmapData"));
}
