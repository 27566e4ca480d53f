#pragma once
// Reflection of the gamepad enumerations: by name they read and write as enumeration values
// (an integer index is accepted too; a value of another enumeration, or an index out of
// range, reads as the first member). Include only in .cpp files that register classes.

#include "lumen/input/gamepad/LumAnalogToDigitalMode.hpp"
#include "lumen/input/gamepad/LumGamepadAttachment.hpp"
#include "lumen/input/gamepad/LumGamepadDeadZoneMode.hpp"
#include "lumen/input/gamepad/LumGamepadModel.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen::detail {
template <class E, const runtime::EnumInfo* (*Info)()>
struct GamepadEnumConv {
    static E from(const runtime::Dynamic& d) {
        int index = 0;
        if (d.isEnumValue()) {
            if (d.enumData().type == Info()) index = d.enumData().index;
        } else {
            index = d.toInt();
        }
        const int count = static_cast<int>(Info()->constructors().size());
        return index >= 0 && index < count ? static_cast<E>(index) : static_cast<E>(0);
    }
    static runtime::Dynamic to(E v) { return Info()->value(static_cast<int>(v)); }
};
}  // namespace lumen::detail

template <>
struct runtime::Conv<lumen::LumAnalogToDigitalMode>
    : lumen::detail::GamepadEnumConv<lumen::LumAnalogToDigitalMode, &lumen::lumAnalogToDigitalModeEnum> {};
template <>
struct runtime::Conv<lumen::LumGamepadModel>
    : lumen::detail::GamepadEnumConv<lumen::LumGamepadModel, &lumen::lumGamepadModelEnum> {};
template <>
struct runtime::Conv<lumen::LumGamepadAttachment>
    : lumen::detail::GamepadEnumConv<lumen::LumGamepadAttachment, &lumen::lumGamepadAttachmentEnum> {};
template <>
struct runtime::Conv<lumen::LumGamepadDeadZoneMode>
    : lumen::detail::GamepadEnumConv<lumen::LumGamepadDeadZoneMode, &lumen::lumGamepadDeadZoneModeEnum> {};
