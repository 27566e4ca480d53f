/*
 * Registers the watch front end with a constructor and a set of method names bound through
 * addNoOpMethods, so that script calls to them resolve without any watch list behind them.
 */
#include "lumen/system/frontEnds/WatchFrontEnd.hpp"

#include "lumen/system/frontEnds/NoOpMethods.hpp"
#include "runtime/ClassBuilder.hpp"

using lumen::WatchFrontEnd;

RT_REFLECT(WatchFrontEnd, "lumen.system.frontEnds.WatchFrontEnd", void) {
    WatchFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.constructor<>();
    lumen::addNoOpMethods(b, {"add", "remove", "addQuick", "removeQuick", "addExpression", "removeExpression",
                              "addFunction", "removeFunction", "addMouse", "removeMouse"});
}
