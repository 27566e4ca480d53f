#include "lumen/input/actions/LumActionInputDigital.hpp"

#include "lumen/LumG.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/mouse/LumMouseButton.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

bool LumActionInputDigitalKeyboard::check(LumAction*) {
    // The key manager's state test already counts just pressed as pressed and just released
    // as released.
    return LumG::keys && LumG::keys->checkStatus(inputID, trigger);
}

bool LumActionInputDigitalMouse::check(LumAction*) {
    LumMouse* mouse = LumG::mouse.get();
    if (!mouse) return false;
    const LumMouseButton* b = inputID == -1   ? mouse->_leftButton.get()
                              : inputID == -2 ? mouse->_middleButton.get()
                              : inputID == -3 ? mouse->_rightButton.get()
                                              : nullptr;
    return b && compareState(trigger, b->current);
}

void LumActionInputDigitalMouseWheel::update() {
    if (LumG::mouse && LumG::mouse->wheel * sign > 0)
        input->press();
    else
        input->release();
}

bool LumActionInputDigitalMouseWheel::check(LumAction*) { return compareState(trigger, input->current); }

bool LumActionInputDigitalILumInput::check(LumAction*) {
    if (!input) return false;
    switch (trigger) {
        case LumInputStatus::JUST_RELEASED: return input->get_justReleased();
        case LumInputStatus::RELEASED: return !input->get_pressed() || input->get_justReleased();
        case LumInputStatus::PRESSED: return input->get_pressed() || input->get_justPressed();
        case LumInputStatus::JUST_PRESSED: return input->get_justPressed();
        default: return false;
    }
}

void LumActionInputDigitalGamepad::update() {
    LumGamepadManager* manager = LumG::gamepads.get();
    if (!manager) return;
    if (deviceID == LumInputDeviceID::ALL) {
        if (manager->anyHasState(inputID, LumInputStatus::PRESSED) || manager->anyHasState(inputID, LumInputStatus::JUST_PRESSED))
            input->press();
        else
            input->release();
        return;
    }
    LumGamepad* g = deviceID == LumInputDeviceID::FIRST_ACTIVE ? manager->getFirstActiveGamepad()
                    : deviceID >= 0                           ? manager->getByID(deviceID)
                                                              : nullptr;
    if (!g) {
        if (deviceID == LumInputDeviceID::FIRST_ACTIVE) input->release();
        return;
    }
    if (inputID == LumGamepadInputID::ANY && trigger == LumInputStatus::RELEASED) {
        if (g->released->get_ANY())
            input->release();
        else
            input->press();
        return;
    }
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

}  // namespace lumen

using lumen::LumActionInputDigital;
using lumen::LumActionInputDigitalGamepad;
using lumen::LumActionInputDigitalKeyboard;
using lumen::LumActionInputDigitalMouse;
using lumen::LumActionInputDigitalMouseWheel;
using lumen::LumActionInputDigitalILumInput;

RT_REFLECT(LumActionInputDigitalMouse, "lumen.input.actions.LumActionInputDigitalMouse", lumen::LumActionInputDigital) {
    b.constructor<int32_t, int32_t>(runtime::arg("button"), runtime::arg("trigger"));
}

RT_REFLECT(LumActionInputDigitalMouseWheel, "lumen.input.actions.LumActionInputDigitalMouseWheel",
           lumen::LumActionInputDigital) {
    b.constructor<bool, int32_t>(runtime::arg("positive"), runtime::arg("trigger"))
        .field("input", &LumActionInputDigitalMouseWheel::input)
        .field("sign", &LumActionInputDigitalMouseWheel::sign);
}

RT_REFLECT(LumActionInputDigitalILumInput, "lumen.input.actions.LumActionInputDigitalILumInput",
           lumen::LumActionInputDigital) {}

RT_REFLECT(LumActionInputDigital, "lumen.input.actions.LumActionInputDigital", lumen::LumActionInput) {}

RT_REFLECT(LumActionInputDigitalKeyboard, "lumen.input.actions.LumActionInputDigitalKeyboard",
           lumen::LumActionInputDigital) {
    b.constructor<int32_t, int32_t>(runtime::arg("key"), runtime::arg("trigger"));
}

RT_REFLECT(LumActionInputDigitalGamepad, "lumen.input.actions.LumActionInputDigitalGamepad",
           lumen::LumActionInputDigital) {
    b.constructor<int32_t, int32_t, int32_t>(runtime::arg("inputID"), runtime::arg("trigger"),
                                             runtime::arg("gamepadID", -2))
        .field("input", &LumActionInputDigitalGamepad::input);
}
