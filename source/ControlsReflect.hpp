#pragma once
// How the control enumerations and code lists cross to scripts: Control, KeyboardScheme
// and Device as enumeration values of those names, code lists as arrays of integers.
// Include only in .cpp files that register classes.

#include "runtime/ClassBuilder.hpp"
#include "source/Controls.hpp"

const runtime::EnumInfo* controlEnum();
const runtime::EnumInfo* keyboardSchemeEnum();
const runtime::EnumInfo* deviceEnum();

// A list of integer codes from an array (other values give an empty list).
std::vector<int32_t> intListOf(const runtime::Dynamic& d);
runtime::Dynamic intListValue(const std::vector<int32_t>& list);

template <>
struct runtime::Conv<Control> {
    // A value of another enumeration, or an index out of range, is an error of the caller.
    static Control from(const runtime::Dynamic& d);
    static runtime::Dynamic to(Control c) { return controlEnum()->value(static_cast<int>(c)); }
};
template <>
struct runtime::Conv<KeyboardScheme> {
    static KeyboardScheme from(const runtime::Dynamic& d);
    static runtime::Dynamic to(const KeyboardScheme& s);
};
template <>
struct runtime::Conv<Device> {
    static Device from(const runtime::Dynamic& d);
    static runtime::Dynamic to(const Device& v);
};
template <>
struct runtime::Conv<std::vector<int32_t>> {
    static std::vector<int32_t> from(const runtime::Dynamic& d) { return intListOf(d); }
    static runtime::Dynamic to(const std::vector<int32_t>& v) { return intListValue(v); }
};
