#pragma once
// What the range and bounds holders share: which element types they come in, when an
// optional argument counts as given, and how two values compare.

#include <optional>
#include <type_traits>

#include "runtime/Dynamic.hpp"

namespace lumen::detail {

// A left-out argument; for dynamic values a null one counts as left out too. Numbers are
// values like any other: 0 is never missing.
template <class T>
bool holderArgGiven(const std::optional<T>& v) {
    if constexpr (std::is_same_v<T, runtime::Dynamic>)
        return v && !v->isNull();
    else
        return v.has_value();
}

// Numbers by value (an Int 1 equals a Float 1.0), everything else by its own ==: texts by
// content, objects by identity.
template <class A, class B>
bool sameHolderValue(const A& a, const B& b) {
    if constexpr (std::is_arithmetic_v<A> && std::is_arithmetic_v<B>)
        return static_cast<double>(a) == static_cast<double>(b);
    else
        return a == b;
}

}  // namespace lumen::detail
