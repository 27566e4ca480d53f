#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::DebuggerFrontEnd;

RT_REFLECT(DebuggerFrontEnd, "lumen.system.frontEnds.DebuggerFrontEnd", void) {
    b.field("precision", &DebuggerFrontEnd::precision);
}
