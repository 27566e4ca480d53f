/*
 * Names the Vita's raw ids, which follow PS4ID where both have the control, such as X at 6 and
 * DPAD_UP at 17.
 */
#pragma once
// Raw ids of the PlayStation Vita's controls.

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class PSVitaID : public runtime::Object {
    RT_CLASS(PSVitaID)
public:
    static constexpr int32_t X = 6;
    static constexpr int32_t CIRCLE = 7;
    static constexpr int32_t SQUARE = 8;
    static constexpr int32_t TRIANGLE = 9;
    static constexpr int32_t SELECT = 10;
    // The numbers 11, 13 and 14 are unused in this class; PS4ID gives them to PS and the two stick
    // clicks.
    static constexpr int32_t START = 12;
    static constexpr int32_t L = 15;
    static constexpr int32_t R = 16;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
    static runtime::Ref<LumGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace lumen
