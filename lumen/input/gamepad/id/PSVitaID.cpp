/*
 * Creates the PlayStation Vita's two stick objects at program start and registers them under the
 * names used in the class.
 */
#include "lumen/input/gamepad/id/PSVitaID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Direction buttons start at 21, directly after DPAD_RIGHT at 20, so a new button id has to go
// above 28 or into a gap.
runtime::Ref<LumGamepadAnalogStick> PSVitaID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 21, .down = 22, .left = 23, .right = 24});
runtime::Ref<LumGamepadAnalogStick> PSVitaID::RIGHT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(2, 3, LumGamepadAnalogStickSettings{.up = 25, .down = 26, .left = 27, .right = 28});

}  // namespace lumen

using lumen::PSVitaID;

RT_REFLECT(PSVitaID, "lumen.input.gamepad.id.PSVitaID", void) {
    b
        .staticField("LEFT_ANALOG_STICK", &PSVitaID::LEFT_ANALOG_STICK)
        .staticField("RIGHT_ANALOG_STICK", &PSVitaID::RIGHT_ANALOG_STICK);
}
