#pragma once
// The base of the cameras' draw items; so far only the count the frame loop resets.

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class LumDrawBaseItem : public runtime::Object {
    RT_CLASS(LumDrawBaseItem)
public:
    // Draw items rendered since the start of the current draw (tile rendering).
    static int32_t drawCalls;
};

}  // namespace lumen
