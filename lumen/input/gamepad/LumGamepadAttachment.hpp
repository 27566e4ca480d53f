#pragma once
// What is plugged into a controller; only the Wii Remote families read it.

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumGamepadAttachment : int32_t { WII_NUNCHUCK, WII_CLASSIC_CONTROLLER, NONE };

// The registered enumeration.
const runtime::EnumInfo* lumGamepadAttachmentEnum();
// The member name ("WII_NUNCHUCK").
const char* nameOf(LumGamepadAttachment v) noexcept;

}  // namespace lumen
