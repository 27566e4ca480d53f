/*
 * Decodes, measures, slices, searches and re-cases UTF-8 text while counting positions in UTF-16
 * units. decodeOne reads a single sequence, and decodeAt builds on it to join two stored surrogate
 * halves into one code point. locateUnit turns a unit index into a byte offset by walking from the
 * start, and appendUnits uses it to copy a unit range for charAt, substr, substring, sanitize and
 * split by unit. indexOf, lastIndexOf and split search the bytes directly when both texts pass
 * isCanonical, and otherwise search UTF-16 copies. Nothing is cached between calls, so a unit
 * index costs a walk over the text before it.
 */
#include "runtime/Utf.hpp"

#include <algorithm>

namespace runtime::utf {

namespace {

inline unsigned char byteAt(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }
inline bool isCont(unsigned char b) { return (b & 0xC0) == 0x80; }

// A plain decode step without pair merging; see decodeAt.
Decoded decodeOne(std::string_view s, size_t i) noexcept {
    const size_t n = s.size();
    const unsigned char b0 = byteAt(s, i);
    if (b0 < 0x80) return {b0, 1};
    uint32_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    char32_t cp;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms; ED A0..BF (surrogates) is accepted on purpose
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, so these two bounds shut out
        // overlong four-byte forms and values beyond Unicode.
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        // Stray continuation bytes, C0, C1 and F5..FF end up here. Taking one byte guarantees that
        // a decoding loop moves on.
        return {kReplacement, 1};
    }
    uint32_t used = 1;
    for (uint32_t k = 0; k < need; ++k) {
        if (i + used >= n) return {kReplacement, used};
        const unsigned char b = byteAt(s, i + used);
        // The byte that does not fit is left unread, since it may start the next character: E2 82
        // 41 gives U+FFFD over 2 bytes, then 'A'.
        if (k == 0 ? (b < lo || b > hi) : !isCont(b)) return {kReplacement, used};
        // Each continuation byte adds six bits. For E2 82 AC, cp goes 0x02, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++used;
    }
    return {cp, used};
}

// The start of the code point holding UTF-16 unit `unit`: its byte offset and its first unit.
struct Location {
    size_t byte;
    size_t unit;
};
// For a 4-byte character at the start, units 0 and 1 both give {0, 0}, so callers recognise the
// second half of a pair by a returned unit below the one they asked for. Past the end the result
// is the text's size and its total unit count.
Location locateUnit(std::string_view s, size_t unit) noexcept {
    size_t i = 0, u = 0;
    while (i < s.size()) {
        if (byteAt(s, i) < 0x80) {
            if (u == unit) return {i, u};
            ++i, ++u;
            continue;
        }
        Decoded d = decodeAt(s, i);
        size_t w = unitsOf(d.cp);
        if (unit < u + w) return {i, u};
        i += d.bytes;
        u += w;
    }
    return {s.size(), u};
}

// Valid UTF-8 without generalized surrogates: byte searches land on character boundaries.
bool isCanonical(std::string_view s) noexcept {
    for (size_t i = 0; i < s.size();) {
        if (byteAt(s, i) < 0x80) {
            ++i;
            continue;
        }
        // decodeOne is needed here: decodeAt would join two stored halves into one code point
        // above U+FFFF and so hide the surrogates.
        Decoded d = decodeOne(s, i);
        // A genuine U+FFFD is EF BF BD, while an invalid sequence led by EF takes at most two
        // bytes. The lead byte has to be checked too, because a cut F0 9F 98 also reads as U+FFFD
        // over three bytes.
        if ((d.cp == kReplacement && !(d.bytes == 3 && byteAt(s, i) == 0xEF)) || isSurrogate(d.cp)) return false;
        i += d.bytes;
    }
    return true;
}

// Appends the UTF-16 units [a, b) of s, a <= b.
void appendUnits(std::string& out, std::string_view s, size_t a, size_t b) {
    if (a >= b) return;
    Location loc = locateUnit(s, a);
    size_t i = loc.byte, u = loc.unit;
    size_t runStart = i;  // bytes copied as they are
    auto flush = [&](size_t end) {
        if (end > runStart) out.append(s.data() + runStart, end - runStart);
    };
    while (i < s.size() && u < b) {
        Decoded d = decodeAt(s, i);
        size_t w = unitsOf(d.cp);
        bool whole = u >= a && u + w <= b;
        // A pair stored as two 3-byte halves takes 6 bytes, so the limit of 4 sends it to
        // appendCodePoint, which writes it as one 4-byte character.
        bool verbatim = whole && (d.cp == kReplacement ? (d.bytes == 3 && byteAt(s, i) == 0xEF) : d.bytes <= 4);
        if (!verbatim) {
            flush(i);
            if (whole) {
                appendCodePoint(out, d.cp);
            } else {  // one half of a pair
                char32_t v = d.cp - 0x10000;
                // For U+1F600, v is 0xF600 and the halves are D83D and DE00. If the character
                // starts before a, only its second unit is in range, hence the low half; otherwise
                // b cuts it after the high half.
                appendCodePoint(out, u < a ? char32_t(0xDC00 + (v & 0x3FF)) : char32_t(0xD800 + (v >> 10)));
            }
            // The next run starts behind the replaced bytes, or flush would copy them as well.
            runStart = i + d.bytes;
        }
        i += d.bytes;
        u += w;
    }
    flush(i);
}

// Unit range helpers over int64 arguments.
size_t clampUnit(int64_t v, size_t len) {
    // The sign is tested before the cast, which would turn -1 into a huge value and the result
    // into len instead of 0.
    if (v < 0) return 0;
    return static_cast<uint64_t>(v) > len ? len : static_cast<size_t>(v);
}

// An offset into a UTF-16 string already is a unit index, so the result needs none of the
// conversion that byte searches do.
template <class Str>
int32_t findIn(const Str& hay, const Str& needle, size_t from) {
    if (from > hay.size()) return -1;
    size_t p = hay.find(needle, from);
    return p == Str::npos ? -1 : static_cast<int32_t>(p);
}

}  // namespace

