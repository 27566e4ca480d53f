#include "lumen/system/frontEnds/VCRFrontEnd.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::VCRFrontEnd;

RT_REFLECT(VCRFrontEnd, "lumen.system.frontEnds.VCRFrontEnd", void) {
    b.field("paused", &VCRFrontEnd::paused).field("stepRequested", &VCRFrontEnd::stepRequested);
}
