#pragma once
// Lists of texts as scripts see them (dynamic arrays) and back, for the game's reflected
// list fields.

#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"

inline runtime::Dynamic textList(const std::vector<std::string>& list) {
    std::vector<runtime::Dynamic> items(list.begin(), list.end());
    return runtime::Dynamic::array(std::move(items));
}

// Null items become empty texts; anything but an array gives an empty list.
inline std::vector<std::string> fromTextList(const runtime::Dynamic& value) {
    std::vector<std::string> list;
    if (value.isArray() || value.isList())
        for (const runtime::Dynamic& item : value.arr().items) list.push_back(item.isNull() ? "" : item.toString());
    return list;
}
