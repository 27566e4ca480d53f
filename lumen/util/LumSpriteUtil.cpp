/*
 * Draws vector shapes into a sprite's bitmap and exposes these and other sprite helpers to
 * scripts. A shape call runs beginDraw, which clears the shared canvas and sets stroke and fill,
 * adds its path to that canvas, then runs endDraw, which composites the canvas into the sprite's
 * pixels and marks the sprite dirty. Because the canvas is static, these steps must run in that
 * order, with no other sequence in between. fill skips the canvas and writes the bitmap directly.
 * The script half turns loosely typed arguments into native ones, supplies defaults for nulls, and
 * uses two scoped adapters to read style records and write defaults back to them.
 */
#include "lumen/util/LumSpriteUtil.hpp"

#include "lumen/LumSprite.hpp"
#include "lumen/effects/LumFlicker.hpp"
#include "lumen/graphics/tile/DrawItemReflect.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "lumen/util/LumSpriteCanvas.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/Rect.hpp"
#include "lumen/LumCamera.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Need.hpp"

namespace lumen {

// Stroke, fill and path live here between beginDraw and endDraw, so a beginDraw issued halfway
// through another sequence clears the shapes gathered so far. Scripts get the same object through
// the flashGfx static field and can add their own paths between the two calls.
runtime::Ref<LumSpriteCanvas> LumSpriteUtil::flashGfx = runtime::make<LumSpriteCanvas>();
// Storage behind the pointer getDefaultLineStyle returns for a null style. It is overwritten on
// the next such call, so don't keep that pointer or rely on changes made through it.
SpriteLineStyle LumSpriteUtil::_defaultLineStyle;

namespace {

using runtime::need;

// Takes the top byte of an ARGB colour as a 0 to 1 opacity: 0x80FF0000 gives 128 / 255, about
// 0.502. The cast to unsigned comes before the shift because WHITE is -1 as an int32_t, and
// shifting that with its sign would give -1 instead of 255.
double alphaOf(int32_t argb) { return double(uint32_t(argb) >> 24) / 255.0; }

}  // namespace

// Applies a stroke to the canvas, or makes no lineStyle call for a null style, which is how closed
// shapes are drawn without an outline. Missing thickness, pixel hinting and miter limit are stored
// into the caller's struct, so it must be writable and will show 1, false and 3 afterwards.
void LumSpriteUtil::setLineStyle(SpriteLineStyle* style) {
    if (!style) return;
    // Black is used for this call only and is not stored in the style. drawLine and drawCurve
    // never reach this fallback, because getDefaultLineStyle has already filled in white; a
    // colourless style given to drawRect does reach it and strokes in black.
    const int32_t color = style->color.value_or(BLACK);
    if (!style->thickness) style->thickness = 1;
    if (!style->pixelHinting) style->pixelHinting = false;
    if (!style->miterLimit) style->miterLimit = 3;
    flashGfx->lineStyle(*style->thickness, uint32_t(color), alphaOf(color), *style->pixelHinting,
                        style->scaleMode.value_or(LineScaleMode::NORMAL), style->capsStyle.value_or(CapsStyle::ROUND),
                        style->jointStyle.value_or(JointStyle::ROUND), *style->miterLimit);
}

// Guarantees a style with thickness and colour. A given style is completed in place and returned,
// so the result is the caller's own pointer; null yields a pointer to the shared static.
SpriteLineStyle* LumSpriteUtil::getDefaultLineStyle(SpriteLineStyle* style) {
    if (!style) {
        // Reset on each null call, since setLineStyle writes into whatever style it is handed and
        // would otherwise leave earlier values behind.
        _defaultLineStyle = SpriteLineStyle{};
        _defaultLineStyle.thickness = 1;
        _defaultLineStyle.color = WHITE;
        return &_defaultLineStyle;
    }
    if (!style->thickness) style->thickness = 1;
    if (!style->color) style->color = WHITE;
    return style;
}

// Starts a drawing sequence. Clearing comes first so that shapes from the previous sequence are
// not composited again; stroke and fill must then be set before any path is added.
void LumSpriteUtil::beginDraw(int32_t fillColor, SpriteLineStyle* lineStyle) {
    flashGfx->clear();
    setLineStyle(lineStyle);
    // Only the exact value 0 means no fill. A colour such as 0x00FF0000 still begins a fill, with
    // opacity 0.
    if (fillColor != 0) flashGfx->beginFill(uint32_t(fillColor), alphaOf(fillColor));
}

// Ends the fill before the canvas is drawn into the bitmap. endFill is called even when beginDraw
// started no fill, so callers need not remember which case applied.
LumSprite* LumSpriteUtil::endDraw(LumSprite* sprite, SpriteDrawStyle* drawStyle) {
    flashGfx->endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

// Composites what the canvas currently holds into the sprite's bitmap and returns the same sprite
// pointer. It does not clear the canvas itself; that is left to the next beginDraw. A missing draw
// style is replaced by a local one, so nothing is written back in that case.
LumSprite* LumSpriteUtil::updateSpriteGraphic(LumSprite* sprite, SpriteDrawStyle* drawStyle) {
    SpriteDrawStyle fresh;
    SpriteDrawStyle& style = drawStyle ? *drawStyle : fresh;
    if (!style.smoothing) style.smoothing = false;
    LumSprite& s = need(sprite);
    runtime::Ref<platform::BitmapData> pixels = s.get_pixels();
    // A sprite without a bitmap raises the null-object error here, after the path has already been
    // built on the canvas.
    if (!pixels) runtime::throwNullObject();
    flashGfx->drawInto(*pixels, style.matrix, style.colorTransform,
                       style.blendMode.value_or(platform::BlendMode::NORMAL), style.clipRect);
    // The bitmap was changed behind the sprite's back, so the flag tells the sprite that what it
    // derived from those pixels is out of date.
    s.dirty = true;
    return sprite;
}

// Strokes one segment. Unlike the closed shapes it never runs without a stroke: a null style is
// swapped for the white, 1 thick default, because with fill 0 there would otherwise be nothing to
// draw.
LumSprite* LumSpriteUtil::drawLine(LumSprite* sprite, double sx, double sy, double ex, double ey,
                                   SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    lineStyle = getDefaultLineStyle(lineStyle);
    beginDraw(0, lineStyle);
    flashGfx->moveTo(sx, sy);
    flashGfx->lineTo(ex, ey);
    return endDraw(sprite, drawStyle);
}

// Strokes one curve from (sx, sy) to (ax, ay) with (cx, cy) as control point. The line style is
// defaulted as in drawLine, but a non-zero fillColor also fills the shape.
LumSprite* LumSpriteUtil::drawCurve(LumSprite* sprite, double sx, double sy, double cx, double cy, double ax,
                                    double ay, int32_t fillColor, SpriteLineStyle* lineStyle,
                                    SpriteDrawStyle* drawStyle) {
    lineStyle = getDefaultLineStyle(lineStyle);
    beginDraw(fillColor, lineStyle);
    flashGfx->moveTo(sx, sy);
    flashGfx->curveTo(cx, cy, ax, ay);
    return endDraw(sprite, drawStyle);
}

// The line style is passed on untouched, so null means fill only. With fillColor 0 and a null
// style, neither a fill nor a stroke is set up.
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

// The corner radii go row by row, top left, top right, bottom left, bottom right, and not
// clockwise around the shape. Swapping the last two compiles without complaint.
LumSprite* LumSpriteUtil::drawRoundRectComplex(LumSprite* sprite, double x, double y, double w, double h, double tl,
                                               double tr, double bl, double br, int32_t fillColor,
                                               SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx->drawRoundRectComplex(x, y, w, h, tl, tr, bl, br);
    return endDraw(sprite, drawStyle);
}

// Coordinates are in the bitmap's own space. The sentinels are resolved from the sprite before
// beginDraw, so the sprite is needed earlier here than in the other shape calls.
LumSprite* LumSpriteUtil::drawCircle(LumSprite* sprite, double x, double y, double radius, int32_t fillColor,
                                     SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    LumSprite& s = need(sprite);
    // The comparison is exact and per axis: one coordinate can be given while the other is
    // centred, and a real centre of -1 cannot be requested.
    if (x == -1 || y == -1) {
        runtime::Ref<LumPoint> mid = s.getGraphicMidpoint();
        // The midpoint is in world coordinates, so the sprite's position is subtracted: a sprite
        // at x 100 with its midpoint at 120 gives a centre of 20.
        if (x == -1) x = mid->x - s.x;
        if (y == -1) y = mid->y - s.y;
        // Hands the point back once both coordinates have been read; it must not be used after
        // this.
        mid->put();
    }
    // Applies to any radius below 1, so 0 and 0.5 are replaced just like -1. A 40 by 30 frame
    // gives 15, and dividing by 2.0 keeps the half for odd sizes: 31 gives 15.5.
    if (radius < 1) radius = std::min(s.frameWidth, s.frameHeight) / 2.0;
    beginDraw(fillColor, lineStyle);
    flashGfx->drawCircle(x, y, radius);
    return endDraw(sprite, drawStyle);
}

// All four values go to the canvas unchanged; -1 has no special meaning here, unlike in
// drawCircle.
LumSprite* LumSpriteUtil::drawEllipse(LumSprite* sprite, double x, double y, double w, double h, int32_t fillColor,
                                      SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx->drawEllipse(x, y, w, h);
    return endDraw(sprite, drawStyle);
}

// x and y are the top left corner of the square that encloses the triangle. With x 10, y 20 and
// height 8 the path runs from the apex (14, 20) to (18, 28), then (10, 28).
LumSprite* LumSpriteUtil::drawTriangle(LumSprite* sprite, double x, double y, double height, int32_t fillColor,
                                       SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx->moveTo(x + height / 2, y);
    flashGfx->lineTo(x + height, y + height);
    flashGfx->lineTo(x, y + height);
    // Returns to the apex so that the left side is stroked too, not just filled.
    flashGfx->lineTo(x + height / 2, y);
    return endDraw(sprite, drawStyle);
}

// Needs at least one vertex, and no vertex may be null; otherwise the null-object error is raised.
// The stroke covers only the segments between listed points, so repeat the first vertex at the end
// for a closed outline.
LumSprite* LumSpriteUtil::drawPolygon(LumSprite* sprite, std::vector<runtime::Ref<LumPoint>>& vertices,
                                      int32_t fillColor, SpriteLineStyle* lineStyle, SpriteDrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    if (vertices.empty() || !vertices.front()) runtime::throwNullObject();
    flashGfx->moveTo(vertices.front()->x, vertices.front()->y);
    // Starts at 1 because vertex 0 was used by moveTo. With a single vertex the loop does not run
    // and no segment is added.
    for (size_t i = 1; i < vertices.size(); ++i) {
        if (!vertices[i]) runtime::throwNullObject();
        flashGfx->lineTo(vertices[i]->x, vertices[i]->y);
    }
    return endDraw(sprite, drawStyle);
}

// Overwrites the whole bitmap with the ARGB value, alpha included, so a translucent colour
// replaces the old pixels instead of tinting them. Drawing sequences in progress on the canvas are
// unaffected.
LumSprite* LumSpriteUtil::fill(LumSprite* sprite, int32_t color) {
    LumSprite& s = need(sprite);
    runtime::Ref<platform::BitmapData> pixels = s.get_pixels();
    if (!pixels) runtime::throwNullObject();
    pixels->fillRect(pixels->rect(), uint32_t(color));
    // When both references name the same bitmap, the fill has already landed in the frame's pixels
    // and there is nothing to refresh.
    if (pixels != s.framePixels) s.dirty = true;
    return sprite;
}

}  // namespace lumen

using lumen::LumSpriteUtil;
using lumen::SpriteDrawStyle;
using lumen::SpriteLineStyle;
using runtime::Args;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

const Dynamic& at(Args a, size_t i) { return lumen::scriptArg(a, i); }

// Null selects the fallback, so a script can skip a middle argument by passing null and still set
// later ones.
double num(Args a, size_t i, double fallback) { return at(a, i).isNull() ? fallback : at(a, i).toFloat(); }
// Besides colours, this reads the edges argument of cameraWrap and cameraBound, as it is the
// general integer reader with a fallback.
int32_t color(Args a, size_t i, int32_t fallback) { return at(a, i).isNull() ? fallback : at(a, i).toInt(); }

// Style arguments are records, or left out. Anything else is refused before drawing starts,
// not found later when the record is written back.
const Dynamic& styleRecord(const Dynamic& v, const char* method, const char* arg) {
    // Null passes because it stands for a style left out. The adapters call this while
    // initialising their first member, so a throw means the adapter was never constructed and its
    // destructor writes nothing back.
    if (!v.isNull() && !v.isRecord()) runtime::throwBadArgument(&LumSpriteUtil::staticClass(), method, arg, v, "record");
    return v;
}

// A script's open line-style record, read into the native form and given its defaults back.
class LineStyleArg {
public:
    // Copies only fields that are present, leaving the others empty so that the native call can
    // tell which ones need defaults.
    LineStyleArg(const Dynamic& record, const char* method) : record_(styleRecord(record, method, "lineStyle")) {
        if (record_.isNull()) return;
        auto read = [&](const char* name) { return Reflect::field(record_, name); };
        if (Dynamic v = read("thickness"); !v.isNull()) style_.thickness = v.toFloat();
        if (Dynamic v = read("color"); !v.isNull()) style_.color = v.toInt();
        if (Dynamic v = read("pixelHinting"); !v.isNull()) style_.pixelHinting = v.toBool();
        // The three enum fields are handed over without a null test, so their converters also
        // receive null values.
        style_.scaleMode = lumen::lineScaleModeFromDynamic(read("scaleMode"));
        style_.capsStyle = lumen::capsStyleFromDynamic(read("capsStyle"));
        style_.jointStyle = lumen::jointStyleFromDynamic(read("jointStyle"));
        if (Dynamic v = read("miterLimit"); !v.isNull()) style_.miterLimit = v.toFloat();
    }
    // Null in, null out: this keeps the difference between no stroke and a stroke with defaults.
    // The pointer refers into this object, which must therefore outlive the drawing call.
    SpriteLineStyle* get() { return record_.isNull() ? nullptr : &style_; }
    // Writes back at scope exit, after the native call has filled in its defaults, and also when
    // that call throws. Scale mode, caps and joints are not written. For drawRect, an empty record
    // gains thickness 1, pixelHinting false and miterLimit 3 but no colour, as setLineStyle does
    // not store one.
    ~LineStyleArg() {
        if (record_.isNull()) return;
        if (style_.thickness) Reflect::setField(record_, "thickness", *style_.thickness);
        if (style_.color) Reflect::setField(record_, "color", *style_.color);
        if (style_.pixelHinting) Reflect::setField(record_, "pixelHinting", *style_.pixelHinting);
        if (style_.miterLimit) Reflect::setField(record_, "miterLimit", *style_.miterLimit);
    }

private:
    Dynamic record_;
    SpriteLineStyle style_;
};

// A script's draw style: matrix, colour transform, blend mode (by name), clip rectangle
// (whole pixels) and smoothing, which is written back.
class DrawStyleArg {
public:
    DrawStyleArg(const Dynamic& record, const char* method) : record_(styleRecord(record, method, "drawStyle")) {
        if (record_.isNull()) return;
        auto read = [&](const char* name) { return Reflect::field(record_, name); };
        // The native style holds raw pointers, so the matrix and the transform are first stored in
        // owning members that keep them alive through the drawing call.
        matrix_ = read("matrix").as<lumen::LumMatrix>();
        style_.matrix = matrix_.get();
        transform_ = read("colorTransform").as<platform::ColorTransform>();
        style_.colorTransform = transform_.get();
        style_.blendMode = lumen::reflect::blendFromDynamic(read("blendMode"));
        if (auto* r = read("clipRect").as<lumen::LumRect>()) {
            // Conversion to int drops the fraction towards zero: 10.9 becomes 10 and -0.5 becomes
            // 0. The rectangle is kept as a member because the style stores its address.
            clip_ = platform::Rect{int(r->x), int(r->y), int(r->width), int(r->height)};
            style_.clipRect = &clip_;
        }
        if (Dynamic v = read("smoothing"); !v.isNull()) style_.smoothing = v.toBool();
    }
    SpriteDrawStyle* get() { return record_.isNull() ? nullptr : &style_; }
    // Smoothing is the one field the native side may fill in, so it is the only one returned to
    // the script.
    ~DrawStyleArg() {
        if (!record_.isNull() && style_.smoothing) Reflect::setField(record_, "smoothing", *style_.smoothing);
    }

private:
    Dynamic record_;
    SpriteDrawStyle style_;
    runtime::Ref<lumen::LumMatrix> matrix_;
    runtime::Ref<platform::ColorTransform> transform_;
    platform::Rect clip_;
};

lumen::LumSprite* spriteArg(Args a) { return at(a, 0).as<lumen::LumSprite>(); }

}  // namespace

