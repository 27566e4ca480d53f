/*
 * Turns numbers, times, collections, class names, URLs, colours and bitmaps into text, parses
 * number lists, and offers these text operations to scripts. The static methods of LumStringUtil
 * keep no state of their own between calls; most build a new string, while sortAlphabetically and
 * bitmapToCSV also change what the caller hands in. Helpers in the first unnamed namespace do the
 * character tests, number parsing and URL matching that several of the methods rest on. The second
 * half holds thin adapters that unpack a script's Dynamic arguments, call the same static methods
 * and pack the result again, with an absent optional becoming a null Dynamic. The RT_REFLECT block
 * at the end binds script names, argument names and defaults to those functions.
 */
#include "lumen/util/LumStringUtil.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <numeric>

#include "lumen/LumG.hpp"
#include "lumen/graphics/GraphicAssets.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/NumberText.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Regex.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

namespace {

namespace utf = runtime::utf;
using runtime::Dynamic;

// Space and the codes 9 to 13. Bytes of multi-byte UTF-8 characters fail the test whether char is
// signed or not, so trimming can't cut such a character apart.
bool isWhite(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Returns a view into the caller's text, so that text must outlive the result. Text of whitespace
// alone gives an empty view, as both loops stop where b meets e.
std::string_view trimWhite(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isWhite(s[b])) ++b;
    while (e > b && isWhite(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string intText(int64_t v) { return std::to_string(v); }

// x with the error of binary fractions taken out: 0.29 * 100 is 28.999999999999996, which is
// meant as 29. Only differences of a few units in the last place are treated so.
double snapToWhole(double x) {
    double r = std::nearbyint(x);
    // The tolerance grows with x, so it means the same few last places at 29 as at 29 million. A
    // value further away is a real fraction and passes through unchanged.
    if (r != x && std::fabs(x - r) <= 8 * DBL_EPSILON * std::fabs(x)) return r;
    return x;
}

// The pieces of a comma-separated list, empty pieces kept.
std::vector<std::string_view> splitCommas(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// Gives -1 for a character that is no hexadecimal digit, which callers test with >= 0 before they
// use the value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Integers as the value model's parseInt reads them: "0x" hexadecimal or signed decimal,
// wrapping to 32 bits.
int32_t parseIntPiece(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isWhite(s[i])) ++i;
    bool negative = false;
    size_t signEnd = i;
    if (signEnd < s.size() && (s[signEnd] == '-' || s[signEnd] == '+')) negative = s[signEnd++] == '-';
    // Unsigned, because overflow must wrap and signed overflow is undefined in C++. "4294967295"
    // fills all 32 bits and comes out as -1 after the cast.
    uint32_t v = 0;
    if (s.size() - signEnd >= 2 && s[signEnd] == '0' && (s[signEnd + 1] == 'x' || s[signEnd + 1] == 'X') &&
        s.size() - i >= 3) {
        for (size_t j = signEnd + 2; j < s.size() && hexDigit(s[j]) >= 0; ++j) v = (v << 4) | uint32_t(hexDigit(s[j]));
    } else {
        for (size_t j = signEnd; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) v = v * 10u + uint32_t(s[j] - '0');
    }
    // The negation is also done unsigned, so "-2147483648" works: 0 minus 2147483648 wraps to the
    // same bits, which are the smallest int32_t.
    return static_cast<int32_t>(negative ? 0u - v : v);
}

// Numbers as strtod reads them (the longest valid prefix), independent of the locale.
double parseFloatPiece(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isWhite(s[i])) ++i;
    bool negative = false;
    // std::from_chars takes a leading "-" but no "+", so the sign is read here and applied at the
    // end.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::string_view rest = s.substr(i);
    // Without this check from_chars would accept the second "-" itself, and "--5" would come out
    // as 5.
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) return std::nan("");  // a second sign
    double v = 0;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        // The hex format of from_chars expects no "0x", hence the start two characters further on.
        const auto res = std::from_chars(rest.data() + 2, rest.data() + rest.size(), v, std::chars_format::hex);
        if (res.ec == std::errc::invalid_argument) v = 0;  // "0x" without digits reads as the 0
        if (res.ec == std::errc::result_out_of_range) {
            std::string_view used = rest.substr(0, size_t(res.ptr - rest.data()));
            // On an out-of-range result from_chars leaves v untouched, so the exponent's sign
            // decides: "0x1p-5000" becomes 0 and "0x1p5000" infinity. Only the characters matched
            // as the number are searched, so text after it has no say.
            v = used.find("p-") != std::string_view::npos || used.find("P-") != std::string_view::npos ? 0.0 : HUGE_VAL;
        }
    } else {
        const auto res = std::from_chars(rest.data(), rest.data() + rest.size(), v, std::chars_format::general);
        // Text without a number, the empty piece included, gives NaN, where parseIntPiece gives 0.
        if (res.ec == std::errc::invalid_argument) return std::nan("");
        // Out of range: strtod's zero or infinity, decided by the place of the first digit.
        if (res.ec == std::errc::result_out_of_range) v = runtime::readDecimal(rest)->value;
    }
    return negative ? -v : v;
}

// Percent-decoding; a "%" not followed by two hex digits stays as written.
std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    // Escapes can spell bytes that are not valid UTF-8, such as a lone "%FF", so the result goes
    // through sanitize before anyone else sees it.
    return utf::sanitize(out);
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSchemeChar(char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; }
// "%" is accepted because the host may still be percent-encoded here; getHost decodes it after the
// match.
bool isHostChar(char c) {
    return isAlpha(c) || isDigit(c) || std::string_view("-._~%").find(c) != std::string_view::npos;
}
// User information may hold a password after a ":" (user:password@host).
bool isUserChar(char c) {
    return isAlpha(c) || isDigit(c) || std::string_view("-._~%!$&'()*+,;=:").find(c) != std::string_view::npos;
}
// Covers what an IPv6 address holds between its brackets: hexadecimal digits, colons, and dots for
// an IPv4 tail.
bool isBracketHostChar(char c) { return hexDigit(c) >= 0 || c == ':' || c == '.'; }

// Index of the first character from i on that accept refuses, or s.size() when none does. A result
// equal to i means an empty run.
size_t runOf(std::string_view s, size_t i, bool (*accept)(char)) {
    size_t j = i;
    while (j < s.size() && accept(s[j])) ++j;
    return j;
}

// The host part of a URL: [scheme "://"] [userinfo "@"] [host] [":" port], matched from the
// start. Each part is optional and taken greedily when it fits.
std::optional<std::string_view> hostPart(std::string_view url) {
    size_t i = 0;
    if (i < url.size() && isAlpha(url[i])) {
        size_t j = runOf(url, i + 1, isSchemeChar);
        if (url.substr(j, 3) == "://") i = j + 3;
    }
    {
        size_t j = runOf(url, i, isUserChar);
        // The run has to end at an "@". Host and port also consist of user characters, so without
        // that test a plain "host:80" would be swallowed as user information.
        if (j > i && j < url.size() && url[j] == '@') i = j + 1;
    }
    size_t j = runOf(url, i, isHostChar);
    // A host of fewer than three characters doesn't count, so "ab:80" yields nothing.
    if (j - i >= 3) return url.substr(i, j - i);
    if (i < url.size() && url[i] == '[') {
        size_t k = runOf(url, i + 1, isBracketHostChar);
        // k > i + 1 refuses an empty pair of brackets. The brackets stay in the result, and
        // getDomain recognises such a host by them.
        if (k > i + 1 && k < url.size() && url[k] == ']') return url.substr(i, k + 1 - i);
    }
    return std::nullopt;
}

bool isLabelChar(char c) { return isAlpha(c) || isDigit(c) || c == '-'; }

// The index is the power of 1024, so the order matters to formatBytes.
const std::array<const char*, 6> kByteUnits = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
// Kept in lower case, because toTitleCase compares them with words it has already lowered.
const std::array<std::string_view, 16> kTitleExceptions = {"a",  "an", "the", "at",  "by", "for", "in", "of",
                                                           "on", "to", "up",  "and", "as", "but", "or", "nor"};

// Works on the first code point, not the first byte, so a word beginning with a multi-byte letter
// is capitalised whole. nextCodePoint moves i past that letter, and the rest is copied from there.
std::string upperFirst(std::string_view word) {
    // toTitleCase passes empty words when the text has two spaces in a row, and those have no
    // first code point to read.
    if (word.empty()) return std::string();
    size_t i = 0;
    char32_t first = utf::nextCodePoint(word, i);
    std::string out;
    utf::appendCodePoint(out, utf::toUpper(first));
    out.append(word.substr(i));
    return out;
}

}  // namespace

