/*
 * Exposes the gamepad button cell to scripts as a kind of LumInput, with its reading as a field.
 */
#include "lumen/input/gamepad/LumGamepadButton.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumGamepadButton;

RT_REFLECT(LumGamepadButton, "lumen.input.gamepad.LumGamepadButton", lumen::LumInput) {
    b.constructor<int32_t>(runtime::opt("ID")).field("value", &LumGamepadButton::value);
}
