/*
 * Records drawing calls as a list of commands that a renderer can read through commands(). A begin
 * call stores the current fill, and each drawing call that has something to draw takes a command
 * from newCommand, which copies that fill into it, then adds the geometry and its bounds. Without
 * an open fill nothing is recorded. Commands live in a pool of which the first used_ entries
 * count; clear releases what they refer to and starts again at the front. The script bindings at
 * the end turn loosely typed arguments into these calls.
 */
#include "platform/DisplayGraphics.hpp"

#include <algorithm>
#include <string>

#include "platform/BitmapData.hpp"
#include "platform/GraphicsShader.hpp"
#include "platform/Shader.hpp"
#include "platform/ShaderInput.hpp"
#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace platform {

namespace {

// Vertex multipliers and offsets as the draw items give them (offsets in -255..255), then the
// display object's colour transform and alpha; output premultiplied like the textures.
const char* const kFillVertex = R"(#version 120
attribute vec2 bm_Position;
attribute vec2 bm_TexCoord;
attribute vec4 bm_ColorMultiplier;
attribute vec4 bm_ColorOffset;
uniform mat4 openfl_Matrix;
varying vec2 v_uv;
varying vec4 v_multiplier;
varying vec4 v_offset;
void main() {
    v_uv = bm_TexCoord;
    v_multiplier = bm_ColorMultiplier;
    v_offset = bm_ColorOffset / 255.0;
    gl_Position = openfl_Matrix * vec4(bm_Position, 0.0, 1.0);
}
)";

// Texels arrive premultiplied, so colour is divided by alpha before the multipliers and offsets
// apply, and multiplied back at the end. A texel without alpha returns early, which avoids
// dividing by zero and leaves it transparent whatever the offsets. An offset of 255 reaches this
// stage as 1.0 and so drives its channel to full.
const char* const kFillFragment = R"(#version 120
uniform sampler2D bm_Texture;
uniform float openfl_Alpha;
uniform vec4 openfl_ColorMultiplier;
uniform vec4 openfl_ColorOffset;
uniform bool openfl_HasColorTransform;
uniform bool bm_Repeat;
varying vec2 v_uv;
varying vec4 v_multiplier;
varying vec4 v_offset;
void main() {
    vec4 c = texture2D(bm_Texture, bm_Repeat ? fract(v_uv) : v_uv);
    if (c.a <= 0.0) {
        gl_FragColor = vec4(0.0);
        return;
    }
    c = vec4(c.rgb / c.a, c.a);
    c = clamp(vec4(c.rgb * v_multiplier.rgb, c.a) + v_offset, 0.0, 1.0);
    c.a *= v_multiplier.a;
    if (openfl_HasColorTransform)
        c = clamp(c * openfl_ColorMultiplier + openfl_ColorOffset / 255.0, 0.0, 1.0);
    c.a *= openfl_Alpha;
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
)";

// Narrows the coordinates to float. The colour multipliers and offsets stay as BatchVertex sets
// them up, and callers with a solid fill write the multipliers themselves.
BatchVertex vertex(double x, double y, double u, double v) {
    BatchVertex p;
    p.x = float(x);
    p.y = float(y);
    p.u = float(u);
    p.v = float(v);
    return p;
}

}  // namespace

Shader& DisplayGraphics::fillShader() {
    // Built at the first call and shared by every graphics object from then on.
    static runtime::Ref<Shader> shader(runtime::make<Shader>(kFillVertex, kFillFragment));
    return *shader;
}

DisplayGraphics::DisplayGraphics() = default;
DisplayGraphics::~DisplayGraphics() = default;

std::optional<DisplayRect> DisplayGraphics::bounds() const {
    if (used_ == 0) return std::nullopt;
    // Starts from the first command, not from zero, so a drawing far from the origin is not
    // stretched to reach it. Entries from used_ on are leftovers and must not be read.
    double x0 = commands_[0].minX, y0 = commands_[0].minY, x1 = commands_[0].maxX, y1 = commands_[0].maxY;
    for (size_t i = 1; i < used_; ++i) {
        const Command& c = commands_[i];
        x0 = std::min(x0, c.minX);
        y0 = std::min(y0, c.minY);
        x1 = std::max(x1, c.maxX);
        y1 = std::max(y1, c.maxY);
    }
    return DisplayRect{x0, y0, x1 - x0, y1 - y0};
}

