/*
 * Names the raw ids of a lone left Joy-Con, which are not those of the same buttons in
 * SwitchProID: L is 10 here and 15 there, MINUS 12 here and 10 there.
 */
#pragma once
// Raw ids of a left Joy-Con used on its own.

#include <cstdint>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class SwitchJoyconLeftID : public runtime::Object {
    RT_CLASS(SwitchJoyconLeftID)
public:
    static constexpr int32_t ZL = 4;
    // The four direction buttons take 6 to 9, not the 17 to 20 of a d-pad.
    static constexpr int32_t DOWN = 6;
    static constexpr int32_t RIGHT = 7;
    static constexpr int32_t LEFT = 8;
    static constexpr int32_t UP = 9;
    static constexpr int32_t L = 10;
    static constexpr int32_t MINUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t SL = 15;
    static constexpr int32_t SR = 16;
    static constexpr int32_t CAPTURE = 21;
    static runtime::Ref<LumGamepadAnalogStick> LEFT_ANALOG_STICK;
};

}  // namespace lumen
