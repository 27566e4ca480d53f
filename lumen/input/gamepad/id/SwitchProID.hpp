/*
 * Names the raw ids of a full Switch controller, whose numbers differ in places from those of a
 * Joy-Con used alone. Code therefore has to pick the class that fits how the controller is used.
 */
#pragma once
// Raw ids of the Switch Pro controller and of two Joy-Cons used as one.

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class SwitchProID : public runtime::Object {
    RT_CLASS(SwitchProID)
public:
    static constexpr int32_t ZL = 4;
    static constexpr int32_t ZR = 5;
    // B and A, and Y and X, are swapped against XInputID: raw id 6 is B here and A there, so the
    // constants of the two classes cannot stand in for each other by name.
    static constexpr int32_t B = 6;
    static constexpr int32_t A = 7;
    static constexpr int32_t Y = 8;
    static constexpr int32_t X = 9;
    static constexpr int32_t MINUS = 10;
    static constexpr int32_t HOME = 11;
    static constexpr int32_t PLUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t L = 15;
    static constexpr int32_t R = 16;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static constexpr int32_t CAPTURE = 21;
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
    static runtime::Ref<LumGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace lumen
