#include "lumen/graphics/tile/LumGraphicsShader.hpp"

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumen/graphics/display/ShaderInput.hpp"
#include "lumen/graphics/display/ShaderParameter.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

const char* const kVertexSource = R"(attribute float openfl_Alpha;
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

attribute float alpha;
attribute vec4 colorMultiplier;
attribute vec4 colorOffset;
uniform bool hasColorTransform;

void main(void)
{
	openfl_Alphav = openfl_Alpha;
	openfl_TextureCoordv = openfl_TextureCoord;

	if (openfl_HasColorTransform)
	{
		openfl_ColorMultiplierv = openfl_ColorMultiplier;
		openfl_ColorOffsetv = openfl_ColorOffset / 255.0;
	}

	gl_Position = openfl_Matrix * openfl_Position;

	openfl_Alphav = openfl_Alpha * alpha;
	if (hasColorTransform)
	{
		openfl_ColorOffsetv = colorOffset / 255.0;
		openfl_ColorMultiplierv = colorMultiplier;
	}
}
)";

const char* const kFragmentHeader = R"(varying float openfl_Alphav;
varying vec4 openfl_ColorMultiplierv;
varying vec4 openfl_ColorOffsetv;
varying vec2 openfl_TextureCoordv;

uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;
uniform sampler2D bitmap;

uniform bool hasTransform;
uniform bool hasColorTransform;

vec4 lumen_texture2D(sampler2D bitmap, vec2 coord)
{
	vec4 color = texture2D(bitmap, coord);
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
)";

const std::string& defaultFragmentText() {
    static const std::string text = std::string(kFragmentHeader) + R"(
void main(void)
{
	gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv);
}
)";
    return text;
}

// The default texts' result when every colour offset is zero and every multiplier lies within
// 0..1: the unpremultiplied colour times the multiplier never clamps, so premultiplying again
// gives the texel times the tint. Two varyings instead of four, and no branches per pixel.
const char* const kPlainTintedVertex = R"(attribute float openfl_Alpha;
attribute vec4 openfl_Position;
attribute vec2 openfl_TextureCoord;
attribute float alpha;
attribute vec4 colorMultiplier;

varying vec4 lumen_Tintv;
varying vec2 openfl_TextureCoordv;

uniform mat4 openfl_Matrix;

void main(void)
{
	float a = openfl_Alpha * alpha;
	lumen_Tintv = vec4(colorMultiplier.rgb * a, a);
	openfl_TextureCoordv = openfl_TextureCoord;
	gl_Position = openfl_Matrix * openfl_Position;
}
)";

const char* const kPlainTintedFragment = R"(varying vec4 lumen_Tintv;
varying vec2 openfl_TextureCoordv;
uniform sampler2D bitmap;

// The default's switches, carried with each draw as there; this program needs neither.
uniform bool hasTransform;
uniform bool hasColorTransform;

void main(void)
{
	gl_FragColor = texture2D(bitmap, openfl_TextureCoordv) * lumen_Tintv;
}
)";

// The platform compiles GLSL 1.20; the texts name the sampler `bitmap` and the texture size
// openfl_TextureSize, which the platform feeds as bm_Texture and bm_TextureSize. Precision
// qualifiers (GLSL ES) mean nothing there.
const char* const kCommonPrelude =
    "#version 120\n"
    "#define lowp\n"
    "#define mediump\n"
    "#define highp\n"
    "#define bitmap bm_Texture\n"
    "#define openfl_TextureSize bm_TextureSize\n";

const char* const kVertexInputs =
    "attribute vec2 bm_Position;\n"
    "attribute vec2 bm_TexCoord;\n"
    "attribute vec4 bm_ColorMultiplier;\n"
    "attribute vec4 bm_ColorOffset;\n";

