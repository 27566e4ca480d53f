/*
 * Names raw buttons and axes for the remote alone, with a Nunchuk and with a Classic Controller.
 * For example, 11 is REMOTE_A, NUNCHUK_C or CLASSIC_Y, so the attachment has to be known before an
 * id is read. The numbers also differ from MayflashWiiRemoteID, where REMOTE_A is 10.
 */
#pragma once
// Raw ids of the Wii Remote, alone and with its Nunchuk or Classic Controller: the same
// number names different buttons under different attachments.

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class WiiRemoteID : public runtime::Object {
    RT_CLASS(WiiRemoteID)
public:
    static constexpr int32_t REMOTE_ONE = 9, REMOTE_TWO = 10, REMOTE_A = 11, REMOTE_B = 12, REMOTE_PLUS = 13,
                             REMOTE_MINUS = 14, REMOTE_HOME = 15;
    // The remote's own buttons move when the Nunchuk set applies: HOME goes from 15 to 17, and 15
    // becomes NUNCHUK_PLUS.
    static constexpr int32_t NUNCHUK_A = 9, NUNCHUK_B = 10, NUNCHUK_C = 11, NUNCHUK_Z = 12, NUNCHUK_ONE = 13,
                             NUNCHUK_TWO = 14, NUNCHUK_PLUS = 15, NUNCHUK_MINUS = 16, NUNCHUK_HOME = 17,
                             NUNCHUK_DPAD_UP = 5, NUNCHUK_DPAD_DOWN = 6, NUNCHUK_DPAD_LEFT = 7, NUNCHUK_DPAD_RIGHT = 8;
    static constexpr int32_t CLASSIC_A = 9, CLASSIC_B = 10, CLASSIC_Y = 11, CLASSIC_X = 12, CLASSIC_L = 13,
                             CLASSIC_R = 14, CLASSIC_ZL = 15, CLASSIC_ZR = 16, CLASSIC_START = 17, CLASSIC_SELECT = 18,
                             CLASSIC_HOME = 19, CLASSIC_ONE = 20, CLASSIC_TWO = 21, CLASSIC_DPAD_UP = 5,
                             CLASSIC_DPAD_DOWN = 6, CLASSIC_DPAD_LEFT = 7, CLASSIC_DPAD_RIGHT = 8;
    // Pitch and roll trade axes between the two: pitch is axis 2 on the remote and axis 3 on the
    // Nunchuk.
    static constexpr int32_t REMOTE_TILT_PITCH = 2, REMOTE_TILT_ROLL = 3, NUNCHUK_TILT_PITCH = 3,
                             NUNCHUK_TILT_ROLL = 2, REMOTE_NULL_AXIS = 4, NUNCHUK_NULL_AXIS = 4;
    static runtime::Ref<LumGamepadAnalogStick> REMOTE_DPAD;
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
    static runtime::Ref<LumGamepadAnalogStick> RIGHT_ANALOG_STICK;
    // The d-pad numbers 22 to 25 are written again in the settings of REMOTE_DPAD and must match
    // them.
    static constexpr int32_t LEFT_TRIGGER_FAKE = 4, RIGHT_TRIGGER_FAKE = 5, REMOTE_DPAD_UP = 22, REMOTE_DPAD_DOWN = 23,
                             REMOTE_DPAD_LEFT = 24, REMOTE_DPAD_RIGHT = 25, REMOTE_DPAD_X = 26, REMOTE_DPAD_Y = 27;
};

}  // namespace lumen
