#pragma once
// What a pointer, Ref or part points at; a null one raises the null-object error, as reading
// through null does in a script.

#include "runtime/Errors.hpp"

namespace runtime {

template <class P>
auto& need(const P& p) {
    if (!p) [[unlikely]] throwNullObject();
    return *p;
}

}  // namespace runtime
