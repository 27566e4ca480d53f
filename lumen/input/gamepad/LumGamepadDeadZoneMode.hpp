#pragma once
// How a stick's dead zone is tested: per axis, or on the length of the two-axis vector.

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumGamepadDeadZoneMode : int32_t { INDEPENDENT_AXES, CIRCULAR };

// The registered enumeration.
const runtime::EnumInfo* lumGamepadDeadZoneModeEnum();
// The member name ("INDEPENDENT_AXES").
const char* nameOf(LumGamepadDeadZoneMode v) noexcept;

}  // namespace lumen
