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

LumDrawQuadsItem::LumDrawQuadsItem() { type = LumDrawItemType::TILES; }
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

// Appends `count` values to `v` and returns where they go: one size check per quad, not one
// per value.
double* grow(std::vector<double>& v, size_t count) {
    const size_t at = v.size();
    v.resize(at + count);  // grows geometrically; the capacity stays for the next frame
    return v.data() + at;
}

}  // namespace

void LumDrawQuadsItem::addQuad(LumFrame* frame, const LumMatrix& m, platform::ColorTransform* transform) {
    if (!frame || !frame->frame) runtime::throwNullObject();
    const LumRect& r = *frame->frame;
    double* rect = grow(rects, 4);
    rect[0] = r.x, rect[1] = r.y, rect[2] = r.width, rect[3] = r.height;
    double* t = grow(transforms, 6);
    t[0] = m.a, t[1] = m.b, t[2] = m.c, t[3] = m.d, t[4] = m.tx, t[5] = m.ty;

    const double alpha = transform ? transform->alphaMultiplier : 1.0;
    std::fill_n(grow(alphas, VERTICES_PER_QUAD), VERTICES_PER_QUAD, alpha);

    if (colored || hasColorOffsets) {
        if (!colorMultipliers) colorMultipliers.emplace();
        if (!colorOffsets) colorOffsets.emplace();
        // Alpha travels in `alphas`: the multipliers' fourth value is 1.
        const double mult[4] = {transform ? transform->redMultiplier : 1.0, transform ? transform->greenMultiplier : 1.0,
                                transform ? transform->blueMultiplier : 1.0, 1.0};
        const double offs[4] = {transform ? transform->redOffset : 0.0, transform ? transform->greenOffset : 0.0,
                                transform ? transform->blueOffset : 0.0, transform ? transform->alphaOffset : 0.0};
        for (int i = 0; i < 3; ++i)
            if (!(mult[i] >= 0 && mult[i] <= 1)) unitMultipliers = false;
        double* pm = grow(*colorMultipliers, 4 * VERTICES_PER_QUAD);
        double* po = grow(*colorOffsets, 4 * VERTICES_PER_QUAD);
        for (int i = 0; i < VERTICES_PER_QUAD; ++i, pm += 4, po += 4) {
            std::copy_n(mult, 4, pm);
            std::copy_n(offs, 4, po);
        }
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
    // The per-vertex alphas, multipliers and offsets go to the program with the geometry.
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
