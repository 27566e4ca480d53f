/*
 * Collects sprite quads and draws them with one call. Each added quad is kept as a record and also
 * written at once as vertices, using the texture size and colour state known at that moment.
 * Rendering picks the shader, sets its inputs, and sends those vertices if they still match the
 * texture and colour state, or else writes them again from the records. The records also feed the
 * arrays that scripts read.
 */
#include "lumen/graphics/tile/LumDrawQuadsItem.hpp"

#include <utility>

#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/graphics/display/ShaderInput.hpp"
#include "lumen/graphics/display/ShaderParameter.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumDrawQuadsItem::LumDrawQuadsItem() {
    type = LumDrawItemType::TILES;
    // Room for a few quads: most items draw one sprite (each note has a shader of its own).
    constexpr size_t kReadyQuads = 4;
    quads_.reserve(kReadyQuads);
    vertices_.reservePacked(kReadyQuads * VERTICES_PER_QUAD);
}
LumDrawQuadsItem::~LumDrawQuadsItem() = default;

// Colour values still count as existing after this: once a coloured quad was added, scripts read
// an empty array here, not null, until dispose.
void LumDrawQuadsItem::reset() {
    LumDrawBaseItem::reset();
    // A spare item holds nothing it drew with: a shader kept here would outlive its users.
    shader = nullptr;
    // addQuad only ever clears this flag, so it must be raised again for the next batch.
    unitMultipliers = true;
    quads_.clear();
    colours_.clear();
    vertices_.clear();
    bounds_ = {};
    halves_.forget();
}

// From here on rects, transforms and alphas read as null to scripts because of the disposed flag,
// and the two colour arrays because hasColours_ is false.
void LumDrawQuadsItem::dispose() {
    LumDrawBaseItem::dispose();
    quads_ = {};
    colours_ = {};
    hasColours_ = false;
    vertices_ = platform::DrawBatch(0);
    disposed = true;
}

// Needs textureWidth_ and textureHeight_ to be set first, since the texture coordinates divide by
// them. Adding and rewriting both go through here, so a quad gets its vertices in the same way
// either time. Null colours stand for a quad with alpha only.
[[gnu::always_inline]] inline void LumDrawQuadsItem::writeQuad(const Quad& q, const QuadColours* c) {
    static constexpr float kNeutral[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    float colour[8];
    platform::quadColour(kNeutral, q.alpha, c ? c->multipliers : nullptr, c ? c->offsets : nullptr, colour);
    vertices_.addPlacedQuad(q.rect, q.transform, textureWidth_, textureHeight_, halves_.of(colour), bounds_);
}

void LumDrawQuadsItem::addQuad(LumFrame* frame, const LumMatrix& m, platform::ColorTransform* transform) {
    if (!frame || !frame->frame) runtime::throwNullObject();
    const LumRect& r = *frame->frame;
    // The texture the quads will most likely draw from; render makes sure.
    if (quads_.empty())
        platform::DrawBatch::textureSize(graphics ? graphics->bitmap.get() : nullptr, textureWidth_, textureHeight_);
    const Quad q{{r.x, r.y, r.width, r.height}, {m.a, m.b, m.c, m.d, m.tx, m.ty},
                 {transform ? transform->alphaMultiplier : 1.0}};
    // The record is kept even though the vertices are written right away: render needs it if the
    // texture size or the colour state turns out different.
    quads_.push_back(q);
    // Plain items leave here with colours_ still empty, which is what render expects of an
    // uncoloured draw.
    if (!(colored || hasColorOffsets)) return writeQuad(q, nullptr);

    // A coloured item stores a record for a quad without a transform too, with multipliers 1 and
    // offsets 0, so that colours_[i] goes on belonging to quads_[i].
    hasColours_ = true;
    // Alpha travels with the quad.
    const QuadColours c = transform ? QuadColours{{transform->redMultiplier, transform->greenMultiplier,
                                                    transform->blueMultiplier},
                                                   {transform->redOffset, transform->greenOffset,
                                                    transform->blueOffset, transform->alphaOffset}}
                                    : QuadColours{{1, 1, 1}, {0, 0, 0, 0}};
    for (double v : c.multipliers)
        if (!(v >= 0 && v <= 1)) unitMultipliers = false;
    colours_.push_back(c);
    writeQuad(q, &c);
}

void LumDrawQuadsItem::setParameterValue(ShaderParameter* parameter, bool value) {
    if (!parameter) return;
    // A missing value and an empty one are separate cases; both must be filled before element 0
    // can be written.
    if (!parameter->value) parameter->value.emplace();
    if (parameter->value->empty()) parameter->value->push_back(0);
    (*parameter->value)[0] = value ? 1 : 0;
}

// The early returns leave the quads in place and count no draw call. The item's own shader wins
// over the graphic's.
void LumDrawQuadsItem::render(LumCamera* camera) {
    if (quads_.empty()) return;
    if (!camera || !camera->canvas || !graphics) return;
    LumGraphicsShader* s = shader ? shader.get() : graphics->shader.get();
    if (!s) return;

    const bool coloredDraw = colored || hasColorOffsets;
    if (s->bitmap) {
        s->bitmap->input = graphics->bitmap;
        // Smoothing by either the camera or the item is enough for linear filtering.
        s->bitmap->filter =
            camera->antialiasing || antialiasing ? ShaderInputFilter::LINEAR : ShaderInputFilter::NEAREST;
    }
    // The quads' alphas, multipliers and offsets go to the program with the geometry.
    setParameterValue(s->hasTransform.get(), true);
    setParameterValue(s->hasColorTransform.get(), coloredDraw);
    // The shared program stands in only when there are no offsets, all multipliers lie within 0..1
    // and the shader still has its default texts. A custom shader or a multiplier of 1.5 keeps the
    // item's own program.
    if (!hasColorOffsets && unitMultipliers && s->hasDefaultTexts()) {
        // The same picture from a program with less to do per vertex and per pixel.
        LumGraphicsShader& plain = LumGraphicsShader::plainTinted();
        // The inputs were set on the replaced shader, so they are copied before s moves on to the
        // shared one.
        plain.bitmap->input = s->bitmap->input;
        plain.bitmap->filter = s->bitmap->filter;
        setParameterValue(plain.hasTransform.get(), true);
        setParameterValue(plain.hasColorTransform.get(), coloredDraw);
        s = &plain;
    }

    DisplayGraphics& g = camera->canvas->graphics();
    g.overrideBlendMode(blend);
    g.beginShaderFill(s);
    // The vertices written as the quads came serve unless something they were written with
    // has changed since: then they are written again from what the quads were added with.
    const bool withColours = coloredDraw && hasColours_;
    double width, height;
    g.fillTextureSize(width, height);
    // Three quads need 12 vertices, and 3 colour records when drawn with colours or 0 without. If
    // the item was coloured while they were added but both colour flags are now off, 3 differs
    // from 0 and the vertices are rewritten without colours.
    if (vertices_.vertexCount() != quads_.size() * VERTICES_PER_QUAD || width != textureWidth_ ||
        height != textureHeight_ || colours_.size() != (withColours ? quads_.size() : 0)) {
        vertices_.clear();
        bounds_ = {};
        halves_.forget();
        // Stored before the loop, because writeQuad divides by these sizes.
        textureWidth_ = width;
        textureHeight_ = height;
        for (size_t i = 0; i < quads_.size(); ++i)
            writeQuad(quads_[i], withColours && i < colours_.size() ? &colours_[i] : nullptr);
    }
    g.drawQuads(vertices_, bounds_);
    bounds_ = {};
    halves_.forget();
    // The fill took its bitmap; the shared program keeps none alive.
    if (s == &LumGraphicsShader::plainTinted()) s->bitmap->input = nullptr;

    // Reached only after the quads were drawn, so the count holds real draws.
    LumDrawBaseItem::render(camera);
}

}  // namespace lumen

