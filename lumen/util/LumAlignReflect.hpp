#pragma once
// Reflection of the alignment enumerations (see EnumConv). Include only in .cpp files that
// register classes.

#include "lumen/util/EnumConv.hpp"
#include "lumen/util/LumHorizontalAlign.hpp"

template <>
struct runtime::Conv<lumen::LumHorizontalAlign>
    : lumen::detail::EnumConv<lumen::LumHorizontalAlign, &lumen::horizontalAlignEnum> {};
template <>
struct runtime::Conv<lumen::LumVerticalAlign>
    : lumen::detail::EnumConv<lumen::LumVerticalAlign, &lumen::verticalAlignEnum> {};
