#pragma once
// A list that scripts reach by name, kept as a runtime array: the field reads as that very array,
// so a script's write through it (an index path, a group function, a push from inline code) is
// the engine's own. The engine sees typed elements, converted on each access by Conv; nothing is
// allocated to read. The array carries its element type's rule, so a script's put of what the
// type cannot hold (a null or another class where objects are kept, an object where numbers or
// texts are) is refused before it lands, and every walk of the engine's meets only its type.
//
// Copying would share the array where the engine expects a list of its own, so copies are
// spelled out: `copy()` for a new list, `share()` for the same one.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Conv.hpp"
#include "runtime/Dynamic.hpp"

namespace runtime {

template <class T>
class TypedArray;

// The rule of a list of T (see ArrayRule); null where its conversion reads anything.
template <class T, class = void>
struct ListElement {
    static const ArrayRule* rule() noexcept { return nullptr; }
};

namespace listdetail {
template <class Element>
const ArrayRule* ruleOf() noexcept {
    static const ArrayRule rule{&Element::expected, &Element::takes, &rule, nullptr};
    return &rule;
}

// An engine object of class T (or derived): nothing else, null neither.
template <class T>
struct ObjectElement {
    static const char* expected() {
        if constexpr (requires { T::staticClass(); }) {
            static const char* const name = objectTypeNameOf(T::staticClass().name(), typeid(T));
            return name;
        } else {
            return "object";
        }
    }
    static bool takes(const Dynamic& v) { return v.as<T>() != nullptr; }
};

// A flag, a number, a text or an enumeration value: what a field of the type takes.
template <class T>
struct ScalarElement {
    static const char* expected() {
        if constexpr (std::is_same_v<T, bool>) return "Bool";
        else if constexpr (std::is_floating_point_v<T>) return "Float";
        else if constexpr (std::is_same_v<T, std::string>) return "String";
        else return "Int";
    }
    static bool takes(const Dynamic& v) { return scalarValue(v); }
};

template <class T>
struct ListOfLists;

// A type whose conversion says what it takes (`holds`) and names it (`kName`).
template <class T>
struct ConvElement {
    static const char* expected() { return Conv<T>::kName; }
    static bool takes(const Dynamic& v) { return Conv<T>::holds(v); }
};
}  // namespace listdetail

template <class T>
struct ListElement<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static const ArrayRule* rule() noexcept { return listdetail::ruleOf<listdetail::ObjectElement<T>>(); }
};
template <class T>
struct ListElement<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> : ListElement<Ref<T>> {};
template <class T>
struct ListElement<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>>> {
    static const ArrayRule* rule() noexcept { return listdetail::ruleOf<listdetail::ScalarElement<T>>(); }
};
template <class T>
    requires requires(const Dynamic& v) {
        { Conv<T>::holds(v) } -> std::same_as<bool>;
        Conv<T>::kName;
    }
struct ListElement<T, void> {
    static const ArrayRule* rule() noexcept { return listdetail::ruleOf<listdetail::ConvElement<T>>(); }
};
// A plain value written as an object (a point kept as two numbers) takes that object.
template <class T>
    requires requires { typename Conv<T>::Written; }
struct ListElement<T, void> : ListElement<typename Conv<T>::Written> {};

template <class T>
class TypedArray {
public:
    // An element read by value, walked by index; valid while the array keeps its length.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;

