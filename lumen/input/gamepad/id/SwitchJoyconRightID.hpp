#pragma once
// Raw ids of a right Joy-Con used on its own; its one stick is the left stick.

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class SwitchJoyconRightID : public runtime::Object {
    RT_CLASS(SwitchJoyconRightID)
public:
    static constexpr int32_t ZR = 5;
    static constexpr int32_t A = 6;
    static constexpr int32_t X = 7;
    static constexpr int32_t B = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t R = 10;
    static constexpr int32_t HOME = 11;
    static constexpr int32_t PLUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t SL = 15;
    static constexpr int32_t SR = 16;
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
};

}  // namespace lumen