// ---- times and numbers ----

std::string LumStringUtil::formatTicks(int32_t startTicks, int32_t endTicks) {
    // The unsigned subtraction wraps, so a counter that ran over between the two readings still
    // gives the short distance: from 2147483647 to -2147483648 is 1, shown as "0.001s". The step
    // to int64_t comes before abs because the smallest int32_t has no positive counterpart in 32
    // bits.
    int64_t span = std::abs(int64_t(static_cast<int32_t>(uint32_t(endTicks) - uint32_t(startTicks))));
    return runtime::formatFloat(static_cast<double>(span) / 1000) + "s";
}

// Minutes are not folded into hours: 3600 gives "60:00". With 65.25 the fields are 1 and 5, so the
// text is "1:05", or "1:05.25" with hundredths.
std::string LumStringUtil::formatTime(double seconds, bool showHundredths) {
    // Keeps the sign out of the fields, which would otherwise read "0:0-5".
    if (seconds < 0) return "-" + formatTime(-seconds, showHundredths);
    int32_t minutes = floatToInt(seconds / 60);
    int32_t wholeSeconds = floatToInt(seconds) % 60;
    std::string s = intText(minutes) + ":";
    if (wholeSeconds < 10) s += "0";
    s += intText(wholeSeconds);
    if (showHundredths) {
        s += ".";
        // Only the fraction left after the whole seconds is scaled: 65.25 - 65 is 0.25, which
        // makes 25.
        int32_t hundredths = floatToInt((seconds - floatToInt(seconds)) * 100);
        if (hundredths < 10) s += "0";
        s += intText(hundredths);
    }
    return s;
}