// Drops every reference the used commands hold, so shaders and bitmaps are not kept alive by the
// pool, while the vectors keep their storage. Commands beyond used_ need no visit: they are new or
// were released by an earlier clear. The open fill and the blend mode are reset too.
void DisplayGraphics::clear() {
    for (size_t i = 0; i < used_; ++i) {
        Command& c = commands_[i];
        c.shader = nullptr;
        for (size_t u = 0; u < c.uniformCount; ++u) {
            c.uniforms[u].parameter = nullptr;
            c.uniforms[u].input = nullptr;
            c.uniforms[u].bitmap = nullptr;
        }
        c.uniformCount = 0;
        c.batch.setState(nullptr);
        c.batch.clear();
    }
    used_ = 0;
    endFill();
    blend_ = BlendMode::NORMAL;
}

void DisplayGraphics::beginFill(uint32_t rgb, double alpha) {
    endFill();
    fill_ = FillKind::SOLID;
    // Bits above the colour are masked off, so 0xFF336699 is stored as 0x336699. An alpha of 1.5
    // is stored as 1.
    fillRgb_ = rgb & 0xFFFFFF;
    fillAlpha_ = std::clamp(alpha, 0.0, 1.0);
}

void DisplayGraphics::beginBitmapFill(runtime::Ref<BitmapData> bitmap, bool repeat, bool smooth) {
    endFill();
    // Without a bitmap the fill stays closed, and drawing calls record nothing until another fill
    // begins.
    if (!bitmap) return;
    fill_ = FillKind::BITMAP;
    fillBitmap_ = std::move(bitmap);
    fillRepeat_ = repeat;
    fillSmooth_ = smooth;
}

void DisplayGraphics::beginShaderFill(GraphicsShader* shader) {
    endFill();
    if (!shader) return;
    fill_ = FillKind::SHADER;
    fillShader_ = runtime::Ref<GraphicsShader>(shader);
    // The shader's main bitmap travels as the fill's own texture, through the batch state; the
    // other inputs are copied as uniform values below.
    if (shader->bitmap) {
        fillBitmap_ = shader->bitmap->input;
        fillSmooth_ = shader->bitmap->filter == ShaderInputFilter::LINEAR;
    }
    // The values as they are now: later changes to the shader do not reach this fill.
    fillUniformCount_ = 0;
    // Hands out the next entry, adding one only when all are in use, so the value arrays of
    // earlier fills are used again.
    auto slot = [this]() -> UniformValue& {
        if (fillUniformCount_ == fillUniforms_.size()) fillUniforms_.emplace_back();
        return fillUniforms_[fillUniformCount_++];
    };
    for (const runtime::Ref<ShaderParameter>& p : shader->parameters()) {
        // Attributes are not uniforms, and a parameter without a value has nothing to copy, so
        // neither takes a slot.
        if (p->isAttribute || !p->value) continue;
        UniformValue& u = slot();
        u.parameter = p;
        u.values.assign(p->value->begin(), p->value->end());
    }
    for (const runtime::Ref<ShaderInput>& in : shader->inputs()) {
        // The main bitmap is already in fillBitmap_, and an input without a picture has nothing to
        // bind.
        if (in.get() == shader->bitmap.get() || !in->input) continue;
        UniformValue& u = slot();
        u.input = in;
        u.bitmap = in->input;
        u.smoothing = in->filter == ShaderInputFilter::LINEAR;
    }
}

void DisplayGraphics::endFill() {
    fill_ = FillKind::NONE;
    fillBitmap_ = nullptr;
    fillShader_ = nullptr;
    // Only the references are let go. The entries and their value arrays remain for the next
    // shader fill.
    for (size_t i = 0; i < fillUniformCount_; ++i) {
        fillUniforms_[i].parameter = nullptr;
        fillUniforms_[i].input = nullptr;
        fillUniforms_[i].bitmap = nullptr;
    }
    fillUniformCount_ = 0;
}

void DisplayGraphics::overrideBlendMode(std::optional<BlendMode> mode) {
    // The mode is read when a command is made, so a change also reaches later drawing calls of a
    // fill that is already open, but no command recorded before it.
    blend_ = mode.value_or(BlendMode::NORMAL);
}

