#pragma once
// How the action classes cross to scripts: their enumerations as enumeration values, their
// callbacks as function values, their lists as arrays (read as a copy, written as a whole).
// Include only in .cpp files that register classes.

#include <vector>

#include "lumen/input/InputEnumReflect.hpp"
#include "lumen/input/actions/LumAction.hpp"
#include "lumen/input/actions/LumActionInput.hpp"
#include "lumen/ui/ActionReflect.hpp"

template <>
struct runtime::Conv<lumen::LumInputDevice>
    : lumen::detail::InputEnumConv<lumen::LumInputDevice, &lumen::lumInputDeviceEnum> {};
template <>
struct runtime::Conv<lumen::LumInputType> : lumen::detail::InputEnumConv<lumen::LumInputType, &lumen::lumInputTypeEnum> {};

namespace lumen::detail {
template <class T>
struct ActionCallbackConv {
    using C = runtime::Callable<void(T*)>;
    static C from(const runtime::Dynamic& d) { return C::fromDynamic(d); }
    static runtime::Dynamic to(const C& c) {
        if (!c) return runtime::Dynamic();
        if (runtime::Dynamic script = c.scriptFunction(); !script.isNull()) return script;
        return runtime::Dynamic::function([c](runtime::Args args) {
            c(args.empty() ? nullptr : args[0].as<T>());
            return runtime::Dynamic();
        });
    }
};

template <class T>
runtime::Dynamic toList(const std::vector<runtime::Ref<T>>& list) {
    std::vector<runtime::Dynamic> items;
    items.reserve(list.size());
    for (const auto& e : list) items.push_back(runtime::Dynamic::instance(e.get()));
    return runtime::Dynamic::array(std::move(items));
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
// Builder arguments for a list member read and written by name.
template <class C, class T>
auto listField(std::vector<runtime::Ref<T>> C::*member) {
    return std::make_pair(std::function<runtime::Dynamic(C&)>([member](C& c) { return toList(c.*member); }),
                          std::function<void(C&, const runtime::Dynamic&)>(
                              [member](C& c, const runtime::Dynamic& v) { c.*member = fromList<T>(v); }));
}
}  // namespace lumen::detail

template <>
struct runtime::Conv<runtime::Callable<void(lumen::LumActionDigital*)>>
    : lumen::detail::ActionCallbackConv<lumen::LumActionDigital> {};
template <>
struct runtime::Conv<runtime::Callable<void(lumen::LumActionAnalog*)>>
    : lumen::detail::ActionCallbackConv<lumen::LumActionAnalog> {};
