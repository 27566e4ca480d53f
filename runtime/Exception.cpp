#include "runtime/Exception.hpp"

namespace runtime {

Exception::Exception(Dynamic value) : value_(std::move(value)), text_(value_.toString()) {}

void throwNullObject() { throw Exception("Null Object Reference"); }
void throwNullFunction() { throw Exception("Null Function Pointer"); }
void throwInvalidField(std::string_view name) { throw Exception("Invalid field:" + std::string(name)); }

}  // namespace runtime
