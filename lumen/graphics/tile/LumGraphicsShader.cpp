#include "lumen/graphics/tile/LumGraphicsShader.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lumen/graphics/display/ShaderInput.hpp"
#include "lumen/graphics/display/ShaderParameter.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"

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

// The texts are read by hand, in one pass each: a mod's text of long lines or runs of blanks
// costs no more than its length and no deeper a stack.
bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

size_t skipBlanks(std::string_view s, size_t i) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}
size_t skipWord(std::string_view s, size_t i) {
    while (i < s.size() && isWordChar(s[i])) ++i;
    return i;
}
bool startsWith(std::string_view s, size_t i, std::string_view word) { return s.substr(i, word.size()) == word; }
// `word` starts at i, with no word character before it.
bool wordAt(std::string_view s, size_t i, std::string_view word) {
    return (i == 0 || !isWordChar(s[i - 1])) && startsWith(s, i, word);
}
// After one or more blanks from i, where they end; npos when there are none.
size_t afterBlanks(std::string_view s, size_t i) {
    const size_t j = skipBlanks(s, i);
    return j > i ? j : std::string_view::npos;
}
// After a precision word and one or more blanks from i; npos when there is none.
size_t afterQualifier(std::string_view s, size_t i) {
    for (std::string_view q : {"lowp", "mediump", "highp"})
        if (startsWith(s, i, q)) return afterBlanks(s, i + q.size());
    return std::string_view::npos;
}

// "precision <word> <word>;" starting at i: where it ends, or npos.
size_t precisionEnd(std::string_view s, size_t i) {
    if (!wordAt(s, i, "precision")) return std::string_view::npos;
    size_t j = afterBlanks(s, i + 9);
    if (j == std::string_view::npos || skipWord(s, j) == j) return std::string_view::npos;
    j = afterBlanks(s, skipWord(s, j));
    if (j == std::string_view::npos || skipWord(s, j) == j) return std::string_view::npos;
    j = skipBlanks(s, skipWord(s, j));
    return j < s.size() && s[j] == ';' ? j + 1 : std::string_view::npos;
}

// Drops version lines (the prelude has its own) and precision statements.
std::string dropDirectives(std::string_view s) {
    std::string lines;
    lines.reserve(s.size());
    for (size_t start = 0;;) {
        size_t end = s.find('\n', start);
        if (end == std::string_view::npos) end = s.size();
        size_t j = start;
        while (j < end && (s[j] == ' ' || s[j] == '\t')) ++j;
        bool version = j < end && s[j] == '#';
        if (version) {
            ++j;
            while (j < end && (s[j] == ' ' || s[j] == '\t')) ++j;
            version = startsWith(s, j, "version");
        }
        if (!version) lines.append(s, start, end - start);
        if (end == s.size()) break;
        lines += '\n';
        start = end + 1;
    }
    std::string out;
    out.reserve(lines.size());
    const std::string_view t = lines;
    for (size_t i = 0; i < t.size();) {
        const size_t end = precisionEnd(t, i);
        if (end != std::string_view::npos) i = end;
        else out += t[i++];
    }
    return out;
}

// One declaration "attribute|uniform [precision] <type> <names>;" starting at i.
struct DeclarationAt {
    bool found = false;
    bool attribute = false;
    std::string_view type, names;
    size_t end = 0;
};

// Where the first ";" at or after a position stands, kept from one search to the next (they
// go forward), so a long text with no ";" left is searched once.
struct NextSemicolon {
    bool known = false;
    size_t at = 0;
    size_t from(std::string_view s, size_t p) {
        if (!known || (at != std::string_view::npos && at < p)) {
            at = s.find(';', p);
            known = true;
        }
        return at;
    }
};

