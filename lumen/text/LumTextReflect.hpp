#pragma once
// Border styles read and write as enumeration values; an index or a member's name is
// accepted too (see EnumConv). Include only in .cpp files that register classes.

#include "lumen/text/LumTextBorderStyle.hpp"
#include "lumen/util/EnumConv.hpp"

template <>
struct runtime::Conv<lumen::LumTextBorderStyle>
    : lumen::detail::EnumConv<lumen::LumTextBorderStyle, &lumen::textBorderStyleEnum> {};
