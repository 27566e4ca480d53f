/*
 * Registers the alignment's names with the script runtime once, in the order of the C++
 * enumeration, and returns that same entry afterwards.
 */
#include "lumen/util/LumHorizontalAlign.hpp"

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::horizontalAlignEnum() {
    static const runtime::EnumInfo* info =
        runtime::registry::defineEnum("lumen.util.LumHorizontalAlign", {{"LEFT", 0}, {"CENTER", 0}, {"RIGHT", 0}});
    return info;
}

namespace {
const runtime::Registrar registrar([] { lumen::horizontalAlignEnum(); });
}  // namespace