// Builds the whole part from the right in groups of three. For 1234567.5 the groups are 567, 234
// and 1, giving "1,234,567.50" in English style and "1.234.567,50" otherwise.
std::string LumStringUtil::formatMoney(double amount, bool showDecimals, bool englishStyle) {
    // An infinity would never get smaller in the division loop below, so it has to leave before
    // it.
    if (!std::isfinite(amount)) return runtime::formatFloat(amount);
    bool negative = amount < 0;
    double a = snapToWhole(std::fabs(amount));
    double rest = std::floor(a);
    std::string text, separator;
    while (rest > 0) {
        // The separator stays empty in the first turn, so nothing is hung behind the last group;
        // from the second turn on it is set once.
        if (!text.empty() && separator.empty()) separator = englishStyle ? "," : ".";
        double group = rest - std::floor(rest / 1000) * 1000;
        rest = std::floor(rest / 1000);
        std::string padding;
        // A group with more digits to its left needs its zeros: 1005 splits into 5 and 1, and
        // without the padding would read "1,5". The leftmost group gets none, which is why rest is
        // reduced before this test.
        if (rest > 0) padding = group < 10 ? "00" : (group < 100 ? "0" : "");
        text = padding + runtime::formatFloat(group) + separator + text;
    }
    // Amounts below 1 never enter the loop and still need a digit before the decimal mark.
    if (text.empty()) text = "0";
    if (showDecimals) {
        // Snapped before the floor, or 0.29 would lose a cent: 0.29 * 100 is just under 29 and
        // would be cut to 28. The clamp below holds the field to two digits when the subtraction
        // of large amounts is inexact.
        double cents = std::floor(snapToWhole(a * 100)) - std::floor(a) * 100;
        cents = std::clamp(cents, 0.0, 99.0);
        text += englishStyle ? "." : ",";
        if (cents < 10) text += "0";
        text += runtime::formatFloat(cents);
    }
    return negative ? "-" + text : text;
}

// Divides by 1024 until the value is below it or the largest unit is reached, so 1536 gives
// "1.5kB" and amounts beyond 1024 PB stay in PB. Values below 1024, negative ones included, stay
// in Bytes.
std::string LumStringUtil::formatBytes(double bytes, int32_t precision) {
    size_t unit = 0;
    while (bytes >= 1024 && unit + 1 < kByteUnits.size()) {
        // 1.0 / 1024 is a power of two and exact in binary, so the repeated multiplication adds no
        // rounding error at ordinary sizes; rounding happens once, at the end.
        bytes *= 1.0 / 1024;
        ++unit;
    }
    return runtime::formatFloat(LumMath::roundDecimal(bytes, precision)) + kByteUnits[unit];
}

std::string LumStringUtil::filterDigits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (isDigit(c)) out += c;
    return out;
}

// ---- collections ----

std::string LumStringUtil::formatArray(const Dynamic& array) {
    // Anything that is neither an array nor a list gives empty text, not an error.
    if (!array.isArray() && !array.isList()) return std::string();
    std::string out;
    const auto& items = array.arr().items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += items[i].toString();
    }
    return out;
}

// Lists the keys only, in the order the container iterates them. A value of some other kind
// matches no branch and gives empty text.
std::string LumStringUtil::formatStringMap(const Dynamic& map) {
    std::string out;
    if (map.kind() == runtime::Kind::StringMap) {
        for (const auto& [key, value] : map.smap().items) out += key + ", ";
    } else if (map.isRecord()) {
        for (const auto& [key, value] : map.rec().fields) out += key + ", ";
    } else if (map.kind() == runtime::Kind::IntMap) {
        for (const auto& [key, value] : map.imap().items) out += intText(key) + ", ";
    } else if (map.kind() == runtime::Kind::ObjectMap) {
        for (const auto& [key, value] : map.omap().items) out += key.toString() + ", ";
    }
    // Each entry ends in ", ", so text shorter than two characters means there were no entries and
    // nothing to cut.
    if (out.size() >= 2) out.resize(out.size() - 2);
    return out;
}

