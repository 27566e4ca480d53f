/*
 * Registers the controller family names with the runtime and turns a model value back into its
 * name.
 */
#include "lumen/input/gamepad/LumGamepadModel.hpp"

#include "runtime/ClassBuilder.hpp"

// The names stand in the order of the enumerators in the header, from LOGITECH at 0 to UNKNOWN at
// 11, so a new model goes in the same place in both lists and gets a case in nameOf.
const runtime::EnumInfo* lumen::lumGamepadModelEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum("lumen.input.gamepad.LumGamepadModel", {{"LOGITECH", 0}, {"OUYA", 0}, {"PS4", 0}, {"PSVITA", 0}, {"XINPUT", 0}, {"MAYFLASH_WII_REMOTE", 0}, {"WII_REMOTE", 0}, {"MFI", 0}, {"SWITCH_PRO", 0}, {"SWITCH_JOYCON_LEFT", 0}, {"SWITCH_JOYCON_RIGHT", 0}, {"UNKNOWN", 0}});
    return info;
}

// The result is a literal that callers need not free; a value outside 0..11 gives an empty string.
const char* lumen::nameOf(LumGamepadModel v) noexcept {
    switch (v) {
        case LumGamepadModel::LOGITECH: return "LOGITECH";
        case LumGamepadModel::OUYA: return "OUYA";
        case LumGamepadModel::PS4: return "PS4";
        case LumGamepadModel::PSVITA: return "PSVITA";
        case LumGamepadModel::XINPUT: return "XINPUT";
        case LumGamepadModel::MAYFLASH_WII_REMOTE: return "MAYFLASH_WII_REMOTE";
        case LumGamepadModel::WII_REMOTE: return "WII_REMOTE";
        case LumGamepadModel::MFI: return "MFI";
        case LumGamepadModel::SWITCH_PRO: return "SWITCH_PRO";
        case LumGamepadModel::SWITCH_JOYCON_LEFT: return "SWITCH_JOYCON_LEFT";
        case LumGamepadModel::SWITCH_JOYCON_RIGHT: return "SWITCH_JOYCON_RIGHT";
        case LumGamepadModel::UNKNOWN: return "UNKNOWN";
    }
    return "";
}

namespace {
const runtime::Registrar registrar([] { lumen::lumGamepadModelEnum(); });
}  // namespace
