#pragma once
// Reflection of a one-bit flag: it reads and is written as a plain bool field would be. A bit
// field has no address, so it goes through a getter and a setter.

#include "runtime/ClassBuilder.hpp"

#define LUM_BIT_FIELD(Class, flag)                                                  \
    field(#flag, [](Class& o) { return runtime::Conv<bool>::to(o.flag); }, \
          [](Class& o, const runtime::Dynamic& v) { o.flag = runtime::Conv<bool>::from(v); })
