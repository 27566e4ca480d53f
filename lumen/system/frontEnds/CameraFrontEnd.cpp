#include "lumen/system/frontEnds/CameraFrontEnd.hpp"

#include <algorithm>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
bool drawable(const LumCamera* c) { return c && c->exists && c->visible; }
}  // namespace

CameraFrontEnd::CameraFrontEnd()
    : list(std::make_shared<LumCameraList>()), defaults(std::make_shared<LumCameraList>()) {
    LumCamera::_defaultCameras = defaults;
}

CameraFrontEnd::~CameraFrontEnd() = default;

LumCamera* CameraFrontEnd::add(LumCamera* camera, bool defaultDrawTarget) {
    if (!camera) return nullptr;
    list->emplace_back(camera);
    camera->ID = static_cast<int32_t>(list->size()) - 1;
    if (defaultDrawTarget) defaults->emplace_back(camera);
    return camera;
}

void CameraFrontEnd::remove(LumCamera* camera, bool destroy) {
    if (!camera) return;
    runtime::Ref<LumCamera> keep(camera);
    auto drop = [camera](LumCameraList& l) {
        l.erase(std::remove_if(l.begin(), l.end(), [camera](const runtime::Ref<LumCamera>& c) { return c.get() == camera; }),
                l.end());
    };
    drop(*list);
    drop(*defaults);
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i]) (*list)[i]->ID = static_cast<int32_t>(i);
    if (destroy) camera->destroy();
}

void CameraFrontEnd::reset(LumCamera* newCamera) {
    while (!list->empty()) remove(list->front().get());
    runtime::Ref<LumCamera> camera(newCamera);
    if (!camera) camera = runtime::make<LumCamera>(0, 0, LumG::width, LumG::height);
    add(camera.get());
    LumG::camera = camera;
    camera->ID = 0;
    LumCamera::_defaultCameras = defaults;
}

void CameraFrontEnd::resize() {
    for (size_t i = 0; i < list->size(); ++i)
        if (LumCamera* c = (*list)[i].get()) c->onResize();
}

void CameraFrontEnd::update(double elapsed) {
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* c = (*list)[i].get();
        if (c && c->exists && c->active) c->update(elapsed);
    }
}

void CameraFrontEnd::lock() {
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* c = (*list)[i].get();
        if (!drawable(c)) continue;
        if (LumG::renderTile) c->clearDrawStack();
        c->fill(c->bgColor);
    }
}

void CameraFrontEnd::render() {
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* c = (*list)[i].get();
        if (drawable(c)) c->render();
    }
}

void CameraFrontEnd::unlock() {
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* c = (*list)[i].get();
        if (drawable(c)) c->drawFX();
    }
}

int32_t CameraFrontEnd::get_bgColor() const { return LumG::camera ? LumG::camera->bgColor : int32_t(0xFF000000); }

int32_t CameraFrontEnd::set_bgColor(int32_t color) {
    for (const runtime::Ref<LumCamera>& c : *list)
        if (c) c->bgColor = color;
    return color;
}

}  // namespace lumen

using lumen::CameraFrontEnd;
using lumen::LumCamera;
using runtime::arg;
using runtime::Dynamic;
using runtime::opt;

RT_REFLECT(CameraFrontEnd, "lumen.system.frontEnds.CameraFrontEnd", void) {
    b.field("list", [](CameraFrontEnd& f) { return LumCamera::listToDynamic(f.list); },
            [](CameraFrontEnd& f, const Dynamic& v) { f.list = LumCamera::listFromDynamic(v); })
        .field("defaults", [](CameraFrontEnd& f) { return LumCamera::listToDynamic(f.defaults); },
               [](CameraFrontEnd& f, const Dynamic& v) { f.defaults = LumCamera::listFromDynamic(v); })
        .property("bgColor", &CameraFrontEnd::get_bgColor, &CameraFrontEnd::set_bgColor)
        .method("add", &CameraFrontEnd::add, arg("camera"), arg("defaultDrawTarget", true))
        .method("remove", &CameraFrontEnd::remove, arg("camera"), arg("destroy", true))
        .method("reset", &CameraFrontEnd::reset, opt("newCamera"))
        .method("resize", &CameraFrontEnd::resize);
}
