/*
 * Creates the two shared analog sticks of the MFi family and publishes them to scripts as static
 * fields.
 */
#include "lumen/input/gamepad/id/MFiID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Direction ids run 21..24 here and 25..28 on the right stick, so a raw id has meaning just within
// its family.
runtime::Ref<LumGamepadAnalogStick> MFiID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 21, .down = 22, .left = 23, .right = 24});
runtime::Ref<LumGamepadAnalogStick> MFiID::RIGHT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(2, 3, LumGamepadAnalogStickSettings{.up = 25, .down = 26, .left = 27, .right = 28});

}  // namespace lumen

using lumen::MFiID;

RT_REFLECT(MFiID, "lumen.input.gamepad.id.MFiID", void) {
    b
        .staticField("LEFT_ANALOG_STICK", &MFiID::LEFT_ANALOG_STICK)
        .staticField("RIGHT_ANALOG_STICK", &MFiID::RIGHT_ANALOG_STICK);
}
