/*
 * Turns two-valued sources (sticks, triggers, the D-pad, mouse travel, mouse position) into one
 * movement cell per axis and tests a trigger against those cells. A subclass's update samples its
 * device and passes a pair to the virtual updateValues, which steps the cells and stores the pair;
 * check only reads what was left there. An update therefore has to come before check in each
 * evaluation, and a second one would step the cells twice. The blocks at the end register the
 * classes for scripts, with their argument defaults.
 */
#include "lumen/input/actions/LumActionInputAnalog.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/input/actions/LumAction.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"
#include "lumen/input/gamepad/lists/LumGamepadAnalogList.hpp"
#include "lumen/input/gamepad/lists/LumGamepadAnalogValueList.hpp"
#include "lumen/input/actions/ActionReflect.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/mouse/LumMouseButton.hpp"

namespace lumen {

using S = LumInputStatus;

// Each input makes its own two cells, so two bindings to the same stick step separately.
LumActionInputAnalog::LumActionInputAnalog(LumInputDevice device, int32_t inputID, int32_t trigger, int32_t axis,
                                           int32_t deviceID)
    : LumActionInput(LumInputType::ANALOG, device, inputID, trigger, deviceID),
      axis(axis),
      xMoved(runtime::make<LumInput>(0)),
      yMoved(runtime::make<LumInput>(1)) {}

// Steps both cells once per call, whether or not the values changed. Only zero against non-zero
// matters here: 0.001 and -1 both count as movement, so any dead zone has to be applied before
// this call.
void LumActionInputAnalog::updateValues(double X, double Y) {
    if (X != 0 || std::isnan(X))
        xMoved->press();
    else
        xMoved->release();
    if (Y != 0 || std::isnan(Y))
        yMoved->press();
    else
        yMoved->release();
    x = X;
    y = Y;
}

// The wanted state goes first and the current one second; compareState is not symmetric, since a
// wanted PRESSED accepts a cell that is just pressed but not the other way round.
bool LumActionInputAnalog::checkAxis(bool xAxis, int32_t state) const {
    return compareState(state, (xAxis ? xMoved : yMoved)->current);
}

// Reads the cells without stepping them. An unknown axis or trigger leaves the result false, and a
// null action is allowed: the test still answers, only the values are not handed on.
bool LumActionInputAnalog::check(LumAction* action) {
    const int32_t t = trigger;
    bool holds = false;
    switch (axis) {
        case X: holds = checkAxis(true, t); break;
        case Y: holds = checkAxis(false, t); break;
        // Both axes must match in the same evaluation, so a source that feeds only x, such as a
        // gamepad trigger, cannot satisfy PRESSED here.
        case BOTH: holds = checkAxis(true, t) && checkAxis(false, t); break;
        case EITHER:
            switch (t) {
                case S::PRESSED: holds = checkAxis(true, S::PRESSED) || checkAxis(false, S::PRESSED); break;
                case S::RELEASED: holds = checkAxis(true, S::RELEASED) || checkAxis(false, S::RELEASED); break;
                // Fires when the control as a whole leaves rest: one axis starts while the other
                // starts too or is at rest. If x is already held and y begins to move, nothing
                // fires, because the stick was already in use.
                case S::JUST_PRESSED:
                    holds = (checkAxis(true, S::JUST_PRESSED) && checkAxis(false, S::JUST_PRESSED)) ||
                            (checkAxis(true, S::JUST_PRESSED) && checkAxis(false, S::RELEASED)) ||
                            (checkAxis(true, S::RELEASED) && checkAxis(false, S::JUST_PRESSED));
                    break;
                // The mirror case: one axis has just stopped and the other is at rest. RELEASED
                // includes just released, so both axes stopping together also match.
                case S::JUST_RELEASED:
                    holds = (checkAxis(true, S::JUST_RELEASED) && checkAxis(false, S::RELEASED)) ||
                            (checkAxis(true, S::RELEASED) && checkAxis(false, S::JUST_RELEASED));
                    break;
                default: break;
            }
            break;
        default: break;
    }
    // An input hands over its values only when its trigger holds, and only where the action has
    // none set yet, so the first matching input wins over later ones.
    if (holds && action) {
        if (!action->_x) action->_x = x;
        if (!action->_y) action->_y = y;
    }
    return holds;
}

void LumActionInputAnalogGamepad::update() {
    using ID = LumGamepadInputID;
    // With ALL no pad is sampled, and the cells and values stay as they are.
    if (deviceID == LumInputDeviceID::ALL) return;
    LumGamepadManager* manager = LumG::gamepads.get();
    LumGamepad* g = !manager                                     ? nullptr
                    : deviceID == LumInputDeviceID::FIRST_ACTIVE ? manager->getFirstActiveGamepad()
                    : deviceID >= 0                              ? manager->getByID(deviceID)
                                                                 : nullptr;
    // A missing pad reads as centred, so a stick that was pushed when its pad went away is
    // released through the cells. A deviceID of NONE (-3) matches no branch above and ends here as
    // well.
    if (!g) return updateValues(0, 0);
    const LumGamepadAnalogValueList& v = *g->analog->value;
    switch (inputID) {
        // One-axis sources are reported as x with y at 0. Bind them with X or EITHER, since their
        // y cell is never pressed.
        case ID::LEFT_TRIGGER: return updateValues(v.get_LEFT_TRIGGER(), 0);
        case ID::RIGHT_TRIGGER: return updateValues(v.get_RIGHT_TRIGGER(), 0);
        case ID::LEFT_ANALOG_STICK: return updateValues(v.get_LEFT_STICK_X(), v.get_LEFT_STICK_Y());
        case ID::RIGHT_ANALOG_STICK: return updateValues(v.get_RIGHT_STICK_X(), v.get_RIGHT_STICK_Y());
        case ID::DPAD: {
            const LumGamepadButtonList& p = *g->pressed;
            // Left wins over right and up wins over down when both are held. Up is negative, so
            // left and down together give (-1, 1).
            const double dx = p.check(ID::DPAD_LEFT) ? -1 : p.check(ID::DPAD_RIGHT) ? 1 : 0;
            const double dy = p.check(ID::DPAD_UP) ? -1 : p.check(ID::DPAD_DOWN) ? 1 : 0;
            return updateValues(dx, dy);
        }
        case ID::POINTER_X: return updateValues(v.get_POINTER_X(), 0);
        // A single-axis source, reported as x like the triggers.
        case ID::POINTER_Y: return updateValues(v.get_POINTER_Y(), 0);
        // An input id that is not an analog source steps nothing.
        default: return;
    }
}

// pixelsPerUnit is a divisor, so anything below 1 becomes 1. invertY comes before invertX in the
// arguments; both are bool, so swapping them would compile without a word.
LumActionInputAnalogMouseMotion::LumActionInputAnalogMouseMotion(int32_t trigger, int32_t axis, int32_t pixelsPerUnit,
                                                                 double deadZone, bool invertY, bool invertX)
    : LumActionInputAnalog(LumInputDevice::MOUSE, -1, trigger, axis),
      pixelsPerUnit(pixelsPerUnit < 1 ? 1 : pixelsPerUnit),
      deadZone(deadZone),
      invertX(invertX),
      invertY(invertY) {}

void LumActionInputAnalogMouseMotion::update() {
    if (const LumMouse* mouse = LumG::mouse.get()) updateXYPosition(mouse->x, mouse->y);
}

// Positions are remembered raw, before inversion, scaling and the dead zone, so each call measures
// only the travel since the last one. lastX and lastY start at 0, which makes the first call
// measure from the origin.
void LumActionInputAnalogMouseMotion::updateXYPosition(double X, double Y) {
    double dx = X - lastX, dy = Y - lastY;
    lastX = X;
    lastY = Y;
    if (invertX) dx = -dx;
    if (invertY) dy = -dy;
    dx /= pixelsPerUnit;
    dy /= pixelsPerUnit;
    // The dead zone is in units, not pixels. At 20 pixels per unit and a dead zone of 0.1, one
    // pixel is 0.05 and becomes 0, while three pixels are 0.15 and pass. Travel dropped here is
    // not carried over to the next update.
    if (std::abs(dx) < deadZone) dx = 0;
    if (std::abs(dy) < deadZone) dy = 0;
    // A virtual call: the click-and-drag input filters the travel at this point.
    updateValues(dx, dy);
}

// Only the reported travel is blanked while the button is up; the caller has already moved lastX
// and lastY on. A drag therefore starts with the travel of one update, not with the whole distance
// since the previous drag. An unknown button id counts as not held.
void LumActionInputAnalogClickAndDragMouseMotion::updateValues(double X, double Y) {
    const LumMouseButton* b = LumMouseButton::getByID(button);
    if (!b || !b->get_pressed()) X = Y = 0;
    LumActionInputAnalog::updateValues(X, Y);
}

void LumActionInputAnalogMousePosition::update() {
    if (const LumMouse* mouse = LumG::mouse.get()) updateValues(mouse->x, mouse->y);
}

// Compares with the stored position instead of with zero, so a pointer resting at (300, 200)
// releases both cells although its values are not 0.
void LumActionInputAnalogMousePosition::updateValues(double X, double Y) {
    // NaN never equals itself, so a NaN coordinate counts as moved.
    if (X != x)
        xMoved->press();
    else
        xMoved->release();
    if (Y != y)
        yMoved->press();
    else
        yMoved->release();
    // Stored only after both comparisons; earlier, no coordinate would ever differ from itself.
    x = X;
    y = Y;
}

}  // namespace lumen

