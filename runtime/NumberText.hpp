#pragma once
// Decimal text to double as strtod reads it in the C locale, whatever the locale: the nearest
// double, ±infinity past the range and ±0 below it.

#include <cstddef>
#include <optional>
#include <string_view>

namespace runtime {

struct DecimalRead {
    double value;
    size_t used;  // bytes of the text that form the number
};

// Reads the longest prefix of `s` of the form [+-]digits[.digits][(e|E)[+-]digits], with at
// least one mantissa digit on either side of the point; an "e" without digits after it is not
// taken. Nothing when the text does not start with such a number.
std::optional<DecimalRead> readDecimal(std::string_view s);

}  // namespace runtime