        const_iterator() = default;
        T operator*() const { return (*owner_)[i_]; }
        T operator[](difference_type n) const { return (*owner_)[size_t(difference_type(i_) + n)]; }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { const_iterator t = *this; ++i_; return t; }
        const_iterator& operator--() { --i_; return *this; }
        const_iterator operator--(int) { const_iterator t = *this; --i_; return t; }
        const_iterator& operator+=(difference_type n) { i_ = size_t(difference_type(i_) + n); return *this; }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return difference_type(a.i_) - difference_type(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.i_ != b.i_; }
        friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.i_ < b.i_; }
        friend bool operator>(const const_iterator& a, const const_iterator& b) { return a.i_ > b.i_; }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) { return a.i_ <= b.i_; }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) { return a.i_ >= b.i_; }
        size_t index() const { return i_; }

    private:
        friend class TypedArray;
        const_iterator(const TypedArray* owner, size_t i) : owner_(owner), i_(i) {}
        const TypedArray* owner_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;
    using value_type = T;

    TypedArray() : value_(Dynamic::array()) { value_.arr().rule = rule(); }
    TypedArray(std::initializer_list<T> items) : TypedArray() { append(items.begin(), items.end()); }
    explicit TypedArray(const std::vector<T>& items) : TypedArray() { append(items.begin(), items.end()); }
    TypedArray(TypedArray&&) noexcept = default;
    TypedArray& operator=(TypedArray&&) noexcept = default;
    TypedArray(const TypedArray&) = delete;
    TypedArray& operator=(const TypedArray&) = delete;
    // The field takes a new list with these elements; whoever held the old one keeps it.
    TypedArray& operator=(std::initializer_list<T> items) { return *this = TypedArray(items); }
    TypedArray& operator=(const std::vector<T>& items) { return *this = TypedArray(items); }

    // What a list of T takes (see ArrayRule): null where anything converts.
    static const ArrayRule* rule() noexcept { return ListElement<T>::rule(); }
    // The list type as a refusal names it ("Array<Note>").
    static const char* typeName() { return listdetail::ListOfLists<T>::expected(); }
    // An array the engine keeps as a list of another type: sharing it would let each list put in
    // what the other cannot hold.
    static bool ofAnotherType(const Dynamic& value) {
        return (value.isArray() || value.isList()) && value.arr().rule && rule() && value.arr().rule->type != rule();
    }
    // The first item of an array the type cannot hold; -1 when it holds them all (or anything).
    static int64_t firstRefused(const Dynamic& value) {
        const ArrayRule* own = rule();
        if (!own || (!value.isArray() && !value.isList())) return -1;
        const auto& items = value.arr().items;
        for (size_t i = 0; i < items.size(); ++i)
            if (!own->takes(items[i])) return int64_t(i);
        return -1;
    }
    // The very array of `value` when it is an array or a list; else the null list.
    static TypedArray share(const Dynamic& value) {
        TypedArray t(nullptr);
        if (value.isArray() || value.isList()) t.value_ = value;
        return t;
    }
    TypedArray share() const { return share(value_); }
    TypedArray copy() const { return TypedArray(toVector()); }
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    // What a script reads: the array itself, or null.
    const Dynamic& dynamic() const noexcept { return value_; }
    bool isNull() const noexcept { return value_.isNull(); }
    // The elements as dynamic values; empty for the null list.
    const std::vector<Dynamic>& items() const noexcept { return isNull() ? empty_() : value_.arr().items; }
    std::vector<Dynamic>& items() { return data(); }

    size_t size() const noexcept { return items().size(); }
    bool empty() const noexcept { return items().empty(); }
    // Reads past the end give the empty value, as the runtime array does.
    T operator[](size_t i) const { return i < size() ? Conv<T>::from(items()[i]) : Conv<T>::from(Dynamic()); }
    T front() const { return (*this)[0]; }
    T back() const { return empty() ? Conv<T>::from(Dynamic()) : (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void set(size_t i, const T& v) {
        auto& list = data();
        if (i >= list.size()) list.resize(i + 1);
        list[i] = Conv<T>::to(v);
    }
    void push_back(const T& v) { data().push_back(Conv<T>::to(v)); }
    void insert(size_t i, const T& v) {
        auto& list = data();
        list.insert(list.begin() + std::ptrdiff_t(std::min(i, list.size())), Conv<T>::to(v));
    }
    const_iterator erase(const_iterator at) { return erase(at, at + 1); }
    const_iterator erase(const_iterator first, const_iterator last) {
        auto& list = data();
        const size_t a = std::min(first.i_, list.size()), b = std::min(last.i_, list.size());
        list.erase(list.begin() + std::ptrdiff_t(a), list.begin() + std::ptrdiff_t(b));
        return const_iterator(this, a);
    }
    void pop_front() { erase(begin()); }
    void pop_back() {
        if (!empty()) data().pop_back();
    }
    void clear() { data().clear(); }
    void reserve(size_t n) { data().reserve(n); }
    void assign(size_t n, const T& v) { data().assign(n, Conv<T>::to(v)); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It first, It last) {
        clear();
        append(first, last);
    }
    template <class It>
    void append(It first, It last) {
        for (; first != last; ++first) push_back(*first);
    }
    // Stable: equal elements keep their order.
    template <class Less>
    void stableSort(Less less) {
        auto& list = data();
        std::stable_sort(list.begin(), list.end(), [&less](const Dynamic& a, const Dynamic& b) {
            return less(Conv<T>::from(a), Conv<T>::from(b));
        });
    }

    friend bool operator==(const TypedArray& a, const std::vector<T>& b) {
        return a.size() == b.size() && std::equal(b.begin(), b.end(), a.begin());
    }
    friend bool operator==(const std::vector<T>& b, const TypedArray& a) { return a == b; }
    friend bool operator!=(const TypedArray& a, const std::vector<T>& b) { return !(a == b); }

private:
    explicit TypedArray(std::nullptr_t) {}
    static const std::vector<Dynamic>& empty_() {
        static const std::vector<Dynamic> none;
        return none;
    }
    // The storage, made when the list was null.
    std::vector<Dynamic>& data() {
        if (isNull()) {
            value_ = Dynamic::array();
            value_.arr().rule = rule();
        }
        return value_.arr().items;
    }

    Dynamic value_;
};

// By name the field is the array itself; a write makes the field hold the array written
// (null, or anything that is not an array, leaves it the null list).
template <class T>
struct Conv<TypedArray<T>> {
    static TypedArray<T> from(const Dynamic& d) { return TypedArray<T>::share(d); }
    static Dynamic to(const TypedArray<T>& v) { return v.dynamic(); }
};

namespace listdetail {
// A list of lists: each item null or a list of the inner type, which then keeps its rule.
template <class T>
struct ListOfLists {
    static const char* expected() {
        static const std::string name =
            "Array<" + shortTypeName(TypedArray<T>::rule() ? TypedArray<T>::rule()->expected() : "Dynamic") + ">";
        return name.c_str();
    }
    static bool takes(const Dynamic& v) {
        if (v.isNull()) return true;
        if (!v.isArray() && !v.isList()) return false;
        if (TypedArray<T>::ofAnotherType(v) || TypedArray<T>::firstRefused(v) >= 0) return false;
        if (!v.arr().rule) v.arr().rule = TypedArray<T>::rule();
        return true;
    }
};
}  // namespace listdetail

template <class T>
struct ListElement<TypedArray<T>, void> {
    static const ArrayRule* rule() noexcept { return listdetail::ruleOf<listdetail::ListOfLists<T>>(); }
};

}  // namespace runtime
