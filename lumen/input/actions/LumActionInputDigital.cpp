/*
 * Tests on/off controls against a trigger. Keys, mouse buttons and bound input objects are looked
 * up inside check, so they need no update. The wheel, gamepad and Steam inputs instead reduce
 * their device to a yes or no in update and press or release a cell of their own; check then
 * compares that cell, so update has to run first, once per evaluation. None of the checks uses the
 * action it is given. The rest registers the classes for scripts.
 */
#include "lumen/input/actions/LumActionInputDigital.hpp"

#include "lumen/LumG.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/mouse/LumMouseButton.hpp"
#include "lumen/input/actions/ActionReflect.hpp"
#include "lumen/input/actions/LumSteamController.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen {

// The range test relies on JUST_RELEASED being the lowest status and JUST_PRESSED the highest; a
// trigger outside them never fires.
bool LumActionInputDigitalKeyboard::check(LumAction*) {
    // The key manager's state test already counts just pressed as pressed and just released
    // as released, so one test answers each trigger; NONE then fires exactly when no key
    // stands in the trigger's state (a second test would let a held key count as "none").
    if (trigger < LumInputStatus::JUST_RELEASED || trigger > LumInputStatus::JUST_PRESSED) return false;
    // Without a key manager the answer is false for each trigger, RELEASED included.
    return LumG::keys && LumG::keys->checkStatus(inputID, trigger);
}

// The button is looked up on each check, not kept. An id with no button gives false even for
// RELEASED.
bool LumActionInputDigitalMouse::check(LumAction*) {
    const LumMouseButton* b = LumMouseButton::getByID(inputID);
    return b && compareState(trigger, b->current);
}

// The sign folds both directions into one test: a wheel value of -3 gives 3 for the negative
// binding (sign -1) and -3 for the positive one, so only the first is pressed. A wheel at 0
// releases both, which lets the next turn count as a new press.
void LumActionInputDigitalMouseWheel::update() {
    if (LumG::mouse && LumG::mouse->wheel * sign > 0)
        input->press();
    else
        input->release();
}

bool LumActionInputDigitalMouseWheel::check(LumAction*) { return compareState(trigger, input->current); }

bool LumActionInputDigitalILumInput::check(LumAction*) {
    // The pointer is null after destroy, or when a script bound something that is not an input; no
    // trigger fires then, not even RELEASED.
    if (!input) return false;
    switch (trigger) {
        case LumInputStatus::JUST_RELEASED: return input->get_justReleased();
        // The just released and just pressed getters are asked as well, so RELEASED and PRESSED
        // cover their first step whatever get_pressed says in it.
        case LumInputStatus::RELEASED: return !input->get_pressed() || input->get_justReleased();
        case LumInputStatus::PRESSED: return input->get_pressed() || input->get_justPressed();
        case LumInputStatus::JUST_PRESSED: return input->get_justPressed();
        default: return false;
    }
}

// Reduces one pad, or all of them, to a single press or release of the cell. The trigger is left
// to check, apart from the ANY case below.
void LumActionInputDigitalGamepad::update() {
    LumGamepadManager* manager = LumG::gamepads.get();
    if (deviceID == LumInputDeviceID::ALL) {
        if (!manager) return input->release();
        // One cell stands for all pads: while pad 0 holds the button, pad 1 letting go of it does
        // not release the cell.
        if (manager->anyHasState(inputID, LumInputStatus::PRESSED) || manager->anyHasState(inputID, LumInputStatus::JUST_PRESSED))
            input->press();
        else
            input->release();
        return;
    }
    // The first active pad is looked up again on each update, so the binding follows the player
    // from one pad to another. A negative id other than ALL and FIRST_ACTIVE finds no pad.
    LumGamepad* g = !manager                                     ? nullptr
                    : deviceID == LumInputDeviceID::FIRST_ACTIVE ? manager->getFirstActiveGamepad()
                    : deviceID >= 0                              ? manager->getByID(deviceID)
                                                                 : nullptr;
    if (!g) {
        // Only a FIRST_ACTIVE binding is released when there is no pad; with another id the cell
        // keeps its state.
        if (deviceID == LumInputDeviceID::FIRST_ACTIVE) input->release();
        return;
    }
    // For ANY with RELEASED the pad's released list decides, not the pressed test below, so that
    // check finds the cell released exactly when that list reports ANY.
    if (inputID == LumGamepadInputID::ANY && trigger == LumInputStatus::RELEASED) {
        if (g->released->get_ANY())
            input->release();
        else
            input->press();
        return;
    }
    // Both states are asked for, so the first step of a press already presses the cell.
    if (g->checkStatus(inputID, LumInputStatus::PRESSED) || g->checkStatus(inputID, LumInputStatus::JUST_PRESSED))
        input->press();
    else
        input->release();
}