DeclarationAt declarationAt(std::string_view s, size_t i, NextSemicolon& semicolon) {
    DeclarationAt d;
    size_t j;
    if (wordAt(s, i, "attribute")) {
        d.attribute = true;
        j = i + 9;
    } else if (wordAt(s, i, "uniform")) {
        j = i + 7;
    } else {
        return d;
    }
    j = afterBlanks(s, j);
    if (j == std::string_view::npos) return d;
    // The type, blanks, then names up to the ";": at least one character, a blank if need be.
    auto rest = [&](size_t t) {
        const size_t w = skipWord(s, t);
        if (w == t) return false;
        const size_t sp = skipBlanks(s, w);
        if (sp == w) return false;
        const size_t semi = semicolon.from(s, sp);
        if (semi == std::string_view::npos) return false;
        size_t from = sp;
        if (semi == sp) {
            if (sp - w < 2) return false;
            from = sp - 1;
        }
        d.type = s.substr(t, w - t);
        d.names = s.substr(from, semi - from);
        d.end = semi + 1;
        return true;
    };
    const size_t q = afterQualifier(s, j);
    d.found = (q != std::string_view::npos && rest(q)) || rest(j);
    return d;
}

// A declared name "<blanks><word><blanks>[[...]]<blanks>", or nothing.
std::string_view declaredName(std::string_view part) {
    const size_t a = skipBlanks(part, 0);
    const size_t b = skipWord(part, a);
    if (b == a) return {};
    size_t c = skipBlanks(part, b);
    if (c < part.size() && part[c] == '[') {
        const size_t close = part.find(']', c + 1);
        if (close == std::string_view::npos) return {};
        c = skipBlanks(part, close + 1);
    }
    return c == part.size() ? part.substr(a, b - a) : std::string_view();
}

// "attribute [precision] <type> <name>;" starting at i: the whole from the precision word or
// type to the ";", the type and the name.
struct AttributeAt {
    bool found = false;
    std::string_view declared, type, name;
    size_t end = 0;
};

AttributeAt attributeAt(std::string_view s, size_t i) {
    AttributeAt a;
    if (!wordAt(s, i, "attribute")) return a;
    const size_t k = afterBlanks(s, i + 9);
    if (k == std::string_view::npos) return a;
    auto rest = [&](size_t t) {
        const size_t w = skipWord(s, t);
        if (w == t) return false;
        const size_t sp = afterBlanks(s, w);
        if (sp == std::string_view::npos) return false;
        const size_t n = skipWord(s, sp);
        if (n == sp) return false;
        const size_t e = skipBlanks(s, n);
        if (e >= s.size() || s[e] != ';') return false;
        a.type = s.substr(t, w - t);
        a.name = s.substr(sp, n - sp);
        a.declared = s.substr(k, e + 1 - k);
        a.end = e + 1;
        return true;
    };
    const size_t q = afterQualifier(s, k);
    a.found = (q != std::string_view::npos && rest(q)) || rest(k);
    return a;
}

// Where the body of "void main(void) {" begins; npos without one.
size_t mainBodyStart(std::string_view s) {
    for (size_t i = s.find("void"); i != std::string_view::npos; i = s.find("void", i + 1)) {
        if (!wordAt(s, i, "void")) continue;
        size_t j = afterBlanks(s, i + 4);
        if (j == std::string_view::npos || !startsWith(s, j, "main")) continue;
        j = skipBlanks(s, j + 4);
        if (j >= s.size() || s[j] != '(') continue;
        j = skipBlanks(s, j + 1);
        auto close = [&](size_t t) {
            if (t >= s.size() || s[t] != ')') return std::string_view::npos;
            t = skipBlanks(s, t + 1);
            return t < s.size() && s[t] == '{' ? t + 1 : std::string_view::npos;
        };
        size_t body = startsWith(s, j, "void") ? close(skipBlanks(s, j + 4)) : std::string_view::npos;
        if (body == std::string_view::npos) body = close(j);
        if (body != std::string_view::npos) return body;
    }
    return std::string_view::npos;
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

std::vector<Declaration> declarationsIn(const std::string& source) {
    std::vector<Declaration> out;
    const std::string text = stripComments(source);
    NextSemicolon semicolon;
    for (size_t i = 0; i < text.size();) {
        const DeclarationAt d = declarationAt(text, i, semicolon);
        if (!d.found) {
            ++i;
            continue;
        }
        i = d.end;
        size_t start = 0;
        while (start <= d.names.size()) {
            size_t comma = d.names.find(',', start);
            if (comma == std::string_view::npos) comma = d.names.size();
            const std::string_view name = declaredName(d.names.substr(start, comma - start));
            start = comma + 1;
            if (!name.empty()) out.push_back(Declaration{std::string(name), std::string(d.type), d.attribute});
        }
    }
    return out;
}

}  // namespace

