#pragma once
// Whether a stick's movements also press and release its four digital direction ids
// (BOTH and ONLY_DIGITAL alike) or press nothing (ONLY_ANALOG). Axis reads ignore it.

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumAnalogToDigitalMode : int32_t { BOTH, ONLY_DIGITAL, ONLY_ANALOG };

// The registered enumeration.
const runtime::EnumInfo* lumAnalogToDigitalModeEnum();
// The member name ("BOTH").
const char* nameOf(LumAnalogToDigitalMode v) noexcept;

}  // namespace lumen
