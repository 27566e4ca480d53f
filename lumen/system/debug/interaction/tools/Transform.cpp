/*
 * Lets the user rotate or scale one selected sprite by dragging four markers around it. activate
 * picks the target from the selection; each update then brings pointer, target area and markers
 * into screen coordinates, looks for a marker under the pointer and carries on the action in
 * progress. startAction stores the sprite's angle and scale, and later updates work from those
 * stored values, so no error builds up during a drag. The target is dropped when the state
 * switches, and without one update and draw do nothing to the sprite or the screen.
 */
#include "lumen/system/debug/interaction/tools/Transform.hpp"

#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumAngle.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/debug/TooltipOverlay.hpp"
#include "lumen/system/debug/interaction/Interaction.hpp"
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/util/LumSpriteCanvas.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::arg;
using runtime::make;

// Gap in screen units between the sprite's box and the outline on each side.
double Transform::OUTLINE_PADDING = 5.0;
double Transform::MARKER_SIZE = 3.0;
// Greatest distance from a marker's centre at which the pointer still catches it; exactly this
// distance counts.
double Transform::MARKER_INTERACTION_DISTANCE = 5.0;
// Pointer travel that changes the scale by 1.
double Transform::RESIZE_STEP = 10.0;
std::string Transform::CURSOR_ROTATE = "transformRotate";
std::string Transform::CURSOR_SCALE_X = "transformScaleX";
std::string Transform::CURSOR_SCALE_Y = "transformScaleY";
std::string Transform::CURSOR_SCALE_XY = "transformScaleXY";
// These numbers are also indexes into _markers, whose order is top left, top right, bottom right,
// bottom left before rotation. updateMarkersPosition fills them in that order, and startAction and
// drawMarkers use index 0 directly as the rotate marker, so a change here must be matched there.
int32_t Transform::MARKER_ROTATE = 0;
int32_t Transform::MARKER_SCALE_X = 1;
int32_t Transform::MARKER_SCALE_XY = 2;
int32_t Transform::MARKER_SCALE_Y = 3;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr uint32_t kMagenta = 0xFF00FF;

// World position minus scroll gives the screen position; with no camera the two are the same.
double scrollX() { return LumG::camera ? LumG::camera->scroll->x : 0; }
double scrollY() { return LumG::camera ? LumG::camera->scroll->y : 0; }

}  // namespace

Transform::Transform()
    : _actionTargetStartScale(make<LumPoint>()),
      _actionStartPoint(make<LumPoint>()),
      _actionScaleDirection(make<LumPoint>()),
      _targetArea(make<LumRect>()),
      _mouseCursor(make<LumPoint>()),
      worldMarker_(make<LumPoint>()) {}

Transform::~Transform() {
    // The signal holds the handler without the tool: it must not outlive it.
    if (listening_ && LumG::signals && LumG::signals->preStateSwitch)
        LumG::signals->preStateSwitch->remove(runtime::Callable<void()>::method<&Transform::onStateSwitch>(this));
}

Tool* Transform::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Transform";
    setButton(&GraphicTransformTool::staticClass());
    setCursor(make<GraphicTransformCursorDefault>(0, 0).get());
    host().registerCustomCursor(CURSOR_ROTATE, make<GraphicTransformCursorRotate>(0, 0).get());
    host().registerCustomCursor(CURSOR_SCALE_X, make<GraphicTransformCursorScaleX>(0, 0).get());
    host().registerCustomCursor(CURSOR_SCALE_Y, make<GraphicTransformCursorScaleY>(0, 0).get());
    host().registerCustomCursor(CURSOR_SCALE_XY, make<GraphicTransformCursorScaleXY>(0, 0).get());
    // Made before stopAction runs below, so that stopAction can hide it.
    _tooltip = Tooltip::add(nullptr, "");
    if (_tooltip && _tooltip->textField) _tooltip->textField->set_wordWrap(false);
    for (int i = 0; i < 4; ++i) _markers.push_back(make<LumPoint>());
    stopAction();
    // The flag keeps a second init from adding the handler again, and tells the destructor that
    // there is one to remove.
    if (LumG::signals && LumG::signals->preStateSwitch && !listening_) {
        LumG::signals->preStateSwitch->add(runtime::Callable<void()>::method<&Transform::onStateSwitch>(this));
        listening_ = true;
    }
    return this;
}

// Lets go of the sprite before the state is switched; activate looks for a new one.
void Transform::onStateSwitch() { _target = nullptr; }

// Gives the four markers as plain pointers, or false if there are fewer than four or one is null.
// On false the array may be only partly filled, so callers return without reading it.
bool Transform::markers(LumPoint* (&out)[4]) const {
    if (_markers.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        out[i] = _markers[i].get();
        if (!out[i]) return false;
    }
    return true;
}

