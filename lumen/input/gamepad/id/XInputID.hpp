/*
 * Names the raw ids of Xbox-style controllers: sticks on axes 0 to 3, triggers on axes 4 and 5,
 * and buttons from 6 to 20.
 */
#pragma once
// Raw ids of Xbox-style controllers, and of every controller the engine does not recognise.

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class XInputID : public runtime::Object {
    RT_CLASS(XInputID)
public:
    static constexpr int32_t A = 6;
    static constexpr int32_t B = 7;
    static constexpr int32_t X = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t BACK = 10;
    // The only negative id in the class, so code that uses a raw id as an index has to deal with
    // it first; 11, the number between BACK and START, is left unused.
    static constexpr int32_t GUIDE = -1;
    static constexpr int32_t START = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t LB = 15;
    static constexpr int32_t RB = 16;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    // An axis number, as is RIGHT_TRIGGER, although both are declared among the buttons.
    static constexpr int32_t LEFT_TRIGGER = 4;
    static constexpr int32_t RIGHT_TRIGGER = 5;
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
    static runtime::Ref<LumGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace lumen
