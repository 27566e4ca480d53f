#pragma once
// Text operations that count code points instead of UTF-16 units. A high surrogate always
// takes the unit after it (whatever that unit is; 0 at the end of the text) and the two
// count as one code point; every other unit, a lone low surrogate included, is one by itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumUnicodeUtil {
public:
    LumUnicodeUtil() = delete;
    static runtime::ClassInfo& staticClass();

    static int32_t uLength(std::string_view text);
    // Same code units in the same order; two missing texts are equal, one missing is not.
    static bool uEquals(std::optional<std::string_view> a, std::optional<std::string_view> b);
    // `length` code points from `start`. A negative start counts from the end (clamped to 0);
    // a negative length ends that many code points before the end; a pair is never split.
    static std::string uSub(std::string_view text, int32_t start, int32_t length);
    // The code point at code-point index `index`; no value outside the text.
    static std::optional<int32_t> uCharCodeAt(std::string_view text, int32_t index);
};

// A text built one code point at a time; each append gives a new buffer.
// Scripts hold a buffer as its text (lumen.util.UnicodeBuffer: _new, addChar, toString).
class UnicodeBuffer {
public:
    UnicodeBuffer() = default;
    explicit UnicodeBuffer(std::string_view initial) : text_(initial) {}

    // Up to 0xFFFF one unit, up to 0x10FFFF a surrogate pair; surrogates, negative values and
    // values above 0x10FFFF append U+FFFD.
    UnicodeBuffer addChar(int32_t codePoint) const;
    const std::string& toString() const noexcept { return text_; }

private:
    std::string text_;
};

}  // namespace lumen
