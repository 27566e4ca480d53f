#pragma once
// One pointer position (the mouse, a touch point) in three frames: over the whole game
// area, in the default camera's view, and in the world under that camera; converted on
// request for any camera.

#include <cstdint>
#include <string>

#include "runtime/Object.hpp"

namespace lumen {

class LumBasic;
class LumCamera;
class LumPoint;

class LumPointer : public runtime::Object {
    RT_CLASS(LumPointer)
public:
    LumPointer() = default;

    int32_t x = 0;
    int32_t y = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t _globalScreenX = 0;
    int32_t _globalScreenY = 0;

    // The scratch point of the conversions, shared by every pointer; never pooled.
    static runtime::Ref<LumPoint>& _cachedPoint();

    // Missing cameras are LumG::camera; missing points come from the pool (the caller owns them).
    runtime::Ref<LumPoint> getScreenPosition(LumCamera* camera = nullptr, runtime::Ref<LumPoint> point = nullptr) const;
    runtime::Ref<LumPoint> getWorldPosition(LumCamera* camera = nullptr, runtime::Ref<LumPoint> point = nullptr) const;
    runtime::Ref<LumPoint> getPositionInCameraView(LumCamera* camera = nullptr,
                                                   runtime::Ref<LumPoint> point = nullptr) const;
    runtime::Ref<LumPoint> getPosition(runtime::Ref<LumPoint> point = nullptr) const;
    bool overlaps(LumBasic* objectOrGroup, LumCamera* camera = nullptr);
    // newX, newY: platform pixels relative to the game object.
    void setGlobalScreenPositionUnsafe(double newX, double newY);
    void updatePositions();

    std::string toString() const override;
};

}  // namespace lumen
