#pragma once
// Which lines of the image a wave effect moves: all of them, those before its centre
// (fading out toward it) or those after it (fading in from it). Scripts see it as the
// enumeration lumen.addons.effects.chainable.LumWaveMode.

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumWaveMode : int32_t { ALL = 0, START = 1, END = 2 };

const runtime::EnumInfo* waveModeEnum();

}  // namespace lumen