bool LumActionInputDigitalGamepad::check(LumAction*) { return compareState(trigger, input->current); }

std::string LumActionInputDigitalGamepad::toString() const {
    return "LumActionInputDigitalGamepad{inputID:" + std::to_string(inputID) + ",trigger:" + std::to_string(trigger) +
           ",deviceID:" + std::to_string(deviceID) + ",device:" + nameOf(device) + ",type:" + nameOf(type) + "}";
}

bool LumActionInputDigitalSteam::getSteamControllerData(int32_t controllerHandle) const {
    if (controllerHandle == LumInputDeviceID::FIRST_ACTIVE) controllerHandle = LumSteamController::getFirstActiveHandle();
    // Only -2 is replaced by a real handle; other values are passed on as they are. The result is
    // used without a null test, so getDigitalActionData has to return an object for each handle.
    const runtime::Ref<DigitalActionData> data = LumSteamController::getDigitalActionData(controllerHandle, inputID);
    // The state counts only while the action is active; an inactive one reads as up.
    return data->bActive && data->bState;
}

// Steps the cell on each call, also when nothing changed, so that a press held over several
// evaluations stops being just pressed.
void LumActionInputDigitalSteam::update() {
    if (getSteamControllerData(deviceID))
        steamInput->press();
    else
        steamInput->release();
}

bool LumActionInputDigitalSteam::check(LumAction*) { return compareState(trigger, steamInput->current); }

}  // namespace lumen

using lumen::LumActionInputDigital;
using lumen::LumActionInputDigitalSteam;
using lumen::LumInputDevice;
using lumen::LumActionInputDigitalGamepad;
using lumen::LumActionInputDigitalKeyboard;
using lumen::LumActionInputDigitalMouse;
using lumen::LumActionInputDigitalMouseWheel;
using lumen::LumActionInputDigitalILumInput;

RT_REFLECT(LumActionInputDigital, "lumen.input.actions.LumActionInputDigital", lumen::LumActionInput) {
    // The default -2 is FIRST_ACTIVE, as in the C++ constructor.
    b.constructor<LumInputDevice, int32_t, int32_t, int32_t>(runtime::arg("device"), runtime::arg("inputID"),
                                                             runtime::arg("trigger"), runtime::arg("deviceID", -2));
}

RT_REFLECT(LumActionInputDigitalKeyboard, "lumen.input.actions.LumActionInputDigitalKeyboard",
           lumen::LumActionInputDigital) {
    b.constructor<int32_t, int32_t>(runtime::arg("key"), runtime::arg("trigger"))
        .method("check", &LumActionInputDigitalKeyboard::check, runtime::arg("action"));
}

RT_REFLECT(LumActionInputDigitalMouse, "lumen.input.actions.LumActionInputDigitalMouse", lumen::LumActionInputDigital) {
    b.constructor<int32_t, int32_t>(runtime::arg("button"), runtime::arg("trigger"))
        .method("check", &LumActionInputDigitalMouse::check, runtime::arg("action"));
}

