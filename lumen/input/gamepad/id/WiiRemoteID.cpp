/*
 * Creates the three stick objects of the Wii Remote ids at program start and registers them by
 * name.
 */
#include "lumen/input/gamepad/id/WiiRemoteID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// The remote's own d-pad arrives as two axes that only ever count as four buttons.
runtime::Ref<LumGamepadAnalogStick> WiiRemoteID::REMOTE_DPAD = runtime::make<LumGamepadAnalogStick>(
    0, 1,
    LumGamepadAnalogStickSettings{
        .up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5, .mode = LumAnalogToDigitalMode::ONLY_DIGITAL});
// Starts at 28 because 26 and 27 are REMOTE_DPAD_X and REMOTE_DPAD_Y. Axes 0 and 1 are shared with
// REMOTE_DPAD, so the choice of stick object decides whether a push up becomes button 22 or 28.
runtime::Ref<LumGamepadAnalogStick> WiiRemoteID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 28, .down = 29, .left = 30, .right = 31});
runtime::Ref<LumGamepadAnalogStick> WiiRemoteID::RIGHT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(2, 3, LumGamepadAnalogStickSettings{.up = 32, .down = 33, .left = 34, .right = 35});

}  // namespace lumen

using lumen::WiiRemoteID;

RT_REFLECT(WiiRemoteID, "lumen.input.gamepad.id.WiiRemoteID", void) {
    b.staticField("REMOTE_DPAD", &WiiRemoteID::REMOTE_DPAD)
        .staticField("LEFT_ANALOG_STICK", &WiiRemoteID::LEFT_ANALOG_STICK)
        .staticField("RIGHT_ANALOG_STICK", &WiiRemoteID::RIGHT_ANALOG_STICK);
}
