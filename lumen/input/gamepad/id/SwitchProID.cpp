/*
 * Creates the Switch Pro stick objects at program start and registers both for reflection.
 */
#include "lumen/input/gamepad/id/SwitchProID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// The first direction button is 22, since CAPTURE holds 21; the left stick ends at 25 and the
// right one goes on from 26.
runtime::Ref<LumGamepadAnalogStick> SwitchProID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 22, .down = 23, .left = 24, .right = 25});
runtime::Ref<LumGamepadAnalogStick> SwitchProID::RIGHT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(2, 3, LumGamepadAnalogStickSettings{.up = 26, .down = 27, .left = 28, .right = 29});

}  // namespace lumen

using lumen::SwitchProID;

RT_REFLECT(SwitchProID, "lumen.input.gamepad.id.SwitchProID", void) {
    b
        .staticField("LEFT_ANALOG_STICK", &SwitchProID::LEFT_ANALOG_STICK)
        .staticField("RIGHT_ANALOG_STICK", &SwitchProID::RIGHT_ANALOG_STICK);
}
