#pragma once
// Value conversions the sound classes' reflection shares. Include only in .cpp files.

#include <cstdint>
#include <vector>

#include "runtime/Callable.hpp"
#include "runtime/Dynamic.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen::sound_reflect {

// A callable as a function value: the script function behind it, else a wrapper.
template <class... A>
runtime::Dynamic callableToDynamic(const runtime::Callable<void(A...)>& c) {
    if (!c) return runtime::Dynamic();
    if (runtime::Dynamic script = c.scriptFunction(); !script.isNull()) return script;
    return runtime::Dynamic::function([c](runtime::Args a) {
        if constexpr (sizeof...(A) == 0) {
            c();
        } else {
            static_assert(sizeof...(A) == 1, "one argument at most");
            c(a.empty() ? 0.0 : a[0].toFloat());
        }
        return runtime::Dynamic();
    });
}

inline runtime::Dynamic keysToDynamic(const std::vector<int32_t>& keys) {
    std::vector<runtime::Dynamic> items;
    items.reserve(keys.size());
    for (int32_t k : keys) items.emplace_back(k);
    return runtime::Dynamic::array(std::move(items));
}

// Arguments of the hand-written methods: absent and null read as the default.
inline bool boolAt(runtime::Args a, size_t i, bool d) { return scriptArg(a, i).isNull() ? d : scriptArg(a, i).toBool(); }
inline double numAt(runtime::Args a, size_t i, double d) { return scriptArg(a, i).isNull() ? d : scriptArg(a, i).toFloat(); }
inline runtime::Callable<void()> callbackAt(runtime::Args a, size_t i) {
    return runtime::Callable<void()>::fromDynamic(scriptArg(a, i));
}

// Null reads as an empty list; an array's items are key codes.
std::vector<int32_t> keysFromDynamic(const runtime::Dynamic& value);

}  // namespace lumen::sound_reflect
