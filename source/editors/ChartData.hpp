#pragma once
// Reading the edited chart, which is plain JSON data: a missing field reads as null, null reads
// as 0 where a number is wanted and as false where a flag is; lists may hold any kind of value.

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {
class LumSound;
}

namespace chartdata {

// A field of a record (or of an object scripts built); null when absent.
inline runtime::Dynamic get(const runtime::Dynamic& o, std::string_view name) {
    if (o.isRecord()) return o.rec().get(name);
    if (o.isInstance()) return runtime::Reflect::field(o, name);
    return runtime::Dynamic();
}
inline double number(const runtime::Dynamic& v) { return v.isNull() ? 0.0 : v.toFloat(); }
inline bool flag(const runtime::Dynamic& v) { return v.toBool(); }

// The items of a list value; null for anything that is not a list.
inline std::vector<runtime::Dynamic>* items(const runtime::Dynamic& list) {
    return list.isArray() || list.isList() ? &list.arr().items : nullptr;
}
// Element i of a list value; null outside it or when the value is no list.
inline runtime::Dynamic at(const runtime::Dynamic& list, int64_t i) {
    return list.isArray() || list.isList() ? list.arr().get(i) : runtime::Dynamic();
}
inline int64_t count(const runtime::Dynamic& list) {
    return list.isArray() || list.isList() ? int64_t(list.arr().items.size()) : 0;
}

// A flag of the main save slot's data; false when absent or while no slot is bound.
bool savedFlag(const char* key);
// The engine's music (null while none); its position and length in milliseconds, 0 without it.
lumen::LumSound* music();
double musicTime();
double musicLength();

}  // namespace chartdata
