#pragma once
// Internal to the U*.cpp files: the standard number parses the toolkit reads attribute texts
// with (they tell "no number" apart, which the value model's own prefix parses do not), and
// the attribute lookup every reader starts from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace lumen::utext {

// Leading white space, then "0x"/"0X" hex digits (also after a sign) or a sign and decimal
// digits; wraps to 32 bits. No value when there is no digit.
std::optional<int32_t> parseInt(std::string_view s);
// The longest leading decimal number after white space; NaN when there is none.
double parseFloat(std::string_view s);

// The attribute's value, or nothing when the element has no such attribute. A null node
// raises the null-object error, a node that is no element the tree's own error.
std::optional<std::string_view> attribute(const pugi::xml_node& data, std::string_view name);

// Pieces between the separators, as the text stands ("" gives one empty piece).
std::vector<std::string> split(std::string_view s, std::string_view sep);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
inline bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
inline bool contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

}  // namespace lumen::utext
