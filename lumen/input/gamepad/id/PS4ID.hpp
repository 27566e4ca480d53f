/*
 * Names the PlayStation 4 raw ids: buttons from 6 up, triggers on axes 4 and 5, and sticks on axes
 * 0 to 3.
 */
#pragma once
// Raw ids of the PlayStation 4 controller.

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class PS4ID : public runtime::Object {
    RT_CLASS(PS4ID)
public:
    // The table kPS4AndMFiRawToID in IdTables.hpp writes the button numbers 6 to 20 again as
    // literals, so a change here does not reach the mapping by itself.
    static constexpr int32_t X = 6;
    static constexpr int32_t CIRCLE = 7;
    static constexpr int32_t SQUARE = 8;
    static constexpr int32_t TRIANGLE = 9;
    static constexpr int32_t PS = 11;
    static constexpr int32_t OPTIONS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t L1 = 15;
    static constexpr int32_t R1 = 16;
    static constexpr int32_t SHARE = 10;
    static constexpr int32_t TOUCHPAD_CLICK = 30;
    // L2 and R2 are axes, not buttons; kTriggerAxes holds the same 4 and 5.
    static constexpr int32_t L2 = 4;
    static constexpr int32_t R2 = 5;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
    static runtime::Ref<LumGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace lumen
