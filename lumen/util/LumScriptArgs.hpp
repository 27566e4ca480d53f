#pragma once
// The argument lists that registrations receive from scripts. Include only in .cpp files.

#include "runtime/Dynamic.hpp"

namespace lumen {

// The argument at i; null when it was left out.
inline const runtime::Dynamic& scriptArg(runtime::Args a, size_t i) {
    static const runtime::Dynamic none;
    return i < a.size() ? a[i] : none;
}

}  // namespace lumen
