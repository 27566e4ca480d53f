#include "lumen/util/LumSpriteUtil.hpp"

#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumSpriteCanvas.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

runtime::Ref<LumSpriteCanvas> LumSpriteUtil::flashGfx = runtime::make<LumSpriteCanvas>();
SpriteLineStyle LumSpriteUtil::_defaultLineStyle;

namespace {

LumSprite& need(LumSprite* s) {
    if (!s) runtime::throwNullObject();
    return *s;
}

double alphaOf(int32_t argb) { return double(uint32_t(argb) >> 24) / 255.0; }

}  // namespace

void LumSpriteUtil::setLineStyle(SpriteLineStyle* style) {
    if (!style) return;
    const int32_t color = style->color.value_or(BLACK);
    if (!style->thickness) style->thickness = 1;
    if (!style->pixelHinting) style->pixelHinting = false;
    if (!style->miterLimit) style->miterLimit = 3;
    flashGfx->lineStyle(*style->thickness, uint32_t(color), alphaOf(color));
}

SpriteLineStyle* LumSpriteUtil::getDefaultLineStyle(SpriteLineStyle* style) {
    if (!style) {
        _defaultLineStyle = SpriteLineStyle{1.0, WHITE, std::nullopt, std::nullopt};
        return &_defaultLineStyle;
    }
    if (!style->thickness) style->thickness = 1;
    if (!style->color) style->color = WHITE;
    return style;
}

void LumSpriteUtil::beginDraw(int32_t fillColor, SpriteLineStyle* lineStyle) {
    flashGfx->clear();
    setLineStyle(lineStyle);
    if (fillColor != 0) flashGfx->beginFill(uint32_t(fillColor), alphaOf(fillColor));
}

LumSprite* LumSpriteUtil::endDraw(LumSprite* sprite, SpriteDrawStyle* drawStyle) {
    flashGfx->endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::updateSpriteGraphic(LumSprite* sprite, SpriteDrawStyle* drawStyle) {
    SpriteDrawStyle fresh;
    SpriteDrawStyle& style = drawStyle ? *drawStyle : fresh;
    if (!style.smoothing) style.smoothing = false;
    LumSprite& s = need(sprite);
    runtime::Ref<platform::BitmapData> pixels = s.get_pixels();
    if (!pixels) runtime::throwNullObject();
    if (style.clipRect) {
        // Paint on a copy, then take back only the clipped part.
        runtime::Ref<platform::BitmapData> copy = pixels->clone();
        flashGfx->drawInto(*copy, style.matrix);
        pixels->copyPixels(*copy, *style.clipRect, style.clipRect->x, style.clipRect->y);
    } else {
        flashGfx->drawInto(*pixels, style.matrix);
    }
    s.dirty = true;
    return sprite;
}

LumSprite* LumSpriteUtil::drawLine(LumSprite* sprite, double sx, double sy, double ex, double ey,
                                   SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    lineStyle = getDefaultLineStyle(lineStyle);
    beginDraw(0, lineStyle);
    flashGfx->moveTo(sx, sy);
    flashGfx->lineTo(ex, ey);
    return endDraw(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::drawCurve(LumSprite* sprite, double sx, double sy, double cx, double cy, double ax,
                                    double ay, int32_t fillColor, SpriteLineStyle* lineStyle,
                                    SpriteDrawStyle* drawStyle) {
    lineStyle = getDefaultLineStyle(lineStyle);
    beginDraw(fillColor, lineStyle);
    flashGfx->moveTo(sx, sy);
    flashGfx->curveTo(cx, cy, ax, ay);
    return endDraw(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::drawRect(LumSprite* sprite, double x, double y, double w, double h, int32_t fillColor,
                                   SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx->drawRect(x, y, w, h);
    return endDraw(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::drawRoundRect(LumSprite* sprite, double x, double y, double w, double h, double ew,
                                        double eh, int32_t fillColor, SpriteLineStyle* lineStyle,
                                        SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx->drawRoundRect(x, y, w, h, ew, eh);
    return endDraw(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::drawRoundRectComplex(LumSprite* sprite, double x, double y, double w, double h, double tl,
                                               double tr, double bl, double br, int32_t fillColor,
                                               SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx->drawRoundRectComplex(x, y, w, h, tl, tr, bl, br);
    return endDraw(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::drawCircle(LumSprite* sprite, double x, double y, double radius, int32_t fillColor,
                                     SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    LumSprite& s = need(sprite);
    if (x == -1 || y == -1) {
        runtime::Ref<LumPoint> mid = s.getGraphicMidpoint();
        if (x == -1) x = mid->x - s.x;
        if (y == -1) y = mid->y - s.y;
        mid->put();
    }
    if (radius < 1) radius = std::min(s.frameWidth, s.frameHeight) / 2.0;
    beginDraw(fillColor, lineStyle);
    flashGfx->drawCircle(x, y, radius);
    return endDraw(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::drawEllipse(LumSprite* sprite, double x, double y, double w, double h, int32_t fillColor,
                                      SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx->drawEllipse(x, y, w, h);
    return endDraw(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::drawTriangle(LumSprite* sprite, double x, double y, double height, int32_t fillColor,
                                       SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx->moveTo(x + height / 2, y);
    flashGfx->lineTo(x + height, y + height);
    flashGfx->lineTo(x, y + height);
    flashGfx->lineTo(x + height / 2, y);
    return endDraw(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::drawPolygon(LumSprite* sprite, std::vector<runtime::Ref<LumPoint>>& vertices,
                                      int32_t fillColor, SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    if (vertices.empty() || !vertices.front()) runtime::throwNullObject();
    flashGfx->moveTo(vertices.front()->x, vertices.front()->y);
    for (size_t i = 1; i < vertices.size(); ++i) {
        if (!vertices[i]) runtime::throwNullObject();
        flashGfx->lineTo(vertices[i]->x, vertices[i]->y);
    }
    return endDraw(sprite, drawStyle);
}

LumSprite* LumSpriteUtil::fill(LumSprite* sprite, int32_t color) {
    LumSprite& s = need(sprite);
    runtime::Ref<platform::BitmapData> pixels = s.get_pixels();
    if (!pixels) runtime::throwNullObject();
    pixels->fillRect(pixels->rect(), uint32_t(color));
    if (pixels != s.framePixels) s.dirty = true;
    return sprite;
}

}  // namespace lumen

using lumen::LumSpriteUtil;

RT_REFLECT(LumSpriteUtil, "lumen.util.LumSpriteUtil", void) {
    b.staticField("flashGfx", &LumSpriteUtil::flashGfx)
        .staticMethod("fill", &LumSpriteUtil::fill, runtime::arg("sprite"), runtime::arg("FillColor"));
}