// Takes the first selected member that has a scroll factor and is on screen. The search ends there
// even if that member is not a LumSprite, in which case the cast leaves no target. With an empty
// selection the method returns early and the host goes on drawing its own selection marks.
void Transform::activate() {
    _target = nullptr;
    LumTypedGroup<LumObject>* selection = host().selectedItems.get();
    if (!selection || selection->length == 0) return;
    for (const runtime::Ref<LumObject>& member : selection->members) {
        if (!member || !member->scrollFactor || !member->isOnScreen()) continue;
        _target = dynamic_cast<LumSprite*>(member.get());
        break;
    }
    host().shouldDrawItemsSelection = false;
}

void Transform::deactivate() { host().shouldDrawItemsSelection = true; }

// The order matters: markers are computed from the target area, and the search for a grabbed
// marker needs both the markers and the pointer of this update. An action that starts here is also
// applied here, and on release it is applied once more before it stops.
void Transform::update() {
    if (!isActive() || !_target) return;
    _mouseCursor->set(host().lumenPointer->x - scrollX(), host().lumenPointer->y - scrollY());
    updateTargetArea();
    updateMarkersPosition();
    handleInteractionsWithMarkersUI();
    if (_actionHappening) {
        updateAction();
        if (host().pointerJustReleased) stopAction();
    }
}

void Transform::updateTargetArea() {
    if (_target)
        _targetArea->set(_target->x - scrollX(), _target->y - scrollY(), _target->get_width(), _target->get_height());
    else
        _targetArea->set(0, 0, 0, 0);
}

// Sets the corners of the padded box as if the sprite were not rotated, then turns them if it is.
// A 40 by 20 sprite at screen (100, 50) has its box start at (95, 45) and measure 50 by 30, so the
// markers are at (95, 45), (145, 45), (145, 75) and (95, 75).
void Transform::updateMarkersPosition() {
    LumPoint* m[4];
    if (!markers(m)) return;
    const double left = _targetArea->x - OUTLINE_PADDING;
    const double top = _targetArea->y - OUTLINE_PADDING;
    const double w = _targetArea->width + OUTLINE_PADDING * 2;
    const double h = _targetArea->height + OUTLINE_PADDING * 2;
    m[0]->set(left, top);
    m[1]->set(left + w, top);
    m[2]->set(left + w, top + h);
    m[3]->set(left, top + h);
    if (_target && _target->angle != 0) updateMarkersRotation(w, h);
}

// Turns the markers about the centre of the padded box. They must hold their unrotated places on
// entry, since the centre is derived from the first one, and it is read before the loop moves that
// marker. With the box from (95, 45), 50 by 30, the centre is (120, 60); at 90 degrees the first
// marker goes to about (135, 35).
void Transform::updateMarkersRotation(double width, double height) {
    LumPoint* m[4];
    if (!_target || !markers(m)) return;
    const double r = _target->angle * kPi / 180;
    const double cx = m[0]->x + width * 0.5;
    const double cy = m[0]->y + height * 0.5;
    const double c = LumMath::fastCos(r);
    const double s = LumMath::fastSin(r);
    for (LumPoint* p : m) {
        const double dx = p->x - cx;
        const double dy = p->y - cy;
        p->set(cx + dx * c - dy * s, cy + dx * s + dy * c);
    }
}

// Skipped during an action, so the cursor chosen at the grab stays even when the pointer leaves
// the marker. If markers lie so close that several are in reach, a press takes the lowest index,
// while plain hovering shows the cursor of the highest.
void Transform::handleInteractionsWithMarkersUI() {
    LumPoint* m[4];
    if (_actionHappening || !markers(m)) return;
    std::string cursorName;
    for (int32_t i = 0; i < 4; ++i) {
        if (_mouseCursor->distanceTo(runtime::Ref<LumPoint>(m[i])) > MARKER_INTERACTION_DISTANCE) continue;
        cursorName = getCursorNameByMarker(i);
        if (host().pointerJustPressed) {
            startAction(i);
            break;
        }
    }
    if (cursorName.empty())
        useDefaultCursor();
    else
        setCursorInUse(cursorName);
}

// Plain comparisons, because the marker numbers are variables and cannot be case labels. An
// unknown marker gives an empty name, which the caller takes as the default cursor.
std::string Transform::getCursorNameByMarker(int32_t marker) {
    if (marker == MARKER_ROTATE) return CURSOR_ROTATE;
    if (marker == MARKER_SCALE_X) return CURSOR_SCALE_X;
    if (marker == MARKER_SCALE_XY) return CURSOR_SCALE_XY;
    if (marker == MARKER_SCALE_Y) return CURSOR_SCALE_Y;
    return "";
}

