/*
 * Names the raw control numbers of this family and declares its two shared stick descriptions.
 */
#pragma once
// Raw ids of Logitech gamepads; the numbered buttons share 0..3 with the stick axes.

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LogitechID : public runtime::Object {
    RT_CLASS(LogitechID)
public:
    // A raw number alone does not tell a button from an axis: 0 is this button and also the x axis
    // of the left stick.
    static constexpr int32_t ONE = 0;
    static constexpr int32_t TWO = 1;
    static constexpr int32_t THREE = 2;
    static constexpr int32_t FOUR = 3;
    static constexpr int32_t FIVE = 4;
    static constexpr int32_t SIX = 5;
    static constexpr int32_t SEVEN = 6;
    static constexpr int32_t EIGHT = 7;
    static constexpr int32_t NINE = 8;
    static constexpr int32_t TEN = 9;
    static constexpr int32_t LEFT_STICK_CLICK = 10;
    static constexpr int32_t RIGHT_STICK_CLICK = 11;
    static constexpr int32_t DPAD_UP = 16;
    static constexpr int32_t DPAD_DOWN = 17;
    static constexpr int32_t DPAD_LEFT = 18;
    static constexpr int32_t DPAD_RIGHT = 19;
    static constexpr int32_t LOGITECH = -5;
    // Built during static initialization of the .cpp file, so a static initializer in another file
    // cannot count on it being set yet.
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
    static runtime::Ref<LumGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace lumen
