#pragma once
// Three-way alignment along the vertical axis. Scripts see it as the enumeration
// lumen.util.LumVerticalAlign (reflected fields convert through LumAlignReflect.hpp).

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumVerticalAlign : int32_t { TOP, CENTER, BOTTOM };

// The registered enumeration.
const runtime::EnumInfo* verticalAlignEnum();

}  // namespace lumen
