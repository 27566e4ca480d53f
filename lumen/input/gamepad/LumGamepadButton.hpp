#pragma once
// One control of a gamepad as an input cell, keyed by its raw id, with the control's latest
// reading as the device reported it.

#include <cstdint>

#include "lumen/input/LumInput.hpp"

namespace lumen {

class LumGamepadButton : public LumInput {
    RT_CLASS(LumGamepadButton)
public:
    explicit LumGamepadButton(int32_t rawID = 0) : LumInput(rawID) {}

    double value = 0;
};

}  // namespace lumen
