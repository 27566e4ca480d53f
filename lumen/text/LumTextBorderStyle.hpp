#pragma once
// How a text draws its border: none, a drop shadow, an outline of eight copies per ring, or
// a faster outline of four diagonal copies per ring.

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumTextBorderStyle : int32_t { NONE, SHADOW, OUTLINE, OUTLINE_FAST };

const runtime::EnumInfo* textBorderStyleEnum();

}  // namespace lumen
