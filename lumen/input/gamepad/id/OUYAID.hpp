/*
 * Gives the OUYA's raw ids as constants, with two stick objects that turn axes 0 to 3 into
 * direction buttons as well.
 */
#pragma once
// Raw ids of OUYA controllers; the OUYA's A is not the bottom button (O is).

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class OUYAID : public runtime::Object {
    RT_CLASS(OUYAID)
public:
    static constexpr int32_t O = 6;
    static constexpr int32_t U = 8;
    static constexpr int32_t Y = 9;
    // Carries 7, which is B in XInputID; the number that XInputID calls A is O here.
    static constexpr int32_t A = 7;
    static constexpr int32_t LB = 15;
    static constexpr int32_t RB = 16;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    // Far above the other ids, so raw ids cannot be assumed to be small or to run without gaps.
    static constexpr int32_t HOME = 16777234;
    static constexpr int32_t LEFT_TRIGGER = 4;
    static constexpr int32_t RIGHT_TRIGGER = 5;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    // The d-pad is numbered up, down, left, right from 17, not in the order declared here.
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_UP = 17;
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
    static runtime::Ref<LumGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace lumen
