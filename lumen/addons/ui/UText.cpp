/*
 * Reads numbers, attributes and pieces out of text for the toolkit. The number parsers skip
 * leading white space, take the longest number they find and ignore what follows, and they report
 * "no number" in their own way: parseInt by an empty optional, parseFloat by NaN. The functions
 * share no state and can be called in any order.
 */
#include "lumen/addons/ui/UText.hpp"

#include <cmath>
#include <pugixml.hpp>

#include "runtime/Errors.hpp"
#include "runtime/Exception.hpp"
#include "runtime/NumberText.hpp"

namespace lumen::utext {

namespace {

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Examples: " 12px" gives 12, "-0x1F" gives -31, and "-" or "px" gives no value.
std::optional<int32_t> parseInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isWhite(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // Unsigned, so that too many digits wrap around instead of being undefined overflow:
    // "4294967295" comes out as -1.
    uint32_t v = 0;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        // "0x" with no hex digit after it still read its "0"
        for (size_t j = i + 2; j < s.size() && hexValue(s[j]) >= 0; ++j) v = (v << 4) | uint32_t(hexValue(s[j]));
    } else {
        size_t j = i;
        for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) v = v * 10u + uint32_t(s[j] - '0');
        if (j == i) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? 0u - v : v);
}

double parseFloat(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isWhite(s[i])) ++i;
    const std::optional<runtime::DecimalRead> r = runtime::readDecimal(s.substr(i));
    return r ? r->value : std::nan("");
}

// The view points into the tree, so it ends with the document or a change of the attribute. An
// attribute that is present but empty gives an empty view, not nothing. Names are compared
// exactly, case included.
std::optional<std::string_view> attribute(const pugi::xml_node& data, std::string_view name) {
    if (!data) runtime::throwNullObject();
    if (data.type() != pugi::node_element) throw runtime::Exception("Bad node type, expected Element");
    for (pugi::xml_attribute a = data.first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return std::string_view(a.value());
    return std::nullopt;
}

std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    // An empty separator cuts the text into single bytes, not characters, and an empty text then
    // gives no pieces.
    if (sep.empty()) {
        for (char c : s) out.emplace_back(1, c);
        return out;
    }
    size_t start = 0;
    for (size_t at; (at = s.find(sep, start)) != std::string_view::npos; start = at + sep.size())
        out.emplace_back(s.substr(start, at - start));
    // The rest after the last separator is added even when empty: "a," split at "," gives "a" and
    // "".
    out.emplace_back(s.substr(start));
    return out;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty search text would match at every position without moving forward, so the loop would
    // never end.
    if (from.empty()) return std::string(s);
    std::string out;
    size_t start = 0;
    // Goes on behind the match in the source, so inserted text is not searched again: "aaa" with
    // "aa" replaced by "b" gives "ba".
    for (size_t at; (at = s.find(from, start)) != std::string_view::npos; start = at + from.size()) {
        out.append(s.substr(start, at - start));
        out.append(to);
    }
    out.append(s.substr(start));
    return out;
}

}  // namespace lumen::utext
