#include "lumen/graphics/tile/LumDrawQuadsItem.hpp"

#include <algorithm>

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
    rects.reserve(kReadyQuads * 4);
    transforms.reserve(kReadyQuads * 6);
    alphas.reserve(kReadyQuads);
}
LumDrawQuadsItem::~LumDrawQuadsItem() = default;

void LumDrawQuadsItem::reset() {
    LumDrawBaseItem::reset();
    // A spare item holds nothing it drew with: a shader kept here would outlive its users.
    shader = nullptr;
    unitMultipliers = true;
    rects.clear();
    transforms.clear();
    alphas.clear();
    if (colorMultipliers) colorMultipliers->clear();
    if (colorOffsets) colorOffsets->clear();
}

void LumDrawQuadsItem::dispose() {
    LumDrawBaseItem::dispose();
    rects = {};
    transforms = {};
    alphas = {};
    colorMultipliers.reset();
    colorOffsets.reset();
    disposed = true;
}

namespace {

// One capacity check per array and quad, then the values one by one: the vector's range insert
// is made for the middle of an array and costs several times as much. The capacity stays for
// the next frame.
template <size_t N>
void append(std::vector<double>& v, const double (&values)[N]) {
    if (v.capacity() - v.size() < N) v.reserve(std::max(v.capacity() * 2, v.size() + N));
    for (double d : values) v.push_back(d);
}

}  // namespace

void LumDrawQuadsItem::addQuad(LumFrame* frame, const LumMatrix& m, platform::ColorTransform* transform) {
    if (!frame || !frame->frame) runtime::throwNullObject();
    const LumRect& r = *frame->frame;
    append(rects, {r.x, r.y, r.width, r.height});
    append(transforms, {m.a, m.b, m.c, m.d, m.tx, m.ty});

    alphas.push_back(transform ? transform->alphaMultiplier : 1.0);

    if (colored || hasColorOffsets) {
        if (!colorMultipliers) colorMultipliers.emplace();
        if (!colorOffsets) colorOffsets.emplace();
        // Alpha travels in `alphas`.
        const double mr = transform ? transform->redMultiplier : 1.0, mg = transform ? transform->greenMultiplier : 1.0,
                     mb = transform ? transform->blueMultiplier : 1.0;
        const double orr = transform ? transform->redOffset : 0.0, og = transform ? transform->greenOffset : 0.0,
                     ob = transform ? transform->blueOffset : 0.0, oa = transform ? transform->alphaOffset : 0.0;
        for (double v : {mr, mg, mb})
            if (!(v >= 0 && v <= 1)) unitMultipliers = false;
        append(*colorMultipliers, {mr, mg, mb});
        append(*colorOffsets, {orr, og, ob, oa});
    }
}

void LumDrawQuadsItem::setParameterValue(ShaderParameter* parameter, bool value) {
    if (!parameter) return;
    if (!parameter->value) parameter->value.emplace();
    if (parameter->value->empty()) parameter->value->push_back(0);
    (*parameter->value)[0] = value ? 1 : 0;
}

void LumDrawQuadsItem::render(LumCamera* camera) {
    if (rects.empty()) return;
    if (!camera || !camera->canvas || !graphics) return;
    LumGraphicsShader* s = shader ? shader.get() : graphics->shader.get();
    if (!s) return;

    const bool coloredDraw = colored || hasColorOffsets;
    if (s->bitmap) {
        s->bitmap->input = graphics->bitmap;
        s->bitmap->filter =
            camera->antialiasing || antialiasing ? ShaderInputFilter::LINEAR : ShaderInputFilter::NEAREST;
    }
    // The quads' alphas, multipliers and offsets go to the program with the geometry.
    setParameterValue(s->hasTransform.get(), true);
    setParameterValue(s->hasColorTransform.get(), coloredDraw);
    if (!hasColorOffsets && unitMultipliers && s->hasDefaultTexts()) {
        // The same picture from a program with less to do per vertex and per pixel.
        LumGraphicsShader& plain = LumGraphicsShader::plainTinted();
        plain.bitmap->input = s->bitmap->input;
        plain.bitmap->filter = s->bitmap->filter;
        setParameterValue(plain.hasTransform.get(), true);
        setParameterValue(plain.hasColorTransform.get(), coloredDraw);
        s = &plain;
    }

    DisplayGraphics& g = camera->canvas->graphics();
    g.overrideBlendMode(blend);
    g.beginShaderFill(s);
    DisplayGraphics::QuadColors colors;
    colors.alphas = alphas;
    if (coloredDraw && colorMultipliers && colorOffsets) {
        colors.multipliers = *colorMultipliers;
        colors.offsets = *colorOffsets;
    }
    g.drawQuads(rects, transforms, colors);
    // The fill took its bitmap; the shared program keeps none alive.
    if (s == &LumGraphicsShader::plainTinted()) s->bitmap->input = nullptr;

    LumDrawBaseItem::render(camera);
}

}  // namespace lumen

using lumen::LumDrawQuadsItem;
using runtime::arg;
using runtime::Dynamic;

namespace {
Dynamic numbersToDynamic(const std::vector<double>& v) {
    std::vector<Dynamic> items;
    items.reserve(v.size());
    for (double d : v) items.emplace_back(d);
    return Dynamic::array(std::move(items));
}
}  // namespace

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
