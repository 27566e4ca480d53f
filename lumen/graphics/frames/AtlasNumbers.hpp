#pragma once
// Number reading for names and atlas descriptions, independent of the locale: leading white
// space is skipped and reading stops at the first character that is not part of the number.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "runtime/NumberText.hpp"

namespace lumen::atlas {

inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::string_view skipSpace(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    return s.substr(i);
}

// Decimal with an optional sign, or hexadecimal after "0x"/"0X"; nothing when no digit is
// read. Values past 32 bits wrap.
inline std::optional<int32_t> readInt(std::string_view text) {
    std::string_view s = skipSpace(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint32_t value = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value * uint32_t(base) + uint32_t(digit);
        any = true;
    }
    if (!any) return base == 16 ? std::optional<int32_t>(0) : std::nullopt;  // "0x" alone reads the 0
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

// Sign, digits, fraction and exponent, as strtod reads them (1e-400 is 0, 1e400 infinite);
// not-a-number when nothing can be read.
inline double readFloat(std::string_view text) {
    const std::optional<runtime::DecimalRead> r = runtime::readDecimal(skipSpace(text));
    return r ? r->value : std::numeric_limits<double>::quiet_NaN();
}

// Truncation toward zero into 32 bits; not-a-number and out-of-range values give INT32_MIN.
inline int32_t truncInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace lumen::atlas
