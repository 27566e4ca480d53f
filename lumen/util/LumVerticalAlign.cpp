/*
 * Defines the script enumeration once, on first request; the static registrar makes that request
 * without any caller's help.
 */
#include "lumen/util/LumVerticalAlign.hpp"

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::verticalAlignEnum() {
    static const runtime::EnumInfo* info =
        runtime::registry::defineEnum("lumen.util.LumVerticalAlign", {{"TOP", 0}, {"CENTER", 0}, {"BOTTOM", 0}});
    return info;
}

namespace {
const runtime::Registrar registrar([] { lumen::verticalAlignEnum(); });
}  // namespace