using lumen::LumActionInputAnalog;
using lumen::LumActionInputAnalogGamepad;

using lumen::LumActionInputAnalogClickAndDragMouseMotion;
using lumen::LumActionInputAnalogMouseMotion;
using lumen::LumActionInputAnalogMousePosition;
using lumen::LumActionInputAnalogSteam;
using lumen::LumInputDevice;

RT_REFLECT(LumActionInputAnalog, "lumen.input.actions.LumActionInputAnalog", lumen::LumActionInput) {
    // The script defaults repeat the header's as plain numbers: axis 3 is EITHER and deviceID -2
    // is FIRST_ACTIVE. A change to one has to be made in the other.
    b.constructor<LumInputDevice, int32_t, int32_t, int32_t, int32_t>(runtime::arg("device"), runtime::arg("inputID"),
                                                                      runtime::arg("trigger"), runtime::arg("axis", 3),
                                                                      runtime::arg("deviceID", -2))
        .field("axis", &LumActionInputAnalog::axis)
        .field("x", &LumActionInputAnalog::x)
        .field("y", &LumActionInputAnalog::y)
        .field("xMoved", &LumActionInputAnalog::xMoved)
        .field("yMoved", &LumActionInputAnalog::yMoved)
        .staticField("A_X", &LumActionInputAnalog::A_X)
        .staticField("A_Y", &LumActionInputAnalog::A_Y)
        .method("updateValues", &LumActionInputAnalog::updateValues, runtime::arg("x"), runtime::arg("y"))
        .method("check", &LumActionInputAnalog::check, runtime::arg("action"))
        .method("checkAxis", &LumActionInputAnalog::checkAxis, runtime::arg("flag"), runtime::arg("state"));
}

