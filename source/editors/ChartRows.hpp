#pragma once
// Reading the edited chart's loose values: a chart, its sections and rows are JSON-like values
// in which anything may be missing or of another kind; a missing value reads as null, null as
// 0 or false.

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {
class LumSound;
}

namespace editors::rows {

inline bool isList(const runtime::Dynamic& v) { return v.isArray() || v.isList(); }

inline runtime::Dynamic field(const runtime::Dynamic& o, std::string_view name) {
    if (o.isRecord()) return o.rec().get(name);
    return o.isInstance() ? runtime::Reflect::field(o, name) : runtime::Dynamic();
}

inline runtime::Dynamic at(const runtime::Dynamic& list, int64_t i) {
    return isList(list) ? list.arr().get(i) : runtime::Dynamic();
}

inline int32_t length(const runtime::Dynamic& list) { return isList(list) ? list.arr().length() : 0; }

// The elements of a list value; null for anything that is not a list.
inline std::vector<runtime::Dynamic>* items(const runtime::Dynamic& list) {
    return isList(list) ? &list.arr().items : nullptr;
}
inline double number(const runtime::Dynamic& v) { return v.isNull() ? 0.0 : v.toFloat(); }
inline bool flag(const runtime::Dynamic& v) { return v.toBool(); }

// A flag of the main save slot's data; false when absent or while no slot is bound.
bool savedFlag(const char* key);
// Whether the key is held down; false while there is no keyboard.
bool held(int32_t key);
// The engine's music (null while none); its position and length in milliseconds, 0 without it.
lumen::LumSound* music();
double musicTime();
double musicLength();

// The list under `name`, made empty when it is missing, so that rows can be added to it.
inline runtime::Dynamic listField(const runtime::Dynamic& o, std::string_view name) {
    runtime::Dynamic list = field(o, name);
    if (!isList(list) && (o.isRecord() || o.isInstance())) {
        list = runtime::Dynamic::array();
        runtime::Reflect::setField(o, name, list);
    }
    return list;
}

// Element 0 of a row (its time) is that number; a missing or other value never is.
inline bool timeIs(const runtime::Dynamic& row, double time) {
    const runtime::Dynamic t = at(row, 0);
    return t.isNumber() && t.asFloat() == time;
}

inline bool sameValue(const runtime::Dynamic& a, const runtime::Dynamic& b) {
    return a.identity() != nullptr && a.identity() == b.identity();
}

}  // namespace editors::rows