// Commands and their storage are kept from one frame to the next. A frame that needs more than
// any before makes a quarter more (four at least), each ready for a few quads and a shader's
// usual uniforms, so that a scene a little busier than its busiest frame yet allocates nothing.
void DisplayGraphics::growCommands() {
    constexpr size_t kReadyQuads = 4, kReadyUniforms = 8, kReadyValues = 4;
    // An empty pool grows by 4, one of 40 commands by 10. Growing may move the commands, so a
    // reference to one must not be kept across a call that can add another.
    const size_t more = std::max<size_t>(4, commands_.size() / 4);
    commands_.reserve(commands_.size() + more);
    for (size_t i = 0; i < more; ++i) {
        Command& c = commands_.emplace_back();
        c.batch.reserve(kReadyQuads * 4, kReadyQuads * 6);
        c.uniforms.resize(kReadyUniforms);
        for (UniformValue& u : c.uniforms) u.values.reserve(kReadyValues);
    }
}

// Takes the next command and stamps the current fill on it. The caller must then add the geometry
// and set the bounds, since minX to maxY still hold whatever the entry had in its last use. For
// that reason the drawing methods make sure there is something to draw before they come here.
DisplayGraphics::Command& DisplayGraphics::newCommand(FillKind kind) {
    if (used_ == commands_.size()) growCommands();
    Command& c = commands_[used_++];
    c.kind = kind;
    c.repeat = false;
    c.uniformCount = 0;
    c.batch.clear();
    switch (kind) {
        case FillKind::SOLID:
            // Solid fills have no texture and ignore blend_.
            c.batch.setState(nullptr, BlendMode::NORMAL, runtime::Ref<Shader>(&fillShader()));
            break;
        case FillKind::BITMAP:
            c.repeat = fillRepeat_;
            c.batch.setState(fillBitmap_, blend_, runtime::Ref<Shader>(&fillShader()), fillSmooth_);
            break;
        case FillKind::SHADER:
            c.shader = fillShader_;
            c.batch.setState(fillBitmap_, blend_, fillShader_, fillSmooth_);
            // The array only grows; uniformCount tells how many entries belong to this fill, and
            // those after it are left from other uses.
            if (c.uniforms.size() < fillUniformCount_) c.uniforms.resize(fillUniformCount_);
            for (size_t i = 0; i < fillUniformCount_; ++i) {
                const UniformValue& from = fillUniforms_[i];
                UniformValue& to = c.uniforms[i];
                to.parameter = from.parameter;
                to.input = from.input;
                // Copied, not moved, because one fill can serve several drawing calls and each
                // command needs its own values. Assigning into the existing array also reuses its
                // storage.
                to.values.assign(from.values.begin(), from.values.end());
                to.bitmap = from.bitmap;
                to.smoothing = from.smoothing;
            }
            c.uniformCount = fillUniformCount_;
            break;
        case FillKind::NONE: break;
    }
    return c;
}

// Reads the bounds back from the vertices, so the geometry must be in the batch before this is
// called. An empty batch leaves them unchanged.
void DisplayGraphics::setBounds(Command& c) {
    const size_t n = c.batch.vertexCount();
    const BatchVertex* v = c.batch.vertices();
    if (n == 0) return;
    c.minX = c.maxX = v[0].x;
    c.minY = c.maxY = v[0].y;
    for (size_t i = 1; i < n; ++i) {
        c.minX = std::min(c.minX, double(v[i].x));
        c.maxX = std::max(c.maxX, double(v[i].x));
        c.minY = std::min(c.minY, double(v[i].y));
        c.maxY = std::max(c.maxY, double(v[i].y));
    }
}

void DisplayGraphics::drawRect(double x, double y, double width, double height) {
    if (fill_ == FillKind::NONE) return;
    Command& c = newCommand(fill_);
    // Texture coordinates start as 0 to 1 across the rectangle. They stay so for a shader fill
    // that has no bitmap, which lets the shader use them as a position within the rectangle.
    BatchVertex corners[4] = {vertex(x, y, 0, 0), vertex(x + width, y, 1, 0),
                                        vertex(x + width, y + height, 1, 1), vertex(x, y + height, 0, 1)};
    if (fill_ == FillKind::SOLID) {
        for (BatchVertex& v : corners) {
            // The fill colour goes into the vertex multipliers: 0xFF8000 gives red 1, green 128 /
            // 255, about 0.502, and blue 0.
            v.mr = float(((fillRgb_ >> 16) & 0xFF) / 255.0);
            v.mg = float(((fillRgb_ >> 8) & 0xFF) / 255.0);
            v.mb = float((fillRgb_ & 0xFF) / 255.0);
            v.ma = float(fillAlpha_);
        }
    } else if (fillBitmap_ && fillBitmap_->width() > 0 && fillBitmap_->height() > 0) {
        // A bitmap fill shows the bitmap's pixels one to one from the origin.
        for (BatchVertex& v : corners) {
            // With a bitmap 200 wide, a rectangle from x 50 to 150 gets u from 0.25 to 0.75.
            // Coordinates outside the bitmap fall below 0 or above 1, where the repeat setting
            // matters.
            v.u = float(v.x / fillBitmap_->width());
            v.v = float(v.y / fillBitmap_->height());
        }
    }
    c.batch.addQuad(corners[0], corners[1], corners[2], corners[3]);
    if (fill_ == FillKind::SOLID) c.batch.markSolidRect();  // the fill program shows the vertex colour
    setBounds(c);
}

