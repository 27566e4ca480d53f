/*
 * Teaches the runtime's Conv template about four gamepad enumerations, tying each type to the
 * function that returns its registered EnumInfo. The conversion itself comes from EnumConv.
 */
#pragma once
// Reflection of the gamepad enumerations as enumeration values. Include only in .cpp files
// that register classes.

#include "lumen/input/InputReflect.hpp"
#include "lumen/input/gamepad/LumAnalogToDigitalMode.hpp"
#include "lumen/input/gamepad/LumGamepadAttachment.hpp"
#include "lumen/input/gamepad/LumGamepadDeadZoneMode.hpp"
#include "lumen/input/gamepad/LumGamepadModel.hpp"

// A specialization must be seen before the first use of Conv for its type, so this include belongs
// above such code.
template <>
struct runtime::Conv<lumen::LumAnalogToDigitalMode>
    : lumen::detail::EnumConv<lumen::LumAnalogToDigitalMode, &lumen::lumAnalogToDigitalModeEnum> {};
template <>
struct runtime::Conv<lumen::LumGamepadModel>
    : lumen::detail::EnumConv<lumen::LumGamepadModel, &lumen::lumGamepadModelEnum> {};
template <>
struct runtime::Conv<lumen::LumGamepadAttachment>
    : lumen::detail::EnumConv<lumen::LumGamepadAttachment, &lumen::lumGamepadAttachmentEnum> {};
template <>
struct runtime::Conv<lumen::LumGamepadDeadZoneMode>
    : lumen::detail::EnumConv<lumen::LumGamepadDeadZoneMode, &lumen::lumGamepadDeadZoneModeEnum> {};
