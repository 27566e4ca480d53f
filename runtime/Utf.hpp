#pragma once
// Text helpers over UTF-8 storage with the value model's indexing: lengths and indexes
// count UTF-16 code units unless a function says it counts code points.
//
// Decoding never reads past the end. Each maximal invalid byte sequence reads as one U+FFFD.
// A lone surrogate (which valid UTF-8 cannot hold) is stored in its 3-byte generalized form
// (ED A0..BF xx), so a text cut in the middle of a surrogate pair keeps both halves and
// converts back to the same UTF-16 units.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime::utf {

inline constexpr char32_t kReplacement = 0xFFFD;

inline bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// One decoding step at byte `i` (< s.size()): the code point (a lone surrogate as its own value,
// U+FFFD for an invalid sequence) and how many bytes it took (at least 1).
struct Decoded {
    char32_t cp;
    uint32_t bytes;
};
Decoded decodeAt(std::string_view s, size_t i) noexcept;
// Decodes at `i` and moves `i` past it. `i` must be below s.size().
inline char32_t nextCodePoint(std::string_view s, size_t& i) noexcept {
    Decoded d = decodeAt(s, i);
    i += d.bytes;
    return d.cp;
}
// UTF-16 units a decoded code point takes: 2 above U+FFFF, else 1.
inline size_t unitsOf(char32_t cp) noexcept { return cp >= 0x10000 ? 2 : 1; }

// Appends one code point. Surrogates are written in the generalized 3-byte form; values above
// U+10FFFF (or negative, through the int overloads' callers) become U+FFFD.
void appendCodePoint(std::string& out, char32_t cp);
// Appends one code point as UTF-16: a pair above U+FFFF, one unit otherwise; above U+10FFFF gives U+FFFD.
void appendCodePoint(std::u16string& out, char32_t cp);

// Walks the code points of a UTF-8 text: `for (char32_t c : utf::CodePoints(s))`.
class CodePoints {
public:
    explicit CodePoints(std::string_view s) noexcept : s_(s) {}
    class iterator {
    public:
        iterator(std::string_view s, size_t i) noexcept : s_(s), i_(i) {}
        char32_t operator*() const noexcept { return decodeAt(s_, i_).cp; }
        iterator& operator++() noexcept {
            i_ += decodeAt(s_, i_).bytes;
            return *this;
        }
        size_t byteOffset() const noexcept { return i_; }
        bool operator==(const iterator& o) const noexcept { return i_ == o.i_; }
        bool operator!=(const iterator& o) const noexcept { return i_ != o.i_; }

    private:
        std::string_view s_;
        size_t i_;
    };
    iterator begin() const noexcept { return {s_, 0}; }
    iterator end() const noexcept { return {s_, s_.size()}; }

private:
    std::string_view s_;
};

// ---- conversions ----
std::u16string toUtf16(std::string_view s);
// Unpaired surrogates keep their generalized form (see above), so toUtf16(toUtf8(x)) == x.
std::string toUtf8(std::u16string_view s);
// The same text with every invalid sequence replaced by U+FFFD (lone surrogates kept).
std::string sanitize(std::string_view s);
bool isAscii(std::string_view s) noexcept;

// ---- measuring ----
size_t length(std::string_view s) noexcept;          // UTF-16 units
size_t codePointCount(std::string_view s) noexcept;  // a lone surrogate counts as one
size_t codePointCount(std::u16string_view s) noexcept;  // a valid pair counts once, anything else per unit
// Byte offset where UTF-16 unit `unit` starts (s.size() at or past the end). A unit index that
// falls on the second half of a pair gives the offset after the pair.
size_t byteOffsetOfUnit(std::string_view s, size_t unit) noexcept;
// UTF-16 units before byte offset `byte` (clamped to the text).
size_t unitIndexOfByte(std::string_view s, size_t byte) noexcept;
// Where byte offset `byte` lies, for error texts: UTF-16 index from 0, line and column from 1
// (lines end at "\n"; columns count UTF-16 units).
struct TextPosition {
    size_t index, line, column;
};
TextPosition positionOfByte(std::string_view s, size_t byte) noexcept;

// ---- string operations, indexes in UTF-16 units ----
// The unit at `index` as a one-unit text; "" out of range.
std::string charAt(std::string_view s, int64_t index);
// The unit at `index` (a surrogate half for a pair); no value out of range.
std::optional<int32_t> charCodeAt(std::string_view s, int64_t index) noexcept;
// `len` units from `pos`; a negative `pos` counts from the end (clamped to 0), a negative `len`
// ends that many units before the end, no `len` runs to the end.
std::string substr(std::string_view s, int64_t pos, std::optional<int64_t> len = std::nullopt);
// Units from `start` up to `end` (excluded, default the end); negatives become 0, values past
// the end the length, and a start after the end swaps the two.
std::string substring(std::string_view s, int64_t start, std::optional<int64_t> end = std::nullopt);
// First occurrence at or after `start` (a negative start counts from the end); -1 when none.
// An empty needle is found at the clamped start.
int32_t indexOf(std::string_view s, std::string_view needle, std::optional<int64_t> start = std::nullopt);
// Last occurrence that begins at or before `start` (default the end); -1 when none or start < 0.
int32_t lastIndexOf(std::string_view s, std::string_view needle, std::optional<int64_t> start = std::nullopt);
// Pieces between occurrences of `delim`; an empty delimiter splits into single UTF-16 units.
std::vector<std::string> split(std::string_view s, std::string_view delim);
// The text of one character code: a pair above U+FFFF; out-of-range codes give U+FFFD.
std::string fromCharCode(int64_t code);

// ---- case ----
// ASCII letters only; every other byte is kept.
std::string toUpperAscii(std::string_view s);
std::string toLowerAscii(std::string_view s);
// Simple one-to-one case mapping for Latin (Basic, Latin-1, Extended-A), Greek, Cyrillic and
// fullwidth Latin letters; other code points are kept. Invalid sequences become U+FFFD.
char32_t toUpper(char32_t c) noexcept;
char32_t toLower(char32_t c) noexcept;
std::string toUpper(std::string_view s);
std::string toLower(std::string_view s);

}  // namespace runtime::utf
