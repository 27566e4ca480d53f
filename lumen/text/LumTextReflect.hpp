#pragma once
// Border styles read and write by name as enumeration values (an index is accepted too).
// Include only in .cpp files that register classes.

#include "lumen/text/LumTextBorderStyle.hpp"
#include "runtime/ClassBuilder.hpp"

template <>
struct runtime::Conv<lumen::LumTextBorderStyle> {
    static lumen::LumTextBorderStyle from(const runtime::Dynamic& d) {
        int index = 0;
        if (d.isEnumValue()) {
            if (d.enumData().type == lumen::textBorderStyleEnum()) index = d.enumData().index;
        } else if (d.isString()) {
            static const char* names[] = {"NONE", "SHADOW", "OUTLINE", "OUTLINE_FAST"};
            for (int i = 0; i < 4; ++i)
                if (d.str() == names[i]) index = i;
        } else {
            index = d.toInt();
        }
        return index >= 0 && index <= 3 ? static_cast<lumen::LumTextBorderStyle>(index) : lumen::LumTextBorderStyle::NONE;
    }
    static runtime::Dynamic to(lumen::LumTextBorderStyle v) {
        return lumen::textBorderStyleEnum()->value(static_cast<int>(v));
    }
};