// Registers the script names. Most entries are raw lambdas because each null argument has to be
// given its default by hand; keep those values in step with the defaults in the class declaration.
// fill takes no optional arguments and is bound directly.
RT_REFLECT(LumSpriteUtil, "lumen.util.LumSpriteUtil", void) {
    constexpr int32_t W = LumSpriteUtil::WHITE;
    b.staticField("flashGfx", &LumSpriteUtil::flashGfx)
        .staticMethod("fill", &LumSpriteUtil::fill, runtime::arg("sprite"), runtime::arg("FillColor"))
        .rawStaticMethod("drawLine",
                         [](Args a) {
                             // Both adapters are named locals so that the pointers from get() stay
                             // valid during the call and the write-back follows it. The line style
                             // is built first, so if both records are bad, that is the one
                             // reported.
                             LineStyleArg line(at(a, 5), "drawLine");
                             DrawStyleArg draw(at(a, 6), "drawLine");
                             return Dynamic::instance(LumSpriteUtil::drawLine(spriteArg(a), num(a, 1, 0), num(a, 2, 0),
                                                                              num(a, 3, 0), num(a, 4, 0), line.get(),
                                                                              draw.get()));
                         })
        .rawStaticMethod("drawCurve",
                         [](Args a) {
                             LineStyleArg line(at(a, 8), "drawCurve");
                             DrawStyleArg draw(at(a, 9), "drawCurve");
                             // The fill fallback is 0, leaving the curve unfilled, whereas the
                             // closed shapes fall back to opaque white.
                             return Dynamic::instance(LumSpriteUtil::drawCurve(
                                 spriteArg(a), num(a, 1, 0), num(a, 2, 0), num(a, 3, 0), num(a, 4, 0), num(a, 5, 0),
                                 num(a, 6, 0), color(a, 7, 0), line.get(), draw.get()));
                         })
        .rawStaticMethod("drawRect",
                         [](Args a) {
                             LineStyleArg line(at(a, 6), "drawRect");
                             DrawStyleArg draw(at(a, 7), "drawRect");
                             return Dynamic::instance(LumSpriteUtil::drawRect(spriteArg(a), num(a, 1, 0), num(a, 2, 0),
                                                                              num(a, 3, 0), num(a, 4, 0),
                                                                              color(a, 5, W), line.get(), draw.get()));
                         })
        .rawStaticMethod("drawRoundRect",
                         [](Args a) {
                             LineStyleArg line(at(a, 8), "drawRoundRect");
                             DrawStyleArg draw(at(a, 9), "drawRoundRect");
                             return Dynamic::instance(LumSpriteUtil::drawRoundRect(
                                 spriteArg(a), num(a, 1, 0), num(a, 2, 0), num(a, 3, 0), num(a, 4, 0), num(a, 5, 0),
                                 num(a, 6, 0), color(a, 7, W), line.get(), draw.get()));
                         })
        .rawStaticMethod("drawRoundRectComplex",
                         [](Args a) {
                             LineStyleArg line(at(a, 10), "drawRoundRectComplex");
                             DrawStyleArg draw(at(a, 11), "drawRoundRectComplex");
                             return Dynamic::instance(LumSpriteUtil::drawRoundRectComplex(
                                 spriteArg(a), num(a, 1, 0), num(a, 2, 0), num(a, 3, 0), num(a, 4, 0), num(a, 5, 0),
                                 num(a, 6, 0), num(a, 7, 0), num(a, 8, 0), color(a, 9, W), line.get(), draw.get()));
                         })
        .rawStaticMethod("drawCircle",
                         [](Args a) {
                             LineStyleArg line(at(a, 5), "drawCircle");
                             DrawStyleArg draw(at(a, 6), "drawCircle");
                             // The -1 fallbacks are the sentinels drawCircle resolves, so a script
                             // passing nulls gets a centred circle that fits the frame.
                             return Dynamic::instance(LumSpriteUtil::drawCircle(spriteArg(a), num(a, 1, -1),
                                                                                num(a, 2, -1), num(a, 3, -1),
                                                                                color(a, 4, W), line.get(), draw.get()));
                         })
        .rawStaticMethod("drawEllipse",
                         [](Args a) {
                             LineStyleArg line(at(a, 6), "drawEllipse");
                             DrawStyleArg draw(at(a, 7), "drawEllipse");
                             return Dynamic::instance(LumSpriteUtil::drawEllipse(spriteArg(a), num(a, 1, 0),
                                                                                 num(a, 2, 0), num(a, 3, 0), num(a, 4, 0),
                                                                                 color(a, 5, W), line.get(), draw.get()));
                         })
        .rawStaticMethod("drawTriangle",
                         [](Args a) {
                             LineStyleArg line(at(a, 5), "drawTriangle");
                             DrawStyleArg draw(at(a, 6), "drawTriangle");
                             return Dynamic::instance(LumSpriteUtil::drawTriangle(spriteArg(a), num(a, 1, 0),
                                                                                  num(a, 2, 0), num(a, 3, 0),
                                                                                  color(a, 4, W), line.get(), draw.get()));
                         })
        .rawStaticMethod("drawPolygon",
                         [](Args a) {
                             std::vector<runtime::Ref<lumen::LumPoint>> vertices;
                             const Dynamic& list = at(a, 1);
                             // A value that is not an array leaves the list empty, and drawPolygon
                             // then raises the null-object error. Items that convert to null are
                             // kept in place, so they raise it too and are not silently skipped.
                             if (list.isArray())
                                 for (const Dynamic& v : list.arr().items)
                                     vertices.emplace_back(v.as<lumen::LumPoint>());
                             LineStyleArg line(at(a, 3), "drawPolygon");
                             DrawStyleArg draw(at(a, 4), "drawPolygon");
                             return Dynamic::instance(LumSpriteUtil::drawPolygon(spriteArg(a), vertices, color(a, 2, W),
                                                                                 line.get(), draw.get()));
                         })
        .rawStaticMethod("beginDraw",
                         [](Args a) {
                             // Here the colour is argument 0 and the line style argument 1, as no
                             // sprite is involved until endDraw. The record gets its defaults back
                             // as soon as this call returns, before the script adds any path.
                             LineStyleArg line(at(a, 1), "beginDraw");
                             LumSpriteUtil::beginDraw(color(a, 0, 0), line.get());
                             return Dynamic();
                         })
        .rawStaticMethod("endDraw",
                         [](Args a) {
                             DrawStyleArg draw(at(a, 1), "endDraw");
                             return Dynamic::instance(LumSpriteUtil::endDraw(spriteArg(a), draw.get()));
                         })
        .rawStaticMethod("updateSpriteGraphic",
                         [](Args a) {
                             DrawStyleArg draw(at(a, 1), "updateSpriteGraphic");
                             return Dynamic::instance(LumSpriteUtil::updateSpriteGraphic(spriteArg(a), draw.get()));
                         })
        .rawStaticMethod("getDefaultLineStyle",
                         [](Args a) {
                             Dynamic record = at(a, 0);
                             // A fresh record stands in for null so that get() is non-null and the
                             // shared static default is not touched. Passing null therefore
                             // returns a new record with thickness 1 and the WHITE colour.
                             if (record.isNull()) record = Dynamic::record();
                             LineStyleArg line(record, "getDefaultLineStyle");
                             LumSpriteUtil::getDefaultLineStyle(line.get());
                             // The defaults are written by the adapter's destructor, which runs
                             // after this return value is formed. It works because the returned
                             // value and the adapter's copy refer to the same record.
                             return record;
                         })
        .rawStaticMethod("setLineStyle",
                         [](Args a) {
                             // With a null argument get() is null and the canvas keeps its current
                             // stroke.
                             LineStyleArg line(at(a, 0), "setLineStyle");
                             LumSpriteUtil::setLineStyle(line.get());
                             return Dynamic();
                         })
        .rawStaticMethod("screenWrap",
                         [](Args a) {
                             // Null means true, so each edge is wrapped unless the script
                             // explicitly turns it off.
                             auto flag = [&](size_t i) { return at(a, i).isNull() ? true : at(a, i).toBool(); };
                             return Dynamic::instance(
                                 LumSpriteUtil::screenWrap(spriteArg(a), flag(1), flag(2), flag(3), flag(4)));
                         })
        .rawStaticMethod("bound",
                         [](Args a) {
                             return Dynamic::instance(LumSpriteUtil::bound(spriteArg(a), num(a, 1, 0), num(a, 2, 0),
                                                                           num(a, 3, 0), num(a, 4, 0)));
                         })
        .rawStaticMethod("cameraWrap",
                         [](Args a) {
                             return Dynamic::instance(LumSpriteUtil::cameraWrap(
                                 spriteArg(a), at(a, 1).as<lumen::LumCamera>(), color(a, 2, 0x1111)));
                         })
        .rawStaticMethod("cameraBound",
                         [](Args a) {
                             return Dynamic::instance(LumSpriteUtil::cameraBound(
                                 spriteArg(a), at(a, 1).as<lumen::LumCamera>(), color(a, 2, 0x1111)));
                         })
        .rawStaticMethod("alphaMask",
                         [](Args a) {
                             // Source and mask are forwarded unconverted, because each may be a
                             // bitmap or an asset key and the native function does the resolving.
                             return Dynamic::instance(LumSpriteUtil::alphaMask(spriteArg(a), at(a, 1), at(a, 2)));
                         })
        .rawStaticMethod("alphaMaskLumSprite",
                         [](Args a) {
                             return Dynamic::instance(LumSpriteUtil::alphaMaskLumSprite(
                                 spriteArg(a), at(a, 1).as<lumen::LumSprite>(), at(a, 2).as<lumen::LumSprite>()));
                         })
        .rawStaticMethod("flicker",
                         [](Args a) {
                             auto flag = [&](size_t i) { return at(a, i).isNull() ? true : at(a, i).toBool(); };
                             // The returned reference is a temporary that lives until the end of
                             // this full expression, so the raw pointer from get() is still valid
                             // while the Dynamic is built from it.
                             return Dynamic::instance(LumSpriteUtil::flicker(
                                 at(a, 0).as<lumen::LumObject>(), num(a, 1, 1), num(a, 2, 0.04), flag(3), flag(4),
                                 LumSpriteUtil::FlickerCallback::fromDynamic(at(a, 5)),
                                 LumSpriteUtil::FlickerCallback::fromDynamic(at(a, 6)))
                                                         .get());
                         })
        .rawStaticMethod("isFlickering",
                         [](Args a) { return Dynamic(LumSpriteUtil::isFlickering(at(a, 0).as<lumen::LumObject>())); })
        .rawStaticMethod("stopFlickering",
                         [](Args a) {
                             return Dynamic::instance(LumSpriteUtil::stopFlickering(at(a, 0).as<lumen::LumObject>()));
                         })
        .rawStaticMethod("alphaTween", [](Args a) {
            // The native function returns nothing, so the script receives an empty Dynamic. A null
            // value is taken as 0.
            LumSpriteUtil::alphaTween(spriteArg(a), num(a, 1, 0));
            return Dynamic();
        });
}
