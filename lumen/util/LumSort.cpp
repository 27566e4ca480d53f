/*
 * Compares two objects by y through the header's value comparison, and gives scripts both
 * comparators by way of plain wrappers.
 */
#include "lumen/util/LumSort.hpp"

#include "lumen/LumObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

int32_t LumSort::byY(int32_t order, const LumObject* obj1, const LumObject* obj2) {
    if (!obj1 || !obj2) runtime::throwNullObject();
    // With order -1, y values 10 and 20 give -1, 20 and 10 give 1; equal values, or a NaN among
    // them, give 0.
    return byValues(order, obj1->y, obj2->y);
}

namespace {
int32_t byValuesValue(int32_t order, double value1, double value2) { return LumSort::byValues(order, value1, value2); }
int32_t byYValue(int32_t order, LumObject* obj1, LumObject* obj2) { return LumSort::byY(order, obj1, obj2); }
}  // namespace

}  // namespace lumen

// The two constants are not reachable by name; the comparators are.
RT_REFLECT(lumen::LumSort, "lumen.util.LumSort", void) {
    using runtime::arg;
    b.staticMethod("byValues", &lumen::byValuesValue, arg("order"), arg("value1"), arg("value2"))
        .staticMethod("byY", &lumen::byYValue, arg("order"), arg("obj1"), arg("obj2"));
}