void DisplayGraphics::fillTextureSize(double& width, double& height) const {
    DrawBatch::textureSize(fillBitmap_.get(), width, height);
}

void DisplayGraphics::drawQuads(std::span<const double> rects, std::span<const double> transforms,
                                const QuadColors& colors) {
    if (fill_ == FillKind::NONE) return;
    // Incomplete entries at the end are dropped by the division. With 12 numbers in each array
    // there are 3 rectangles but 2 transforms, so 2 quads are drawn.
    const size_t quads = std::min(rects.size() / 4, transforms.size() / 6);
    if (quads == 0) return;
    Command& c = newCommand(fill_);
    // Room for four vertices per quad is asked for once, ahead of the loop.
    c.batch.reservePacked(quads * 4);
    double bw, bh;
    fillTextureSize(bw, bh);
    // The colour a quad starts from: unchanged texels for bitmap and shader fills, the fill's own
    // colour and alpha for a solid one.
    float plain[8] = {1, 1, 1, 1, 0, 0, 0, 0};  // multipliers red, green, blue, alpha; offsets
    if (fill_ == FillKind::SOLID) {
        plain[0] = float(((fillRgb_ >> 16) & 0xFF) / 255.0);
        plain[1] = float(((fillRgb_ >> 8) & 0xFF) / 255.0);
        plain[2] = float((fillRgb_ & 0xFF) / 255.0);
        plain[3] = float(fillAlpha_);
    }
    // How many leading quads have an alpha, multipliers and offsets of their own.
    const size_t alphas = colors.alphas.size(), multiplied = colors.multipliers.size() / 3,
                 offset = colors.offsets.size() / 4;
    QuadHalves halves;
    QuadBounds bounds;
    for (size_t q = 0; q < quads; ++q) {
        float colour[8];
        // Each kind of value runs out separately. With 5 alphas and 6 multipliers, quads 0 to 4
        // have their own alpha but only quads 0 and 1 their own multipliers; a null pointer marks
        // what is missing.
        quadColour(plain, q < alphas ? &colors.alphas[q] : nullptr, q < multiplied ? &colors.multipliers[q * 3] : nullptr,
                   q < offset ? &colors.offsets[q * 4] : nullptr, colour);
        // The bounds are gathered as the quads are placed and copied to the command after the
        // loop, which saves a second pass over the vertices.
        c.batch.addPlacedQuad(&rects[q * 4], &transforms[q * 6], bw, bh, halves.of(colour), bounds);
    }
    c.minX = bounds.minX;
    c.minY = bounds.minY;
    c.maxX = bounds.maxX;
    c.maxY = bounds.maxY;
}

void DisplayGraphics::drawQuads(DrawBatch& quads, const QuadBounds& bounds) {
    // An empty batch is turned away before newCommand, which would otherwise count a command with
    // no geometry and old bounds.
    if (fill_ == FillKind::NONE || quads.vertexCount() == 0) return;
    Command& c = newCommand(fill_);
    c.batch.takeQuads(quads);
    // The caller's bounds are taken on trust and not checked against the vertices, so bounds and
    // hit tests are only as exact as what is passed in.
    c.minX = bounds.minX;
    c.minY = bounds.minY;
    c.maxX = bounds.maxX;
    c.maxY = bounds.maxY;
}

