#pragma once
// How a tilemap load rewrites its solid cells from their neighbours. Scripts see it as the
// enumeration lumen.tile.LumTilemapAutoTiling, whose values read "LumTilemapAutoTiling.AUTO".

#include <cstdint>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumTilemapAutoTiling : int32_t {
    OFF,   // cells keep their values
    AUTO,  // 16 values from the four edge neighbours
    ALT,   // as AUTO, with inner-corner values for enclosed cells
    FULL,  // 47 values from all eight neighbours
};

// The registered enumeration.
const runtime::EnumInfo* tilemapAutoTilingEnum();

}  // namespace lumen
