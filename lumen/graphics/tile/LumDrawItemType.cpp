/*
 * Defines the script enumeration of the draw item kinds and gives their names as text.
 */
#include "lumen/graphics/tile/LumDrawItemType.hpp"

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::drawItemTypeEnum() {
    // Defined once, so callers can compare the pointer. The order must match LumDrawItemType,
    // whose values serve as indices here.
    static const runtime::EnumInfo* info =
        runtime::registry::defineEnum("lumen.graphics.tile.LumDrawItemType", {{"TILES", 0}, {"TRIANGLES", 0}},
                                      runtime::EnumText::Qualified);
    return info;
}

std::string lumen::toString(LumDrawItemType type) {
    return type == LumDrawItemType::TILES ? "LumDrawItemType.TILES" : "LumDrawItemType.TRIANGLES";
}

namespace {
const runtime::Registrar registrar([] { lumen::drawItemTypeEnum(); });
}  // namespace