namespace {

// Shared by the initializer_list and vector overloads. Two pairs come out as "(x: a | y: b)". Each
// pair is handed back to the pool as soon as it is written, so a caller must not go on using the
// pairs afterwards.
template <class Pairs>
std::string debugString(const Pairs& pairs) {
    std::string out = "(";
    for (const runtime::Ref<LabelValuePair>& pair : pairs) {
        // Pairs before a null one have been returned to the pool by the time this throws.
        if (!pair) runtime::throwNullObject();
        out += pair->label() ? *pair->label() : std::string("null");
        out += ": ";
        // A reference into the pair, so the text must be built from it before the pair goes to the
        // pool below.
        const Dynamic& value = pair->value();
        if (value.isNumber()) {
            // The precision is read for every number, so a change shows at once.
            int32_t precision = LumG::debugger ? LumG::debugger->precision : 3;
            out += runtime::formatFloat(LumMath::roundDecimal(value.asFloat(), precision));
        } else {
            out += value.toString();
        }
        out += " | ";
        if (LabelValuePair::Pool* pool = LabelValuePair::_pool().get()) pool->put(pair.get());
    }
    // Each pair leaves " | " behind it. Two characters are cut here, and the trim in the next line
    // takes the remaining space before the bracket closes.
    out.resize(out.size() >= 2 ? out.size() - 2 : 0);
    return std::string(trimWhite(out)) + ")";
}

}  // namespace

std::string LumStringUtil::getDebugString(std::initializer_list<runtime::Ref<LabelValuePair>> pairs) {
    return debugString(pairs);
}

std::string LumStringUtil::getDebugString(const std::vector<runtime::Ref<LabelValuePair>>& pairs) {
    return debugString(pairs);
}

// ---- markup ----

std::string LumStringUtil::htmlFormat(std::string_view text, int32_t size, std::optional<std::string_view> color,
                                      bool bold, bool italics, bool underlined) {
    std::string prefix = "<font size='" + intText(size) + "' color='#" + std::string(color ? *color : "FFFFFF") + "'>";
    std::string suffix = "</font>";
    auto wrap = [&](bool on, const char* open, const char* close) {
        if (!on) return;
        prefix = open + prefix;
        suffix += close;
    };
    wrap(bold, "<b>", "</b>");
    wrap(italics, "<i>", "</i>");
    wrap(underlined, "<u>", "</u>");
    return prefix + std::string(text) + suffix;
}

// ---- class names ----

std::optional<std::string> LumStringUtil::formatPackage(std::optional<std::string_view> path, bool simple) {
    if (!path) return std::nullopt;
    std::string s;
    s.reserve(path->size());
    for (size_t i = 0; i < path->size(); ++i) {
        // At the last character substr yields one character only, so the comparison fails without
        // reading past the end. A single ":" is copied as it is.
        if (path->substr(i, 2) == "::") {
            s += '.';
            ++i;
        } else {
            s += (*path)[i];
        }
    }
    if (simple) {
        size_t dot = s.rfind('.');
        if (dot != std::string::npos) s.erase(0, dot + 1);
    }
    return s;
}

std::optional<std::string> LumStringUtil::getClassName(const runtime::Object* object, bool simple) {
    const runtime::ClassInfo* c = object ? object->classInfo() : nullptr;
    if (!c) return std::nullopt;
    return formatPackage(c->name(), simple);
}

// Accepts a class as well as an instance of it, and both give the same kind of name. Strings and
// arrays have fixed names; other kinds, null among them, have none.
std::optional<std::string> LumStringUtil::getClassName(const Dynamic& value, bool simple) {
    switch (value.kind()) {
        case runtime::Kind::Class:
            return formatPackage(value.classInfo()->name(), simple);
        case runtime::Kind::Instance:
            return getClassName(value.object(), simple);
        case runtime::Kind::String:
            return std::string("String");
        case runtime::Kind::Array:
            return std::string("Array");
        default:
            return std::nullopt;
    }
}

// Takes either an enum type or one of its values; a value is traced back to its type first.
std::optional<std::string> LumStringUtil::getEnumName(const Dynamic& value, bool simple) {
    const runtime::EnumInfo* e = nullptr;
    if (value.isEnum())
        e = value.enumInfo();
    else if (value.isEnumValue())
        e = value.enumData().type;
    if (!e) return std::nullopt;
    return formatPackage(e->name(), simple);
}

// Two values without a class name compare equal, because two empty optionals are equal. With
// simple set only the last part counts, so a.Foo and b.Foo are the same.
bool LumStringUtil::sameClassName(const Dynamic& first, const Dynamic& second, bool simple) {
    return getClassName(first, simple) == getClassName(second, simple);
}

bool LumStringUtil::sameClassName(const runtime::Object* first, const runtime::Object* second, bool simple) {
    return getClassName(first, simple) == getClassName(second, simple);
}

// ---- URLs ----

std::string LumStringUtil::getHost(std::string_view url) {
    std::optional<std::string_view> host = hostPart(url);
    if (!host) return std::string();
    // The host is cut out before decoding, so an encoded "/" or "@" can't move its boundaries.
    // Lowering comes last so that letters spelled as escapes are lowered too: "%41" ends as "a".
    return utf::toLower(percentDecode(*host));
}

