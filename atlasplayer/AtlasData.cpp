/*
 * Looks up fields in parsed JSON records. Most reads go through one tolerant lookup that gives
 * null for an absent key or a non-record; the strict readers turn that null into an exception
 * naming the place, the numeric ones into a fallback or zero.
 */
#include "atlasplayer/AtlasData.hpp"

#include <cmath>

#include "runtime/Exception.hpp"

namespace atlasplayer::data {

using runtime::Dynamic;

Dynamic get(const Dynamic& object, std::string_view key) {
    if (!object.isRecord()) return {};
    const Dynamic* d = object.rec().find(key);
    return d ? *d : Dynamic();
}

Dynamic require(const Dynamic& object, std::string_view key, std::string_view where) {
    Dynamic v = get(object, key);
    if (v.isNull()) throw runtime::Exception(std::string(where) + ": missing \"" + std::string(key) + "\"");
    return v;
}

runtime::ArrayData& requireArray(const Dynamic& object, std::string_view key, std::string_view where) {
    Dynamic v = require(object, key, where);
    if (!v.isArray() && !v.isList())
        throw runtime::Exception(std::string(where) + ": \"" + std::string(key) + "\" is not a list");
    return v.arr();  // the record keeps the array alive
}

double number(const Dynamic& object, std::string_view key, double fallback) {
    Dynamic v = get(object, key);
    return v.isNumber() ? v.asFloat() : fallback;
}

int32_t integer(const Dynamic& object, std::string_view key) {
    Dynamic v = get(object, key);
    if (!v.isNumber()) return 0;
    return v.toInt();
}

// Searches the record itself instead of calling get, because the returned pointer must refer to
// the string in the record's field, not to a local that ends with the call.
const std::string* text(const Dynamic& object, std::string_view key) {
    if (!object.isRecord()) return nullptr;
    const Dynamic* d = object.rec().find(key);
    return d && d->isString() ? &d->str() : nullptr;
}

}  // namespace atlasplayer::data
