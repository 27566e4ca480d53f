// Layout attribute readers and the value tests, colour and number helpers behind them.

#include "lumen/addons/ui/U.hpp"

#include <cmath>
#include <pugixml.hpp>

#include "lumen/LumObject.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

namespace {

using runtime::utf::toLower;

// Shared by xml_color, xml_colorArray and parseHex, so the text names parseHex whichever of them
// failed.
[[noreturn]] void throwNoColor(std::string_view text) {
    throw runtime::Exception("U.parseHex() unable to parse hex String " + std::string(text));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits starting at `i`.
size_t digitsFrom(std::string_view s, size_t i) {
    // A start at the end of the text is allowed and gives 0, which isStrFloat relies on for a text
    // such as "1.".
    size_t j = i;
    while (j < s.size() && isDigit(s[j])) ++j;
    return j - i;
}

// The whole text is [0-9]*\.?[0-9]* (with an optional leading "-" when `sign`).
bool isPlainDecimal(std::string_view s, bool sign) {
    // Either run of digits may be empty, so "5", "5." and ".5" all match, and so does the empty
    // text. An exponent as in "1e3" leaves characters over and fails.
    size_t i = 0;
    if (sign && i < s.size() && s[i] == '-') ++i;
    i += digitsFrom(s, i);
    if (i < s.size() && s[i] == '.') ++i;
    i += digitsFrom(s, i);
    return i == s.size();
}

// Takes "=" and "!==" as well, unlike testOp. An unknown operator gives false, and with a NaN
// operand only the two "not equal" forms are true.
template <class T>
bool compareOrdered(T a, T b, std::string_view op) {
    if (op == "==" || op == "=") return a == b;
    if (op == "!==" || op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    return false;
}

template <class T>
bool testOp(T a, std::string_view op, T b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    return false;
}

}  // namespace

// ---- attribute readers ----

std::string U::xml_str(const pugi::xml_node& data, std::string_view att, bool lower_case,
                       std::optional<std::string> default_str) {
    // The default stands in only for an absent attribute and is returned without lower-casing; an
    // attribute that is present but empty gives "".
    const std::optional<std::string_view> value = utext::attribute(data, att);
    if (!value) return default_str.value_or(std::string());
    return lower_case ? toLower(*value) : std::string(*value);
}

std::string U::xml_name(const pugi::xml_node& data) {
    std::string name = xml_str(data, "name", true);
    if (name.empty()) name = xml_str(data, "id", true);
    return name;
}

bool U::xml_bool(const pugi::xml_node& data, std::string_view att, bool default_) {
    const std::optional<std::string_view> value = utext::attribute(data, att);
    // A present value is decided by its text alone: "yes" gives false even when the default is
    // true.
    return value ? boolify(*value) : default_;
}

int32_t U::xml_i(const pugi::xml_node& data, std::string_view att, int32_t default_) {
    const std::optional<std::string_view> value = utext::attribute(data, att);
    // Present but unreadable text gives 0, not the default: "abc" with a default of 5 reads as 0.
    return value ? utext::parseInt(*value).value_or(0) : default_;
}

double U::xml_f(const pugi::xml_node& data, std::string_view att, double default_) {
    const std::optional<std::string_view> value = utext::attribute(data, att);
    return value ? utext::parseFloat(*value) : default_;
}

U::PointRef U::xml_pt(const pugi::xml_node& data, std::string_view att, PointRef default_) {
    const std::optional<std::string_view> value = utext::attribute(data, att);
    // A present value that is no point gives null here, even when a default was passed.
    return value ? pointify(*value) : default_;
}

std::optional<LumColor> U::xml_color(const pugi::xml_node& data, std::string_view att, bool,
                                     std::optional<LumColor> default_) {
    const std::string value = xml_str(data, att, true);
    std::optional<LumColor> color;
    if (!value.empty()) {
        color = LumColor::fromString(value);
        // Raised even when a default was passed, since the default covers only an absent or empty
        // attribute.
        if (!color) throwNoColor(value);
    }
    if (!color && default_) return default_;
    return color;
}

std::optional<U::StrList> U::xml_strArray(const pugi::xml_node& data, std::string_view att, bool lower_case,
                                          std::optional<StrList> default_) {
    const std::string value = xml_str(data, att, lower_case);
    if (value.empty()) return default_;
    return utext::split(value, ",");
}

std::optional<std::vector<int32_t>> U::xml_iArray(const pugi::xml_node& data, std::string_view att) {
    const std::optional<StrList> items = xml_strArray(data, att, true);
    if (!items) return std::nullopt;
    std::vector<int32_t> out;
    out.reserve(items->size());
    // An unreadable item becomes 0 instead of being dropped, so positions are kept: "3,x,5" gives
    // 3, 0, 5.
    for (const std::string& item : *items) out.push_back(utext::parseInt(item).value_or(0));
    return out;
}

std::optional<std::vector<double>> U::xml_fArray(const pugi::xml_node& data, std::string_view att) {
    const std::optional<StrList> items = xml_strArray(data, att, true);
    if (!items) return std::nullopt;
    std::vector<double> out;
    out.reserve(items->size());
    // An item without a number becomes NaN and keeps its place in the list.
    for (const std::string& item : *items) out.push_back(utext::parseFloat(item));
    return out;
}

std::optional<std::vector<LumColor>> U::xml_colorArray(const pugi::xml_node& data, std::string_view att, bool) {
    const std::optional<StrList> items = xml_strArray(data, att, true);
    if (!items) return std::nullopt;
    std::vector<LumColor> out;
    out.reserve(items->size());
    for (const std::string& item : *items) {
        const std::optional<LumColor> color = LumColor::fromString(item);
        // One bad item raises for the whole list; no partial result is returned.
        if (!color) throwNoColor(item);
        out.push_back(*color);
    }
    return out;
}

// ---- value helpers ----

bool U::boolify(std::string_view str) {
    const std::string lower = toLower(str);
    return lower == "true" || lower == "1";
}

U::PointRef U::pointify(std::optional<std::string_view> str) {
    if (!str) return nullptr;
    std::string text(*str);
    // Decoration is stripped before the separator is looked for: "(10, 20)" becomes "10,20".
    for (const char* drop : {"(", ")", " ", "=", ":"}) text = utext::replaceAll(text, drop, "");
    // The "x" counts as a separator only when there is no comma: "64x32" becomes "64,32".
    if (!utext::contains(text, ",") && utext::contains(text, "x")) text = utext::replaceAll(text, "x", ",");
    const StrList parts = utext::split(text, ",");
    if (parts.size() != 2) return nullptr;
    // Only the number of parts has been checked, so a part that is no number gives a NaN
    // coordinate.
    return LumPoint::_new(utext::parseFloat(parts[0]), utext::parseFloat(parts[1]));
}

double U::perc_to_float(std::string_view str) {
    // NaN marks text that is no percentage, so callers have to test with isnan, as NaN compares
    // unequal to itself. "50%" gives 0.5; a signed "-5%" gives NaN.
    if (str.empty() || str.back() != '%') return std::nan("");
    const std::string_view number = str.substr(0, str.size() - 1);
    if (!isPlainDecimal(number, false)) return std::nan("");
    return utext::parseFloat(number) / 100.0;
}

bool U::isStrNum(std::optional<std::string_view> str) {
    return str && !str->empty() && isPlainDecimal(*str, true);
}

bool U::isStrInt(std::optional<std::string_view> str) {
    // Digits only: "42" passes, while "-3" and "4.0" do not.
    return str && !str->empty() && digitsFrom(*str, 0) == str->size();
}

bool U::isStrFloat(std::optional<std::string_view> str) {
    if (!str) return false;
    const std::string_view s = *str;
    // Digits are required on both sides of the point and no sign is allowed: "1.5" passes, "1.",
    // ".5" and "-1.5" do not.
    const size_t whole = digitsFrom(s, 0);
    if (whole == 0 || whole >= s.size() || s[whole] != '.') return false;
    const size_t fraction = digitsFrom(s, whole + 1);
    return fraction > 0 && whole + 1 + fraction == s.size();
}

bool U::compareStringVars(std::optional<std::string_view> s1, std::optional<std::string_view> s2,
                          std::string_view type, std::optional<std::string_view> op) {
    const std::string_view o = op.value_or("==");
    if (type == "string") {
        // The optionals themselves are compared, so two nulls are equal but null differs from the
        // empty string.
        if (o == "==" || o == "=") return s1 == s2;
        if (o == "!==" || o == "!=") return s1 != s2;
        return false;
    }
    if (type == "int") {
        auto toInt = [](const std::optional<std::string_view>& s) {
            // Null and unreadable text both count as 0, so null equals "0" here.
            return s ? utext::parseInt(*s).value_or(0) : 0;
        };
        return compareOrdered(toInt(s1), toInt(s2), o);
    }
    if (type == "float") {
        auto toFloat = [](const std::optional<std::string_view>& s) {
            // Null becomes NaN, so unlike in the other types two nulls are not equal, and "!="
            // between them is true.
            return s ? utext::parseFloat(*s) : std::nan("");
        };
        return compareOrdered(toFloat(s1), toFloat(s2), o);
    }
    if (type == "bool") {
        const bool a = s1 && boolify(*s1), b = s2 && boolify(*s2);
        if (o == "==" || o == "=") return a == b;
        if (o == "!==" || o == "!=") return a != b;
        return false;
    }
    return false;
}

bool U::test_int(int32_t a, std::string_view op, int32_t b) { return testOp(a, op, b); }

// Every 32-bit integer fits a double exactly, so widening `b` loses nothing.
bool U::test_float(double a, std::string_view op, int32_t b) { return testOp(a, op, double(b)); }

int32_t U::parseHex(std::string_view str, bool, bool safe, int32_t default_color) {
    const std::optional<LumColor> color = LumColor::fromString(str);
    if (color) return color->value;
    // Only `safe` callers get the default colour for unreadable text; the others get an exception.
    if (!safe) throwNoColor(str);
    return default_color;
}

int32_t U::hexChar2dec(std::string_view hex_char) {
    if (hex_char.size() == 1) {
        const char c = hex_char[0];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    }
    throw runtime::Exception("U.hexChar2dec() illegal char(" + std::string(hex_char) + ")");
}

int32_t U::hex2dec(std::string_view hex_str) {
    // The sum is unsigned so that eight digits wrap cleanly into the signed result: "FFFFFFFF"
    // gives -1. "1F" is 15 * 1 + 1 * 16 = 31. After eight digits `mult` has wrapped to 0, so
    // digits further left add nothing, though hexChar2dec still checks them. Empty text gives 0.
    uint32_t sum = 0, mult = 1;
    for (size_t i = hex_str.size(); i-- > 0;) {
        sum += uint32_t(hexChar2dec(hex_str.substr(i, 1))) * mult;
        mult *= 16u;
    }
    return static_cast<int32_t>(sum);
}

// The top byte is dropped, and the masks remove the sign bits that shifting a negative colour
// brings in: 0x80FF8000 gives 255, 128, 0.
std::vector<int32_t> U::hex2rgb(int32_t hex) { return {(hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF}; }

int32_t U::rgb2hex(int32_t red, int32_t green, int32_t blue) {
    // Nothing is masked, so each part must be 0 to 255; a blue of 256 would set the lowest bit of
    // green.
    return static_cast<int32_t>((uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue));
}

int32_t U::interpolate(int32_t color1, int32_t color2, double amount) {
    if (amount < 0) amount = 0;
    if (amount > 1) amount = 1;
    const std::vector<int32_t> a = hex2rgb(color1), b = hex2rgb(color2);
    int32_t mixed[3];
    // Each channel is mixed apart and the fraction cut off: halfway from 0 to 255 is 127. The top
    // byte of both colours is lost, so the result has 0 there.
    for (int i = 0; i < 3; ++i) mixed[i] = int32_t((1 - amount) * a[size_t(i)] + amount * b[size_t(i)]);
    return rgb2hex(mixed[0], mixed[1], mixed[2]);
}

std::string U::padDigits(int32_t number, int32_t digits, std::string_view pad) {
    // No label pads to a million digits; a script's 1e9 would fill the memory.
    if (!pad.empty()) runtime::checkSize("U.padDigits", digits, 1 << 20);
    // Counts the decimal digits by dividing until the value drops below 1: 42, then 4.2, makes 2,
    // so 42 padded to 5 gives "00042". Zero never enters the loop and needs its count set by hand.
    // A number longer than `digits` is not cut.
    int32_t count = 0;
    if (number == 0) count = 1;
    for (double n = number; n >= 1; n /= 10) ++count;
    std::string out;
    for (int32_t i = count; i < digits; ++i) out.append(pad);
    return out + std::to_string(number);
}

void U::center(LumObject& obj1, LumObject& obj2, bool center_x, bool center_y) {
    // Only `obj2` moves. With widths 100 and 40 it lands 30 to the right of obj1's x; if it is the
    // wider one, the offset is negative and it sticks out equally on both sides.
    if (center_x) obj2.set_x(obj1.x + (obj1.get_width() - obj2.get_width()) * 0.5);
    if (center_y) obj2.set_y(obj1.y + (obj1.get_height() - obj2.get_height()) * 0.5);
}

LumPoint* U::conformToBounds(LumPoint* pt, const runtime::Dynamic& bounds) {
    if (bounds.isNull()) return pt;
    auto bound = [&bounds](const char* name) -> std::optional<double> {
        const runtime::Dynamic v = runtime::Reflect::field(bounds, name);
        if (v.isNull()) return std::nullopt;
        return v.toFloat();
    };
    // The width limits apply to x and the height limits to y, changing the caller's point in
    // place. The maxima come last, so they win where a minimum exceeds its maximum.
    if (const auto b = bound("min_width"); b && pt->x < *b) pt->set_x(*b);
    if (const auto b = bound("min_height"); b && pt->y < *b) pt->set_y(*b);
    if (const auto b = bound("max_width"); b && pt->x > *b) pt->set_x(*b);
    if (const auto b = bound("max_height"); b && pt->y > *b) pt->set_y(*b);
    return pt;
}

U::PointRef U::applyResize(double ratio, int32_t direction, double w, double h, PointRef pt) {
    if (!pt) pt = LumPoint::_new(0, 0);
    // `ratio` is width over height, and 0 or less means no constraint. For ratio 2 and a size of
    // 100 by 30, direction 1 gives 100 by 50, any other 60 by 30. The tolerance leaves sizes alone
    // that already fit.
    if (ratio > 0 && std::fabs(w / h - ratio) > 0.0001) {
        if (direction == 1) h = w / ratio;
        else w = h * ratio;
    }
    // Runs after the ratio step, so a very small size may end up off the ratio. Only sizes below 1
    // change: 0.9 becomes 1, while 1.5 keeps its fraction.
    if (std::trunc(w) < 1) w = 1;
    if (std::trunc(h) < 1) h = 1;
    pt->set_x(w);
    pt->set_y(h);
    return pt;
}

}  // namespace lumen
