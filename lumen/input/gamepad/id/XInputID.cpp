/*
 * Creates the two stick objects for Xbox-style controllers at program start and registers them for
 * reflection by name.
 */
#include "lumen/input/gamepad/id/XInputID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Takes 21 to 24, straight after DPAD_RIGHT at 20; the right stick goes on from 25, so no
// direction shares a number with a button.
runtime::Ref<LumGamepadAnalogStick> XInputID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 21, .down = 22, .left = 23, .right = 24});
runtime::Ref<LumGamepadAnalogStick> XInputID::RIGHT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(2, 3, LumGamepadAnalogStickSettings{.up = 25, .down = 26, .left = 27, .right = 28});

}  // namespace lumen

using lumen::XInputID;

RT_REFLECT(XInputID, "lumen.input.gamepad.id.XInputID", void) {
    b
        .staticField("LEFT_ANALOG_STICK", &XInputID::LEFT_ANALOG_STICK)
        .staticField("RIGHT_ANALOG_STICK", &XInputID::RIGHT_ANALOG_STICK);
}
