#pragma once
// Conversion of an engine enumeration for reflected members: it reads and writes as the
// enumeration's values. A constructor's name and an integer index are accepted too (what
// Lua scripts, which hold no enumeration values, pass); a value of another enumeration, any
// other text or an index out of range reads as the first member. Include only in .cpp
// files that register classes.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen::detail {
template <class E, const runtime::EnumInfo* (*Info)()>
struct EnumConv {
    static E from(const runtime::Dynamic& d) {
        const runtime::Dynamic v = runtime::Type::toEnumValue(Info(), d);
        const int index = v.isNull() ? 0 : v.enumData().index;
        const int count = static_cast<int>(Info()->constructors().size());
        return index >= 0 && index < count ? static_cast<E>(index) : static_cast<E>(0);
    }
    static runtime::Dynamic to(E v) { return Info()->value(static_cast<int>(v)); }
    // What a field of the type may be written with (its range).
    static const runtime::EnumInfo* enumInfo() { return Info(); }
};
}  // namespace lumen::detail
