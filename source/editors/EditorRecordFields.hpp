#pragma once
// How the editors read a key of a record they were handed: a value that is not a record, or a
// key it lacks, reads as null; a text field shows only strings, anything else as empty.

#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"

namespace editors {

inline runtime::Dynamic recordField(const runtime::Dynamic& record, std::string_view key) {
    return record.isRecord() ? record.rec().get(key) : runtime::Dynamic();
}

inline std::string recordText(const runtime::Dynamic& record, std::string_view key) {
    const runtime::Dynamic v = recordField(record, key);
    return v.isString() ? v.toString() : std::string();
}

}  // namespace editors