Decoded decodeAt(std::string_view s, size_t i) noexcept {
    Decoded d = decodeOne(s, i);
    // A high and a low surrogate stored one after the other are one pair.
    if (isHighSurrogate(d.cp) && i + d.bytes < s.size()) {
        Decoded e = decodeOne(s, i + d.bytes);
        // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The byte count is 6, so
        // callers step over both halves at once.
        if (isLowSurrogate(e.cp)) return {0x10000 + ((d.cp - 0xD800) << 10) + (e.cp - 0xDC00), d.bytes + e.bytes};
    }
    return d;
}

void appendCodePoint(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and 0xE9 & 0x3F is 0x29.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // A sequence never yields more units than it has bytes (four bytes give at most two units), so
    // this capacity is enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (byteAt(s, i) < 0x80) {
            out += static_cast<char16_t>(byteAt(s, i++));
            continue;
        }
        appendCodePoint(out, nextCodePoint(s, i));
    }
    return out;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    // This is only a lower bound: a unit above 0x7F takes two or three bytes, and a pair takes
    // four.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // Pairs are joined before encoding. Written one by one, the halves would come out as 6
        // bytes and the result would fail isCanonical.
        if (isHighSurrogate(c) && i + 1 < s.size() && isLowSurrogate(s[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        appendCodePoint(out, c);
    }
    return out;
}

std::string sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // The full range cuts no pair, so what changes is invalid sequences and pairs stored as two
    // halves, which become one 4-byte character.
    appendUnits(out, s, 0, length(s));
    return out;
}

bool isAscii(std::string_view s) noexcept {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

size_t length(std::string_view s) noexcept {
    size_t u = 0;
    for (size_t i = 0; i < s.size();) {
        if (byteAt(s, i) < 0x80) {
            ++i, ++u;
            continue;
        }
        u += unitsOf(nextCodePoint(s, i));
    }
    return u;
}

size_t codePointCount(std::string_view s) noexcept {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) {
        if (byteAt(s, i) < 0x80) ++i;
        else nextCodePoint(s, i);
    }
    return n;
}

size_t codePointCount(std::u16string_view s) noexcept {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n)
        i += (isHighSurrogate(s[i]) && i + 1 < s.size() && isLowSurrogate(s[i + 1])) ? 2 : 1;
    return n;
}

size_t byteOffsetOfUnit(std::string_view s, size_t unit) noexcept {
    Location loc = locateUnit(s, unit);
    // A smaller unit means either the second half of a pair or an index past the end. The size
    // check tells them apart and keeps decodeAt from being called at the end of the text.
    if (loc.unit < unit && loc.byte < s.size()) return loc.byte + decodeAt(s, loc.byte).bytes;
    return loc.byte;
}

size_t unitIndexOfByte(std::string_view s, size_t byte) noexcept {
    size_t u = 0;
    byte = std::min(byte, s.size());
    // Only the start of a character is compared with byte, so an offset inside one counts the
    // whole of it: for a 4-byte character at 0, bytes 1 to 4 all give 2.
    for (size_t i = 0; i < byte;) {
        if (byteAt(s, i) < 0x80) {
            ++i, ++u;
            continue;
        }
        u += unitsOf(nextCodePoint(s, i));
    }
    return u;
}

