/*
 * Creates the two PlayStation 4 stick objects at program start and registers them for reflection;
 * the button constants stay visible to C++ only.
 */
#include "lumen/input/gamepad/id/PS4ID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

runtime::Ref<LumGamepadAnalogStick> PS4ID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 22, .down = 23, .left = 24, .right = 25});
// The direction buttons of both sticks fill 22 to 29, which ends just below TOUCHPAD_CLICK at 30.
runtime::Ref<LumGamepadAnalogStick> PS4ID::RIGHT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(2, 3, LumGamepadAnalogStickSettings{.up = 26, .down = 27, .left = 28, .right = 29});

}  // namespace lumen

using lumen::PS4ID;

RT_REFLECT(PS4ID, "lumen.input.gamepad.id.PS4ID", void) {
    b
        .staticField("LEFT_ANALOG_STICK", &PS4ID::LEFT_ANALOG_STICK)
        .staticField("RIGHT_ANALOG_STICK", &PS4ID::RIGHT_ANALOG_STICK);
}
