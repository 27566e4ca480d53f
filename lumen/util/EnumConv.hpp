#pragma once
// Conversion of an engine enumeration for reflected members: it reads and writes as the
// enumeration's values. An integer index is accepted too (and, with `ByName`, a member's
// name); a value of another enumeration, an unknown name or an index out of range reads as
// the first member. Include only in .cpp files that register classes.

#include "runtime/ClassBuilder.hpp"

namespace lumen::detail {
template <class E, const runtime::EnumInfo* (*Info)(), bool ByName = false>
struct EnumConv {
    static E from(const runtime::Dynamic& d) {
        int index = 0;
        if (d.isEnumValue()) {
            if (d.enumData().type == Info()) index = d.enumData().index;
        } else if (ByName && d.isString()) {
            index = Info()->indexOf(d.str());
        } else {
            index = d.toInt();
        }
        const int count = static_cast<int>(Info()->constructors().size());
        return index >= 0 && index < count ? static_cast<E>(index) : static_cast<E>(0);
    }
    static runtime::Dynamic to(E v) { return Info()->value(static_cast<int>(v)); }
};
}  // namespace lumen::detail
