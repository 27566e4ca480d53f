#include "lumen/system/frontEnds/WatchFrontEnd.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::WatchFrontEnd;

RT_REFLECT(WatchFrontEnd, "lumen.system.frontEnds.WatchFrontEnd", void) {}
