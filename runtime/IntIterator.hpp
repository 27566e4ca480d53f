#pragma once
// The integer interval iterator: from a first value (included) to a last value (excluded).

#include <cstdint>

#include "runtime/Object.hpp"

namespace runtime {

class IntIterator final : public Object {
    RT_CLASS(IntIterator)
public:
    IntIterator(int32_t min, int32_t max) noexcept : min(min), max(max) {}
    bool hasNext() const noexcept { return min < max; }
    int32_t next() noexcept { return min++; }

    int32_t min;
    int32_t max;
};

}  // namespace runtime
