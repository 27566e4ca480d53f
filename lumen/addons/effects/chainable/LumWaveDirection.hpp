#pragma once
// Which way a wave effect shifts its lines: rows sideways or columns up and down. Scripts see
// it as the enumeration lumen.addons.effects.chainable.LumWaveDirection.

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumWaveDirection : int32_t { HORIZONTAL = 0, VERTICAL = 1 };

const runtime::EnumInfo* waveDirectionEnum();

}  // namespace lumen
