/*
 * Converts the values a UI host holds to and from script values. Text fallbacks are wrapped in a
 * function on either side, variables are copied entry by entry, and tongues are passed as the same
 * object seen through another base class.
 */
#pragma once
// What the UI hosts hold crosses to scripts like any value: text fallbacks as function values,
// layout variables as string maps, tongues as the objects that provide them. Include only in
// .cpp files that register classes.

#include <map>
#include <optional>
#include <span>
#include <string>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Reflect.hpp"

template <>
struct runtime::Conv<lumen::LumUI::TextFallback> {
    using F = lumen::LumUI::TextFallback;
    // Null becomes an empty function, which to() turns back into null. Otherwise the lambda holds
    // the script function and calls it without a receiver, with flag, context and safe in that
    // order.
    static F from(const runtime::Dynamic& v) {
        if (v.isNull()) return nullptr;
        return [v](const std::string& flag, const std::string& context, bool safe) {
            runtime::Dynamic args[] = {runtime::Dynamic(flag), runtime::Dynamic(context), runtime::Dynamic(safe)};
            return runtime::Reflect::callMethod(runtime::Dynamic(), v, runtime::Args(args, 3));
        };
    }
    // Calls may pass fewer than three arguments: missing or null texts arrive as "", a missing
    // third one as false.
    static runtime::Dynamic to(const F& f) {
        if (!f) return runtime::Dynamic();
        return runtime::Dynamic::function([f](std::span<const runtime::Dynamic> a) {
            auto text = [&](size_t i) { return i < a.size() && !a[i].isNull() ? a[i].toString() : std::string(); };
            return f(text(0), text(1), a.size() > 2 && a[2].toBool());
        });
    }
};

template <>
struct runtime::Conv<lumen::LumUI::Variables> {
    // A value that is not a map gives no variables. The result is a copy, so later changes to the
    // script's map do not reach the host.
    static lumen::LumUI::Variables from(const runtime::Dynamic& d) {
        lumen::LumUI::Variables out;
        if (!d.isMap()) return out;
        for (const std::string& key : runtime::Reflect::fields(d)) out[key] = runtime::Reflect::field(d, key).toString();
        return out;
    }
    static runtime::Dynamic to(const lumen::LumUI::Variables& v) {
        runtime::Dynamic map = runtime::Dynamic::stringMap();
        for (const auto& [key, value] : v) runtime::mapSet(map, runtime::Dynamic(key), runtime::Dynamic(value));
        return map;
    }
};

namespace lumen::reflect {

// A cast across to the object base; it gives null for a null tongue or one that is no
// runtime::Object.
inline runtime::Dynamic tongueValue(IFireTongue* tongue) {
    return runtime::Dynamic::instance(dynamic_cast<runtime::Object*>(tongue));
}
// Null when the object does not implement IFireTongue. The pointer is borrowed, so the caller must
// keep the object alive.
inline IFireTongue* tongueOf(const runtime::Dynamic& v) { return dynamic_cast<IFireTongue*>(v.object()); }

}  // namespace lumen::reflect
