#pragma once
// Registered by name only; it has no fields and no operations.

#include "runtime/Object.hpp"

namespace lumen {

class LumMacroUtil : public runtime::Object {
    RT_CLASS(LumMacroUtil)
};

}  // namespace lumen
