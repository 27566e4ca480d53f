#pragma once
// One mouse sample of a record: global screen position, left button state, wheel.

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class MouseRecord : public runtime::Object {
    RT_CLASS(MouseRecord)
public:
    MouseRecord(int32_t x = 0, int32_t y = 0, int32_t button = 0, int32_t wheel = 0)
        : x(x), y(y), button(button), wheel(wheel) {}
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;
    int32_t wheel = 0;
};

}  // namespace lumen
