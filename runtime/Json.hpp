#pragma once
// JSON text <-> dynamic values.
//
// Reading: objects become records (fields in document order; a repeated key keeps its first
// place and takes the last value), arrays become arrays, integers that fit 32 bits become Int,
// other numbers Float (through the value model, so whole numbers -1..255 are Int as everywhere),
// strings stay UTF-8. White space may follow the value; anything else is an error. Errors raise
// runtime::Exception: "Invalid JSON at position P (line L, column C): <problem>", positions in
// UTF-16 units from 0, lines and columns from 1; file readers put "<path>: " in front.
//
// Writing: records in field order, arrays, string- and integer-keyed maps as objects, class
// instances as objects of their reflected stored fields (base class first), enumeration values
// as their constructor index, other values as their text form in a string. Fields whose value is
// a function are left out. Int is written as an integer; Float as "%.15g", widened to 16 or 17
// digits when 15 do not read back as the same double; NaN and infinities as null. Strings are
// written as UTF-8 (invalid sequences as U+FFFD, lone surrogates as \u escapes). With an indent,
// members go one per line, each level indented by one more copy of it, and a space follows the
// colon. Nesting deeper than kMaxJsonDepth (a cycle, say) raises.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"

namespace runtime {

inline constexpr int kMaxJsonDepth = 512;

Dynamic parseJson(std::string_view text);
// `name` (a file name, say) is put in front of error texts.
Dynamic parseJson(std::string_view text, std::string_view name);
// Reads and parses a whole file; a missing or unreadable file raises too.
Dynamic parseJsonFile(const std::string& path);

// Called for every value before it is written, with its key (a field name as a string, an array
// index as an Int, "" for the top value); what it returns is written instead.
using JsonReplacer = std::function<Dynamic(const Dynamic& key, const Dynamic& value)>;

std::string stringifyJson(const Dynamic& value, std::string_view indent = "", const JsonReplacer& replacer = {});

}  // namespace runtime
