/*
 * Registers the analog-to-digital mode enumeration with the runtime under its qualified name, and
 * turns a mode value into the name of its member.
 */
#include "lumen/input/gamepad/LumAnalogToDigitalMode.hpp"

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::lumAnalogToDigitalModeEnum() {
    // The static makes the first call define the enumeration; later calls return the same pointer.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum("lumen.input.gamepad.LumAnalogToDigitalMode", {{"BOTH", 0}, {"ONLY_DIGITAL", 0}, {"ONLY_ANALOG", 0}},
                                      runtime::EnumText::Qualified);
    return info;
}

const char* lumen::nameOf(LumAnalogToDigitalMode v) noexcept {
    switch (v) {
        case LumAnalogToDigitalMode::BOTH: return "BOTH";
        case LumAnalogToDigitalMode::ONLY_DIGITAL: return "ONLY_DIGITAL";
        case LumAnalogToDigitalMode::ONLY_ANALOG: return "ONLY_ANALOG";
    }
    return "";
}

namespace {
const runtime::Registrar registrar([] { lumen::lumAnalogToDigitalModeEnum(); });
}  // namespace
