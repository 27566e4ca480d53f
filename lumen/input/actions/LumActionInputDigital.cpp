#include "lumen/input/actions/LumActionInputDigital.hpp"

#include "lumen/LumG.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

bool LumActionInputDigitalKeyboard::check(LumAction*) {
    // The key manager's state test already counts just pressed as pressed and just released
    // as released.
    return LumG::keys && LumG::keys->checkStatus(inputID, trigger);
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
