#pragma once
// Reflection helpers of the input classes. Enumerations convert through EnumConv; lists of
// objects read as a new array and are written as a whole. Include only in .cpp files that register classes.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "lumen/util/EnumConv.hpp"
#include "lumen/util/LumPoolReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen::detail {
template <class T>
runtime::Dynamic toList(const std::vector<runtime::Ref<T>>& list) {
    return poolArray(list);
}
// Elements of another class are left out.
template <class T>
std::vector<runtime::Ref<T>> fromList(const runtime::Dynamic& d) {
    std::vector<runtime::Ref<T>> out;
    if (!d.isArray()) return out;
    for (const runtime::Dynamic& e : d.arr().items)
        if (T* t = e.as<T>()) out.emplace_back(t);
    return out;
}
// Numbers of an array (none when it is not one), and back.
template <class N>
std::optional<std::vector<N>> numberList(const runtime::Dynamic& d) {
    if (!d.isArray()) return std::nullopt;
    std::vector<N> out;
    out.reserve(d.arr().items.size());
    for (const runtime::Dynamic& e : d.arr().items) out.push_back(runtime::Conv<N>::from(e));
    return out;
}
template <class N>
runtime::Dynamic toNumberArray(const std::vector<N>& list) {
    std::vector<runtime::Dynamic> out;
    out.reserve(list.size());
    for (N v : list) out.push_back(runtime::Conv<N>::to(v));
    return runtime::Dynamic::array(std::move(out));
}

// Builder arguments for a list member read and written by name.
template <class C, class T>
auto listField(std::vector<runtime::Ref<T>> C::*member) {
    return std::make_pair(std::function<runtime::Dynamic(C&)>([member](C& c) { return toList(c.*member); }),
                          std::function<void(C&, const runtime::Dynamic&)>(
                              [member](C& c, const runtime::Dynamic& v) { c.*member = fromList<T>(v); }));
}
}  // namespace lumen::detail
