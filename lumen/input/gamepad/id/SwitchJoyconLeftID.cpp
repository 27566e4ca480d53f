/*
 * Creates the single stick object of a lone left Joy-Con and registers it for reflection.
 */
#include "lumen/input/gamepad/id/SwitchJoyconLeftID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Starts at 22 because 21 is already CAPTURE.
runtime::Ref<LumGamepadAnalogStick> SwitchJoyconLeftID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 22, .down = 23, .left = 24, .right = 25});

}  // namespace lumen

using lumen::SwitchJoyconLeftID;

RT_REFLECT(SwitchJoyconLeftID, "lumen.input.gamepad.id.SwitchJoyconLeftID", void) {
    b
        .staticField("LEFT_ANALOG_STICK", &SwitchJoyconLeftID::LEFT_ANALOG_STICK);
}
