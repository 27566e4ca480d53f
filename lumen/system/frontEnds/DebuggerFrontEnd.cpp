/*
 * Publishes the debugger's settings by name, together with six overlay calls that take any
 * arguments and do nothing. Writes to the two flags have setters that store the value and return
 * it without dispatching a signal. The two signals are registered read-only, so code that listens
 * by name cannot swap the signal object itself.
 */
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"

#include "lumen/system/frontEnds/NoOpMethods.hpp"
#include "runtime/ClassBuilder.hpp"

using lumen::DebuggerFrontEnd;

RT_REFLECT(DebuggerFrontEnd, "lumen.system.frontEnds.DebuggerFrontEnd", void) {
    DebuggerFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.constructor<>()
        .field("precision", &DebuggerFrontEnd::precision)
        .field("toggleKeys", &DebuggerFrontEnd::toggleKeys)
        .field("drawDebug", &DebuggerFrontEnd::drawDebug)
        .field("visible", &DebuggerFrontEnd::visible)
        .field("drawDebugChanged", &DebuggerFrontEnd::drawDebugChanged, runtime::readOnly)
        .field("visibilityChanged", &DebuggerFrontEnd::visibilityChanged, runtime::readOnly)
        .property("drawDebug", nullptr, &DebuggerFrontEnd::set_drawDebug)
        .property("visible", nullptr, &DebuggerFrontEnd::set_visible)
        .method("set_drawDebug", &DebuggerFrontEnd::set_drawDebug, runtime::arg("value"))
        .method("set_visible", &DebuggerFrontEnd::set_visible, runtime::arg("value"));
    lumen::addNoOpMethods(b, {"addButton", "removeButton", "addTrackerProfile", "setLayout", "resetLayout", "track"});
}
