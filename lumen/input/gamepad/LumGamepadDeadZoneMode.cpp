/*
 * Registers the two dead zone mode names with the runtime and turns a mode value back into its
 * name.
 */
#include "lumen/input/gamepad/LumGamepadDeadZoneMode.hpp"

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::lumGamepadDeadZoneModeEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum("lumen.input.gamepad.LumGamepadDeadZoneMode", {{"INDEPENDENT_AXES", 0}, {"CIRCULAR", 0}});
    return info;
}

const char* lumen::nameOf(LumGamepadDeadZoneMode v) noexcept {
    switch (v) {
        case LumGamepadDeadZoneMode::INDEPENDENT_AXES: return "INDEPENDENT_AXES";
        case LumGamepadDeadZoneMode::CIRCULAR: return "CIRCULAR";
    }
    // Reached just by a value that is no enumerator, such as 2 cast to the type; the result is
    // still a valid string.
    return "";
}

namespace {
const runtime::Registrar registrar([] { lumen::lumGamepadDeadZoneModeEnum(); });
}  // namespace
