/*
 * Keeps the pause flag and matches the platform cursor to it, showing the cursor on pause and
 * hiding it on resume if the game draws its own. Scripts reach the same flag through reflection,
 * where each way of setting it first goes through refuseStopping.
 */
#include "lumen/system/frontEnds/VCRFrontEnd.hpp"

#include "lumen/LumG.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "platform/Mouse.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

// Throws a null-object error when there is no mouse yet.
bool ownCursor() {
    if (!LumG::mouse) runtime::throwNullObject();
    return !LumG::mouse->useSystemCursor;
}

}  // namespace

void VCRFrontEnd::pause() {
    if (paused) return;
    // Done before the flag is set: if ownCursor throws, paused still tells the truth.
    if (ownCursor()) platform::Mouse::show();
    paused = true;
}

void VCRFrontEnd::resume() {
    if (!paused) return;
    if (ownCursor()) platform::Mouse::hide();
    paused = false;
}

}  // namespace lumen

using lumen::VCRFrontEnd;
using runtime::Dynamic;

namespace {
void refuseStopping(const char* member) { lumen::LumG::refuseStoppingTheClock(&VCRFrontEnd::staticClass(), member); }
}  // namespace

RT_REFLECT(VCRFrontEnd, "lumen.system.frontEnds.VCRFrontEnd", void) {
    VCRFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.constructor<>()
        .field<bool>(
            "paused", [](VCRFrontEnd& v) { return Dynamic(v.paused); },
            [](VCRFrontEnd& v, const Dynamic& on) {
                // Only turning the flag on is checked; clearing it passes.
                if (on.toBool()) refuseStopping("paused");
                v.paused = on.toBool();
            })
        .field("stepRequested", &VCRFrontEnd::stepRequested)
        .rawMethod("pause",
                   [](VCRFrontEnd& v, runtime::Args) {
                       refuseStopping("pause");
                       v.pause();
                       return Dynamic();
                   })
        .method("resume", &VCRFrontEnd::resume);
}
