/*
 * Registers the attachment names with the runtime and turns an attachment value back into its
 * name.
 */
#include "lumen/input/gamepad/LumGamepadAttachment.hpp"

#include "runtime/ClassBuilder.hpp"

// The function-local static makes defineEnum run once, on whichever call comes first.
const runtime::EnumInfo* lumen::lumGamepadAttachmentEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum("lumen.input.gamepad.LumGamepadAttachment", {{"WII_NUNCHUCK", 0}, {"WII_CLASSIC_CONTROLLER", 0}, {"NONE", 0}});
    return info;
}

const char* lumen::nameOf(LumGamepadAttachment v) noexcept {
    switch (v) {
        case LumGamepadAttachment::WII_NUNCHUCK: return "WII_NUNCHUCK";
        case LumGamepadAttachment::WII_CLASSIC_CONTROLLER: return "WII_CLASSIC_CONTROLLER";
        case LumGamepadAttachment::NONE: return "NONE";
    }
    // A number cast from outside the enumerators lands here, so callers get an empty string and
    // not null.
    return "";
}

namespace {
const runtime::Registrar registrar([] { lumen::lumGamepadAttachmentEnum(); });
}  // namespace