// One distinct text as given and as the platform compiles it, with the declarations read from
// it. Preparing a text reads it through several times, which costs far more than making a
// graphic, and a note's colour swap would otherwise carry its own copies (some kB a note): so
// every shader made from the text shares these. The last one to go frees them and their place
// in the cache, so that a script making a new text every frame does not keep them all.
struct LumGraphicsShader::Prepared {
    using Cache = std::unordered_map<std::string_view, std::weak_ptr<const Prepared>>;
    Cache* cache = nullptr;  // where it is filed, by `given`
    std::string given;
    std::string compiled;
    std::vector<Declaration> declarations;
    runtime::MemoryAccount::Share held{runtime::MemoryAccount::Kind::Shaders};

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared() {
        if (cache) cache->erase(given);
    }
};

namespace {

using Prepared = LumGraphicsShader::Prepared;

template <class Prepare>
std::shared_ptr<const Prepared> preparedOnce(Prepared::Cache& cache, std::string_view source, Prepare prepare) {
    const auto it = cache.find(source);
    if (it != cache.end())
        if (std::shared_ptr<const Prepared> kept = it->second.lock()) return kept;
    // A script's text is refused past the memory account; the engine's own is counted.
    using runtime::ScriptBudget;
    auto made = std::make_shared<Prepared>();
    std::string refused;
    if (ScriptBudget::open() && ScriptBudget::stopped() == ScriptBudget::Stop::None) {
        if (!made->held.resize(2 * int64_t(source.size()), &refused)) throw runtime::Exception(refused);
    }
    made->given.assign(source);
    made->compiled = prepare(source);
    made->declarations = declarationsIn(made->given);
    int64_t bytes = int64_t(made->given.capacity() + made->compiled.capacity());
    for (const Declaration& d : made->declarations)
        bytes += int64_t(sizeof d + d.name.capacity() + d.type.capacity());
    made->held.set(bytes);
    cache.emplace(std::string_view(made->given), made);  // the key is the kept copy's
    made->cache = &cache;
    return made;
}

// Never freed: a shader kept in a static may outlive a static cache.
std::shared_ptr<const Prepared> preparedVertex(std::string_view source) {
    static auto* cache = new Prepared::Cache;
    return preparedOnce(*cache, source, &LumGraphicsShader::adaptVertexSource);
}

std::shared_ptr<const Prepared> preparedFragment(std::string_view source) {
    static auto* cache = new Prepared::Cache;
    return preparedOnce(*cache, source, &LumGraphicsShader::adaptFragmentSource);
}

}  // namespace

std::string LumGraphicsShader::adaptVertexSource(std::string_view source) {
    const std::string text = dropDirectives(stripComments(source));
    std::string body;
    std::string init;
    size_t last = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const AttributeAt a = attributeAt(text, i);
        if (!a.found) {
            ++i;
            continue;
        }
        i = a.end;
        const AttributeRewrite* r = rewriteFor(std::string(a.name));
        if (!r) continue;
        body.append(text, last, at - last);
        if (r->uniform) {
            body += "uniform ";
            body += a.declared;
        } else {
            body += a.declared;  // a plain global
            init += std::string(a.name) + " = " + std::string(a.type) + "(" + r->value + "); ";
        }
        last = a.end;
    }
    body.append(text, last, std::string::npos);

    if (!init.empty()) {
        const size_t start = mainBodyStart(body);
        if (start != std::string_view::npos) body.insert(start, " " + init);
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

LumGraphicsShader::LumGraphicsShader(std::shared_ptr<const Prepared> vertex, std::shared_ptr<const Prepared> fragment)
    : platform::GraphicsShader(Text(vertex, &vertex->compiled), Text(fragment, &fragment->compiled)),
      vertex_(std::move(vertex)),
      fragment_(std::move(fragment)),
      glVertexSource(vertex_->given),
      glFragmentSource(fragment_->given) {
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
    for (const Prepared* text : {vertex_.get(), fragment_.get()})
        for (const Declaration& d : text->declarations) {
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
