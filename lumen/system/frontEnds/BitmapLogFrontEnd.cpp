#include "lumen/system/frontEnds/BitmapLogFrontEnd.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::BitmapLogFrontEnd;

RT_REFLECT(BitmapLogFrontEnd, "lumen.system.frontEnds.BitmapLogFrontEnd", void) {}
