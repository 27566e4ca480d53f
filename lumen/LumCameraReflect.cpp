// The script face of LumCamera: its fields, properties, methods and statics.

#include <cmath>
#include <optional>
#include <vector>

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/tile/DrawItemReflect.hpp"
#include "lumen/graphics/tile/LumDrawQuadsItem.hpp"
#include "lumen/graphics/tile/LumDrawTrianglesItem.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumSignal.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace {

using lumen::DisplayFilterList;
using lumen::DisplayFilterListRef;
using lumen::LumCamera;
using lumen::LumCameraFollowStyle;
using runtime::Args;
using runtime::Dynamic;

// An index past the end gives a null Dynamic instead of reading out of bounds, so the raw methods
// below treat a trailing argument that was left out just like one passed as null. With two
// arguments, argAt(a, 2) is null.
Dynamic argAt(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }

// Accepts a value of the camera follow style enum or a plain integer index. Null, a value of
// another enum and a number out of range all give an empty optional rather than an error. The enum
// index is cast directly, so the script enum and LumCameraFollowStyle must list their styles in
// the same order.
std::optional<LumCameraFollowStyle> styleFromDynamic(const Dynamic& v) {
    if (v.isEnumValue() && v.enumData().type == lumen::cameraFollowStyleEnum())
        return LumCameraFollowStyle(v.enumData().index);
    // The range is tested before the cast, so 5 is taken and 6 or -1 falls through to no style. A
    // style added after index 5 can be chosen by number only once this bound is raised.
    if (v.isInt() && v.asInt() >= 0 && v.asInt() <= 5) return LumCameraFollowStyle(v.asInt());
    return std::nullopt;
}
// The inverse of styleFromDynamic, under the same rule that both enums share one order. No style
// reads as null, and writing that null back stores no style again, so a read followed by a write
// changes nothing.
Dynamic styleToDynamic(const std::optional<LumCameraFollowStyle>& s) {
    return s ? lumen::cameraFollowStyleEnum()->value(int(*s)) : Dynamic();
}

// The callback fields and the flash, fade and shake methods all convert through here, so a
// callback stored by a field write is built in the same way as one handed to an effect.
LumCamera::Callback callbackFrom(const Dynamic& v) { return LumCamera::Callback::fromDynamic(v); }

// No list reads as null, while an empty list reads as an empty array. The array is built anew on
// each read but holds the filter objects themselves: a script that adds an entry must write the
// array back for the camera to see it, whereas a change made to one of the filters needs no write.
Dynamic filtersToDynamic(const DisplayFilterListRef& list) {
    if (!list) return Dynamic();
    std::vector<Dynamic> items;
    for (const auto& f : *list) items.push_back(Dynamic::instance(f.get()));
    return Dynamic::array(std::move(items));
}
// Anything that is not an array or list, null included, gives a null reference; an empty array
// gives a real list with no entries. The result is a fresh list each time, so entries later added
// to the script's array do not reach the camera.
DisplayFilterListRef filtersFromDynamic(const Dynamic& v) {
    if (!v.isArray() && !v.isList()) return nullptr;
    auto list = std::make_shared<DisplayFilterList>();
    for (const Dynamic& item : v.arr().items) list->emplace_back(item.object());
    return list;
}

// Copies a script array into a typed vector, element by element: integral T reads each one with
// toInt, other types with toFloat. A value that is no array or list gives an empty vector, so a
// caller that must tell null from an empty array has to look at the argument itself, as
// drawTriangles does for its colours.
template <class T>
std::vector<T> numbers(const Dynamic& v) {
    std::vector<T> out;
    if (v.isArray() || v.isList())
        for (const Dynamic& d : v.arr().items) out.push_back(std::is_integral_v<T> ? T(d.toInt()) : T(d.toFloat()));
    return out;
}

