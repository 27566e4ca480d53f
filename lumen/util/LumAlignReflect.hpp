#pragma once
// Reflection of the alignment enumerations: by name they read and write as enumeration
// values (an integer index is accepted too; a value of another enumeration, or an index out
// of range, reads as the first member). Include only in .cpp files that register classes.

#include "lumen/util/LumHorizontalAlign.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen::detail {
template <class E, const runtime::EnumInfo* (*Info)()>
struct AlignConv {
    static E from(const runtime::Dynamic& d) {
        int index = 0;
        if (d.isEnumValue()) {
            if (d.enumData().type == Info()) index = d.enumData().index;
        } else {
            index = d.toInt();
        }
        return index >= 0 && index <= 2 ? static_cast<E>(index) : static_cast<E>(0);
    }
    static runtime::Dynamic to(E v) { return Info()->value(static_cast<int>(v)); }
};
}  // namespace lumen::detail

template <>
struct runtime::Conv<lumen::LumHorizontalAlign>
    : lumen::detail::AlignConv<lumen::LumHorizontalAlign, &lumen::horizontalAlignEnum> {};
template <>
struct runtime::Conv<lumen::LumVerticalAlign>
    : lumen::detail::AlignConv<lumen::LumVerticalAlign, &lumen::verticalAlignEnum> {};
