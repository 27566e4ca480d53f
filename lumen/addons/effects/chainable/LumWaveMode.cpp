/*
 * Defines the script-side enumeration once, in a function-local static, and has a file-level
 * registrar trigger that during static initialisation.
 */
#include "lumen/addons/effects/chainable/LumWaveMode.hpp"

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::waveModeEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.addons.effects.chainable.LumWaveMode", {{"ALL", 0}, {"START", 0}, {"END", 0}});
    return info;
}

namespace {
const runtime::Registrar registrar([] { lumen::waveModeEnum(); });
}  // namespace