using lumen::LumDrawQuadsItem;
using runtime::arg;
using runtime::Dynamic;

namespace {
// Works on anything with size() and an index, such as the value views. Two quads give 8 alphas:
// index 5 is 5 / 4 = record 1, the second quad's alpha. For multipliers, index 7 is position 3 of
// a run of 4, past the three stored, and reads 1. Each read builds a new array, so changing it
// does not change the item.
template <class V>
Dynamic numbersToDynamic(const V& v) {
    std::vector<Dynamic> items;
    items.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) items.emplace_back(v[i]);
    return Dynamic::array(std::move(items));
}
}  // namespace

// The value arrays have no setter. The colour arrays are null until the first coloured quad is
// added.
RT_REFLECT(LumDrawQuadsItem, "lumen.graphics.tile.LumDrawQuadsItem", lumen::LumDrawBaseItem) {
    b.staticField("VERTICES_PER_QUAD", &LumDrawQuadsItem::VERTICES_PER_QUAD)
        .field("shader", &LumDrawQuadsItem::shader)
        .field("rects", [](LumDrawQuadsItem& i) { return i.disposed ? Dynamic() : numbersToDynamic(i.rects); }, nullptr)
        .field("transforms",
               [](LumDrawQuadsItem& i) { return i.disposed ? Dynamic() : numbersToDynamic(i.transforms); }, nullptr)
        .field("alphas", [](LumDrawQuadsItem& i) { return i.disposed ? Dynamic() : numbersToDynamic(i.alphas); },
               nullptr)
        .field("colorMultipliers",
               [](LumDrawQuadsItem& i) { return i.colorMultipliers ? numbersToDynamic(*i.colorMultipliers) : Dynamic(); },
               nullptr)
        .field("colorOffsets",
               [](LumDrawQuadsItem& i) { return i.colorOffsets ? numbersToDynamic(*i.colorOffsets) : Dynamic(); },
               nullptr)
        .staticMethod("setParameterValue", &LumDrawQuadsItem::setParameterValue, arg("parameter"), arg("value"));
}
