#pragma once
// Reading keys of parsed atlas files. The files come from outside, so every read checks the
// value's kind: a value of the wrong kind reads like a missing one.

#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"

namespace atlasplayer::data {

// The field of a record, or null (also when `object` is not a record).
runtime::Dynamic get(const runtime::Dynamic& object, std::string_view key);
// The field, which must be present and not null; else an error "<where>: missing "<key>"".
runtime::Dynamic require(const runtime::Dynamic& object, std::string_view key, std::string_view where);
// The field as an array (Array or List); a missing or null field raises as above, another
// kind raises "<where>: "<key>" is not a list".
runtime::ArrayData& requireArray(const runtime::Dynamic& object, std::string_view key, std::string_view where);
// Numbers: a missing or non-numeric field reads as `fallback`; integers truncate toward zero.
double number(const runtime::Dynamic& object, std::string_view key, double fallback = 0);
int32_t integer(const runtime::Dynamic& object, std::string_view key);
// Text of a string field, or none.
const std::string* text(const runtime::Dynamic& object, std::string_view key);

}  // namespace atlasplayer::data