RT_REFLECT(LumActionInputDigitalMouseWheel, "lumen.input.actions.LumActionInputDigitalMouseWheel",
           lumen::LumActionInputDigital) {
    // The script passes a direction flag, and the constructor turns it into the sign 1 or -1.
    b.constructor<bool, int32_t>(runtime::arg("positive"), runtime::arg("trigger"))
        .field("input", &LumActionInputDigitalMouseWheel::input)
        .field("sign", &LumActionInputDigitalMouseWheel::sign)
        .method("update", &LumActionInputDigitalMouseWheel::update)
        .method("check", &LumActionInputDigitalMouseWheel::check, runtime::arg("action"));
}

namespace {
using Bound = lumen::LumActionInputDigitalILumInput;
// The bound object is any instance with the four state getters; others read as none.
const lumen::ILumInput* boundObject(const runtime::Dynamic& d) { return dynamic_cast<const lumen::ILumInput*>(d.object()); }
// ILumInput is not itself a runtime object, so the pointer is cast across to the object that
// implements it. The const_cast only fits the parameter type of Dynamic::instance; the input still
// reads the object through a const pointer.
runtime::Dynamic boundValue(const Bound& in) {
    return runtime::Dynamic::instance(const_cast<runtime::Object*>(dynamic_cast<const runtime::Object*>(in.input)));
}
}  // namespace

RT_REFLECT(LumActionInputDigitalILumInput, "lumen.input.actions.LumActionInputDigitalILumInput",
           lumen::LumActionInputDigital) {
    // The constructor is written by hand because the first argument is an interface pointer that
    // has to be found by a cast. A value without that interface still builds an input, one whose
    // check is always false.
    Bound::staticClass().setConstructor([](runtime::Args a) {
        return runtime::Ref<runtime::Object>(
            runtime::make<Bound>(boundObject(lumen::scriptArg(a, 0)), lumen::scriptArg(a, 1).toInt()));
    });
    // Goes through functions for the same reason as the constructor. The object is not owned, so
    // whoever assigns it has to keep it alive or call destroy first.
    b.field("input", std::function<runtime::Dynamic(Bound&)>([](Bound& in) { return boundValue(in); }),
            std::function<void(Bound&, const runtime::Dynamic&)>(
                [](Bound& in, const runtime::Dynamic& v) { in.input = boundObject(v); }))
        .method("check", &Bound::check, runtime::arg("action"))
        .method("destroy", &Bound::destroy);
}

RT_REFLECT(LumActionInputDigitalGamepad, "lumen.input.actions.LumActionInputDigitalGamepad",
           lumen::LumActionInputDigital) {
    // The script name gamepadID fills the base's deviceID: -1 watches all pads, -2 the first
    // active one.
    b.constructor<int32_t, int32_t, int32_t>(runtime::arg("inputID"), runtime::arg("trigger"),
                                             runtime::arg("gamepadID", -2))
        .field("input", &LumActionInputDigitalGamepad::input)
        .method("update", &LumActionInputDigitalGamepad::update)
        .method("check", &LumActionInputDigitalGamepad::check, runtime::arg("action"))
        .method("toString", &LumActionInputDigitalGamepad::toString);
}

RT_REFLECT(LumActionInputDigitalSteam, "lumen.input.actions.LumActionInputDigitalSteam", lumen::LumActionInputDigital) {
    // deviceHandle also ends up in deviceID, and update passes it to getSteamControllerData, where
    // -2 is resolved anew each time.
    b.constructor<int32_t, int32_t, int32_t>(runtime::arg("actionHandle"), runtime::arg("trigger"),
                                             runtime::arg("deviceHandle", -2))
        .field("steamInput", &LumActionInputDigitalSteam::steamInput)
        .method("update", &LumActionInputDigitalSteam::update)
        .method("check", &LumActionInputDigitalSteam::check, runtime::arg("action"))
        .method("getSteamControllerData", &LumActionInputDigitalSteam::getSteamControllerData,
                runtime::arg("controllerHandle"));
}