// Comments become spaces (newlines kept, so compiler messages keep their line numbers), so
// that nothing inside one is taken for a declaration.
std::string stripComments(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') {
                out += ' ';
                ++i;
            }
        } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            out += "  ";
            i += 2;
            while (i < s.size() && !(s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/')) {
                out += s[i] == '\n' ? '\n' : ' ';
                ++i;
            }
            if (i < s.size()) {
                out += "  ";
                i += 2;
            }
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Drops version lines (the prelude has its own) and precision statements.
std::string dropDirectives(const std::string& s) {
    static const std::regex version(R"((^|\n)[ \t]*#[ \t]*version[^\n]*)");
    static const std::regex precision(R"(\bprecision\s+\w+\s+\w+\s*;)");
    return std::regex_replace(std::regex_replace(s, version, "$1"), precision, "");
}

// What an openfl_ or per-vertex attribute becomes: a uniform the display layer sets per
// draw, or a global filled from the platform's inputs at the top of main.
struct AttributeRewrite {
    const char* name;
    bool uniform;
    const char* value;  // for globals
};
constexpr AttributeRewrite kRewrites[] = {
    {"openfl_Alpha", true, nullptr},
    {"openfl_ColorMultiplier", true, nullptr},
    {"openfl_ColorOffset", true, nullptr},
    {"openfl_Position", false, "vec4(bm_Position, 0.0, 1.0)"},
    {"openfl_TextureCoord", false, "bm_TexCoord"},
    {"alpha", false, "bm_ColorMultiplier.w"},
    {"colorMultiplier", false, "vec4(bm_ColorMultiplier.xyz, 1.0)"},
    {"colorOffset", false, "bm_ColorOffset"},
};

const AttributeRewrite* rewriteFor(const std::string& name) {
    for (const AttributeRewrite& r : kRewrites)
        if (name == r.name) return &r;
    return nullptr;
}

bool displayLayerName(const std::string& name) {
    return name.compare(0, 7, "openfl_") == 0 || name.compare(0, 3, "bm_") == 0 || name.compare(0, 3, "gl_") == 0;
}

// The declarations found in a pair of texts: what a program's parameters and inputs are made from.
struct Declaration {
    std::string name;
    std::string type;
    bool attribute;
};

std::vector<Declaration> parseDeclarations(const std::string& vertex, const std::string& fragment) {
    static const std::regex declaration(
        R"(\b(attribute|uniform)\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+([^;]+);)");
    static const std::regex name(R"(\s*(\w+)\s*(?:\[[^\]]*\])?\s*)");
    std::vector<Declaration> out;
    for (const std::string* source : {&vertex, &fragment}) {
        const std::string text = stripComments(*source);
        for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it) {
            const bool attribute = (*it)[1] == "attribute";
            const std::string type = (*it)[2];
            const std::string names = (*it)[3];
            size_t start = 0;
            while (start <= names.size()) {
                size_t comma = names.find(',', start);
                if (comma == std::string::npos) comma = names.size();
                std::smatch nm;
                const std::string part = names.substr(start, comma - start);
                start = comma + 1;
                if (std::regex_match(part, nm, name)) out.push_back(Declaration{nm[1], type, attribute});
            }
        }
    }
    return out;
}

// A text as given and as the platform compiles it.
using PreparedText = std::pair<platform::Shader::Text, platform::Shader::Text>;

// Preparing a text runs regular expressions over it, which costs far more than making a
// graphic: each distinct text is prepared once, and both forms are shared by every shader
// made from it (a note's colour swap would otherwise carry its own copies, some kB a note).
template <class Prepare>
const PreparedText& preparedOnce(std::unordered_map<std::string_view, PreparedText>& cache, std::string_view source,
                                 Prepare prepare) {
    auto it = cache.find(source);
    if (it == cache.end()) {
        PreparedText text{std::make_shared<const std::string>(source),
                          std::make_shared<const std::string>(prepare(source))};
        const std::string_view key = *text.first;  // the kept copy's, living as long as the entry
        it = cache.emplace(key, std::move(text)).first;
    }
    return it->second;
}

const PreparedText& preparedVertex(std::string_view source) {
    static std::unordered_map<std::string_view, PreparedText> cache;
    return preparedOnce(cache, source, &LumGraphicsShader::adaptVertexSource);
}

const PreparedText& preparedFragment(std::string_view source) {
    static std::unordered_map<std::string_view, PreparedText> cache;
    return preparedOnce(cache, source, &LumGraphicsShader::adaptFragmentSource);
}

// By the kept texts: equal texts are one kept copy.
const std::vector<Declaration>& declarationsOf(const std::string& vertex, const std::string& fragment) {
    static std::map<std::pair<const std::string*, const std::string*>, std::vector<Declaration>> cache;
    const auto key = std::make_pair(&vertex, &fragment);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, parseDeclarations(vertex, fragment)).first;
    return it->second;
}

}  // namespace

std::string LumGraphicsShader::adaptVertexSource(std::string_view source) {
    const std::string text = dropDirectives(stripComments(source));
    static const std::regex declaration(R"(\battribute\s+((?:(?:lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*;))");
    std::string body;
    std::string init;
    size_t last = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it) {
        const std::smatch& m = *it;
        const AttributeRewrite* r = rewriteFor(m[3].str());
        if (!r) continue;
        body.append(text, last, size_t(m.position(0)) - last);
        if (r->uniform) {
            body += "uniform " + m[1].str();
        } else {
            body += m[1].str();  // a plain global
            init += m[3].str() + " = " + m[2].str() + "(" + r->value + "); ";
        }
        last = size_t(m.position(0) + m.length(0));
    }
    body.append(text, last, std::string::npos);

    if (!init.empty()) {
        static const std::regex mainStart(R"(\bvoid\s+main\s*\(\s*(?:void)?\s*\)\s*\{)");
        std::smatch m;
        if (std::regex_search(body, m, mainStart))
            body.insert(size_t(m.position(0) + m.length(0)), " " + init);
    }
    return std::string(kCommonPrelude) + kVertexInputs + body;
}

