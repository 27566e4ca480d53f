/*
 * Checks text functions that address strings by code point, across ASCII, surrogate pairs and lone
 * surrogates, and that indexes out of range give null or are clamped. Expected values are spelled
 * as UTF-16 units and pass through `t` into UTF-8, the form the functions take, so unit counts and
 * code point counts stay apart in the tables. `UnicodeBuffer` is tested as a builder whose calls
 * hand back a new buffer. The last test repeats calls through runtime reflection, where instance
 * methods take the buffer as their first argument.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lumen/util/LumUnicodeUtil.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"

using lumen::LumUnicodeUtil;
using lumen::UnicodeBuffer;
using runtime::Dynamic;
namespace utf = runtime::utf;

namespace {

// Texts written as UTF-16 units, so lone surrogates can be spelled out.
std::string t(std::u16string_view units) { return utf::toUtf8(units); }

const std::u16string kSmile = u"\U0001F600";  // D83D DE00

}  // namespace

TEST(LumUnicodeUtil, LengthAndCharCodesCountCodePoints) {
    struct Case {
        std::u16string text;
        int32_t length;
        // A closing nullopt checks the read one past the last code point. A pair decodes as
        // 0x10000 + (high - 0xD800) * 1024 + (low & 0x3FF), so D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        std::vector<std::optional<int32_t>> codes;  // at indexes 0, 1, 2...
    } cases[] = {
        {u"", 0, {std::nullopt}},
        {u"abc", 3, {'a', 'b', 'c', std::nullopt}},
        {kSmile, 1, {0x1F600, std::nullopt}},
        {u"a" + kSmile + u"b", 3, {'a', 0x1F600, 'b', std::nullopt}},
        {u"\u00e9\u4e2d", 2, {0xE9, 0x4E2D, std::nullopt}},
        {std::u16string(1, char16_t(0xDC00)) + u"x", 2, {0xDC00, 'x'}},   // lone low surrogate
        {u"x" + std::u16string(1, char16_t(0xD800)), 2, {'x', 0x10000}},  // high surrogate last: paired with 0
        // A high surrogate takes whatever unit follows it.
        {std::u16string(1, char16_t(0xD801)) + u"A", 1, {0x10000 + 1024 + 0x41, std::nullopt}},
    };
    for (const Case& c : cases) {
        std::string text = t(c.text);
        EXPECT_EQ(LumUnicodeUtil::uLength(text), c.length) << text;
        for (size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(LumUnicodeUtil::uCharCodeAt(text, int32_t(i)), c.codes[i]) << text << " @" << i;
        // A negative index is out of range here; it does not count back from the end as a negative
        // start does in `uSub`.
        EXPECT_EQ(LumUnicodeUtil::uCharCodeAt(text, -1), std::nullopt);
    }
}

TEST(LumUnicodeUtil, SubNeverSplitsAPair) {
    std::u16string s = u"a" + kSmile + u"bc" + kSmile;  // 5 code points, 7 units
    struct Case {
        // A negative start counts back from the end, so -2 of 5 code points means index 3, the c.
        // A negative length drops code points from the end only when start is 0: 0,-1 keeps 5 - 1
        // = 4, and 0,-5 or beyond leaves nothing.
        int32_t start, length;
        std::u16string expect;
    } cases[] = {
        {0, 1, u"a"},
        {1, 1, kSmile},
        {0, 2, u"a" + kSmile},
        {-1, 1, kSmile},
        {-2, 1, u"c"},
        {-99, 2, u"a" + kSmile},  // clamped to 0
        {3, 10, u"c" + kSmile},   // runs past the end: the rest
        {5, 1, u""},              // at the end
        {9, 1, u""},              // past the end
        {0, 0, u""},
        {0, -1, u"a" + kSmile + u"bc"},  // all but the last code point
        {2, -1, u"bc" + kSmile},         // from a later start: the rest
        {0, -5, u""},
        {0, -9, u""},
    };
    std::string text = t(s);
    for (const Case& c : cases)
        EXPECT_EQ(LumUnicodeUtil::uSub(text, c.start, c.length), t(c.expect)) << c.start << "," << c.length;
    // A lone high surrogate at the end comes out whole, not cut away.
    std::u16string tail = u"ab" + std::u16string(1, char16_t(0xD83D));
    // Index 2 holds a single unit that counts as one code point, so asking for 1 or for 5 gives
    // the same text.
    EXPECT_EQ(LumUnicodeUtil::uSub(t(tail), 2, 1), t(std::u16string(1, char16_t(0xD83D))));
    EXPECT_EQ(LumUnicodeUtil::uSub(t(tail), 2, 5), t(std::u16string(1, char16_t(0xD83D))));
}

// Null and the empty string are different values, whichever side the null is on.
TEST(LumUnicodeUtil, EqualityComparesUnits) {
    EXPECT_TRUE(LumUnicodeUtil::uEquals(std::nullopt, std::nullopt));
    EXPECT_FALSE(LumUnicodeUtil::uEquals(std::string_view(""), std::nullopt));
    EXPECT_FALSE(LumUnicodeUtil::uEquals(std::nullopt, std::string_view("")));
    EXPECT_TRUE(LumUnicodeUtil::uEquals(std::string_view(""), std::string_view("")));
    EXPECT_TRUE(LumUnicodeUtil::uEquals(t(kSmile), t(kSmile)));
    EXPECT_FALSE(LumUnicodeUtil::uEquals(std::string_view("a"), std::string_view("A")));
    // No normalisation: a precomposed e-acute and e + combining acute differ.
    EXPECT_FALSE(LumUnicodeUtil::uEquals(t(u"\u00e9"), t(u"e\u0301")));
}

TEST(UnicodeBuffer, AppendsWholeCodePoints) {
    EXPECT_EQ(UnicodeBuffer().toString(), "");
    UnicodeBuffer b("x");
    // 0x10000 is the smallest code point that needs two units; its offset of 0 gives the bare
    // bases D800 and DC00.
    UnicodeBuffer pair = b.addChar(0x10000);
    EXPECT_EQ(b.toString(), "x");  // the old buffer is unchanged
    EXPECT_EQ(utf::toUtf16(pair.toString()), (std::u16string{u'x', char16_t(0xD800), char16_t(0xDC00)}));
    // The table walks the borders: both ends of the surrogate range, one past 0x10FFFF and a
    // negative value become U+FFFD, while 0 is kept as a character and does not end the text.
    struct Case {
        int32_t cp;
        std::u16string units;
    } cases[] = {
        {'A', u"A"},         {0xFFFF, u"\uFFFF"},   {0x10FFFF, u"\U0010FFFF"}, {0xD800, u"\uFFFD"},
        {0xDFFF, u"\uFFFD"}, {0x110000, u"\uFFFD"}, {-1, u"\uFFFD"},           {0, std::u16string(1, char16_t(0))},
    };
    for (const Case& c : cases) EXPECT_EQ(utf::toUtf16(UnicodeBuffer().addChar(c.cp).toString()), c.units) << c.cp;
    EXPECT_EQ(LumUnicodeUtil::uLength(UnicodeBuffer("ab").addChar(0x1F600).addChar('c').toString()), 4);
}

TEST(LumUnicodeByName, StaticsOnTheClassPaths) {
    Dynamic u = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumUnicodeUtil"));
    Dynamic buf = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.UnicodeBuffer"));
    // The calls below need both names to resolve, so the test stops here if one does not.
    ASSERT_TRUE(u.isClass());
    ASSERT_TRUE(buf.isClass());
    std::string s = t(u"a" + kSmile);
    Dynamic one[] = {s};
    EXPECT_EQ(runtime::Reflect::callMethod(u, "uLength", one).toInt(), 2);
    Dynamic at[] = {s, 1};
    EXPECT_EQ(runtime::Reflect::callMethod(u, "uCharCodeAt", at).toInt(), 0x1F600);
    Dynamic past[] = {s, 2};
    EXPECT_TRUE(runtime::Reflect::callMethod(u, "uCharCodeAt", past).isNull());
    Dynamic sub[] = {s, -1, 1};
    EXPECT_EQ(runtime::Reflect::callMethod(u, "uSub", sub).toString(), t(kSmile));
    Dynamic nulls[] = {Dynamic(), Dynamic()};
    EXPECT_TRUE(runtime::Reflect::callMethod(u, "uEquals", nulls).toBool());
    Dynamic emptyAndNull[] = {"", Dynamic()};
    EXPECT_FALSE(runtime::Reflect::callMethod(u, "uEquals", emptyAndNull).toBool());

    Dynamic made = runtime::Reflect::callMethod(buf, "_new", {});
    EXPECT_EQ(made.toString(), "");
    Dynamic add[] = {made, 0x1F600};
    Dynamic grown = runtime::Reflect::callMethod(buf, "addChar", add);
    Dynamic str[] = {grown};
    EXPECT_EQ(runtime::Reflect::callMethod(buf, "toString", str).toString(), t(kSmile));
}
