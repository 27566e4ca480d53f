/*
 * Creates the two OUYA stick objects during static initialisation and registers them by name, so
 * static initialisers in other source files cannot count on them being set yet.
 */
#include "lumen/input/gamepad/id/OUYAID.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Buttons 23 to 26 lie above the d-pad's 17 to 20.
runtime::Ref<LumGamepadAnalogStick> OUYAID::LEFT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(0, 1, LumGamepadAnalogStickSettings{.up = 23, .down = 24, .left = 25, .right = 26});
runtime::Ref<LumGamepadAnalogStick> OUYAID::RIGHT_ANALOG_STICK =
    runtime::make<LumGamepadAnalogStick>(2, 3, LumGamepadAnalogStickSettings{.up = 27, .down = 28, .left = 29, .right = 30});

}  // namespace lumen

using lumen::OUYAID;

RT_REFLECT(OUYAID, "lumen.input.gamepad.id.OUYAID", void) {
    b
        .staticField("LEFT_ANALOG_STICK", &OUYAID::LEFT_ANALOG_STICK)
        .staticField("RIGHT_ANALOG_STICK", &OUYAID::RIGHT_ANALOG_STICK);
}
