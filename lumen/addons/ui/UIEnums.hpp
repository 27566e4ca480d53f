#pragma once
// The toolkit's small enumerations, registered by name (lumen.addons.ui.<Name>).

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

// An axis, for the analog-stick input and the widget cursor's stick keys.
enum class XY : int32_t { X, Y };
// The direction of a UI line.
enum class LineAxis : int32_t { HORIZONTAL, VERTICAL };
// How the layout engine rounds a computed number.
enum class Rounding : int32_t { Floor, Ceil, Round, None };
// Two orderings by name only; nothing takes them.
enum class SortMethod : int32_t { XY, ID };

const runtime::EnumInfo* xyEnum();
const runtime::EnumInfo* lineAxisEnum();
const runtime::EnumInfo* roundingEnum();
const runtime::EnumInfo* sortMethodEnum();

}  // namespace lumen
