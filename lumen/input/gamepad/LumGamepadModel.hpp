#pragma once
// The controller families a gamepad can be read as; the model picks the mapping.

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumGamepadModel : int32_t { LOGITECH, OUYA, PS4, PSVITA, XINPUT, MAYFLASH_WII_REMOTE, WII_REMOTE, MFI, SWITCH_PRO, SWITCH_JOYCON_LEFT, SWITCH_JOYCON_RIGHT, UNKNOWN };

// The registered enumeration.
const runtime::EnumInfo* lumGamepadModelEnum();
// The member name ("LOGITECH").
const char* nameOf(LumGamepadModel v) noexcept;

}  // namespace lumen
