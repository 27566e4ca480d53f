/*
 * Creates the two shared analog sticks of the Logitech family and publishes them to scripts as
 * static fields.
 */
#include "lumen/input/gamepad/id/LogitechID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Axes 0 and 1 drive direction ids 24..27; the right stick continues with 28..31, clear of the
// button ids, which end at 19.
runtime::Ref<LumGamepadAnalogStick> LogitechID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 24, .down = 25, .left = 26, .right = 27});
runtime::Ref<LumGamepadAnalogStick> LogitechID::RIGHT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(2, 3, LumGamepadAnalogStickSettings{.up = 28, .down = 29, .left = 30, .right = 31});

}  // namespace lumen

using lumen::LogitechID;

RT_REFLECT(LogitechID, "lumen.input.gamepad.id.LogitechID", void) {
    b
        .staticField("LEFT_ANALOG_STICK", &LogitechID::LEFT_ANALOG_STICK)
        .staticField("RIGHT_ANALOG_STICK", &LogitechID::RIGHT_ANALOG_STICK);
}
