/*
 * Names the raw buttons and axes of one adapter for three setups, which reuse the same numbers: 14
 * is NUNCHUK_Z and also CLASSIC_ZL. A raw id therefore means something only together with the
 * attachment in use. The integers are compile-time constants, while the sticks are objects built
 * at run time.
 */
#pragma once
// Raw ids of a Wii Remote read through the Mayflash PC adapter, alone and with its Nunchuk or
// Classic Controller.

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class MayflashWiiRemoteID : public runtime::Object {
    RT_CLASS(MayflashWiiRemoteID)
public:
    static constexpr int32_t REMOTE_ONE = 8, REMOTE_TWO = 9, REMOTE_A = 10, REMOTE_B = 11, REMOTE_MINUS = 12,
                             REMOTE_PLUS = 13, REMOTE_HOME = 19;
    // The buttons that sit on the remote itself keep their REMOTE_ numbers here, for example A is
    // 10 in both sets; WiiRemoteID renumbers them instead.
    static constexpr int32_t NUNCHUK_Z = 14, NUNCHUK_C = 15, NUNCHUK_DPAD_UP = 4, NUNCHUK_DPAD_DOWN = 5,
                             NUNCHUK_DPAD_LEFT = 6, NUNCHUK_DPAD_RIGHT = 7, NUNCHUK_MINUS = 12, NUNCHUK_PLUS = 13,
                             NUNCHUK_HOME = 19, NUNCHUK_A = 10, NUNCHUK_B = 11, NUNCHUK_ONE = 8, NUNCHUK_TWO = 9;
    // CLASSIC_ONE and CLASSIC_TWO share -1, so an id cannot tell them apart and they cannot both
    // be cases of one switch.
    static constexpr int32_t CLASSIC_Y = 8, CLASSIC_X = 9, CLASSIC_B = 10, CLASSIC_A = 11, CLASSIC_L = 12,
                             CLASSIC_R = 13, CLASSIC_ZL = 14, CLASSIC_ZR = 15, CLASSIC_SELECT = 16, CLASSIC_START = 17,
                             CLASSIC_HOME = 19, CLASSIC_ONE = -1, CLASSIC_TWO = -1, CLASSIC_DPAD_UP = 4,
                             CLASSIC_DPAD_DOWN = 5, CLASSIC_DPAD_LEFT = 6, CLASSIC_DPAD_RIGHT = 7;
    // Axis numbers, the same two that RIGHT_ANALOG_STICK reads.
    static constexpr int32_t NUNCHUK_POINTER_X = 2, NUNCHUK_POINTER_Y = 3;
    static runtime::Ref<LumGamepadAnalogStick> REMOTE_DPAD;
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
    static runtime::Ref<LumGamepadAnalogStick> RIGHT_ANALOG_STICK;
    static constexpr int32_t LEFT_TRIGGER_FAKE = 4, RIGHT_TRIGGER_FAKE = 5, REMOTE_DPAD_UP = 22, REMOTE_DPAD_DOWN = 23,
                             REMOTE_DPAD_LEFT = 24, REMOTE_DPAD_RIGHT = 25;
};

}  // namespace lumen