// Records the pointer on screen and the sprite's angle and scale, which the update methods measure
// against until the action stops. The start angle is taken to the rotate marker whichever marker
// was grabbed; only rotation uses it.
void Transform::startAction(int32_t marker) {
    if (_actionHappening) return;
    _actionHappening = true;
    _actionMarker = marker;
    _actionStartPoint->set(host().lumenPointer->x - scrollX(), host().lumenPointer->y - scrollY());
    LumPoint* m[4];
    if (_target && markers(m)) {
        // The marker is on screen, the sprite in the world; the turn is measured in the world.
        worldMarker_->set(m[0]->x + scrollX(), m[0]->y + scrollY());
        _actionTargetStartAngle = LumAngle::angleBetweenPoint(*_target, worldMarker_, true);
        actionTargetOwnStartAngle_ = _target->angle;
        _actionTargetStartScale->set(_target->scale.x(), _target->scale.y());
    }
}

void Transform::stopAction() {
    _actionHappening = false;
    // No marker has a negative index, and updateAction ignores one.
    _actionMarker = -1;
    if (_tooltip) _tooltip->setVisible(false);
}

void Transform::updateAction() {
    if (!_actionHappening || _actionMarker < 0) return;
    if (_actionMarker == MARKER_ROTATE)
        updateRotateAction();
    else
        updateScaleAction();
}

// If the marker lay at 30 degrees at the grab and the pointer is now at 75, the turn is 45, and a
// sprite that started at 15 degrees is set to 60.
void Transform::updateRotateAction() {
    if (!_target) return;
    // Turned by the pointer's turn about the origin since the grab, from the angle it had then:
    // grabbing the marker leaves the sprite as it is.
    const double turn = LumAngle::angleBetweenPoint(*_target, host().lumenPointer, true) - _actionTargetStartAngle;
    _target->set_angle(actionTargetOwnStartAngle_ + turn);
    const double angle = _target->angle;
    showTooltip("deg: " + formatFloat(angle) + "\nrad: " + formatFloat(angle * kPi / 180));
}

void Transform::updateScaleActionDirection() {
    const double dx = _mouseCursor->x - _actionStartPoint->x;
    const double dy = _mouseCursor->y - _actionStartPoint->y;
    _actionScaleDirection->set(dx >= 0 ? 1 : -1, dy >= 0 ? 1 : -1);
}

// The distance times its sign, divided by RESIZE_STEP, is added to the scale stored at the grab.
// From scale 1, dragging 25 to the right gives 3.5 and dragging 15 to the left gives -0.5: the
// result is not clamped and can pass through zero. The top right marker changes x, the bottom left
// y, the bottom right both.
void Transform::updateScaleAction() {
    if (!_target) return;
    updateScaleActionDirection();
    const double sx = std::fabs(_mouseCursor->x - _actionStartPoint->x) * _actionScaleDirection->x / RESIZE_STEP;
    const double sy = std::fabs(_mouseCursor->y - _actionStartPoint->y) * _actionScaleDirection->y / RESIZE_STEP;
    if (_actionMarker == MARKER_SCALE_X || _actionMarker == MARKER_SCALE_XY)
        _target->scale.setX(_actionTargetStartScale->x + sx);
    if (_actionMarker == MARKER_SCALE_XY || _actionMarker == MARKER_SCALE_Y)
        _target->scale.setY(_actionTargetStartScale->y + sy);
    // Comes after the new scale is set and before the tooltip reads width and height.
    _target->updateHitbox();
    _target->origin.set(_target->frameWidth * 0.5, _target->frameHeight * 0.5);
    showTooltip("w: " + formatFloat(_target->get_width()) + "\nh: " + formatFloat(_target->get_height()));
}

void Transform::showTooltip(const std::string& text) {
    if (!_tooltip || !_target) return;
    if (!_tooltip->visible) _tooltip->setVisible(true);
    _tooltip->x = _target->x - scrollX();
    _tooltip->y = _target->y - scrollY();
    _tooltip->setText(text);
}

// Rounds to the debugger's precision, or to 3 decimals when there is no debugger: 90 degrees in
// radians shows as 1.571.
std::string Transform::formatFloat(double value) {
    const int32_t precision = LumG::debugger ? LumG::debugger->precision : 3;
    return runtime::formatFloat(LumMath::roundDecimal(value, precision));
}

// The markers are already in screen coordinates, so no scroll is taken off while drawing.
void Transform::draw() {
    LumSpriteCanvas* gfx = host().getDebugGraphics();
    if (!gfx || !_target || !isActive()) return;
    drawTargetAreaOutline(gfx);
    drawMarkers(gfx);
    drawDebugGraphicsOnCamera();
}

