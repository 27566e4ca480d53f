#pragma once
// Conversions between C++ types and dynamic values: what the class builder, typed arrays and
// the hand-written field bindings use. Other headers add their own specialisations.

#include <optional>
#include <string>
#include <type_traits>

#include "runtime/ConvFwd.hpp"
#include "runtime/Dynamic.hpp"

namespace runtime {

template <>
struct Conv<Dynamic> {
    static Dynamic from(const Dynamic& d) { return d; }
    static Dynamic to(const Dynamic& v) { return v; }
};
template <>
struct Conv<bool> {
    static bool from(const Dynamic& d) { return d.toBool(); }
    static Dynamic to(bool v) { return Dynamic(v); }
};
template <class I>
struct Conv<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static I from(const Dynamic& d) {
        if (d.kind() == Kind::Int64) return static_cast<I>(d.asInt64());
        return static_cast<I>(d.toInt());
    }
    static Dynamic to(I v) {
        if constexpr (sizeof(I) > 4) return Dynamic::int64(static_cast<int64_t>(v));
        else return Dynamic(static_cast<int32_t>(v));
    }
};
template <class F>
struct Conv<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static F from(const Dynamic& d) { return static_cast<F>(d.toFloat()); }
    static Dynamic to(F v) { return Dynamic(static_cast<double>(v)); }
};
template <class E>
struct Conv<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E from(const Dynamic& d) { return static_cast<E>(d.toInt()); }
    static Dynamic to(E v) { return Dynamic(static_cast<int32_t>(v)); }
};
template <>
struct Conv<std::string> {
    static std::string from(const Dynamic& d) { return d.isNull() ? std::string() : d.toString(); }
    static Dynamic to(const std::string& v) { return Dynamic(v); }
};
template <class T>
struct Conv<Ref<T>> {
    static Ref<T> from(const Dynamic& d) { return Ref<T>(d.as<T>()); }
    static Dynamic to(const Ref<T>& v) { return Dynamic::instance(v.get()); }
};
// A part field reads as the object it holds and is written as a Ref field is.
template <class T>
struct Conv<Part<T>> {
    static Ref<T> from(const Dynamic& d) { return Ref<T>(d.as<T>()); }
    static Dynamic to(const Part<T>& v) { return Dynamic::instance(v.get()); }
};
template <class T>
struct Conv<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static T* from(const Dynamic& d) { return d.as<T>(); }
    static Dynamic to(T* v) { return Dynamic::instance(v); }
};
// Absent and null both read as nullopt: the "left out" state of optional arguments.
template <class T>
struct Conv<std::optional<T>> {
    static std::optional<T> from(const Dynamic& d) {
        if (d.isNull()) return std::nullopt;
        return Conv<T>::from(d);
    }
    static Dynamic to(const std::optional<T>& v) { return v ? Conv<T>::to(*v) : Dynamic(); }
};
template <>
struct Conv<Args> {
    static Dynamic to(Args) = delete;
};

template <class T>
using ConvOf = Conv<std::remove_cv_t<std::remove_reference_t<T>>>;

// Null, a flag, the numbers, a text and an enumeration value convert among themselves as the
// value model converts them (a write by name of "1.5" to a Float field stores 1.5); objects,
// lists, records and functions are no simple value.
inline bool scalarValue(const Dynamic& v) {
    switch (v.kind()) {
        case Kind::Null: case Kind::Bool: case Kind::Int: case Kind::Float: case Kind::Int64: case Kind::String:
        case Kind::EnumValue: return true;
        default: return false;
    }
}

}  // namespace runtime
