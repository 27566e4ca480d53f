/*
 * Defines the enumeration once, on the first call, and gives a file-level registrar a function
 * that makes that call and so registers it.
 */
#include "lumen/tile/LumTilemapAutoTiling.hpp"

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::tilemapAutoTilingEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.tile.LumTilemapAutoTiling", {{"OFF", 0}, {"AUTO", 0}, {"ALT", 0}, {"FULL", 0}},
        runtime::EnumText::Qualified);
    return info;
}

namespace {
const runtime::Registrar registrar([] { lumen::tilemapAutoTilingEnum(); });
}  // namespace
