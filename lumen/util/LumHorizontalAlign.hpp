#pragma once
// Three-way alignment along the horizontal axis. Scripts see it as the enumeration
// lumen.util.LumHorizontalAlign (reflected fields convert through LumAlignReflect.hpp).
// The two alignments travel together (a scale mode keeps one of each), so either header
// brings both.

#include <cstdint>

#include "lumen/util/LumVerticalAlign.hpp"

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumHorizontalAlign : int32_t { LEFT, CENTER, RIGHT };

// The registered enumeration.
const runtime::EnumInfo* horizontalAlignEnum();

}  // namespace lumen
