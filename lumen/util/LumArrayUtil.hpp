#pragma once
// Static helpers over the engine's growable arrays (std::vector here). Elements compare with
// ==: numbers by value, texts by content, Refs and pointers by identity, dynamic values by
// the value model's equality. Functions that take a pointer accept a null array.
//
// The unchecked forms (swapAndPop, swapByIndex, swap) do nothing when an index is outside the
// array or an item is absent, rather than touching memory that is not there.
// Scripts reach the same operations by name on their arrays (lumen.util.LumArrayUtil).

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <type_traits>
#include <vector>

namespace runtime {
class ClassInfo;
}  // namespace runtime

namespace lumen {

class LumArrayUtil {
public:
    LumArrayUtil() = delete;
    static runtime::ClassInfo& staticClass();

    // Only shrinks: a negative length or one at or above the current length changes nothing.
    template <class T>
    static std::vector<T>& setLength(std::vector<T>& array, int32_t newLength) {
        if (newLength < 0 || static_cast<size_t>(newLength) >= array.size()) return array;
        array.resize(static_cast<size_t>(newLength));  // pops from the end; the kept part stays in place
        return array;
    }

    // Removes the first occurrence in constant time; the last element takes its place.
    template <class T, class E>
    static std::vector<T>& fastSplice(std::vector<T>& array, const E& element) {
        int32_t index = indexOf(array, element);
        if (index >= 0) swapAndPop(array, index);
        return array;
    }

    template <class T>
    static std::vector<T>& swapAndPop(std::vector<T>& array, int32_t index) {
        if (!validIndex(array, index)) return array;
        if (static_cast<size_t>(index) != array.size() - 1) array[static_cast<size_t>(index)] = std::move(array.back());
        array.pop_back();
        return array;
    }

    template <class T>
    static std::vector<T>& swapByIndex(std::vector<T>& array, int32_t index1, int32_t index2) {
        return safeSwapByIndex(array, index1, index2);
    }

    template <class T>
    static std::vector<T>& safeSwapByIndex(std::vector<T>& array, int32_t index1, int32_t index2) {
        if (validIndex(array, index1) && validIndex(array, index2)) {
            T first = array[static_cast<size_t>(index1)];
            array[static_cast<size_t>(index1)] = array[static_cast<size_t>(index2)];
            array[static_cast<size_t>(index2)] = std::move(first);
        }
        return array;
    }

    template <class T, class E>
    static std::vector<T>& swap(std::vector<T>& array, const E& item1, const E& item2) {
        return safeSwap(array, item1, item2);
    }

    template <class T, class E>
    static std::vector<T>& safeSwap(std::vector<T>& array, const E& item1, const E& item2) {
        return safeSwapByIndex(array, indexOf(array, item1), indexOf(array, item2));
    }

    // Pops every element; with `recursive`, nested arrays are emptied the same way first.
    template <class T>
    static std::vector<T>* clearArray(std::vector<T>* array, bool recursive = false) {
        if (!array) return nullptr;
        while (!array->empty()) {
            if constexpr (isVector<T>::value) {
                if (recursive) clearArray(&array->back(), recursive);
            }
            array->pop_back();
        }
        return array;
    }
    template <class T>
    static std::vector<T>& clearArray(std::vector<T>& array, bool recursive = false) {
        return *clearArray(&array, recursive);
    }

    template <class T>
    static std::vector<T> flatten2DArray(const std::vector<std::vector<T>>& arrays) {
        std::vector<T> out;
        size_t total = 0;
        for (const auto& inner : arrays) total += inner.size();
        out.reserve(total);
        for (const auto& inner : arrays) out.insert(out.end(), inner.begin(), inner.end());
        return out;
    }

    template <class T>
    static bool equals(const std::vector<T>* a, const std::vector<T>* b) {
        if (!a || !b) return a == b;
        if (a->size() != b->size()) return false;
        for (size_t i = 0; i < a->size(); ++i)
            if (!((*a)[i] == (*b)[i])) return false;
        return true;
    }
    template <class T>
    static bool equals(const std::vector<T>& a, const std::vector<T>& b) {
        return equals(&a, &b);
    }

    // The element type's empty value (null, or 0 for numbers) for a null or empty array.
    template <class T>
    static T last(const std::vector<T>* array) {
        if (!array || array->empty()) return T{};
        return array->back();
    }
    template <class T>
    static T last(const std::vector<T>& array) {
        return last(&array);
    }

    // A missing array (no value) is made; the element is appended to it.
    template <class T, class E>
    static std::vector<T>& safePush(std::optional<std::vector<T>>& array, E&& element) {
        if (!array) array.emplace();
        array->push_back(std::forward<E>(element));
        return *array;
    }

    template <class T, class E>
    static bool contains(const std::vector<T>& array, const E& element) {
        return indexOf(array, element) != -1;
    }
    template <class T, class E>
    static bool safeContains(const std::vector<T>* array, const E& element) {
        return array && contains(*array, element);
    }

    template <class T, class E>
    static int32_t indexOf(const std::vector<T>& array, const E& element) {
        for (size_t i = 0; i < array.size(); ++i)
            if (array[i] == element) return static_cast<int32_t>(i);
        return -1;
    }

private:
    template <class T>
    struct isVector : std::false_type {};
    template <class U, class A>
    struct isVector<std::vector<U, A>> : std::true_type {};

    template <class T>
    static bool validIndex(const std::vector<T>& array, int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < array.size();
    }
};

}  // namespace lumen
