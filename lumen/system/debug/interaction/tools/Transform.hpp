#pragma once
// The interaction tool that rotates and scales one selected sprite: it outlines the sprite's
// hitbox, padded, with four markers on the corners. Dragging the top-left marker turns the
// sprite about its origin, the others scale it along the screen axes (right: x, bottom-right:
// both, bottom-left: y). A tooltip at the sprite shows the angle or the size while dragging.
// Marker positions are screen space: world minus the main camera's scroll.

#include <cstdint>
#include <string>

#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/debug/interaction/tools/Tool.hpp"
#include "runtime/TypedArray.hpp"

namespace lumen {

class LumSprite;
class LumSpriteCanvas;
class TooltipOverlay;

class Transform : public Tool {
    RT_CLASS(Transform)
public:
    static double OUTLINE_PADDING;
    static double MARKER_SIZE;
    static double MARKER_INTERACTION_DISTANCE;
    static double RESIZE_STEP;
    static std::string CURSOR_ROTATE;
    static std::string CURSOR_SCALE_X;
    static std::string CURSOR_SCALE_Y;
    static std::string CURSOR_SCALE_XY;
    static int32_t MARKER_ROTATE;
    static int32_t MARKER_SCALE_X;
    static int32_t MARKER_SCALE_XY;
    static int32_t MARKER_SCALE_Y;

    Transform();
    ~Transform() override;

    // ---- fields, in declaration order ----
    runtime::Ref<LumPoint> _actionTargetStartScale;
    // From the target's origin to the rotation marker at the start of the action, in degrees.
    double _actionTargetStartAngle = 0;
    runtime::Ref<LumPoint> _actionStartPoint;
    bool _actionHappening = false;
    int32_t _actionMarker = -1;
    runtime::Ref<LumPoint> _actionScaleDirection;
    runtime::Ref<TooltipOverlay> _tooltip;
    // Indexed by marker id; scripts see this very list.
    runtime::TypedArray<runtime::Ref<LumPoint>> _markers;
    runtime::Ref<LumSprite> _target;
    runtime::Ref<LumRect> _targetArea;
    runtime::Ref<LumPoint> _mouseCursor;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;
    void activate() override;
    void deactivate() override;

    void updateTargetArea();
    void updateMarkersPosition();
    void updateMarkersRotation(double width, double height);
    void handleInteractionsWithMarkersUI();
    std::string getCursorNameByMarker(int32_t marker);
    void startAction(int32_t marker);
    void stopAction();
    void updateAction();
    void updateRotateAction();
    void updateScaleAction();
    void updateScaleActionDirection();
    void showTooltip(const std::string& text);
    std::string formatFloat(double value);
    void drawTargetAreaOutline(LumSpriteCanvas* gfx);
    void drawMarkers(LumSpriteCanvas* gfx);

private:
    void onStateSwitch();
    void setLineStyle(LumSpriteCanvas* gfx);
    // The four markers, or false when a script left the list short or with holes.
    bool markers(LumPoint* (&out)[4]) const;

    // The target's own angle when the rotation began: the drag turns it from there.
    double actionTargetOwnStartAngle_ = 0;
    // Marker 0 in world space at the start of a rotation, kept to avoid a point per action.
    runtime::Ref<LumPoint> worldMarker_;
    bool listening_ = false;
};

}  // namespace lumen
