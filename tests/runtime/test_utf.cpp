/*
 * Checks that text held as UTF-8 can be measured, cut, searched and converted as if it were
 * UTF-16, where a character above U+FFFF takes two units. Tables pin exact results, also for
 * broken bytes, which read as U+FFFD, and for lone surrogates, which are kept in a three-byte
 * form. The slicing tests share kText, whose pair lets an index fall inside a character. The last
 * test builds random texts and compares the results with the same work done on std::u16string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/Utf.hpp"

namespace utf = runtime::utf;

namespace {

// Expected texts are written as UTF-16 so that halves of pairs and U+FFFD are explicit.
std::u16string u16(std::string_view s) { return utf::toUtf16(s); }

const char* const kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, two units

// The two counts differ only in rows that hold a surrogate pair: the emoji alone has 2 units but 1
// code point.
struct MeasureCase {
    const char* name;
    std::string text;
    size_t units;
    size_t codePoints;
    std::u16string asUtf16;
};

TEST(UtfMeasure, LengthsAndConversionOnValidAndInvalidInput) {
    // A sequence that is right so far but cut short becomes a single U+FFFD, so E2 82 counts as
    // one unit. Bytes that cannot belong to a valid sequence are replaced one by one, so C0 AF
    // counts as two and F4 90 80 80 as four.
    const MeasureCase cases[] = {
        {"empty", "", 0, 0, u""},
        {"ascii", "abc", 3, 3, u"abc"},
        {"two-byte", "\xC3\xA9", 1, 1, u"\u00E9"},
        {"pair", kEmoji, 2, 1, u"\xD83D\xDE00"},
        {"mixed", std::string("a") + kEmoji + "b", 4, 3, u"a\xD83D\xDE00" u"b"},
        {"stray byte", "\xFF", 1, 1, u"\uFFFD"},
        {"truncated three-byte", "\xE2\x82", 1, 1, u"\uFFFD"},
        {"truncated four-byte then ascii", "\xF0\x9F\x98" "a", 2, 2, u"\uFFFD" u"a"},
        {"overlong", "\xC0\xAF", 2, 2, u"\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4, 4, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead then ascii", "\xE2" "A", 2, 2, u"\uFFFD" u"A"},
        {"lone high surrogate", "\xED\xA0\x80", 1, 1, u"\xD800"},
        {"lone low surrogate", "x\xED\xB0\x80", 2, 2, u"x\xDC00"},
        {"split pair stored as two halves", "\xED\xA0\xBD\xED\xB8\x80", 2, 1, u"\xD83D\xDE00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf::length(c.text), c.units);
        EXPECT_EQ(utf::codePointCount(c.text), c.codePoints);
        EXPECT_EQ(utf::toUtf16(c.text), c.asUtf16);
        EXPECT_EQ(utf::codePointCount(std::u16string_view(c.asUtf16)), c.codePoints);
    }
}

TEST(UtfMeasure, DecodingStopsAtTheEndOfTheView) {
    const char buffer[] = "\xE2\x82\xAC";  // a whole euro sign, but the view only sees two bytes
    // The third byte is still in the buffer behind the view, so a decoder that ran past the view
    // would find U+20AC in 3 bytes instead of U+FFFD in 2.
    std::string_view cut(buffer, 2);
    utf::Decoded d = utf::decodeAt(cut, 0);
    EXPECT_EQ(d.cp, utf::kReplacement);
    EXPECT_EQ(d.bytes, 2u);
    EXPECT_EQ(utf::length(cut), 1u);
    EXPECT_EQ(utf::charCodeAt(cut, 0), 0xFFFD);
}

TEST(UtfConvert, Utf16RoundTripKeepsUnpairedSurrogates) {
    // DE00 followed by D83D is a pair in the wrong order, so it must come back as two separate
    // units, neither joined nor replaced.
    const std::u16string texts[] = {u"\xD800" u"a", u"a\xDC00", u"\xDBFF\xDFFF", u"\xDE00\xD83D", u"\xD83D", u"plain"};
    for (const auto& t : texts) EXPECT_EQ(utf::toUtf16(utf::toUtf8(t)), t);
    EXPECT_EQ(utf::toUtf8(u"\xD83D\xDE00"), kEmoji);  // a real pair is written in its 4-byte form
}

TEST(UtfConvert, SanitizeReplacesInvalidAndJoinsSeparatedHalves) {
    EXPECT_EQ(utf::sanitize("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    // Each half is stored in three bytes of its own; sanitize merges the six bytes into the
    // four-byte form, while the half without a partner in the next check stays as it is.
    EXPECT_EQ(utf::sanitize("\xED\xA0\xBD\xED\xB8\x80"), kEmoji);
    EXPECT_EQ(utf::sanitize("\xED\xA0\x80"), "\xED\xA0\x80");
    EXPECT_EQ(utf::sanitize("ok \xC3\xA9"), "ok \xC3\xA9");
}

TEST(UtfIterate, CodePointsWalkDecodedValues) {
    std::string s = std::string("a") + kEmoji + "\xFF\xC3\xA9";
    std::vector<char32_t> got;
    for (char32_t c : utf::CodePoints(s)) got.push_back(c);
    EXPECT_EQ(got, (std::vector<char32_t>{U'a', 0x1F600, 0xFFFD, 0xE9}));
}

TEST(UtfIndex, UnitAndByteOffsetsConvert) {
    // Unit 2 is the second half of the pair and has no byte offset of its own, so it maps to byte
    // 5, the end of the pair, as unit 3 does. Values past the end clamp to the length, 6 bytes or
    // 4 units.
    std::string s = std::string("a") + kEmoji + "b";  // bytes: a=0, pair=1..4, b=5
    struct {
        size_t unit, byte;
    } const toByte[] = {{0, 0}, {1, 1}, {2, 5}, {3, 5}, {4, 6}, {99, 6}};
    for (auto c : toByte) EXPECT_EQ(utf::byteOffsetOfUnit(s, c.unit), c.byte) << "unit " << c.unit;
    struct {
        size_t byte, unit;
    } const toUnit[] = {{0, 0}, {1, 1}, {5, 3}, {6, 4}, {99, 4}};
    for (auto c : toUnit) EXPECT_EQ(utf::unitIndexOfByte(s, c.byte), c.unit) << "byte " << c.byte;
}

// "a", pair (units 1 and 2), "b", "é": five units.
const std::string kText = std::string("a") + kEmoji + "b\xC3\xA9";

// A negative position counts back from the end and stops at 0, so -1 gives the last unit and -10
// the first. A negative length leaves that many units off the end: (1, -1) takes 5 - 1 - 1 = 3
// units, the pair and "b".
TEST(UtfSlice, SubstrFollowsUnitIndexes) {
    struct Case {
        int64_t pos;
        std::optional<int64_t> len;
        std::u16string want;
    } const cases[] = {
        {0, 2, u"a\xD83D"},          {1, 2, u"\xD83D\xDE00"},    {2, std::nullopt, u"\xDE00" u"b\u00E9"},
        {-1, std::nullopt, u"\u00E9"}, {-2, 1, u"b"},           {1, -1, u"\xD83D\xDE00" u"b"},
        {10, std::nullopt, u""},     {-10, 1, u"a"},             {0, 0, u""},
        {3, 100, u"b\u00E9"},        {0, -5, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "substr(" << c.pos << ", " << (c.len ? std::to_string(*c.len) : "none") << ")");
        EXPECT_EQ(u16(utf::substr(kText, c.pos, c.len)), c.want);
    }
}

// Both ends are clamped to 0..5 first and swapped afterwards if they are out of order: (7, -3)
// becomes (5, 0) and then (0, 5), the whole text. Unlike substr, a negative value does not count
// from the end.
TEST(UtfSlice, SubstringClampsAndSwaps) {
    struct Case {
        int64_t start;
        std::optional<int64_t> end;
        std::u16string want;
    } const cases[] = {
        {3, 1, u"\xD83D\xDE00"}, {-5, 1, u"a"}, {4, 100, u"\u00E9"}, {2, 3, u"\xDE00"},
        {0, std::nullopt, u16(kText)}, {5, 5, u""}, {7, -3, u16(kText)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "substring(" << c.start << ")");
        EXPECT_EQ(u16(utf::substring(kText, c.start, c.end)), c.want);
    }
}

TEST(UtfSlice, HalvesOfAPairJoinBackIntoTheSameText) {
    // The cut falls inside the pair, so each part carries one half in three bytes and the joined
    // string has 10 bytes where kText has 8. That is why the texts are compared as UTF-16, and as
    // bytes only after sanitize.
    std::string joined = utf::substr(kText, 0, 2) + utf::substr(kText, 2);
    EXPECT_EQ(utf::length(joined), 5u);
    EXPECT_EQ(utf::codePointCount(joined), 4u);
    EXPECT_EQ(utf::charCodeAt(joined, 1), 0xD83D);
    EXPECT_EQ(utf::charCodeAt(joined, 2), 0xDE00);
    EXPECT_EQ(utf::toUtf16(joined), utf::toUtf16(kText));
    EXPECT_EQ(utf::sanitize(joined), kText);
}

// An index outside the text gives no code and an empty string. Here -1 is simply outside; it does
// not mean the last unit.
TEST(UtfChar, CharAtAndCharCodeAt) {
    struct Case {
        int64_t index;
        std::optional<int32_t> code;
        std::u16string ch;
    } const cases[] = {
        {0, 'a', u"a"}, {1, 0xD83D, u"\xD83D"}, {2, 0xDE00, u"\xDE00"}, {3, 'b', u"b"},
        {4, 0xE9, u"\u00E9"}, {5, std::nullopt, u""}, {-1, std::nullopt, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        EXPECT_EQ(utf::charCodeAt(kText, c.index), c.code);
        EXPECT_EQ(u16(utf::charAt(kText, c.index)), c.ch);
    }
}

// A forward search treats a negative start as counted from the end: -2 in six units starts at 4. A
// backward search takes the start as the highest index where a match may begin, so 3 passes over
// the pair at 4 and finds the one at 1, and a negative start finds nothing.
TEST(UtfSearch, IndexOfAndLastIndexOfCountUnits) {
    const std::string s = std::string("a") + kEmoji + "b" + kEmoji;  // a=0, pair 1-2, b=3, pair 4-5
    const std::string invalid = "\xFF" "ab\xFF" "ab";                  // U+FFFD stands at 0 and 3
    // In the text this half is part of a four-byte character, so its own three bytes never occur
    // there; the search has to match by unit.
    const std::string high = utf::fromCharCode(0xD83D);
    struct Case {
        const char* what;
        // Refers to one of the two strings above, which outlive the table.
        const std::string& text;
        std::string needle;
        std::optional<int64_t> start;
        bool last;
        int32_t want;
    } const cases[] = {
        {"first pair", s, kEmoji, std::nullopt, false, 1},
        {"from inside a pair", s, kEmoji, 2, false, 4},
        {"negative start", s, kEmoji, -2, false, 4},
        {"after a pair", s, "b", std::nullopt, false, 3},
        {"missing", s, "x", std::nullopt, false, -1},
        {"empty needle", s, "", 3, false, 3},
        {"empty needle past the end", s, "", 99, false, 6},
        {"start past the end", s, "b", 99, false, -1},
        {"last pair", s, kEmoji, std::nullopt, true, 4},
        {"last before 3", s, kEmoji, 3, true, 1},
        {"last from inside a pair", s, kEmoji, 5, true, 4},
        {"last negative start", s, "a", -1, true, -1},
        {"last empty needle", s, "", 2, true, 2},
        {"invalid text", invalid, "ab", 2, false, 4},
        {"last in invalid text", invalid, "ab", std::nullopt, true, 4},
        {"lone half as needle", s, high, 2, false, 4},
        {"lone half last", s, high, std::nullopt, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.last ? utf::lastIndexOf(c.text, c.needle, c.start) : utf::indexOf(c.text, c.needle, c.start),
                  c.want);
    }
}

TEST(UtfSplit, PiecesBetweenDelimiters) {
    using V = std::vector<std::u16string>;
    auto run = [](std::string_view s, std::string_view d) {
        V out;
        for (auto& p : utf::split(s, d)) out.push_back(u16(p));
        return out;
    };
    EXPECT_EQ(run("a,b,,c", ","), (V{u"a", u"b", u"", u"c"}));
    EXPECT_EQ(run("", ","), (V{u""}));
    EXPECT_EQ(run(",", ","), (V{u"", u""}));
    // An empty delimiter cuts between units, not characters, so the emoji comes apart into its
    // halves. Empty text then gives no pieces, while with a real delimiter it gives one empty
    // piece.
    EXPECT_EQ(run(std::string("a") + kEmoji, ""), (V{u"a", u"\xD83D", u"\xDE00"}));
    EXPECT_EQ(run("", ""), V{});
    EXPECT_EQ(run("x\xFFyx", "y"), (V{u"x\uFFFD", u"x"}));
    EXPECT_EQ(run(std::string("1") + kEmoji + "2", kEmoji), (V{u"1", u"2"}));
}

// Codes above U+FFFF are taken whole, not cut to 16 bits, and codes outside Unicode give U+FFFD.
// The row for 0 builds its string by count, since a "\0" literal would convert to an empty string.
TEST(UtfChar, FromCharCode) {
    struct Case {
        int64_t code;
        std::string want;
    } const cases[] = {
        {65, "A"},          {0xE9, "\xC3\xA9"},         {0x1F600, kEmoji},
        {0, std::string(1, '\0')}, {0xD800, "\xED\xA0\x80"}, {-1, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf::fromCharCode(c.code), c.want) << c.code;
    EXPECT_EQ(utf::charCodeAt(utf::fromCharCode(0xD800), 0), 0xD800);
}

TEST(UtfCase, AsciiVariantsTouchOnlyAsciiLetters) {
    EXPECT_EQ(utf::toUpperAscii("stra\xC3\x9F" "e \xC3\xA9 z1"), "STRA\xC3\x9F" "E \xC3\xA9 Z1");
    // The characters @, [ and ` stand right beside the ASCII letter ranges, so a range check that
    // is off by one would change them.
    EXPECT_EQ(utf::toLowerAscii("ABC \xC3\x89 @[`"), "abc \xC3\x89 @[`");
}

TEST(UtfCase, UnicodeVariantsMapLatinGreekCyrillic) {
    EXPECT_EQ(utf::toUpper("\xC3\xA9\xC3\xA0\xC3\xBF\xC4\xB1\xCE\xB1\xCF\x82\xCE\xAC \xD0\xB6\xD1\x91\xD1\xA3 \xEF\xBD\x81"),
              "\xC3\x89\xC3\x80\xC5\xB8I\xCE\x91\xCE\xA3\xCE\x86 \xD0\x96\xD0\x81\xD1\xA2 \xEF\xBC\xA1");
    EXPECT_EQ(utf::toLower("\xC3\x89\xC5\xB8\xC4\xB0\xCE\x91\xCE\x8F\xD0\x96\xD0\x81"),
              "\xC3\xA9\xC3\xBFi\xCE\xB1\xCF\x8E\xD0\xB6\xD1\x91");
    EXPECT_EQ(utf::toUpper("stra\xC3\x9F" "e"), "STRA\xC3\x9F" "E");  // no one-to-one upper case
    // The text is decoded and written anew, so a broken byte comes out as U+FFFD.
    EXPECT_EQ(utf::toUpper("a\xFF" "b"), "A\xEF\xBF\xBD" "B");
}

TEST(UtfCase, EveryMappedLowerLetterMapsBack) {
    // Letters whose upper case lowers to another letter: dotless i, long s, final sigma, micro sign.
    auto special = [](char32_t c) { return c == 0x131 || c == 0x17F || c == 0x3C2 || c == 0xB5; };
    // Counts the letters really compared; without it, a toUpper that returned its argument
    // unchanged would skip every round and pass the loop.
    int mapped = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        char32_t up = utf::toUpper(c);
        if (up == c || special(c)) continue;
        ++mapped;
        EXPECT_EQ(utf::toLower(up), c) << std::hex << uint32_t(c);
        EXPECT_EQ(utf::toUpper(up), up) << std::hex << uint32_t(c);
    }
    EXPECT_GT(mapped, 300);  // Latin, Greek and Cyrillic blocks are covered
    EXPECT_EQ(utf::toUpper(char32_t(0x13A)), char32_t(0x139));  // a block where upper case is odd
    EXPECT_EQ(utf::toLower(char32_t(0x4C1)), char32_t(0x4C2));
    EXPECT_EQ(utf::toUpper(char32_t(0x138)), char32_t(0x138));  // kra has no upper case
}

}  // namespace

namespace {

// Texts mixing ASCII, two-, three- and four-byte characters, lone surrogates and broken bytes.
std::string randomText(std::mt19937& rng) {
    // Neighbouring pieces can combine: ED A0 80 before ED B0 80 reads as one pair, and E2 82
    // before 80 becomes the valid character U+2080.
    static const std::string pieces[] = {"a", "b", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xED\xA0\x80",
                                         "\xED\xB0\x80", "\xFF", "\xE2\x82", "\xF0\x9F", "\x80", "\n"};
    std::uniform_int_distribution<size_t> count(0, 8), pick(0, std::size(pieces) - 1);
    std::string s;
    for (size_t n = count(rng); n > 0; --n) s += pieces[pick(rng)];
    return s;
}

// The plain model that utf::substr is held to. The position is settled first because a negative
// length depends on it: with 6 units, (-4, -1) starts at 2 and takes 6 - 1 - 2 = 3 units.
// Returning early for a position at or past the end also keeps std::u16string::substr from
// throwing.
std::u16string u16Substr(const std::u16string& h, int64_t pos, std::optional<int64_t> len) {
    const int64_t n = int64_t(h.size());
    if (pos < 0) pos = std::max<int64_t>(0, n + pos);
    if (pos >= n) return {};
    int64_t l = len ? *len : n;
    if (l < 0) l = n + l - pos;
    if (l <= 0) return {};
    return h.substr(size_t(pos), size_t(std::min(l, n - pos)));
}

TEST(UtfAgreement, OperationsOnUtf8AgreeWithTheirUtf16Form) {
    // The fixed seed makes a failing round come up again with the same text on the same standard
    // library.
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> index(-12, 12);
    for (int round = 0; round < 3000; ++round) {
        const std::string s = randomText(rng);
        const std::u16string h = utf::toUtf16(s);
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_EQ(utf::length(s), h.size());
        ASSERT_EQ(utf::codePointCount(s), utf::codePointCount(std::u16string_view(h)));
        // Runs one index past the last unit, to check that the end gives no code.
        for (size_t i = 0; i <= h.size(); ++i) {
            auto code = utf::charCodeAt(s, int64_t(i));
            if (i < h.size()) ASSERT_EQ(code, int32_t(h[i]));
            else ASSERT_FALSE(code);
        }
        int64_t pos = index(rng), len = index(rng);
        ASSERT_EQ(utf::toUtf16(utf::substr(s, pos, len)), u16Substr(h, pos, len));
        ASSERT_EQ(utf::toUtf16(utf::substr(s, pos)), u16Substr(h, pos, std::nullopt));
        // Cutting anywhere and joining gives the same units back.
        size_t cut = size_t(std::abs(pos)) % (h.size() + 1);
        ASSERT_EQ(utf::toUtf16(utf::substring(s, 0, int64_t(cut)) + utf::substring(s, int64_t(cut))), h);

        // Taken from the text itself so that it is often found; it may start or end with half a
        // pair, and is empty when pos lies past the end.
        const std::string needle = utf::substr(s, pos, 2);
        const std::u16string n16 = utf::toUtf16(needle);
        // Reaches from 0 to one past the length. There std::u16string::find reports no match even
        // for an empty needle, hence the clamp below, while rfind clamps its start by itself.
        size_t from = size_t(std::abs(len)) % (h.size() + 2);
        // An empty needle is found at the start clamped to the length, as in JavaScript.
        size_t first = n16.empty() ? std::min(from, h.size()) : h.find(n16, from), last = h.rfind(n16, from);
        ASSERT_EQ(utf::indexOf(s, needle, int64_t(from)), first == std::u16string::npos ? -1 : int32_t(first));
        ASSERT_EQ(utf::lastIndexOf(s, needle, int64_t(from)), last == std::u16string::npos ? -1 : int32_t(last));
    }
}

}  // namespace
