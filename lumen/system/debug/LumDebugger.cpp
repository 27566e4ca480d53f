#include "lumen/system/debug/LumDebugger.hpp"

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::debuggerLayoutEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.system.debug.LumDebuggerLayout",
        {{"STANDARD", 0}, {"MICRO", 0}, {"BIG", 0}, {"TOP", 0}, {"LEFT", 0}, {"RIGHT", 0}}, runtime::EnumText::Qualified);
    return info;
}

namespace {
const runtime::Registrar registrar([] { lumen::debuggerLayoutEnum(); });
}  // namespace

// Created by name it ignores any arguments (the builder's plain constructor does).
RT_REFLECT(lumen::LumDebugger, "lumen.system.debug.LumDebugger", platform::DisplaySprite) {}
