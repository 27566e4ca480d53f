#pragma once
// Reflection of class references (a "bitmap class" argument) as the value model's class
// values. Include only in .cpp files, after nothing else has instantiated the conversion.

#include "runtime/ClassBuilder.hpp"

template <>
struct runtime::Conv<const runtime::ClassInfo*, void> {
    static const runtime::ClassInfo* from(const runtime::Dynamic& d) { return d.classInfo(); }
    static runtime::Dynamic to(const runtime::ClassInfo* c) {
        return c ? runtime::Dynamic::classValue(c) : runtime::Dynamic();
    }
};
