/*
 * Describes the integer interval iterator to reflection: constructor, bounds and stepping methods.
 */
#include "runtime/IntIterator.hpp"

#include "runtime/ClassBuilder.hpp"

namespace runtime {

RT_REFLECT(IntIterator, "IntIterator", void) {
    // The field min is the cursor itself: next() advances it.
    b.constructor<int32_t, int32_t>(arg("min"), arg("max"))
        .field("min", &IntIterator::min)
        .field("max", &IntIterator::max)
        .method("hasNext", &IntIterator::hasNext)
        .method("next", &IntIterator::next);
}

}  // namespace runtime