// Keeps a number that was left out apart from zero: null gives an empty optional, while 0 gives an
// optional holding 0.0.
std::optional<double> optionalNumber(const Dynamic& v) {
    return v.isNull() ? std::nullopt : std::optional<double>(v.toFloat());
}

// Fixes the class to LumCamera so that a call gives only a name, a getter, a setter and perhaps a
// check. The setters passed here return a Dynamic made from what the native setter returned. With
// no check given, the std::function is empty; width, height, color and antialiasing are registered
// that way.
template <class G, class S>
void prop(runtime::ClassInfo& info, const char* name, G get, S set, std::function<void(const Dynamic&)> check = {}) {
    lumen::reflect::property<LumCamera>(info, name, get, set, std::move(check));
}

// A number the camera draws by every frame, checked as a stored number field is (see
// runtime::FieldRule): script code writes it no NaN or infinity.
std::function<void(const Dynamic&)> finiteNumber(const runtime::ClassInfo& info, const char* name) {
    // The lambda holds info by reference and the name as a bare pointer, so both must outlive the
    // property. The callers below keep to this by passing the class's own info and string
    // literals.
    return [&info, name](const Dynamic& v) {
        const double n = v.toFloat();
        // Finite values are done after this one test, and just NaN and the infinities go on to the
        // runtime's check, with both the script's value and its converted number.
        if (!std::isfinite(n)) [[unlikely]]
            runtime::checkStoredNumber(&info, name, v, n, {});
    };
}

void staticValue(runtime::ClassInfo& info, runtime::FieldInfo f) {
    info.addStaticField(std::move(f));
}

}  // namespace

