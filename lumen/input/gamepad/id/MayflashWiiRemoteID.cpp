/*
 * Builds the three stick objects of these ids at program start and registers them for reflection
 * by name; the plain integer ids are not registered.
 */
#include "lumen/input/gamepad/id/MayflashWiiRemoteID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// The numbers 22 to 25 repeat REMOTE_DPAD_UP to REMOTE_DPAD_RIGHT in the header, so the two places
// have to change together.
runtime::Ref<LumGamepadAnalogStick> MayflashWiiRemoteID::REMOTE_DPAD = runtime::make<LumGamepadAnalogStick>(
    0, 1,
    LumGamepadAnalogStickSettings{
        .up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5, .mode = LumAnalogToDigitalMode::ONLY_DIGITAL});
// Reads the same axes 0 and 1 as REMOTE_DPAD but has its own buttons: up is 26 here and 22 on the
// d-pad.
runtime::Ref<LumGamepadAnalogStick> MayflashWiiRemoteID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 26, .down = 27, .left = 28, .right = 29});
// Directions of its own: sharing the left stick's would make the two sticks one set of buttons.
runtime::Ref<LumGamepadAnalogStick> MayflashWiiRemoteID::RIGHT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(2, 3, LumGamepadAnalogStickSettings{.up = 30, .down = 31, .left = 32, .right = 33});

}  // namespace lumen

using lumen::MayflashWiiRemoteID;

RT_REFLECT(MayflashWiiRemoteID, "lumen.input.gamepad.id.MayflashWiiRemoteID", void) {
    b.staticField("REMOTE_DPAD", &MayflashWiiRemoteID::REMOTE_DPAD)
        .staticField("LEFT_ANALOG_STICK", &MayflashWiiRemoteID::LEFT_ANALOG_STICK)
        .staticField("RIGHT_ANALOG_STICK", &MayflashWiiRemoteID::RIGHT_ANALOG_STICK);
}