void Transform::setLineStyle(LumSpriteCanvas* gfx) {
    gfx->lineStyle(0.9, kMagenta, 1.0, false, LineScaleMode::NORMAL, CapsStyle::SQUARE);
}

void Transform::drawTargetAreaOutline(LumSpriteCanvas* gfx) {
    LumPoint* m[4];
    if (!gfx || !markers(m)) return;
    setLineStyle(gfx);
    gfx->moveTo(m[0]->x, m[0]->y);
    // The first step goes to the point where the pen already is; the line after the loop closes
    // the outline.
    for (LumPoint* p : m) gfx->lineTo(p->x, p->y);
    gfx->lineTo(m[0]->x, m[0]->y);
}

void Transform::drawMarkers(LumSpriteCanvas* gfx) {
    LumPoint* m[4];
    if (!gfx || !markers(m)) return;
    setLineStyle(gfx);
    gfx->beginFill(kMagenta, 1.0);
    // A circle marks the rotate handle and squares the three scale handles, each centred on its
    // marker by starting half its size up and to the left.
    gfx->drawCircle(m[0]->x, m[0]->y, 2.7);
    const double half = MARKER_SIZE / 2;
    for (size_t i = 1; i < 4; ++i) gfx->drawRect(m[i]->x - half, m[i]->y - half, MARKER_SIZE, MARKER_SIZE);
    gfx->endFill();
}

// The static fields are bound by address, so reflection reads the same variables the methods use.
// worldMarker_, actionTargetOwnStartAngle_ and listening_ are not registered.
RT_REFLECT(Transform, "lumen.system.debug.interaction.tools.Transform", Tool) {
    b.constructor<>()
        .staticField("OUTLINE_PADDING", &Transform::OUTLINE_PADDING)
        .staticField("MARKER_SIZE", &Transform::MARKER_SIZE)
        .staticField("MARKER_INTERACTION_DISTANCE", &Transform::MARKER_INTERACTION_DISTANCE)
        .staticField("RESIZE_STEP", &Transform::RESIZE_STEP)
        .staticField("CURSOR_ROTATE", &Transform::CURSOR_ROTATE)
        .staticField("CURSOR_SCALE_X", &Transform::CURSOR_SCALE_X)
        .staticField("CURSOR_SCALE_Y", &Transform::CURSOR_SCALE_Y)
        .staticField("CURSOR_SCALE_XY", &Transform::CURSOR_SCALE_XY)
        .staticField("MARKER_ROTATE", &Transform::MARKER_ROTATE)
        .staticField("MARKER_SCALE_X", &Transform::MARKER_SCALE_X)
        .staticField("MARKER_SCALE_XY", &Transform::MARKER_SCALE_XY)
        .staticField("MARKER_SCALE_Y", &Transform::MARKER_SCALE_Y)
        .field("_actionTargetStartScale", &Transform::_actionTargetStartScale)
        .field("_actionTargetStartAngle", &Transform::_actionTargetStartAngle)
        .field("_actionStartPoint", &Transform::_actionStartPoint)
        .field("_actionHappening", &Transform::_actionHappening)
        .field("_actionMarker", &Transform::_actionMarker)
        .field("_actionScaleDirection", &Transform::_actionScaleDirection)
        .field("_tooltip", &Transform::_tooltip)
        .field("_markers", &Transform::_markers)
        .field("_target", &Transform::_target)
        .field("_targetArea", &Transform::_targetArea)
        .field("_mouseCursor", &Transform::_mouseCursor)
        .method("updateTargetArea", &Transform::updateTargetArea)
        .method("updateMarkersPosition", &Transform::updateMarkersPosition)
        .method("updateMarkersRotation", &Transform::updateMarkersRotation, arg("Width"), arg("Height"))
        .method("handleInteractionsWithMarkersUI", &Transform::handleInteractionsWithMarkersUI)
        .method("getCursorNameByMarker", &Transform::getCursorNameByMarker, arg("Marker"))
        .method("startAction", &Transform::startAction, arg("Marker"))
        .method("stopAction", &Transform::stopAction)
        .method("updateAction", &Transform::updateAction)
        .method("updateRotateAction", &Transform::updateRotateAction)
        .method("updateScaleAction", &Transform::updateScaleAction)
        .method("updateScaleActionDirection", &Transform::updateScaleActionDirection)
        .method("showTooltip", &Transform::showTooltip, arg("Text"))
        .method("formatFloat", &Transform::formatFloat, arg("Value"))
        .method("drawTargetAreaOutline", &Transform::drawTargetAreaOutline, arg("Gfx"))
        .method("drawMarkers", &Transform::drawMarkers, arg("Gfx"));
}

}  // namespace lumen
