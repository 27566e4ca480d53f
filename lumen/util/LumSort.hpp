#pragma once
// Order constants and comparators for sorts whose comparison takes the order first
// (a group's sort binds it), plus the stable sort the groups use.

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

    // A stable merge sort: `before(a, b)` true puts a first. It reads only inside the array
    // whatever the comparison answers, so a comparison that contradicts itself (a script's)
    // only gives an odd order.
    template <class T, class Before>
    static void stableSort(std::vector<T>& items, Before&& before) {
        const size_t n = items.size();
        if (n < 2) return;
        std::vector<T> scratch(n);
        std::vector<T>* from = &items;
        std::vector<T>* to = &scratch;
        for (size_t width = 1; width < n; width *= 2) {
            for (size_t lo = 0; lo < n; lo += 2 * width) {
                const size_t mid = lo + width < n ? lo + width : n;
                const size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
                size_t i = lo, j = mid, k = lo;
                while (i < mid && j < hi) {
                    // Take from the right run only when it must come first: ties keep their order.
                    if (before((*from)[j], (*from)[i])) (*to)[k++] = std::move((*from)[j++]);
                    else (*to)[k++] = std::move((*from)[i++]);
                }
                while (i < mid) (*to)[k++] = std::move((*from)[i++]);
                while (j < hi) (*to)[k++] = std::move((*from)[j++]);
            }
            std::swap(from, to);
        }
        if (from != &items) items.swap(*from);
    }
};

}  // namespace lumen