std::string LumGraphicsShader::adaptFragmentSource(std::string_view source) {
    return std::string(kCommonPrelude) + dropDirectives(stripComments(source));
}

const char* LumGraphicsShader::defaultGlVertexSource() noexcept { return kVertexSource; }
const char* LumGraphicsShader::defaultGlFragmentSource() noexcept { return defaultFragmentText().c_str(); }
const char* LumGraphicsShader::defaultGlFragmentHeader() noexcept { return kFragmentHeader; }

LumGraphicsShader::LumGraphicsShader() : LumGraphicsShader(std::nullopt, std::nullopt) {}

LumGraphicsShader::LumGraphicsShader(std::optional<std::string> fragmentSource, std::optional<std::string> vertexSource)
    : LumGraphicsShader(preparedVertex(vertexSource ? std::string_view(*vertexSource) : kVertexSource),
                        preparedFragment(fragmentSource ? *fragmentSource : defaultFragmentText())) {}

LumGraphicsShader::LumGraphicsShader(const std::pair<Text, Text>& vertex, const std::pair<Text, Text>& fragment)
    : platform::GraphicsShader(vertex.second, fragment.second),
      vertexText_(vertex.first),
      fragmentText_(fragment.first),
      glVertexSource(*vertexText_),
      glFragmentSource(*fragmentText_) {
    defaultTexts_ = glVertexSource == kVertexSource && glFragmentSource == defaultFragmentText();
    findParameters();
}

LumGraphicsShader& LumGraphicsShader::plainTinted() {
    static const runtime::Ref<LumGraphicsShader> shader(
        new LumGraphicsShader(std::string(kPlainTintedFragment), std::string(kPlainTintedVertex)));
    return *shader;
}

LumGraphicsShader::~LumGraphicsShader() = default;

void LumGraphicsShader::findParameters() {
    for (const Declaration& d : declarationsOf(glVertexSource, glFragmentSource)) {
        if (displayLayerName(d.name) || getParameter(d.name) || getInput(d.name)) continue;
        if (d.type == "sampler2D") {
            inputs_.push_back(runtime::make<ShaderInput>(d.name, int32_t(inputs_.size())));
        } else {
            parameters_.push_back(
                runtime::make<ShaderParameter>(d.name, d.type, int32_t(parameters_.size()), d.attribute));
        }
    }
    auto param = [this](const char* n) { return runtime::Ref<ShaderParameter>(getParameter(n)); };
    alpha = param("alpha");
    colorMultiplier = param("colorMultiplier");
    colorOffset = param("colorOffset");
    hasColorTransform = param("hasColorTransform");
    hasTransform = param("hasTransform");
    // Every quad draw sets these two: their room is made with the shader, not at its first draw.
    for (ShaderParameter* p : {hasColorTransform.get(), hasTransform.get()})
        if (p && !p->value) p->value.emplace(1, 0.0);
    bitmap = runtime::Ref<ShaderInput>(getInput("bitmap"));
}

}  // namespace lumen

using lumen::LumGraphicsShader;

RT_REFLECT(LumGraphicsShader, "lumen.graphics.tile.LumGraphicsShader", void) {
    b.field("alpha", &LumGraphicsShader::alpha)
        .field("colorMultiplier", &LumGraphicsShader::colorMultiplier)
        .field("colorOffset", &LumGraphicsShader::colorOffset)
        .field("hasColorTransform", &LumGraphicsShader::hasColorTransform)
        .field("hasTransform", &LumGraphicsShader::hasTransform)
        .field("bitmap", static_cast<runtime::Ref<platform::ShaderInput> LumGraphicsShader::*>(
                             &LumGraphicsShader::bitmap))
        .field("glVertexSource", std::function<runtime::Dynamic(LumGraphicsShader&)>([](LumGraphicsShader& s) {
                   return runtime::ConvOf<std::string>::to(s.glVertexSource);
               }),
               nullptr)
        .field("glFragmentSource", std::function<runtime::Dynamic(LumGraphicsShader&)>([](LumGraphicsShader& s) {
                   return runtime::ConvOf<std::string>::to(s.glFragmentSource);
               }),
               nullptr);
}
