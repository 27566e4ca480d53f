#include "lumen/system/frontEnds/VCRFrontEnd.hpp"

#include "lumen/LumG.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "platform/Mouse.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

bool ownCursor() {
    if (!LumG::mouse) runtime::throwNullObject();
    return !LumG::mouse->useSystemCursor;
}

}  // namespace

void VCRFrontEnd::pause() {
    if (paused) return;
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

RT_REFLECT(VCRFrontEnd, "lumen.system.frontEnds.VCRFrontEnd", void) {
    b.constructor<>()
        .field("paused", &VCRFrontEnd::paused)
        .field("stepRequested", &VCRFrontEnd::stepRequested)
        .method("pause", &VCRFrontEnd::pause)
        .method("resume", &VCRFrontEnd::resume);
}