RT_REFLECT(LumActionInputAnalogGamepad, "lumen.input.actions.LumActionInputAnalogGamepad",
           lumen::LumActionInputAnalog) {
    b.constructor<int32_t, int32_t, int32_t, int32_t>(runtime::arg("inputID"), runtime::arg("trigger"),
                                                      runtime::arg("axis", 3), runtime::arg("gamepadID", -2))
        .method("update", &LumActionInputAnalogGamepad::update);
}

RT_REFLECT(LumActionInputAnalogMouseMotion, "lumen.input.actions.LumActionInputAnalogMouseMotion",
           lumen::LumActionInputAnalog) {
    using M = LumActionInputAnalogMouseMotion;
    // Argument order follows the C++ constructor, with invertY ahead of invertX, although the
    // fields are listed the other way round.
    b.constructor<int32_t, int32_t, int32_t, double, bool, bool>(runtime::arg("trigger"), runtime::arg("axis", 3),
                                                                runtime::arg("pixelsPerUnit", 10),
                                                                runtime::arg("deadZone", 0.1),
                                                                runtime::arg("invertY", false), runtime::arg("invertX", false))
        .field("lastX", &M::lastX)
        .field("lastY", &M::lastY)
        .field("pixelsPerUnit", &M::pixelsPerUnit)
        .field("deadZone", &M::deadZone)
        .field("invertX", &M::invertX)
        .field("invertY", &M::invertY)
        .method("update", &M::update)
        .method("updateXYPosition", &M::updateXYPosition, runtime::arg("x"), runtime::arg("y"));
}

RT_REFLECT(LumActionInputAnalogClickAndDragMouseMotion, "lumen.input.actions.LumActionInputAnalogClickAndDragMouseMotion",
           lumen::LumActionInputAnalogMouseMotion) {
    b.constructor<int32_t, int32_t, int32_t, int32_t, double, bool, bool>(
         runtime::arg("button"), runtime::arg("trigger"), runtime::arg("axis", 3), runtime::arg("pixelsPerUnit", 10),
         runtime::arg("deadZone", 0.1), runtime::arg("invertY", false), runtime::arg("invertX", false))
        .field("button", &LumActionInputAnalogClickAndDragMouseMotion::button)
        .method("updateValues", &LumActionInputAnalogClickAndDragMouseMotion::updateValues, runtime::arg("x"),
                runtime::arg("y"));
}

RT_REFLECT(LumActionInputAnalogMousePosition, "lumen.input.actions.LumActionInputAnalogMousePosition",
           lumen::LumActionInputAnalog) {
    b.constructor<int32_t, int32_t>(runtime::arg("trigger"), runtime::arg("axis", 3))
        .method("update", &LumActionInputAnalogMousePosition::update)
        .method("updateValues", &LumActionInputAnalogMousePosition::updateValues, runtime::arg("x"), runtime::arg("y"));
}

RT_REFLECT(LumActionInputAnalogSteam, "lumen.input.actions.LumActionInputAnalogSteam", lumen::LumActionInputAnalog) {
    // This class has no update of its own, so nothing here steps its cells. Its deviceID defaults
    // to -1 (ALL), unlike the -2 of the gamepad input.
    b.constructor<int32_t, int32_t, int32_t, int32_t>(runtime::arg("actionHandle"), runtime::arg("trigger"),
                                                      runtime::arg("axis", 3), runtime::arg("deviceID", -1));
}
