#include "lumen/system/frontEnds/BitmapLogFrontEnd.hpp"

#include "lumen/system/frontEnds/NoOpMethods.hpp"
#include "runtime/ClassBuilder.hpp"

using lumen::BitmapLogFrontEnd;

RT_REFLECT(BitmapLogFrontEnd, "lumen.system.frontEnds.BitmapLogFrontEnd", void) {
    BitmapLogFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.constructor<>();
    lumen::addNoOpMethods(b, {"add", "clear", "clearAt", "viewCache"});
}
