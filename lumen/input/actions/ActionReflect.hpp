#pragma once
// How the action classes cross to scripts: their enumerations as enumeration values and
// their callbacks as function values. Include only in .cpp files that register classes.

#include "lumen/input/InputReflect.hpp"
#include "lumen/input/actions/LumAction.hpp"
#include "lumen/input/actions/LumActionInput.hpp"
#include "lumen/ui/ActionReflect.hpp"

template <>
struct runtime::Conv<lumen::LumInputDevice>
    : lumen::detail::EnumConv<lumen::LumInputDevice, &lumen::lumInputDeviceEnum> {};
template <>
struct runtime::Conv<lumen::LumInputType> : lumen::detail::EnumConv<lumen::LumInputType, &lumen::lumInputTypeEnum> {};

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
}  // namespace lumen::detail

template <>
struct runtime::Conv<runtime::Callable<void(lumen::LumActionDigital*)>>
    : lumen::detail::ActionCallbackConv<lumen::LumActionDigital> {};
template <>
struct runtime::Conv<runtime::Callable<void(lumen::LumActionAnalog*)>>
    : lumen::detail::ActionCallbackConv<lumen::LumActionAnalog> {};