void DisplayGraphics::drawTriangles(std::span<const double> vertices, std::span<const int32_t> indices,
                                    std::span<const double> uvs) {
    const size_t count = vertices.size() / 2;
    // All the arguments are checked before any state changes, so an exception leaves the recorded
    // commands as they were. The checks also come before the test for an open fill, so bad
    // arguments throw even when nothing would be drawn.
    if (indices.size() % 3 != 0)
        throw runtime::Exception("drawTriangles: " + std::to_string(indices.size()) +
                                 " indices do not make whole triangles");
    for (int32_t i : indices)
        if (i < 0 || size_t(i) >= count)
            throw runtime::Exception("drawTriangles: index " + std::to_string(i) + " is outside the " +
                                     std::to_string(count) + " vertices");
    // A solid fill needs no texture coordinates. For the others, 3 vertices need at least 6
    // numbers; any beyond that are ignored.
    if (fill_ != FillKind::SOLID && uvs.size() < count * 2)
        throw runtime::Exception("drawTriangles: " + std::to_string(uvs.size()) + " texture coordinates for " +
                                 std::to_string(count) + " vertices");
    if (fill_ == FillKind::NONE || count == 0) return;

    // The scratch arrays are members so that their storage carries over from one call to the next.
    scratch_.clear();
    scratchIndices_.clear();
    for (size_t i = 0; i < count; ++i) {
        BatchVertex v = vertex(vertices[i * 2], vertices[i * 2 + 1], 0, 0);
        if (fill_ == FillKind::SOLID) {
            v.mr = float(((fillRgb_ >> 16) & 0xFF) / 255.0);
            v.mg = float(((fillRgb_ >> 8) & 0xFF) / 255.0);
            v.mb = float((fillRgb_ & 0xFF) / 255.0);
            v.ma = float(fillAlpha_);
        } else {
            v.u = float(uvs[i * 2]);
            v.v = float(uvs[i * 2 + 1]);
        }
        scratch_.push_back(v);
    }
    if (indices.empty()) {
        // Without indices the vertices are taken three at a time.
        for (size_t i = 0; i + 2 < count; i += 3)
            for (size_t k = 0; k < 3; ++k) scratchIndices_.push_back(uint32_t(i + k));
    } else {
        for (int32_t i : indices) scratchIndices_.push_back(uint32_t(i));
    }
    // Fewer than three vertices without indices make no triangle. Returning here keeps an empty
    // command out of the list. Seven vertices would give two triangles and leave the last vertex
    // unused.
    if (scratchIndices_.empty()) return;
    Command& c = newCommand(fill_);
    c.batch.addTriangles(scratch_, scratchIndices_);
    setBounds(c);
}

}  // namespace platform

using platform::DisplayGraphics;
using runtime::arg;
using runtime::Dynamic;

namespace {
// Anything that is not an array or list, a missing argument included, becomes an empty vector, and
// drawTriangles then decides whether that is acceptable.
std::vector<double> numbers(const Dynamic& v) {
    std::vector<double> out;
    if (v.isArray() || v.isList())
        for (const Dynamic& d : v.arr().items) out.push_back(d.toFloat());
    return out;
}
}  // namespace

RT_REFLECT(DisplayGraphics, "openfl.display.Graphics", void) {
    // The two raw methods read their arguments by hand. For beginFill a missing colour means
    // black, and a missing or null alpha means 1. For drawTriangles the script's arrays are
    // converted into local vectors, which live until the call returns; that is long enough, as the
    // geometry is copied into the command.
    b.method("clear", &DisplayGraphics::clear)
        .rawMethod("beginFill",
                   [](DisplayGraphics& g, runtime::Args a) {
                       g.beginFill(a.size() > 0 ? uint32_t(a[0].toInt()) : 0,
                                   a.size() > 1 && !a[1].isNull() ? a[1].toFloat() : 1.0);
                       return Dynamic();
                   })
        .method("endFill", &DisplayGraphics::endFill)
        .method("drawRect", &DisplayGraphics::drawRect, arg("x"), arg("y"), arg("width"), arg("height"))
        .method("beginShaderFill", &DisplayGraphics::beginShaderFill, arg("shader"))
        .method("beginBitmapFill", &DisplayGraphics::beginBitmapFill, arg("bitmap"), arg("repeat", true),
                arg("smooth", false))
        .rawMethod("drawTriangles", [](DisplayGraphics& g, runtime::Args a) {
            const std::vector<double> vertices = numbers(a.size() > 0 ? a[0] : Dynamic());
            std::vector<int32_t> indices;
            if (a.size() > 1 && (a[1].isArray() || a[1].isList()))
                for (const Dynamic& d : a[1].arr().items) indices.push_back(d.toInt());
            const std::vector<double> uvs = numbers(a.size() > 2 ? a[2] : Dynamic());
            g.drawTriangles(vertices, indices, uvs);
            return Dynamic();
        });
}
