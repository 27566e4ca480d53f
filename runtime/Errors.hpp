#pragma once
// The value model's own errors, raised as runtime::Exception. Kept apart from Exception.hpp so
// that headers which only raise them (math, bounds) do not pull in the dynamic value.

#include <cstdint>
#include <string_view>

namespace runtime {

inline constexpr std::string_view kNullObjectText = "Null Object Reference";

[[noreturn]] void throwNullObject();                         // kNullObjectText
[[noreturn]] void throwNullFunction();                       // "Null Function Pointer"
[[noreturn]] void throwInvalidField(std::string_view name);  // "Invalid field:" + name
// "<where>: size too large (<size>, at most <limit>)": a count from a script that would make
// the engine loop or allocate without bound.
[[noreturn]] void throwSizeTooLarge(std::string_view where, int64_t size, int64_t limit);

inline void checkSize(std::string_view where, int64_t size, int64_t limit) {
    if (size > limit) [[unlikely]] throwSizeTooLarge(where, size, limit);
}

}  // namespace runtime
