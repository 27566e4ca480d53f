/*
 * Splits a number's text by hand into sign, mantissa and exponent, and leaves the rounding to
 * std::from_chars, which ignores the locale.
 */
#include "runtime/NumberText.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace runtime {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<DecimalRead> readDecimal(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t start = i;
    // The decimal exponent just above the first significant digit: 1 for "5", -2 for "0.005".
    int64_t lead = 0;
    bool significant = false;
    size_t digits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) {
        // For "50" lead ends at 2; it tells overflow from underflow later.
        if (significant) ++lead;
        else if (s[i] != '0') significant = true, lead = 1;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i, ++digits)
            if (!significant) {
                if (s[i] != '0') significant = true;
                else --lead;
            }
    }
    if (digits == 0) return std::nullopt;
    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The scan runs on j, so "2e+" leaves i at the "e" and used is 1.
        size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
        if (j < s.size() && isDigit(s[j])) {
            // Growth stops once past a billion, so a long exponent can't overflow int64_t.
            for (; j < s.size() && isDigit(s[j]); ++j)
                if (exponent < 1000000000) exponent = exponent * 10 + (s[j] - '0');
            if (expNegative) exponent = -exponent;
            i = j;
        }
    }
    double v = 0;
    const auto r = std::from_chars(s.data() + start, s.data() + i, v, std::chars_format::general);
    // from_chars leaves v alone here and doesn't say which end was passed: "1e400" gives 1 + 400,
    // so infinity; "1e-400" gives -399, so zero.
    if (r.ec == std::errc::result_out_of_range) v = significant && lead + exponent > 0 ? HUGE_VAL : 0.0;
    return DecimalRead{negative ? -v : v, i};
}

}  // namespace runtime
