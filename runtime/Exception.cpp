/*
 * Fixes an exception's text and call stack at construction, and raises the value model's standard
 * errors through it.
 */
#include "runtime/Exception.hpp"

#include "runtime/CallStack.hpp"

namespace runtime {

// The text comes from value_, since the parameter is already moved from; value_ must stay declared
// before text_.
Exception::Exception(Dynamic value)
    : value_(std::move(value)), text_(value_.toString()), stack_(CallStack::capture(1)) {}

void throwNullObject() { throw Exception(std::string(kNullObjectText)); }
void throwNullFunction() { throw Exception("Null Function Pointer"); }
void throwInvalidField(std::string_view name) { throw Exception("Invalid field:" + std::string(name)); }
void throwSizeTooLarge(std::string_view where, int64_t size, int64_t limit) {
    throw Exception(std::string(where) + ": size too large (" + std::to_string(size) + ", at most " +
                    std::to_string(limit) + ")");
}

}  // namespace runtime
