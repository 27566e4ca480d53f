#pragma once
// The debugger overlay's root: in this system an empty display container (no windows, no
// buttons), and the enumeration of the overlay's window arrangements. Both exist so scripts
// reach them by name.

#include "lumen/graphics/display/DisplaySprite.hpp"

namespace runtime {
class EnumInfo;
}

namespace lumen {

class LumDebugger : public platform::DisplaySprite {
    RT_CLASS(LumDebugger)
public:
    LumDebugger() = default;
    std::string toString() const override { return "LumDebugger"; }
};

// "lumen.system.debug.LumDebuggerLayout": STANDARD, MICRO, BIG, TOP, LEFT, RIGHT.
enum class LumDebuggerLayout { STANDARD, MICRO, BIG, TOP, LEFT, RIGHT };
const runtime::EnumInfo* debuggerLayoutEnum();

}  // namespace lumen