// Gives the last two labels of the host, so "a.b.co" becomes "b.co". Hosts without a domain in
// that sense give empty text: numeric and bracketed addresses, single names, and hosts with an
// empty label or other characters in one.
std::string LumStringUtil::getDomain(std::string_view url) {
    std::string host = getHost(url);
    if (host.empty() || host == "localhost") return std::string();
    if (std::all_of(host.begin(), host.end(), [](char c) { return isDigit(c) || c == '.'; })) return std::string();
    if (host.size() > 2 && host.front() == '[' && host.back() == ']' &&
        std::all_of(host.begin() + 1, host.end() - 1, isBracketHostChar))
        return std::string();
    // Labels of letters, digits and "-", at least two of them: the last two.
    std::vector<std::string_view> labels;
    // This view and the labels point into host, which must stay unchanged until the result is
    // built.
    std::string_view rest = host;
    for (;;) {
        size_t dot = rest.find('.');
        std::string_view label = rest.substr(0, dot);
        if (label.empty() || !std::all_of(label.begin(), label.end(), isLabelChar)) return std::string();
        labels.push_back(label);
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    if (labels.size() < 2) return std::string();
    return std::string(labels[labels.size() - 2]) + "." + std::string(labels.back());
}

// ---- number lists and CSV map text ----

std::optional<std::vector<int32_t>> LumStringUtil::toIntArray(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    std::vector<int32_t> out;
    for (std::string_view piece : splitCommas(*text)) out.push_back(parseIntPiece(piece));
    return out;
}

// Same shape as toIntArray, but pieces without a number become NaN: "1,,x" gives 1, NaN, NaN.
std::optional<std::vector<double>> LumStringUtil::toFloatArray(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    std::vector<double> out;
    for (std::string_view piece : splitCommas(*text)) out.push_back(parseFloatPiece(piece));
    return out;
}

namespace {

// Reads values row by row and needs at least width * height of them. Line breaks stand between
// rows only, so the text doesn't end in one.
std::string valuesToCSV(const std::vector<int32_t>& values, size_t width, size_t height) {
    std::string out;
    for (size_t row = 0; row < height; ++row) {
        if (row > 0) out += '\n';
        for (size_t col = 0; col < width; ++col) {
            if (col > 0) out += ", ";
            out += intText(values[row * width + col]);
        }
    }
    return out;
}

}  // namespace

std::string LumStringUtil::arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert) {
    // Also guards the division that follows against a width of zero.
    if (width <= 0) return std::string();
    // Integer division drops an incomplete last row: 7 values at width 3 make 2 rows, and the
    // seventh value is left out.
    size_t w = size_t(width), height = data.size() / w;
    std::vector<int32_t> values(data.begin(), data.begin() + std::ptrdiff_t(w * height));
    // Swaps 0 and 1 and leaves every other value alone.
    if (invert)
        for (int32_t& v : values) v = v == 0 ? 1 : (v == 1 ? 0 : v);
    return valuesToCSV(values, w, height);
}

// Without a colour map a cell is 1 for a black pixel and 0 for any other, and invert swaps the
// two. With a map the cell is the index of the pixel's colour in it, and invert has no effect. The
// caller's map is changed in place.
std::string LumStringUtil::bitmapToCSV(const platform::BitmapData& source, bool invert, int32_t scale,
                                       std::vector<LumColor>* colorMap) {
    const platform::BitmapData* bitmap = &source;
    runtime::Ref<platform::BitmapData> scaled;
    if (scale >= 2) {
        // Multiplied in 64 bits so that the size can't overflow before fits has judged it.
        int64_t w = int64_t(source.width()) * scale, h = int64_t(source.height()) * scale;
        // More cells than any bitmap may hold: no text.
        if (!platform::BitmapData::fits(double(w), double(h))) return std::string();
        scaled = runtime::make<platform::BitmapData>(int(w), int(h));
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                // Each source pixel fills a block of scale by scale cells: at scale 2 the pixel at
                // x 1, y 0 covers x 2 to 3 and y 0 to 1.
                uint32_t rgb = source.getPixel(x, y);
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        int px = x * scale + dx, py = y * scale + dy;
                        // Writes the colour and keeps the target's alpha.
                        scaled->setPixel32(px, py, (scaled->getPixel32(px, py) & 0xFF000000u) | rgb);
                    }
            }
        // A plain pointer; scaled owns the enlarged bitmap and is declared outside this block so
        // that it lasts until the text is made.
        bitmap = scaled.get();
    }
    // Alpha is removed from the map first because the search below compares whole values with a
    // pixel from getPixel.
    if (colorMap)
        for (LumColor& c : *colorMap) c = c.to24Bit();

    size_t w = size_t(bitmap->width()), h = size_t(bitmap->height());
    std::vector<int32_t> values;
    values.reserve(w * h);
    for (size_t row = 0; row < h; ++row)
        for (size_t col = 0; col < w; ++col) {
            int32_t pixel = static_cast<int32_t>(bitmap->getPixel(int(col), int(row)));
            if (colorMap) {
                auto it =
                    std::find_if(colorMap->begin(), colorMap->end(), [pixel](LumColor c) { return c.value == pixel; });
                // When a colour stands in the map twice, the first index wins. A colour that isn't
                // there gives -1.
                values.push_back(it == colorMap->end() ? -1 : int32_t(it - colorMap->begin()));
            } else {
                values.push_back(invert ? (pixel != 0 ? 1 : 0) : (pixel == 0 ? 1 : 0));
            }
        }
    return valuesToCSV(values, w, h);
}

