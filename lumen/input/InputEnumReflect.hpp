#pragma once
// Reflection of the input enumerations: by name they read and write as enumeration values
// (an integer index is accepted too; a value of another enumeration, or an index out of
// range, reads as the first member). Include only in .cpp files that register classes.

#include "runtime/ClassBuilder.hpp"

namespace lumen::detail {
template <class E, const runtime::EnumInfo* (*Info)()>
struct InputEnumConv {
    static E from(const runtime::Dynamic& d) {
        int index = 0;
        if (d.isEnumValue()) {
            if (d.enumData().type == Info()) index = d.enumData().index;
        } else {
            index = d.toInt();
        }
        const int count = static_cast<int>(Info()->constructors().size());
        return index >= 0 && index < count ? static_cast<E>(index) : static_cast<E>(0);
    }
    static runtime::Dynamic to(E v) { return Info()->value(static_cast<int>(v)); }
};
}  // namespace lumen::detail
