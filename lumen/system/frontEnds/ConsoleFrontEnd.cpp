#include "lumen/system/frontEnds/ConsoleFrontEnd.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::ConsoleFrontEnd;

RT_REFLECT(ConsoleFrontEnd, "lumen.system.frontEnds.ConsoleFrontEnd", void) {
    b.field("autoPause", &ConsoleFrontEnd::autoPause).field("stepAfterCommand", &ConsoleFrontEnd::stepAfterCommand);
}
