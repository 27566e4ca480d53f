/*
 * Walks UTF-8 text as UTF-16 units, one code point per step, to measure, compare, cut and read it.
 * Counting, cutting and reading all step through stepAt, so their indexes agree with one another.
 * Each call converts the text afresh and walks from its start, so a loop over uCharCodeAt costs
 * quadratic time. The second half wraps these operations for scripts, where a missing text or
 * result is null.
 */
#include "lumen/util/LumUnicodeUtil.hpp"

#include <algorithm>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

namespace {

namespace utf = runtime::utf;

// One step of the code-point walk at unit `i` (< units.size()).
struct Step {
    int32_t codePoint;
    // Can carry the walk one past the end, so loops test i < size and slices clamp to it.
    size_t units;  // 2 for a high surrogate, even at the very end
};

Step stepAt(std::u16string_view units, size_t i) {
    char16_t u = units[i];
    if (!utf::isHighSurrogate(u)) return {u, 1};
    char16_t next = i + 1 < units.size() ? units[i + 1] : 0;
    // The next unit gives its low ten bits without a check that it is a low surrogate. For D83D
    // DE00: 0x10000 + 61 * 1024 + 512 = 0x1F600.
    return {0x10000 + (int32_t(u) - 0xD800) * 1024 + (int32_t(next) & 0x3FF), 2};
}

int32_t countCodePoints(std::u16string_view units) {
    int32_t n = 0;
    for (size_t i = 0; i < units.size(); i += stepAt(units, i).units) ++n;
    return n;
}

}  // namespace

int32_t LumUnicodeUtil::uLength(std::string_view text) {
    // In ASCII one byte is one unit and one code point, so no conversion is needed.
    if (utf::isAscii(text)) return static_cast<int32_t>(text.size());
    return countCodePoints(utf::toUtf16(text));
}

bool LumUnicodeUtil::uEquals(std::optional<std::string_view> a, std::optional<std::string_view> b) {
    if (!a || !b) return !a && !b;
    if (*a == *b) return true;
    // Distinct bytes can still be the same units when one side holds invalid sequences.
    if (utf::isAscii(*a) && utf::isAscii(*b)) return false;
    return utf::toUtf16(*a) == utf::toUtf16(*b);
}

std::string LumUnicodeUtil::uSub(std::string_view text, int32_t start, int32_t length) {
    std::u16string units = utf::toUtf16(text);
    int32_t n = countCodePoints(units);
    // With 5 code points, a start of -2 becomes 3 and one of -9 becomes 0.
    if (start < 0) start = std::max(0, n + start);
    if (length < 0) length = n + length;
    // The walk compares taken with length only after taking a code point, so a length of 0 would
    // never match and would return the rest of the text.
    if (length <= 0) return std::string();

    int32_t index = 0, taken = 0;
    size_t begin = std::u16string::npos;
    for (size_t i = 0; i < units.size(); ++index) {
        Step s = stepAt(units, i);
        // index counts code points while begin and i are unit offsets. In "a", U+1F600, "b" with
        // start 1 and length 1, begin is 1 and i then 3, so the slice is the whole pair.
        if (index == start) begin = i;
        i += s.units;
        if (begin != std::u16string::npos && ++taken == length)
            return utf::toUtf8(std::u16string_view(units).substr(begin, std::min(i, units.size()) - begin));
    }
    // The start lay at or past the end. Otherwise the text ran out before length was reached, and
    // what there is gets returned.
    if (begin == std::u16string::npos) return std::string();
    return utf::toUtf8(std::u16string_view(units).substr(begin));
}

std::optional<int32_t> LumUnicodeUtil::uCharCodeAt(std::string_view text, int32_t index) {
    if (index < 0) return std::nullopt;
    std::u16string units = utf::toUtf16(text);
    int32_t at = 0;
    for (size_t i = 0; i < units.size(); ++at) {
        Step s = stepAt(units, i);
        if (at == index) return s.codePoint;
        i += s.units;
    }
    return std::nullopt;
}

UnicodeBuffer UnicodeBuffer::addChar(int32_t codePoint) const {
    std::u16string units;
    bool valid = codePoint >= 0 && codePoint <= 0x10FFFF && !utf::isSurrogate(char32_t(codePoint));
    // A bad value is replaced rather than dropped, so each append adds exactly one code point.
    utf::appendCodePoint(units, valid ? char32_t(codePoint) : utf::kReplacement);
    return UnicodeBuffer(text_ + utf::toUtf8(units));
}

}  // namespace lumen

namespace {

using lumen::LumUnicodeUtil;
using lumen::UnicodeBuffer;
using runtime::arg;
using runtime::Dynamic;

// Scripts hold a buffer as its text: the operations take and give texts.
struct UnicodeBufferStatics {
    // Never instantiated; it only carries the static methods that scripts see under the buffer's
    // name.
    UnicodeBufferStatics() = delete;
    static runtime::ClassInfo& staticClass();
};

// Null stays a missing value, so uEquals can tell it from an empty text.
std::optional<std::string> textOf(const Dynamic& d) {
    if (d.isNull()) return std::nullopt;
    return d.toString();
}

int32_t uLength(std::string s) { return LumUnicodeUtil::uLength(s); }
bool uEquals(const Dynamic& a, const Dynamic& b) {
    std::optional<std::string> ta = textOf(a), tb = textOf(b);
    // The views point into ta and tb, which must live until the comparison returns.
    return LumUnicodeUtil::uEquals(ta ? std::optional<std::string_view>(*ta) : std::nullopt,
                                   tb ? std::optional<std::string_view>(*tb) : std::nullopt);
}
std::string uSub(std::string s, int32_t start, int32_t length) { return LumUnicodeUtil::uSub(s, start, length); }
Dynamic uCharCodeAt(std::string s, int32_t index) {
    std::optional<int32_t> c = LumUnicodeUtil::uCharCodeAt(s, index);
    return c ? Dynamic(*c) : Dynamic();
}

std::string newBuffer(std::string initial) { return initial; }
// The script must keep the returned text; the one it passed in is unchanged.
std::string addChar(std::string buffer, int32_t c) { return UnicodeBuffer(buffer).addChar(c).toString(); }
std::string bufferText(std::string buffer) { return buffer; }

}  // namespace

RT_REFLECT(lumen::LumUnicodeUtil, "lumen.util.LumUnicodeUtil", void) {
    b.staticMethod("uLength", &uLength, arg("s"))
        .staticMethod("uEquals", &uEquals, arg("a"), arg("b"))
        .staticMethod("uSub", &uSub, arg("s"), arg("start"), arg("length"))
        .staticMethod("uCharCodeAt", &uCharCodeAt, arg("s"), arg("index"));
}

RT_REFLECT(UnicodeBufferStatics, "lumen.util.UnicodeBuffer", void) {
    b.staticMethod("_new", &newBuffer, runtime::opt("initial"))
        .staticMethod("addChar", &addChar, arg("buffer"), arg("c"))
        .staticMethod("toString", &bufferText, arg("buffer"));
}