// Registration has two parts. The builder chain adds the constructor, fields and methods, then the
// code after it adds properties and computed statics straight to the class info. Names such as x,
// zoom and alpha are entered in both parts, once as stored field and once as property, and the two
// must stay in step. Entries made with method bind a member function directly; those made with
// rawMethod unpack the argument list by position, which lets them give null a default, insist on
// an object or convert arrays and blend modes.
RT_REFLECT(LumCamera, "lumen.LumCamera", lumen::LumBasic) {
    using namespace lumen;
    using lumen::reflect::blendFromDynamic;
    using runtime::arg;
    using runtime::opt;
    // The returned type is dropped: the call is made for its effect, so the enum that the style
    // field converts to and from is set up before the class is described.
    cameraFollowStyleEnum();
    b.constructor<int32_t, int32_t, int32_t, int32_t, double>(arg("X", 0), arg("Y", 0), arg("Width", 0),
                                                              arg("Height", 0), arg("Zoom", 0.0))
        .field("x", &LumCamera::x)
        .field("y", &LumCamera::y)
        .field("scaleX", &LumCamera::scaleX)
        .field("scaleY", &LumCamera::scaleY)
        .field("totalScaleX", &LumCamera::totalScaleX)
        .field("totalScaleY", &LumCamera::totalScaleY)
        .field("style", [](LumCamera& c) { return styleToDynamic(c.style); },
               [](LumCamera& c, const Dynamic& v) { c.style = styleFromDynamic(v); })
        .field("target", &LumCamera::target)
        .field("targetOffset", &LumCamera::targetOffset)
        .field("followLerp", &LumCamera::followLerp)
        .field("deadzone", &LumCamera::deadzone)
        .field("minScrollX", &LumCamera::minScrollX)
        .field("maxScrollX", &LumCamera::maxScrollX)
        .field("minScrollY", &LumCamera::minScrollY)
        .field("maxScrollY", &LumCamera::maxScrollY)
        .field("scroll", &LumCamera::scroll)
        .field("buffer", &LumCamera::buffer)
        .field("bgColor", &LumCamera::bgColor)
        .field("screen", &LumCamera::screen)
        .field("useBgAlphaBlending", &LumCamera::useBgAlphaBlending)
        .field("flashSprite", &LumCamera::flashSprite)
        .field("pixelPerfectRender", &LumCamera::pixelPerfectRender)
        .field("width", &LumCamera::width)
        .field("height", &LumCamera::height)
        .field("zoom", &LumCamera::zoom)
        .field("viewOffsetX", &LumCamera::viewOffsetX)
        .field("viewOffsetY", &LumCamera::viewOffsetY)
        .field("viewOffsetWidth", &LumCamera::viewOffsetWidth)
        .field("viewOffsetHeight", &LumCamera::viewOffsetHeight)
        .field("viewWidth", &LumCamera::viewWidth)
        .field("viewHeight", &LumCamera::viewHeight)
        .field("_blitMatrix", &LumCamera::_blitMatrix)
        .field("_useBlitMatrix", &LumCamera::_useBlitMatrix)
        .field("alpha", &LumCamera::alpha)
        .field("angle", &LumCamera::angle)
        .field("color", &LumCamera::color)
        .field("antialiasing", &LumCamera::antialiasing)
        .field("followLead", &LumCamera::followLead)
        .field("filtersEnabled", &LumCamera::filtersEnabled)
        .field("_flashRect", &LumCamera::_flashRect)
        .field("_flashPoint", &LumCamera::_flashPoint)
        .field("_flashOffset", &LumCamera::_flashOffset)
        .field("_fxFlashColor", &LumCamera::_fxFlashColor)
        .field("_fxFlashDuration", &LumCamera::_fxFlashDuration)
        .field<LumCamera::Callback>("_fxFlashComplete", [](LumCamera& c) { return c._fxFlashComplete.scriptFunction(); },
               [](LumCamera& c, const Dynamic& v) { c._fxFlashComplete = callbackFrom(v); }, runtime::mayBeNull)
        .field("_fxFlashAlpha", &LumCamera::_fxFlashAlpha)
        .field("_fxFadeColor", &LumCamera::_fxFadeColor)
        .field("_lastTargetPosition", &LumCamera::_lastTargetPosition)
        .field("_scrollTarget", &LumCamera::_scrollTarget)
        .field("_fxFadeDuration", &LumCamera::_fxFadeDuration)
        .field("_fxFadeIn", &LumCamera::_fxFadeIn)
        .field<LumCamera::Callback>("_fxFadeComplete", [](LumCamera& c) { return c._fxFadeComplete.scriptFunction(); },
               [](LumCamera& c, const Dynamic& v) { c._fxFadeComplete = callbackFrom(v); }, runtime::mayBeNull)
        .field("_fxFadeAlpha", &LumCamera::_fxFadeAlpha)
        .field("_fxShakeIntensity", &LumCamera::_fxShakeIntensity)
        .field("_fxShakeDuration", &LumCamera::_fxShakeDuration)
        .field<LumCamera::Callback>("_fxShakeComplete", [](LumCamera& c) { return c._fxShakeComplete.scriptFunction(); },
               [](LumCamera& c, const Dynamic& v) { c._fxShakeComplete = callbackFrom(v); }, runtime::mayBeNull)
        .field("_fxShakeAxes", &LumCamera::_fxShakeAxes)
        .field("_point", &LumCamera::_point)
        .field("_filters", [](LumCamera& c) { return filtersToDynamic(c._filters); },
               [](LumCamera& c, const Dynamic& v) { c._filters = filtersFromDynamic(v); })
        .field("initialZoom", &LumCamera::initialZoom)
        .field("_fill", &LumCamera::_fill)
        .field("_flashBitmap", &LumCamera::_flashBitmap)
        .field("_scrollRect", &LumCamera::_scrollRect)
        .field("_bounds", &LumCamera::_bounds)
        .field("canvas", &LumCamera::canvas)
        .field("_helperMatrix", &LumCamera::_helperMatrix)
        .field("_helperPoint", &LumCamera::_helperPoint)
        .field("_currentDrawItem", &LumCamera::_currentDrawItem)
        .field("_headOfDrawStack", &LumCamera::_headOfDrawStack)
        .field("_headTiles", &LumCamera::_headTiles)
        .field("_headTriangles", &LumCamera::_headTriangles)
        .staticField("defaultZoom", &LumCamera::defaultZoom,
                     runtime::within(LumCamera::kLeastDefaultZoom, LumCamera::kMostDefaultZoom))
        .staticField("_storageTilesHead", &LumCamera::_storageTilesHead, runtime::readOnly)
        .staticField("_storageTrianglesHead", &LumCamera::_storageTrianglesHead, runtime::readOnly)
        .method("destroy", &LumCamera::destroy)
        .method("set_x", &LumCamera::set_x, arg("value"))
        .method("set_y", &LumCamera::set_y, arg("value"))
        .method("set_visible", &LumCamera::set_visible, arg("value"))
        .method("set_antialiasing", &LumCamera::set_antialiasing, arg("value"))
        .method("updateFlashSpritePosition", &LumCamera::updateFlashSpritePosition)
        .method("updateFlashOffset", &LumCamera::updateFlashOffset)
        .method("set_zoom", &LumCamera::set_zoom, arg("Zoom"))
        .method("setScale", &LumCamera::setScale, arg("X"), arg("Y"))
        .method("set_width", &LumCamera::set_width, arg("Value"))
        .method("set_height", &LumCamera::set_height, arg("Value"))
        .method("setSize", &LumCamera::setSize, arg("Width"), arg("Height"))
        .method("setPosition", &LumCamera::setPosition, arg("X", 0.0), arg("Y", 0.0))
        .method("onResize", &LumCamera::onResize)
        .method("checkResize", &LumCamera::checkResize)
        .method("updateScrollRect", &LumCamera::updateScrollRect)
        .method("updateBlitMatrix", &LumCamera::updateBlitMatrix)
        .method("updateInternalSpritePositions", &LumCamera::updateInternalSpritePositions)
        .method("calcOffsetX", &LumCamera::calcOffsetX)
        .method("calcOffsetY", &LumCamera::calcOffsetY)
        .method("getViewRect", &LumCamera::getViewRect, opt("rect"))
        .method("containsPoint", &LumCamera::containsPoint, arg("point"), arg("width", 0.0), arg("height", 0.0))
        .method("containsRect", &LumCamera::containsRect, arg("rect"))
        .method("transformPoint", &LumCamera::transformPoint, arg("point"))
        .method("transformVector", &LumCamera::transformVector, arg("vector"))
        .method("transformObject", &LumCamera::transformObject, arg("object"))
        .rawMethod("transformRect",
                   [](LumCamera& c, Args a) {
                       // The argument is kept so that it can be returned: the script gets back the
                       // very value it passed, and whatever the native call returns is not used.
                       Dynamic r = argAt(a, 0);
                       c.transformRect(r.as<LumRect>());
                       return r;
                   })
        .rawMethod("startQuadBatch",
                   [](LumCamera& c, Args a) {
                       // Arguments are read by position, so the indices must follow the native
                       // parameter order: a parameter inserted in the middle shifts each index
                       // after it. The flags go straight through toBool, with no default of their
                       // own as shake has for its force argument. The batch item is handed to the
                       // script as the object itself.
                       return Dynamic::instance(c.startQuadBatch(argAt(a, 0).as<LumGraphic>(), argAt(a, 1).toBool(),
                                                                 argAt(a, 2).toBool(), blendFromDynamic(argAt(a, 3)),
                                                                 argAt(a, 4).toBool(),
                                                                 argAt(a, 5).as<LumGraphicsShader>()));
                   })
        .rawMethod("startTrianglesBatch",
                   [](LumCamera& c, Args a) {
                       // Takes the first four arguments of startQuadBatch in the same order, and
                       // no more: a fifth or sixth one passed by a script is not read.
                       return Dynamic::instance(c.startTrianglesBatch(argAt(a, 0).as<LumGraphic>(),
                                                                      argAt(a, 1).toBool(), argAt(a, 2).toBool(),
                                                                      blendFromDynamic(argAt(a, 3))));
                   })
        .rawMethod("getNewDrawTrianglesItem",
                   [](LumCamera& c, Args a) {
                       // Reads its arguments exactly as startTrianglesBatch does, so a change to
                       // the order or conversion of one belongs in the other too.
                       return Dynamic::instance(c.getNewDrawTrianglesItem(argAt(a, 0).as<LumGraphic>(),
                                                                          argAt(a, 1).toBool(), argAt(a, 2).toBool(),
                                                                          blendFromDynamic(argAt(a, 3))));
                   })
        .rawMethod("drawPixels",
                   [](LumCamera& c, Args a) {
                       // The native method takes the matrix by reference, so a null has to be
                       // caught before the dereference. It is raised as a script null error before
                       // any drawing starts. The frame, pixels, colour transform and shader are
                       // passed on as pointers, with no null test here.
                       LumMatrix* m = argAt(a, 2).as<LumMatrix>();
                       if (!m) runtime::throwNullObject();
                       c.drawPixels(argAt(a, 0).as<LumFrame>(), argAt(a, 1).as<platform::BitmapData>(), *m,
                                    argAt(a, 3).as<platform::ColorTransform>(), blendFromDynamic(argAt(a, 4)),
                                    argAt(a, 5).toBool(), argAt(a, 6).as<LumGraphicsShader>());
                       return Dynamic();
                   })
        .rawMethod("copyPixels",
                   [](LumCamera& c, Args a) {
                       // The same guard as in drawPixels, for the destination point. It sits at
                       // index 3 because the source rectangle comes before it, and that also puts
                       // the colour transform, blend, flag and shader one place later than in
                       // drawPixels.
                       LumPoint* at = argAt(a, 3).as<LumPoint>();
                       if (!at) runtime::throwNullObject();
                       c.copyPixels(argAt(a, 0).as<LumFrame>(), argAt(a, 1).as<platform::BitmapData>(),
                                    argAt(a, 2).as<LumRect>(), *at, argAt(a, 4).as<platform::ColorTransform>(),
                                    blendFromDynamic(argAt(a, 5)), argAt(a, 6).toBool(),
                                    argAt(a, 7).as<LumGraphicsShader>());
                       return Dynamic();
                   })
        .rawMethod("drawTriangles",
                   [](LumCamera& c, Args a) {
                       // The script arrays are copied into typed vectors that live until this
                       // lambda returns. The native call gets references to them and a pointer to
                       // the colours, all good only for the length of the call, and nothing it
                       // might do to them shows in the script's arrays.
                       const std::vector<double> vertices = numbers<double>(argAt(a, 1));
                       const std::vector<int32_t> indices = numbers<int32_t>(argAt(a, 2));
                       const std::vector<double> uvt = numbers<double>(argAt(a, 3));
                       // The original argument is kept because numbers() gives an empty vector for
                       // null and for an empty array alike. Null colours reach the native call as
                       // a null pointer; an empty array arrives as a pointer to an empty vector.
                       const Dynamic colorsArg = argAt(a, 4);
                       const std::vector<int32_t> colors = numbers<int32_t>(colorsArg);
                       c.drawTriangles(argAt(a, 0).as<LumGraphic>(), vertices, indices, uvt,
                                       colorsArg.isNull() ? nullptr : &colors, argAt(a, 5).as<LumPoint>(),
                                       blendFromDynamic(argAt(a, 6)), argAt(a, 7).toBool(), argAt(a, 8).toBool());
                       return Dynamic();
                   })
        .method("render", &LumCamera::render)
        .method("clearDrawStack", &LumCamera::clearDrawStack)
        .method("update", &LumCamera::update, arg("elapsed"))
        .rawMethod("follow",
                   [](LumCamera& c, Args a) {
                       // An unknown style is not refused here: follow(object, 7) arrives with no
                       // style, the same as follow(object). The lerp also stays optional, so the
                       // native method can tell a call without one from a call that passes 0.
                       c.follow(argAt(a, 0).as<LumObject>(), styleFromDynamic(argAt(a, 1)),
                                optionalNumber(argAt(a, 2)));
                       return Dynamic();
                   })
        .method("updateFollow", &LumCamera::updateFollow)
        .method("snapToTarget", &LumCamera::snapToTarget)
        .method("focusOn", &LumCamera::focusOn, arg("point"))
        .method("setScrollBounds", &LumCamera::setScrollBounds, opt("MinX"), opt("MaxX"), opt("MinY"), opt("MaxY"))
        .method("setScrollBoundsRect", &LumCamera::setScrollBoundsRect, arg("X", 0.0), arg("Y", 0.0),
                arg("Width", 0.0), arg("Height", 0.0), arg("UpdateWorld", false))
        .method("updateScroll", &LumCamera::updateScroll)
        .method("set_followLerp", &LumCamera::set_followLerp, arg("Value"))
        .method("copyFrom", &LumCamera::copyFrom, arg("Camera"))
        .rawMethod("flash",
                   [](LumCamera& c, Args a) {
                       // The defaults are chosen by a null test and not by truth, so a colour or
                       // duration of 0 is passed on as 0. A bare flash() arrives with the colour
                       // below and a duration of 1.0.
                       const Dynamic color = argAt(a, 0), duration = argAt(a, 1);
                       // The literal is too large for int32_t, so the cast keeps its 32 bits as
                       // the signed value -1, the form in which colours are passed here.
                       c.flash(color.isNull() ? int32_t(0xFFFFFFFF) : color.toInt(),
                               duration.isNull() ? 1.0 : duration.toFloat(), callbackFrom(argAt(a, 2)),
                               argAt(a, 3).toBool());
                       return Dynamic();
                   })
        .rawMethod("fade",
                   [](LumCamera& c, Args a) {
                       // Works like flash, but with one more flag at index 2, which moves the
                       // callback to index 3 and the last flag to 4. In flash the callback is at
                       // 2, so the two argument lists cannot be swapped.
                       const Dynamic color = argAt(a, 0), duration = argAt(a, 1);
                       // As a signed 32-bit value this default is -16777216. A colour of 0 given
                       // by the script has other top bits and is kept as it is.
                       c.fade(color.isNull() ? int32_t(0xFF000000) : color.toInt(),
                              duration.isNull() ? 1.0 : duration.toFloat(), argAt(a, 2).toBool(),
                              callbackFrom(argAt(a, 3)), argAt(a, 4).toBool());
                       return Dynamic();
                   })
        .rawMethod("shake",
                   [](LumCamera& c, Args a) {
                       // The force flag is null-tested because it defaults to true: leaving it out
                       // and passing false have to give different results, which toBool alone
                       // could not promise.
                       const Dynamic intensity = argAt(a, 0), duration = argAt(a, 1), force = argAt(a, 3);
                       const Dynamic axes = argAt(a, 4);
                       // A bare shake() arrives as 0.05, 0.5, force true and no axes, while
                       // shake(0, 0) keeps both zeros. Axes are converted only when given;
                       // otherwise the optional stays empty and the choice is left to the native
                       // method.
                       c.shake(intensity.isNull() ? 0.05 : intensity.toFloat(),
                               duration.isNull() ? 0.5 : duration.toFloat(), callbackFrom(argAt(a, 2)),
                               force.isNull() ? true : force.toBool(),
                               axes.isNull() ? std::nullopt
                                             : std::optional<LumAxes>(runtime::Conv<LumAxes, void>::from(axes)));
                       return Dynamic();
                   })
        .method("stopFX", &LumCamera::stopFX)
        .method("updateFlash", &LumCamera::updateFlash, arg("elapsed"))
        .method("updateFade", &LumCamera::updateFade, arg("elapsed"))
        .method("updateShake", &LumCamera::updateShake, arg("elapsed"))
        .method("completeFade", &LumCamera::completeFade)
        .method("drawFX", &LumCamera::drawFX)
        .rawMethod("fill",
                   [](LumCamera& c, Args a) {
                       // Blend defaults to true and the alpha factor to 1.0, both by null test, so
                       // an explicit false or 0 survives. The colour has no default: argument 0
                       // goes straight through toInt.
                       const Dynamic blend = argAt(a, 1), fx = argAt(a, 2);
                       c.fill(argAt(a, 0).toInt(), blend.isNull() ? true : blend.toBool(),
                              fx.isNull() ? 1.0 : fx.toFloat(), argAt(a, 3).as<DisplayGraphics>());
                       return Dynamic();
                   })
        .rawMethod("setFilters",
                   [](LumCamera& c, Args a) {
                       // Passing null or something that is no array hands over a null list, and an
                       // empty array hands over an empty one. Unlike a write to the _filters
                       // field, which replaces the stored reference directly, this goes through
                       // the camera's own method.
                       c.setFilters(filtersFromDynamic(argAt(a, 0)));
                       return Dynamic();
                   })
        .method("set_alpha", &LumCamera::set_alpha, arg("value"))
        .method("set_angle", &LumCamera::set_angle, arg("value"))
        .method("set_color", &LumCamera::set_color, arg("value"));

    // Bound by reference on purpose: finiteNumber and the zoom check capture it and use it at each
    // later property write, long after this function has returned. A local copy would leave them
    // with a dangling reference.
    runtime::ClassInfo& info = LumCamera::staticClass();
    // Property writes run the setters; plain field writes store the value only.
    prop(info, "x", [](LumCamera& c) { return Dynamic(c.x); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_x(v.toFloat())); }, finiteNumber(info, "x"));
    prop(info, "y", [](LumCamera& c) { return Dynamic(c.y); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_y(v.toFloat())); }, finiteNumber(info, "y"));
    // Everything the camera draws and every picture made to its size scales by the zoom.
    prop(info, "zoom", [](LumCamera& c) { return Dynamic(c.zoom); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_zoom(v.toFloat())); },
         [&info](const Dynamic& v) {
             // Zoom has its own check, which raises an out-of-range error instead of calling
             // checkStoredNumber. It tests only for a finite value: 0 and negative numbers pass it
             // and go on to set_zoom.
             if (!std::isfinite(v.toFloat())) runtime::throwOutOfRange(&info, "zoom", nullptr, v, "Float");
         });
    // Width and height go through toInt, and an integer cannot hold NaN or infinity, so they carry
    // no finite check. The same holds for color, and antialiasing is a plain bool.
    prop(info, "width", [](LumCamera& c) { return Dynamic(c.width); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_width(v.toInt())); });
    prop(info, "height", [](LumCamera& c) { return Dynamic(c.height); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_height(v.toInt())); });
    // The check asks only that the number be finite. It sets no range, so 2.5 or -1 is passed on
    // to set_alpha as written.
    prop(info, "alpha", [](LumCamera& c) { return Dynamic(c.alpha); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_alpha(v.toFloat())); }, finiteNumber(info, "alpha"));
    prop(info, "angle", [](LumCamera& c) { return Dynamic(c.angle); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_angle(v.toFloat())); }, finiteNumber(info, "angle"));
    prop(info, "color", [](LumCamera& c) { return Dynamic(c.color); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_color(v.toInt())); });
    // Like x and zoom, this name is also a stored field above: the field entry writes followLerp
    // alone, while this one goes through set_followLerp and its checks.
    prop(info, "followLerp", [](LumCamera& c) { return Dynamic(c.followLerp); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_followLerp(v.toFloat())); }, finiteNumber(info, "followLerp"));
    prop(info, "antialiasing", [](LumCamera& c) { return Dynamic(c.antialiasing); },
         [](LumCamera& c, const Dynamic& v) { return Dynamic(c.set_antialiasing(v.toBool())); });

    // The static is a native vector of numbers, so a read copies it into a new script array, and
    // adding to that array changes nothing here. A write replaces the whole vector: an array of 1
    // and 2 stores 1.0 and 2.0, and null or any other value that is no array empties it.
    staticValue(info, runtime::FieldInfo{
                          "drawVertices",
                          [](runtime::Object*) {
                              std::vector<Dynamic> items(LumCamera::drawVertices.begin(), LumCamera::drawVertices.end());
                              return Dynamic::array(std::move(items));
                          },
                          [](runtime::Object*, const Dynamic& v) { LumCamera::drawVertices = numbers<double>(v); }});
    // The sprite is reached through an accessor function called inside the lambdas, so it is
    // looked up when a script reads or writes it and not during registration. A read hands out the
    // shared sprite itself.
    staticValue(info, runtime::FieldInfo{
                          "trianglesSprite",
                          [](runtime::Object*) { return Dynamic::instance(LumCamera::trianglesSprite().get()); },
                          [](runtime::Object*, const Dynamic& v) {
                              // The accessor returns a reference to the stored Ref, so assigning
                              // to the call's result replaces the shared sprite for all cameras.
                              LumCamera::trianglesSprite() = runtime::Ref<DisplaySprite>(v.as<DisplaySprite>());
                          }});
    // A script that reads this gets the shared point and not a copy, so changing its coordinates
    // changes what native users of renderPoint see. A write swaps in another point instead.
    staticValue(info, runtime::FieldInfo{
                          "renderPoint", [](runtime::Object*) { return Dynamic::instance(LumCamera::renderPoint().get()); },
                          [](runtime::Object*, const Dynamic& v) {
                              LumCamera::renderPoint() = runtime::Ref<LumPoint>(v.as<LumPoint>());
                          }});
    // Follows renderPoint: reads share the rectangle, writes replace it.
    staticValue(info, runtime::FieldInfo{
                          "renderRect", [](runtime::Object*) { return Dynamic::instance(LumCamera::renderRect().get()); },
                          [](runtime::Object*, const Dynamic& v) {
                              LumCamera::renderRect() = runtime::Ref<LumRect>(v.as<LumRect>());
                          }});
    // The stored-field face of the default camera list. A write replaces the reference directly
    // and does not run set_defaultCameras; the property of nearly the same name below does. Reads
    // go through the same conversion in both.
    staticValue(info, runtime::FieldInfo{
                          "_defaultCameras",
                          [](runtime::Object*) { return LumCamera::listToDynamic(LumCamera::_defaultCameras); },
                          [](runtime::Object*, const Dynamic& v) {
                              // The second argument names the entry being written, and differs
                              // from the one used by the property, so keep each label matched to
                              // its own entry.
                              LumCamera::_defaultCameras = LumCamera::listFromDynamic(v, "LumCamera._defaultCameras");
                          }});
    // Only a property access reaches it.
    runtime::PropertyInfo p{"defaultCameras",
                            [](runtime::Object*) { return LumCamera::listToDynamic(LumCamera::_defaultCameras); },
                            [](runtime::Object*, const Dynamic& v) {
                                // The script value is turned into a list first and only then given
                                // to the setter, so a conversion that throws leaves the current
                                // default list in place.
                                LumCamera::set_defaultCameras(LumCamera::listFromDynamic(v, "LumCamera.defaultCameras"));
                                // Unlike the instance properties, the assignment yields the value
                                // the script wrote and not a result from the setter.
                                return v;
                            }};
    // The prop helper serves instance properties, whose lambdas take a camera. This one belongs to
    // the class, so it is built by hand with accessors that ignore their object argument, then
    // moved into the class info.
    info.addStaticProperty(std::move(p));
}
