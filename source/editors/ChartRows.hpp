#pragma once
// Reading the edited chart's loose values: a chart, its sections and rows are JSON-like values
// in which anything may be missing or of another kind; a missing value reads as null, null as
// 0 or false.

#include <cstdint>
#include <string_view>

#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"
#include "source/editors/ChartData.hpp"

namespace editors::rows {

// The same readings as chartdata's, under the names the tabs' code uses.
inline bool isList(const runtime::Dynamic& v) { return chartdata::items(v) != nullptr; }
inline runtime::Dynamic field(const runtime::Dynamic& o, std::string_view name) { return chartdata::get(o, name); }
using chartdata::at;
using chartdata::flag;
using chartdata::items;
using chartdata::music;
using chartdata::musicLength;
using chartdata::musicTime;
using chartdata::number;
using chartdata::savedFlag;
inline int32_t length(const runtime::Dynamic& list) { return int32_t(chartdata::count(list)); }

// The list under `name`, made empty when it is missing, so that rows can be added to it.
inline runtime::Dynamic listField(const runtime::Dynamic& o, std::string_view name) {
    runtime::Dynamic list = field(o, name);
    if (!isList(list) && (o.isRecord() || o.isInstance())) {
        list = runtime::Dynamic::array();
        runtime::Reflect::setField(o, name, list);
    }
    return list;
}

// Element 0 of a row (its time) is that number; a missing or other value never is.
inline bool timeIs(const runtime::Dynamic& row, double time) {
    const runtime::Dynamic t = at(row, 0);
    return t.isNumber() && t.asFloat() == time;
}

inline bool sameValue(const runtime::Dynamic& a, const runtime::Dynamic& b) {
    return a.identity() != nullptr && a.identity() == b.identity();
}

}  // namespace editors::rows
