#pragma once
// Lists cross to scripts as dynamic arrays, item by item. Include only in .cpp files that
// register classes.

#include <vector>

#include "runtime/ClassBuilder.hpp"

template <class T>
struct runtime::Conv<std::vector<T>> {
    static std::vector<T> from(const runtime::Dynamic& d) {
        std::vector<T> out;
        if (d.isArray() || d.isList())
            for (const runtime::Dynamic& item : d.arr().items) out.push_back(runtime::Conv<T>::from(item));
        return out;
    }
    static runtime::Dynamic to(const std::vector<T>& v) {
        std::vector<runtime::Dynamic> items;
        items.reserve(v.size());
        for (const T& item : v) items.push_back(runtime::Conv<T>::to(item));
        return runtime::Dynamic::array(std::move(items));
    }
};
