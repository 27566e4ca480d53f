#pragma once
// One key of a keyboard record: its code and its input state.

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class CodeValuePair : public runtime::Object {
    RT_CLASS(CodeValuePair)
public:
    CodeValuePair(int32_t code = 0, int32_t value = 0) : code(code), value(value) {}
    int32_t code = 0;
    int32_t value = 0;
};

}  // namespace lumen
