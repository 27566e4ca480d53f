#pragma once
// The value model's own errors, raised as runtime::Exception. Kept apart from Exception.hpp so
// that headers which only raise them (math, bounds) do not pull in the dynamic value.

#include <string_view>

namespace runtime {

[[noreturn]] void throwNullObject();                         // "Null Object Reference"
[[noreturn]] void throwNullFunction();                       // "Null Function Pointer"
[[noreturn]] void throwInvalidField(std::string_view name);  // "Invalid field:" + name

}  // namespace runtime
