/*
 * Defines the script enumeration on the first call and returns the same description afterwards;
 * the registrar makes that call on its own.
 */
#include "lumen/addons/effects/chainable/LumWaveDirection.hpp"

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::waveDirectionEnum() {
    // Names must stand in the order of the C++ values, which serve as indices.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.addons.effects.chainable.LumWaveDirection", {{"HORIZONTAL", 0}, {"VERTICAL", 0}});
    return info;
}

namespace {
const runtime::Registrar registrar([] { lumen::waveDirectionEnum(); });
}  // namespace
