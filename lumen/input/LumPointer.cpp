/*
 * Converts a pointer's place in the game area into camera-view and world coordinates and tests it
 * against objects. setGlobalScreenPositionUnsafe takes out the stage scale, stores the result and
 * calls updatePositions, which refreshes the stored fields for the default camera. The other
 * conversions compute afresh for the camera they are given, while getPosition and overlaps use the
 * stored world position. One scratch point is shared by all pointers, so what it holds may be
 * overwritten by the next conversion.
 */
#include "lumen/input/LumPointer.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

// Throws when no camera is given and there is no default one.
LumCamera& cameraOr(LumCamera* camera) {
    LumCamera* c = camera ? camera : LumG::camera.get();
    if (!c) runtime::throwNullObject();
    return *c;
}

runtime::Ref<LumPoint> pointOr(runtime::Ref<LumPoint> point) { return point ? std::move(point) : LumPoint::get(); }


const LumPoint& stageScale() {
    if (!LumG::scaleMode || !LumG::scaleMode->scale) runtime::throwNullObject();
    return *LumG::scaleMode->scale;
}

}  // namespace

runtime::Ref<LumPoint>& LumPointer::_cachedPoint() {
    static runtime::Ref<LumPoint> point = LumPoint::_new(0, 0);
    return point;
}

runtime::Ref<LumPoint> LumPointer::getScreenPosition(LumCamera* camera, runtime::Ref<LumPoint> point) const {
    LumCamera& c = cameraOr(camera);
    point = pointOr(std::move(point));
    // Zooming happens about the middle of the view, which this shift accounts for. With zoom 2,
    // initialZoom 1, width 640 and the camera at 0, a global x of 320 gives (320 + 320) / 2 = 320,
    // and 0 gives 160.
    const double zoomShift = c.zoom - c.initialZoom;
    point->set_x((zoomShift * (double(c.width) * 0.5) + (double(_globalScreenX) - c.x)) / c.zoom);
    point->set_y((zoomShift * (double(c.height) * 0.5) + (double(_globalScreenY) - c.y)) / c.zoom);
    return point;
}

runtime::Ref<LumPoint> LumPointer::getWorldPosition(LumCamera* camera, runtime::Ref<LumPoint> point) const {
    LumCamera& c = cameraOr(camera);
    point = pointOr(std::move(point));
    // The caller's point may be this same scratch point, as in updatePositions: each coordinate is
    // read before it is overwritten, so the sum still comes out right.
    const runtime::Ref<LumPoint>& cached = _cachedPoint();
    getScreenPosition(&c, cached);
    point->set_x(c.scroll->x + cached->x);
    point->set_y(c.scroll->y + cached->y);
    return point;
}

runtime::Ref<LumPoint> LumPointer::getPositionInCameraView(LumCamera* camera, runtime::Ref<LumPoint> point) const {
    LumCamera& c = cameraOr(camera);
    point = pointOr(std::move(point));
    point->set_x((double(_globalScreenX) - c.x) / c.zoom + c.viewOffsetX);
    point->set_y((double(_globalScreenY) - c.y) / c.zoom + c.viewOffsetY);
    return point;
}

runtime::Ref<LumPoint> LumPointer::getPosition(runtime::Ref<LumPoint> point) const {
    point = pointOr(std::move(point));
    point->set_x(x);
    point->set_y(y);
    return point;
}

// A group is walked to its end even after a hit. Something that is neither a group nor a LumObject
// answers false.
bool LumPointer::overlaps(LumBasic* objectOrGroup, LumCamera* camera) {
    bool result = false;
    if (LumTypedGroupBase* group = LumTypedGroupBase::resolveGroup(objectOrGroup)) {
        // Every existing member is tested; nested groups resolve again in the call.
        group->forEachBasic(LumTypedGroupBase::Filter::Exists, [&](LumBasic* member) {
            if (overlaps(member, camera)) result = true;
        });
        return result;
    }
    auto* object = dynamic_cast<LumObject*>(objectOrGroup);
    if (!object) return false;
    // Tests the stored x and y, so they are only as fresh as the last updatePositions, whichever
    // camera is passed.
    getPosition(_cachedPoint());
    return object->overlapsPoint(_cachedPoint(), true, camera);
}

void LumPointer::setGlobalScreenPositionUnsafe(double newX, double newY) {
    // Throws without a scale mode or its scale. With a scale of 2, a newX of 400 is stored as 200.
    const LumPoint& s = stageScale();
    _globalScreenX = floatToInt(newX / s.x);
    _globalScreenY = floatToInt(newY / s.y);
    updatePositions();
}

void LumPointer::updatePositions() {
    const runtime::Ref<LumPoint>& cached = _cachedPoint();
    getScreenPosition(LumG::camera.get(), cached);
    // The screen fields must be taken here, because getWorldPosition writes its result over the
    // same point. It also starts again from the unrounded screen position, so x does not inherit
    // the rounding of screenX.
    screenX = floatToInt(cached->x);
    screenY = floatToInt(cached->y);
    getWorldPosition(LumG::camera.get(), cached);
    x = floatToInt(cached->x);
    y = floatToInt(cached->y);
}

std::string LumPointer::toString() const {
    return LumStringUtil::getDebugString({LabelValuePair::weak("x", runtime::Dynamic(x)),
                                          LabelValuePair::weak("y", runtime::Dynamic(y))});
}

}  // namespace lumen

using lumen::LumPointer;
using runtime::opt;

RT_REFLECT(LumPointer, "lumen.input.LumPointer", void) {
    b.field("x", &LumPointer::x)
        .field("y", &LumPointer::y)
        .field("screenX", &LumPointer::screenX)
        .field("screenY", &LumPointer::screenY)
        .field("_globalScreenX", &LumPointer::_globalScreenX)
        .field("_globalScreenY", &LumPointer::_globalScreenY)
        .method("getScreenPosition", &LumPointer::getScreenPosition, opt("camera"), opt("result"))
        .method("getWorldPosition", &LumPointer::getWorldPosition, opt("camera"), opt("result"))
        .method("getPositionInCameraView", &LumPointer::getPositionInCameraView, opt("camera"), opt("result"))
        .method("getPosition", &LumPointer::getPosition, opt("result"))
        .method("overlaps", &LumPointer::overlaps, runtime::arg("objectOrGroup"), opt("camera"))
        .method("setGlobalScreenPositionUnsafe", &LumPointer::setGlobalScreenPositionUnsafe, runtime::arg("newX"),
                runtime::arg("newY"))
        .method("updatePositions", &LumPointer::updatePositions)
        .method("toString", &LumPointer::toString);
}
