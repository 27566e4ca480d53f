#include "runtime/Exception.hpp"

#include "runtime/CallStack.hpp"

namespace runtime {

Exception::Exception(Dynamic value)
    : value_(std::move(value)), text_(value_.toString()), stack_(CallStack::capture(1)) {}

void throwNullObject() { throw Exception("Null Object Reference"); }
void throwNullFunction() { throw Exception("Null Function Pointer"); }
void throwInvalidField(std::string_view name) { throw Exception("Invalid field:" + std::string(name)); }

}  // namespace runtime