// Finds the bitmap from an asset name or from a class, whose new instance is asked for its
// bitmapData property. An unknown asset, another kind of value or a missing bitmap gives empty
// text.
std::string LumStringUtil::imageToCSV(const Dynamic& image, bool invert, int32_t scale,
                                      std::vector<LumColor>* colorMap) {
    runtime::Ref<platform::BitmapData> bitmap;
    if (image.isString()) {
        if (GraphicAssets::exists(image.str())) bitmap = GraphicAssets::getBitmapData(image.str());
    } else if (image.isClass()) {
        Dynamic instance = runtime::Type::createInstance(image.classInfo(), {});
        // Held in the Ref declared above the branches, since the instance it came from goes out of
        // scope at the end of this one.
        bitmap = runtime::Ref<platform::BitmapData>(
            runtime::Reflect::getProperty(instance, "bitmapData").as<platform::BitmapData>());
    }
    if (!bitmap) return std::string();
    return bitmapToCSV(*bitmap, invert, scale, colorMap);
}

// ---- small text operations ----

bool LumStringUtil::contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string LumStringUtil::remove(std::string_view text, std::string_view part) {
    // An empty part would be found at start again and again without moving it, and the loop would
    // never end.
    if (part.empty()) return std::string(text);
    std::string out;
    size_t start = 0;
    // Matches are taken from left to right and the joined result is not searched again: removing
    // "ab" from "aabb" leaves "ab".
    for (size_t at; (at = text.find(part, start)) != std::string_view::npos; start = at + part.size())
        out.append(text.substr(start, at - start));
    out.append(text.substr(start));
    return out;
}

std::string LumStringUtil::insert(std::string_view text, int32_t index, std::string_view insertion) {
    // A negative index inserts at the start; counting it from the end for the second half
    // only would drop the text in between.
    int64_t at = std::max<int32_t>(index, 0);
    return utf::substring(text, 0, at) + std::string(insertion) + utf::substr(text, at);
}

