/*
 * Publishes the console's settings by name: two plain flags that can be read and written, and four
 * registration calls that take any arguments, do nothing and return an empty value.
 */
#include "lumen/system/frontEnds/ConsoleFrontEnd.hpp"

#include "lumen/system/frontEnds/NoOpMethods.hpp"
#include "runtime/ClassBuilder.hpp"

using lumen::ConsoleFrontEnd;

RT_REFLECT(ConsoleFrontEnd, "lumen.system.frontEnds.ConsoleFrontEnd", void) {
    ConsoleFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.constructor<>()
        .field("autoPause", &ConsoleFrontEnd::autoPause)
        .field("stepAfterCommand", &ConsoleFrontEnd::stepAfterCommand);
    lumen::addNoOpMethods(b, {"registerClass", "registerEnum", "registerFunction", "registerObject"});
}
