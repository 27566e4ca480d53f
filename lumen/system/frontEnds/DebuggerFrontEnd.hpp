#pragma once
// The debugger front end's settings; there is no debugger overlay in the system.

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class DebuggerFrontEnd : public runtime::Object {
    RT_CLASS(DebuggerFrontEnd)
public:
    // Decimal places of floating-point values in the engine's debug texts.
    int32_t precision = 3;
};

}  // namespace lumen
