/*
 * Adapts the vector helpers of LumArrayUtil to script arrays, which arrive as dynamic values, and
 * registers them by name. Most wrappers unwrap the storage with requireItems, change it in place
 * and hand back the same array value. A null array is accepted by clearArray, equals, last,
 * safePush and safeContains; elsewhere it raises the null object error, as a value that is not an
 * array does throughout.
 */
#include "lumen/util/LumArrayUtil.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

using runtime::Dynamic;

// Script arrays: the shared storage behind an Array value.
std::vector<Dynamic>* itemsOf(const Dynamic& array) { return array.isArray() ? &array.arr().items : nullptr; }

// The reference points into the array's own storage, so it may be used only while that array value
// is alive.
std::vector<Dynamic>& requireItems(const Dynamic& array) {
    std::vector<Dynamic>* items = itemsOf(array);
    if (!items) runtime::throwNullObject();
    return *items;
}

// Each element leaves the array before its own contents are cleared, so an array that contains
// itself is already shorter when it is reached again and the recursion ends. With recursive set,
// [1, [2, 3]] empties the inner array first, then drops 1; otherwise the inner array keeps its
// items for other holders.
void clearItems(std::vector<Dynamic>& items, bool recursive) {
    while (!items.empty()) {
        Dynamic popped = std::move(items.back());
        items.pop_back();
        if (recursive && popped.isArray()) clearItems(popped.arr().items, true);
    }
}

Dynamic setLength(const Dynamic& array, int32_t newLength) {
    LumArrayUtil::setLength(requireItems(array), newLength);
    return array;
}
// Order is not kept: removing 5 from [4, 5, 6, 5, 7] gives [4, 7, 6, 5], with the second 5 left
// in.
Dynamic fastSplice(const Dynamic& array, const Dynamic& element) {
    LumArrayUtil::fastSplice(requireItems(array), element);
    return array;
}
Dynamic swapAndPop(const Dynamic& array, int32_t index) {
    LumArrayUtil::swapAndPop(requireItems(array), index);
    return array;
}
Dynamic swapByIndex(const Dynamic& array, int32_t index1, int32_t index2) {
    LumArrayUtil::swapByIndex(requireItems(array), index1, index2);
    return array;
}
Dynamic safeSwapByIndex(const Dynamic& array, int32_t index1, int32_t index2) {
    LumArrayUtil::safeSwapByIndex(requireItems(array), index1, index2);
    return array;
}
// Both positions are looked up before anything moves, and the first match counts: swapping 5 and 7
// in [5, 7, 5] gives [7, 5, 5].
Dynamic swap(const Dynamic& array, const Dynamic& item1, const Dynamic& item2) {
    LumArrayUtil::swap(requireItems(array), item1, item2);
    return array;
}
Dynamic safeSwap(const Dynamic& array, const Dynamic& item1, const Dynamic& item2) {
    LumArrayUtil::safeSwap(requireItems(array), item1, item2);
    return array;
}
Dynamic clearArray(const Dynamic& array, bool recursive) {
    if (array.isNull()) return Dynamic();
    clearItems(requireItems(array), recursive);
    return array;
}
// Builds a new array and joins one level only: [[1, 2], [], [3, [4]]] becomes [1, 2, 3, [4]]. A
// null inner array raises the error instead of counting as empty.
Dynamic flatten2DArray(const Dynamic& arrays) {
    std::vector<Dynamic> out;
    for (const Dynamic& inner : requireItems(arrays)) {
        const std::vector<Dynamic>& items = requireItems(inner);
        out.insert(out.end(), items.begin(), items.end());
    }
    return Dynamic::array(std::move(out));
}
// Null equals only null, and this is settled before either side is unwrapped, so null against a
// number is false and not an error.
bool equals(const Dynamic& a, const Dynamic& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return LumArrayUtil::equals(requireItems(a), requireItems(b));
}
Dynamic last(const Dynamic& array) { return array.isNull() ? Dynamic() : LumArrayUtil::last(requireItems(array)); }
Dynamic safePush(const Dynamic& array, const Dynamic& element) {
    Dynamic target = array.isNull() ? Dynamic::array() : array;
    // Called just for its check: a value that is neither null nor an array must fail before arr()
    // is used on it.
    requireItems(target);
    // Runs ahead of the push, so an element refused here by an exception leaves the array
    // unchanged.
    target.arr().admit(element, "safePush");
    target.arr().items.push_back(element);
    return target;
}
bool contains(const Dynamic& array, const Dynamic& element) {
    return LumArrayUtil::contains(requireItems(array), element);
}
// The null test comes first because contains would throw on null.
bool safeContains(const Dynamic& array, const Dynamic& element) { return !array.isNull() && contains(array, element); }

}  // namespace

}  // namespace lumen

RT_REFLECT(lumen::LumArrayUtil, "lumen.util.LumArrayUtil", void) {
    using namespace lumen;
    using runtime::arg;
    // The specialised names are the same operations under the names the element types gave them.
    for (const char* name :
         {"setLength", "setLength_Int", "setLength_cacheValue_T", "setLength_lumen_group_LumTypedGroup_T"})
        b.staticMethod(name, &setLength, arg("array"), arg("newLength"));
    for (const char* name : {"fastSplice", "fastSplice_lumen_util_LumTimer", "fastSplice_lumen_tweens_LumTween"})
        b.staticMethod(name, &fastSplice, arg("array"), arg("element"));
    for (const char* name : {"swapAndPop", "swapAndPop_fastSplice_T"})
        b.staticMethod(name, &swapAndPop, arg("array"), arg("index"));
    for (const char* name : {"flatten2DArray", "flatten2DArray_Int"})
        b.staticMethod(name, &flatten2DArray, arg("array"));
    b.staticMethod("swapByIndex", &swapByIndex, arg("array"), arg("index1"), arg("index2"))
        .staticMethod("safeSwapByIndex", &safeSwapByIndex, arg("array"), arg("index1"), arg("index2"))
        .staticMethod("swap", &swap, arg("array"), arg("item1"), arg("item2"))
        .staticMethod("safeSwap", &safeSwap, arg("array"), arg("item1"), arg("item2"))
        .staticMethod("clearArray", &clearArray, arg("array"), arg("recursive", false))
        .staticMethod("equals", &equals, arg("array1"), arg("array2"))
        .staticMethod("last", &last, arg("array"))
        .staticMethod("safePush", &safePush, arg("array"), arg("element"))
        .staticMethod("contains", &contains, arg("array"), arg("element"))
        .staticMethod("safeContains", &safeContains, arg("array"), arg("element"));
}
