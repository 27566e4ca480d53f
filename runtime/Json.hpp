#pragma once
// JSON text <-> dynamic values.
//
// Reading: objects become records (fields in document order; a repeated key keeps its first
// place and takes the last value), arrays become arrays, integers that fit 32 bits become Int,
// other numbers Float (through the value model, so whole numbers -1..255 are Int as everywhere),
// each the nearest double to its text; a number too large for a double is an error, one too small
// reads as zero. Strings stay UTF-8; bytes that are not UTF-8 are kept as they are and a lone
// surrogate half, escaped or raw, is kept (in the generalized form the text helpers use); a
// high half followed by a low one, each escaped or raw (CESU-8), is the one character they
// encode, so that a value reads back the same after the writer wrote it. A raw control
// character in a string is an error that names it. White space
// may follow the value; anything else is an error. Errors raise runtime::Exception:
// "Invalid JSON at position P (line L, column C): <problem>", positions in UTF-16 units from 0,
// lines and columns from 1; a text that stops before its value is complete gives "Unexpected
// end of the document." (or "... inside a string.") at its end. File readers put "<path>: " in
// front, and a file that cannot be read raises "<path>: cannot open the file (<reason>)" or
// "<path>: cannot read the file (...)".
//
// Writing: records in field order, arrays, string- and integer-keyed maps as objects, class
// instances as objects of their reflected stored fields (base class first), enumeration values
// as their constructor index, other values as their text form in a string. Fields whose value is
// a function are left out. Int is written as an integer; Float in the layout of "%.15g" with
// the fewest digits that read back as the same double (15 or fewer whenever they do), -0.0 as
// "-0.0"; NaN and infinities as null. Strings are written as UTF-8 (invalid sequences as U+FFFD,
// lone surrogates as \u escapes); keys keep their invalid bytes, so that two keys differing only
// there read back as two keys. With an indent, members go one per line, each level indented
// by one more copy of it, and a space follows the colon. Nesting deeper than kMaxJsonDepth
// (a cycle, say) raises.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"

namespace runtime {

inline constexpr int kMaxJsonDepth = 512;

Dynamic parseJson(std::string_view text);
// `name` (a file name, say) is put in front of error texts.
Dynamic parseJson(std::string_view text, std::string_view name);
// Reads from `begin` on; error positions still count from the start of `text`, so that a
// caller that skips part of a file reports places in the file.
Dynamic parseJson(std::string_view text, std::string_view name, size_t begin);
// Reads and parses a whole file; a missing or unreadable file raises too.
Dynamic parseJsonFile(const std::string& path);

// Called for every value before it is written, with its key (a field name as a string, an array
// index as an Int, "" for the top value); what it returns is written instead.
using JsonReplacer = std::function<Dynamic(const Dynamic& key, const Dynamic& value)>;

// Appends `text` as a quoted JSON string, as stringifyJson writes strings. Touches no
// shared state, so any thread may call it.
void appendJsonString(std::string& out, std::string_view text);

std::string stringifyJson(const Dynamic& value, std::string_view indent = "", const JsonReplacer& replacer = {});

}  // namespace runtime
