#pragma once
// Order constants and comparators for sorts whose comparison takes the order first
// (a group's sort binds it), plus the stable sort the groups use.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumObject;

class LumSort {
public:
    LumSort() = delete;
    static runtime::ClassInfo& staticClass();

    static constexpr int32_t ASCENDING = -1;
    static constexpr int32_t DESCENDING = 1;

    // `order` when value1 < value2, -order when value1 > value2, else 0 (NaN included).
    static constexpr int32_t byValues(int32_t order, double value1, double value2) noexcept {
        if (value1 < value2) return order;
        if (value1 > value2) return -order;
        return 0;
    }
    // By vertical position; a null object raises the null-object error.
    static int32_t byY(int32_t order, const LumObject* obj1, const LumObject* obj2);

    // A stable merge sort: `before(a, b)` true puts a first. The comparison may be a script's,
    // which may answer inconsistently or change the very list being sorted (empty it, refill
    // it, destroy its owner): the merge runs over a copy that holds every item, and the order
    // found is written back only into a list the comparison left as it was (items that cannot
    // be compared: of the same length). A comparison that throws leaves the list untouched.
    template <class T, class Before>
    static void stableSort(std::vector<T>& items, Before&& before) {
        const size_t n = items.size();
        if (n < 2) return;
        const std::vector<T> held(items);
        std::vector<size_t> order(n), scratch(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        std::vector<size_t>* from = &order;
        std::vector<size_t>* to = &scratch;
        for (size_t width = 1; width < n; width *= 2) {
            for (size_t lo = 0; lo < n; lo += 2 * width) {
                const size_t mid = lo + width < n ? lo + width : n;
                const size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
                size_t i = lo, j = mid, k = lo;
                while (i < mid && j < hi) {
                    // Take from the right run only when it must come first: ties keep their order.
                    if (before(held[(*from)[j]], held[(*from)[i]])) (*to)[k++] = (*from)[j++];
                    else (*to)[k++] = (*from)[i++];
                }
                while (i < mid) (*to)[k++] = (*from)[i++];
                while (j < hi) (*to)[k++] = (*from)[j++];
            }
            std::swap(from, to);
        }
        if (items.size() != n) return;
        if constexpr (std::equality_comparable<T>)
            for (size_t i = 0; i < n; ++i)
                if (!(items[i] == held[i])) return;
        for (size_t i = 0; i < n; ++i) items[i] = held[(*from)[i]];
    }
};

}  // namespace lumen