// Sorts the caller's list in place, ignoring case, and returns it for chaining. The order is that
// of UTF-16 code units, not of a language's alphabet. The stable sort keeps texts that differ only
// in case in their given order: "b", "A", "a" becomes "A", "a", "b".
std::vector<std::string>& LumStringUtil::sortAlphabetically(std::vector<std::string>& list) {
    std::vector<std::u16string> keys;
    keys.reserve(list.size());
    for (const std::string& s : list) keys.push_back(utf::toUtf16(utf::toLower(s)));
    // Indices are sorted instead of the texts, so that keys[i] keeps belonging to list[i]. The
    // texts are moved only once the order is final.
    std::vector<size_t> order(list.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(list.size());
    for (size_t i : order) sorted.push_back(std::move(list[i]));
    list.swap(sorted);
    return list;
}

std::string LumStringUtil::toTitleCase(std::string_view text) {
    // Compiled once, on first use. Every part of the pattern after the lookahead may be empty, so
    // the lookahead is what stops an empty word from matching. Case is ignored because the words
    // have been lowered.
    static runtime::Regex roman("^(?=[MDCLXVI])M*(C[MD]|D?C*)(X[CL]|L?X*)(I[XV]|V?I*)$", "i");
    std::string lower = utf::toLower(text);
    std::string out;
    std::string_view rest = lower;
    // "the war of henry iv" becomes "The War of Henry IV": numerals go to capitals before anything
    // else is tried, the first word is capitalised even if it is an exception, and "of" stays
    // small. Splitting at single spaces keeps runs of spaces as they were.
    for (size_t i = 0;; ++i) {
        size_t space = rest.find(' ');
        std::string_view word = rest.substr(0, space);
        if (i > 0) out += ' ';
        if (roman.match(word)) {
            out += utf::toUpper(word);
        } else if (i == 0 ||
                   std::find(kTitleExceptions.begin(), kTitleExceptions.end(), word) == kTitleExceptions.end()) {
            out += upperFirst(word);
        } else {
            out += word;
        }
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return out;
}

// Each run of characters other than ASCII letters and digits becomes one "_", also at the ends:
// "Hello, World 2" gives "hello_world_2" and "(a)" gives "_a_". The bytes of a non-ASCII letter
// count as part of such a run.
std::string LumStringUtil::toUnderscoreCase(std::string_view text) {
    std::string lower = utf::toLower(text);
    std::string out;
    bool inRun = false;
    for (char c : lower) {
        if ((c >= 'a' && c <= 'z') || isDigit(c)) {
            out += c;
            inRun = false;
        } else if (!inRun) {
            out += '_';
            inRun = true;
        }
    }
    return out;
}

}  // namespace lumen

// ---- reflection ----

namespace {

using lumen::LabelValuePair;
using lumen::LumColor;
using lumen::LumStringUtil;
using runtime::arg;
using runtime::Dynamic;
using S = LumStringUtil;

// Separates null from text: null becomes an absent value, and anything else is converted, so a
// script may pass a number where text is expected.
std::optional<std::string> optText(const Dynamic& d) {
    if (d.isNull()) return std::nullopt;
    return d.toString();
}

// The view points into s, so the optional string must outlive its use. That is why most callers
// keep it in a named variable.
std::optional<std::string_view> view(const std::optional<std::string>& s) {
    return s ? std::optional<std::string_view>(*s) : std::nullopt;
}

Dynamic textOrNull(const std::optional<std::string>& s) { return s ? Dynamic(*s) : Dynamic(); }

template <class T>
Dynamic listOrNull(const std::optional<std::vector<T>>& values) {
    if (!values) return Dynamic();
    std::vector<Dynamic> items;
    items.reserve(values->size());
    for (T v : *values) {
        if constexpr (std::is_floating_point_v<T>)
            items.push_back(Dynamic::floatExact(v));
        else
            items.emplace_back(v);
    }
    return Dynamic::array(std::move(items));
}

// Returns a reference into the array behind d, so d has to stay alive while the items are read.
const std::vector<Dynamic>& requireArray(const Dynamic& d) {
    if (!d.isArray()) runtime::throwNullObject();
    return d.arr().items;
}

// A script's colour map: read into colours, and written back without alpha afterwards.
class ScriptColorMap {
public:
    // Anything but an array leaves colors_ unset, so get() returns null and the conversion runs
    // without a colour map.
    explicit ScriptColorMap(const Dynamic& map) : source_(map) {
        if (!map.isArray()) return;
        colors_.emplace();
        for (const Dynamic& c : map.arr().items) colors_->push_back(runtime::ConvOf<LumColor>::from(c));
    }
    // Writes back when the adapter returns, and also when the call in between throws. The loop
    // stops at the shorter of the two lengths, so it can't run past either.
    ~ScriptColorMap() {
        if (!colors_) return;
        auto& items = source_.arr().items;
        for (size_t i = 0; i < items.size() && i < colors_->size(); ++i) items[i] = Dynamic((*colors_)[i].value);
    }
    std::vector<LumColor>* get() { return colors_ ? &*colors_ : nullptr; }

private:
    Dynamic source_;
    std::optional<std::vector<LumColor>> colors_;
};

std::string formatArray(const Dynamic& a) { return S::formatArray(a); }
std::string formatStringMap(const Dynamic& m) { return S::formatStringMap(m); }
std::string filterDigits(std::string s) { return S::filterDigits(s); }
std::string htmlFormat(std::string text, int32_t size, const Dynamic& color, bool bold, bool italics, bool underlined) {
    std::optional<std::string> c = optText(color);
    return S::htmlFormat(text, size, view(c), bold, italics, underlined);
}
Dynamic getClassName(const Dynamic& v, bool simple) { return textOrNull(S::getClassName(v, simple)); }
Dynamic getEnumName(const Dynamic& v, bool simple) { return textOrNull(S::getEnumName(v, simple)); }
Dynamic formatPackage(const Dynamic& path, bool simple) {
    // The temporary string made by optText lives until the end of this full expression, so the
    // view into it holds during the call, and the result owns its own text.
    return textOrNull(S::formatPackage(view(optText(path)), simple));
}
bool sameClassName(const Dynamic& a, const Dynamic& b, bool simple) { return S::sameClassName(a, b, simple); }
std::string getHost(std::string url) { return S::getHost(url); }
std::string getDomain(std::string url) { return S::getDomain(url); }
Dynamic toIntArray(const Dynamic& d) {
    std::optional<std::string> t = optText(d);
    return listOrNull(S::toIntArray(view(t)));
}
Dynamic toFloatArray(const Dynamic& d) {
    std::optional<std::string> t = optText(d);
    return listOrNull(S::toFloatArray(view(t)));
}
std::string arrayToCSV(const Dynamic& data, int32_t width, bool invert) {
    std::vector<int32_t> values;
    for (const Dynamic& v : requireArray(data)) values.push_back(v.toInt());
    return S::arrayToCSV(values, width, invert);
}
std::string bitmapToCSV(const Dynamic& bitmap, bool invert, int32_t scale, const Dynamic& colorMap) {
    auto* bmp = bitmap.as<platform::BitmapData>();
    // The static method takes a reference, so null has to be turned into a script error before the
    // dereference.
    if (!bmp) runtime::throwNullObject();
    ScriptColorMap map(colorMap);
    return S::bitmapToCSV(*bmp, invert, scale, map.get());
}
std::string imageToCSV(const Dynamic& image, bool invert, int32_t scale, const Dynamic& colorMap) {
    ScriptColorMap map(colorMap);
    return S::imageToCSV(image, invert, scale, map.get());
}
std::string getDebugString(const Dynamic& pairs) {
    std::vector<runtime::Ref<LabelValuePair>> list;
    // Where as yields null the list gets an empty Ref, and debugString throws on reaching it.
    for (const Dynamic& p : requireArray(pairs)) list.emplace_back(p.as<LabelValuePair>());
    return S::getDebugString(list);
}
bool contains(std::string s, std::string part) { return S::contains(s, part); }
std::string removePart(std::string s, std::string part) { return S::remove(s, part); }
std::string insert(std::string s, int32_t index, std::string insertion) { return S::insert(s, index, insertion); }
// A value that is neither null nor a string, such as 0, counts as not empty.
bool isNullOrEmpty(const Dynamic& s) { return s.isNull() || (s.isString() && s.str().empty()); }
// The sorted texts are written into the script's own array, which is also returned. Its elements
// are strings afterwards, whatever they were before.
Dynamic sortAlphabetically(const Dynamic& list) {
    std::vector<std::string> texts;
    for (const Dynamic& d : requireArray(list)) texts.push_back(d.toString());
    S::sortAlphabetically(texts);
    auto& items = list.arr().items;
    for (size_t i = 0; i < items.size(); ++i) items[i] = Dynamic(texts[i]);
    return list;
}
std::string toTitleCase(std::string s) { return S::toTitleCase(s); }
std::string toUnderscoreCase(std::string s) { return S::toUnderscoreCase(s); }

}  // namespace

// Names, order and defaults here are what scripts see. Each arg must stand at the position of its
// C++ parameter, because the names are given apart from the signature. Methods with plain
// parameter types are bound directly; the others go through the adapters above.
RT_REFLECT(lumen::LumStringUtil, "lumen.util.LumStringUtil", void) {
    b.anyNumbers()  // texts of numbers: a script may show what NaN or an infinity reads as
        .staticMethod("formatTicks", &S::formatTicks, arg("startTicks"), arg("endTicks"))
        .staticMethod("formatTime", &S::formatTime, arg("seconds"), arg("showMS", false))
        .staticMethod("formatArray", &formatArray, arg("anyArray"))
        .staticMethod("formatStringMap", &formatStringMap, arg("anyMap"))
        .staticMethod("formatMoney", &S::formatMoney, arg("amount"), arg("showDecimal", true),
                      arg("englishStyle", true))
        .staticMethod("formatBytes", &S::formatBytes, arg("bytes"), arg("precision", 2))
        .staticMethod("filterDigits", &filterDigits, arg("input"))
        .staticMethod("htmlFormat", &htmlFormat, arg("text"), arg("size", 12), arg("color", "FFFFFF"),
                      arg("bold", false), arg("italics", false), arg("underlined", false))
        .staticMethod("getClassName", &getClassName, arg("objectOrClass"), arg("simple", false))
        .staticMethod("getEnumName", &getEnumName, arg("enumValueOrEnum"), arg("simple", false))
        .staticMethod("formatPackage", &formatPackage, arg("s"), arg("simple", false))
        .staticMethod("sameClassName", &sameClassName, arg("object1"), arg("object2"), arg("simple", true))
        .staticMethod("getHost", &getHost, arg("url"))
        .staticMethod("getDomain", &getDomain, arg("url"))
        .staticMethod("toIntArray", &toIntArray, arg("data"))
        .staticMethod("toFloatArray", &toFloatArray, arg("data"))
        .staticMethod("arrayToCSV", &arrayToCSV, arg("data"), arg("width"), arg("invert", false))
        .staticMethod("bitmapToCSV", &bitmapToCSV, arg("bitmap"), arg("invert", false), arg("scale", 1),
                      runtime::opt("colorMap"))
        .staticMethod("imageToCSV", &imageToCSV, arg("imageFile"), arg("invert", false), arg("scale", 1),
                      runtime::opt("colorMap"))
        .staticMethod("getDebugString", &getDebugString, arg("LabelValuePairs"))
        .staticMethod("contains", &contains, arg("s"), arg("str"))
        .staticMethod("remove", &removePart, arg("s"), arg("sub"))
        .staticMethod("insert", &insert, arg("s"), arg("pos"), arg("insertion"))
        .staticMethod("isNullOrEmpty", &isNullOrEmpty, arg("s"))
        .staticMethod("sortAlphabetically", &sortAlphabetically, arg("list"))
        .staticMethod("toTitleCase", &toTitleCase, arg("str"))
        .staticMethod("toUnderscoreCase", &toUnderscoreCase, arg("str"));
}
