#pragma once
// The kinds of draw item: quads (TILES) and triangle meshes (TRIANGLES). By name they are the
// enumeration values of "lumen.graphics.tile.LumDrawItemType".

#include <cstdint>
#include <string>

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class LumDrawItemType : int32_t { TILES = 0, TRIANGLES = 1 };

const runtime::EnumInfo* drawItemTypeEnum();

// "LumDrawItemType.TILES" or "LumDrawItemType.TRIANGLES".
std::string toString(LumDrawItemType type);

}  // namespace lumen
