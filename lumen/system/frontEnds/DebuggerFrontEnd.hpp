#pragma once
// The debugger front end's settings; there is no debugger overlay in the system, so its
// buttons, layouts and trackers are accepted and ignored (reachable by name only).

#include <cstdint>

#include "lumen/util/LumSignal.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class DebuggerFrontEnd : public runtime::Object {
    RT_CLASS(DebuggerFrontEnd)
public:
    // Decimal places of floating-point values in the engine's debug texts.
    int32_t precision = 3;
    // Key codes F2, grave accent, backslash; a shared list, as scripts see it. Nothing reads it.
    runtime::Dynamic toggleKeys = runtime::Dynamic::array({113, 192, 220});
    bool drawDebug = false;  // written through set_drawDebug
    bool visible = false;    // written through set_visible
    // Never dispatched.
    runtime::Ref<LumSignal> drawDebugChanged = runtime::make<LumSignal>();
    runtime::Ref<LumSignal> visibilityChanged = runtime::make<LumSignal>();

    bool set_drawDebug(bool value) {
        if (drawDebug != value) drawDebug = value;
        return drawDebug;
    }
    bool set_visible(bool value) {
        if (visible != value) visible = value;
        return visible;
    }
};

}  // namespace lumen
