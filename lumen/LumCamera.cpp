#include "lumen/LumCamera.hpp"

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumDestroyUtil.hpp"

namespace lumen {

LumCameraListRef LumCamera::_defaultCameras = std::make_shared<LumCameraList>();

LumCamera::LumCamera(double x, double y, int32_t width, int32_t height)
    : x(x), y(y), width(width <= 0 ? LumG::width : width), height(height <= 0 ? LumG::height : height) {
    viewWidth = this->width;
    viewHeight = this->height;
    viewOffsetWidth = this->width;
    viewOffsetHeight = this->height;
    scroll = LumPoint::get();
    pixelPerfectRender = LumG::renderBlit;
}

LumCamera::~LumCamera() = default;

bool LumCamera::containsPoint(const runtime::Ref<LumPoint>& point, double width, double height) const {
    if (!point) runtime::throwNullObject();
    const bool inside = point->x + width > viewOffsetX && point->x < viewOffsetWidth && point->y + height > viewOffsetY &&
                        point->y < viewOffsetHeight;
    point->putWeak();
    return inside;
}

LumRect* LumCamera::transformRect(LumRect* rect) const {
    if (!rect) runtime::throwNullObject();
    if (LumG::renderBlit) {
        rect->x -= viewOffsetX;
        rect->y -= viewOffsetY;
    }
    return rect;
}

runtime::Ref<LumRect> LumCamera::getViewRect(const runtime::Ref<LumRect>& rect) const {
    runtime::Ref<LumRect> r = rect ? rect : LumRect::get();
    r->set(viewOffsetX, viewOffsetY, viewOffsetWidth - viewOffsetX, viewOffsetHeight - viewOffsetY);
    return r;
}

void LumCamera::clearDrawStack() { _drawnQuads.clear(); }

void LumCamera::drawPixels(LumFrame* frame, platform::BitmapData*, const LumMatrix& m, platform::ColorTransform* transform,
                           std::optional<platform::BlendMode> blend, bool smoothing, LumGraphicsShader* shader) {
    _drawnQuads.push_back(DrawnQuad{runtime::Ref<LumFrame>(frame), m.a, m.b, m.c, m.d, m.tx, m.ty,
                                    runtime::Ref<platform::ColorTransform>(transform), blend, smoothing,
                                    runtime::Ref<LumGraphicsShader>(shader)});
}

void LumCamera::destroy() {
    LumBasic::destroy();
    scroll = LumDestroyUtil::put(scroll);
}

runtime::Dynamic LumCamera::listToDynamic(const LumCameraListRef& list) {
    if (!list) return runtime::Dynamic();
    std::vector<runtime::Dynamic> items;
    items.reserve(list->size());
    for (const runtime::Ref<LumCamera>& c : *list) items.push_back(runtime::Dynamic::instance(c.get()));
    return runtime::Dynamic::array(std::move(items));
}

LumCameraListRef LumCamera::listFromDynamic(const runtime::Dynamic& array) {
    if (!array.isArray() && !array.isList()) return nullptr;
    auto list = std::make_shared<LumCameraList>();
    for (const runtime::Dynamic& item : array.arr().items) list->emplace_back(item.as<LumCamera>());
    return list;
}

}  // namespace lumen

using lumen::LumCamera;
using runtime::Dynamic;

RT_REFLECT(LumCamera, "lumen.LumCamera", lumen::LumBasic) {
    using runtime::arg;
    b.constructor<double, double, int32_t, int32_t>(arg("X", 0.0), arg("Y", 0.0), arg("Width", 0), arg("Height", 0))
        .field("x", &LumCamera::x)
        .field("y", &LumCamera::y)
        .field("width", &LumCamera::width)
        .field("height", &LumCamera::height)
        .field("viewWidth", &LumCamera::viewWidth)
        .field("viewHeight", &LumCamera::viewHeight)
        .field("scroll", &LumCamera::scroll)
        .field("pixelPerfectRender", &LumCamera::pixelPerfectRender)
        .field("viewOffsetX", &LumCamera::viewOffsetX)
        .field("viewOffsetY", &LumCamera::viewOffsetY)
        .field("viewOffsetWidth", &LumCamera::viewOffsetWidth)
        .field("viewOffsetHeight", &LumCamera::viewOffsetHeight)
        .field("bgColor", &LumCamera::bgColor)
        .method("containsPoint", &LumCamera::containsPoint, arg("point"), arg("width", 0.0), arg("height", 0.0))
        .method("getViewRect", &LumCamera::getViewRect, runtime::opt("rect"))
        .method("onResize", &LumCamera::onResize)
        .method("render", &LumCamera::render)
        .rawMethod("transformRect",
                   [](LumCamera& c, runtime::Args a) {
                       Dynamic r = a.empty() ? Dynamic() : a[0];
                       c.transformRect(r.as<lumen::LumRect>());
                       return r;
                   });
    // The statics as a class value reaches them.
    auto& info = LumCamera::staticClass();
    runtime::FieldInfo f{"_defaultCameras", [](runtime::Object*) { return LumCamera::listToDynamic(LumCamera::_defaultCameras); },
                         [](runtime::Object*, const Dynamic& v) { LumCamera::_defaultCameras = LumCamera::listFromDynamic(v); }};
    info.staticFieldIndex_.emplace(f.name, info.staticFields_.size());
    info.staticFields_.push_back(std::move(f));
    runtime::PropertyInfo p{"defaultCameras", [](runtime::Object*) { return LumCamera::listToDynamic(LumCamera::_defaultCameras); },
                            [](runtime::Object*, const Dynamic& v) {
                                LumCamera::_defaultCameras = LumCamera::listFromDynamic(v);
                                return v;
                            }};
    info.staticPropertyIndex_.emplace(p.name, info.staticProperties_.size());
    info.staticProperties_.push_back(std::move(p));
}