TextPosition positionOfByte(std::string_view s, size_t byte) noexcept {
    byte = std::min(byte, s.size());
    size_t lineStart = 0, line = 1;
    // Looking for the single byte is enough, because multi-byte characters consist of bytes from
    // 80 up.
    for (size_t i = 0; i < byte; ++i)
        if (s[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {unitIndexOfByte(s, byte), line, 1 + length(s.substr(lineStart, byte - lineStart))};
}

std::string charAt(std::string_view s, int64_t index) {
    if (index < 0) return {};
    std::string out;
    appendUnits(out, s, static_cast<size_t>(index), static_cast<size_t>(index) + 1);
    return out;
}

std::optional<int32_t> charCodeAt(std::string_view s, int64_t index) noexcept {
    if (index < 0) return std::nullopt;
    Location loc = locateUnit(s, static_cast<size_t>(std::min<int64_t>(index, INT64_MAX / 2)));
    if (loc.byte >= s.size()) return std::nullopt;
    char32_t cp = decodeAt(s, loc.byte).cp;
    if (cp < 0x10000) return static_cast<int32_t>(cp);
    char32_t v = cp - 0x10000;
    // locateUnit stops at the first unit of a pair, so a unit that differs from index means the
    // low half was asked for.
    return static_cast<int32_t>(loc.unit == static_cast<size_t>(index) ? 0xD800 + (v >> 10) : 0xDC00 + (v & 0x3FF));
}

std::string substr(std::string_view s, int64_t pos, std::optional<int64_t> len) {
    const int64_t n = static_cast<int64_t>(length(s));
    if (pos < 0) pos = std::max<int64_t>(0, n + pos);
    if (pos >= n) return {};
    int64_t l = len ? *len : n;
    // For "hello" with pos 1 and len -1 this gives 5 - 1 - 1 = 3 units, "ell". It can still be
    // negative when the end falls before pos, which the next check turns into "".
    if (l < 0) l = n + l - pos;
    if (l <= 0) return {};
    // Limiting l to the units left before adding keeps a huge len from overflowing the sum.
    int64_t end = pos + std::min(l, n - pos);
    std::string out;
    appendUnits(out, s, static_cast<size_t>(pos), static_cast<size_t>(end));
    return out;
}

std::string substring(std::string_view s, int64_t start, std::optional<int64_t> end) {
    const size_t n = length(s);
    size_t a = clampUnit(start, n), b = end ? clampUnit(*end, n) : n;
    if (a > b) std::swap(a, b);
    std::string out;
    appendUnits(out, s, a, b);
    return out;
}

int32_t indexOf(std::string_view s, std::string_view needle, std::optional<int64_t> start) {
    const int64_t n = static_cast<int64_t>(length(s));
    int64_t from = start ? *start : 0;
    if (from < 0) from = std::max<int64_t>(0, n + from);
    // This comes before the range check, so an empty needle past the end gives the length and not
    // -1.
    if (needle.empty()) return static_cast<int32_t>(std::min(from, n));
    if (from >= n) return -1;
    // Both texts have to qualify. A needle that is a lone high half, ED A0 BD, matches the first
    // unit of F0 9F 98 80 in UTF-16 but shares no bytes with it.
    if (isCanonical(s) && isCanonical(needle)) {
        Location loc = locateUnit(s, static_cast<size_t>(from));
        size_t b = loc.byte;
        // A canonical needle cannot begin with a low half, so no match is lost by starting after
        // the pair.
        if (loc.unit < static_cast<size_t>(from)) b += decodeAt(s, b).bytes;  // inside a pair
        size_t p = s.find(needle, b);
        return p == std::string_view::npos ? -1 : static_cast<int32_t>(unitIndexOfByte(s, p));
    }
    std::u16string h = toUtf16(s), nd = toUtf16(needle);
    return findIn(h, nd, static_cast<size_t>(from));
}

int32_t lastIndexOf(std::string_view s, std::string_view needle, std::optional<int64_t> start) {
    if (start && *start < 0) return -1;
    if (isCanonical(s) && isCanonical(needle)) {
        const size_t n = length(s);
        size_t from = start ? clampUnit(*start, n) : n;
        if (needle.empty()) return static_cast<int32_t>(from);
        Location loc = locateUnit(s, from);  // a start inside a pair means the pair's first unit
        // rfind limits where a match begins, not where it ends, so a match may run on past the
        // start position.
        size_t p = s.rfind(needle, loc.byte);
        return p == std::string_view::npos ? -1 : static_cast<int32_t>(unitIndexOfByte(s, p));
    }
    std::u16string h = toUtf16(s), nd = toUtf16(needle);
    size_t from = start ? clampUnit(*start, h.size()) : h.size();
    size_t p = h.rfind(nd, from);
    return p == std::u16string::npos ? -1 : static_cast<int32_t>(p);
}

std::vector<std::string> split(std::string_view s, std::string_view delim) {
    std::vector<std::string> out;
    // An empty text gives no pieces here, but one empty piece with a non-empty delimiter.
    if (delim.empty()) {
        const size_t n = length(s);
        out.reserve(n);
        for (size_t u = 0; u < n; ++u) {
            out.emplace_back();
            appendUnits(out.back(), s, u, u + 1);
        }
        return out;
    }
    if (isCanonical(s) && isCanonical(delim)) {
        size_t from = 0;
        for (;;) {
            size_t p = s.find(delim, from);
            if (p == std::string_view::npos) break;
            out.emplace_back(s.substr(from, p - from));
            from = p + delim.size();
        }
        // The rest after the last delimiter is a piece even when it is empty: "a,b," gives "a",
        // "b" and "".
        out.emplace_back(s.substr(from));
        return out;
    }
    std::u16string h = toUtf16(s), d = toUtf16(delim);
    size_t from = 0;
    for (;;) {
        size_t p = h.find(d, from);
        if (p == std::u16string::npos) break;
        out.push_back(toUtf8(std::u16string_view(h).substr(from, p - from)));
        from = p + d.size();
    }
    out.push_back(toUtf8(std::u16string_view(h).substr(from)));
    return out;
}

std::string fromCharCode(int64_t code) {
    std::string out;
    // The range is checked on the 64-bit value, because the cast alone would wrap 0x100000041
    // round to 'A'.
    appendCodePoint(out, code < 0 || code > 0x10FFFF ? kReplacement : static_cast<char32_t>(code));
    return out;
}

// ---- case ----

std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

namespace {
// Blocks where upper and lower case alternate: upper on even code points when `evenUpper`.
struct PairRange {
    char32_t first, last;
    bool evenUpper;
};
// The gaps hold code points that break the alternation: U+0130 and U+0131 map to plain i and I,
// U+0178 pairs with U+00FF, U+017F maps to S, and U+0138 and U+0149 are kept as they are.
constexpr PairRange kPairs[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x0460, 0x0481, true},  {0x048A, 0x04BF, true},  {0x04C1, 0x04CE, false},
    {0x04D0, 0x052F, true},
};
const PairRange* pairRangeOf(char32_t c) {
    for (const PairRange& r : kPairs)
        if (c >= r.first && c <= r.last) return &r;
    return nullptr;
}
// U+0139 is odd and its range has evenUpper false, so it is the capital and U+013A its small
// letter.
bool isUpperInPair(const PairRange& r, char32_t c) { return ((c & 1) == 0) == r.evenUpper; }
}  // namespace

char32_t toUpper(char32_t c) noexcept {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    // The micro sign shares its capital with Greek mu, so toLower leads to U+03BC and not back
    // here.
    if (c == 0xB5) return 0x39C;
    // U+00F7 and U+00D7 are the division and multiplication signs. They lie 32 apart like the
    // letters around them, so both directions must leave them out.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    if (const PairRange* r = pairRangeOf(c)) return isUpperInPair(*r, c) ? c : c - 1;
    // Final sigma, U+03C2, shares the capital of U+03C3. Subtracting 32 would give U+03A2, which
    // is unassigned.
    if (c >= 0x3B1 && c <= 0x3CB) return c == 0x3C2 ? 0x3A3 : c - 32;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c == 0x4CF) return 0x4C0;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;
    return c;
}

char32_t toLower(char32_t c) noexcept {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if (c == 0x130) return 'i';
    if (const PairRange* r = pairRangeOf(c)) return isUpperInPair(*r, c) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    return c;
}

namespace {
template <class Map>
std::string mapCase(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (byteAt(s, i) < 0x80) {
            // The cast to one byte relies on map keeping ASCII within ASCII, as toUpper and
            // toLower do.
            out += static_cast<char>(map(byteAt(s, i++)));
            continue;
        }
        appendCodePoint(out, map(nextCodePoint(s, i)));
    }
    return out;
}
}  // namespace

std::string toUpper(std::string_view s) { return mapCase(s, [](char32_t c) { return toUpper(c); }); }
std::string toLower(std::string_view s) { return mapCase(s, [](char32_t c) { return toLower(c); }); }

}  // namespace runtime::utf
