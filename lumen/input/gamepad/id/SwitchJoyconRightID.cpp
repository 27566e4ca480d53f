/*
 * Creates the single stick object of a lone right Joy-Con and registers it for reflection.
 */
#include "lumen/input/gamepad/id/SwitchJoyconRightID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Uses the same axes and button numbers as the left Joy-Con's stick, so the ids are unique only
// within one class.
runtime::Ref<LumGamepadAnalogStick> SwitchJoyconRightID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 22, .down = 23, .left = 24, .right = 25});

}  // namespace lumen

using lumen::SwitchJoyconRightID;

RT_REFLECT(SwitchJoyconRightID, "lumen.input.gamepad.id.SwitchJoyconRightID", void) {
    b
        .staticField("LEFT_ANALOG_STICK", &SwitchJoyconRightID::LEFT_ANALOG_STICK);
}
