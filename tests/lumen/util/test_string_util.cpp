/*
 * Checks the text helpers mostly through tables of inputs paired with exact expected strings or
 * lists, first by direct C++ calls and at the end by name through reflection. A small reflected
 * class supplies a bitmap for the image conversion, and UTF-16 literals are turned into UTF-8
 * before they reach the helpers. Two pieces of global state are involved: the pool of label and
 * value pairs, and the debugger object, which one test replaces and then puts back. Several cases
 * also check what a helper does to its caller's data, not just its result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumHorizontalAlign.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"

using lumen::LabelValuePair;
using lumen::LumColor;
using lumen::LumStringUtil;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;
namespace Type = runtime::Type;

namespace {

// A class whose instances carry a bitmap, as image classes do.
class TinyImage : public runtime::Object {
    RT_CLASS(TinyImage)
public:
    // A 3 by 1 opaque black bitmap whose middle pixel is then set white, which reads as "1, 0, 1"
    // in the CSV test.
    TinyImage() : bitmapData(runtime::make<platform::BitmapData>(3, 1, true, 0xFF000000u)) {
        bitmapData->setPixel32(1, 0, 0xFFFFFFFFu);
    }
    runtime::Ref<platform::BitmapData> bitmapData;
};

}  // namespace

// Registers the name that the CSV test resolves. The field string has to stay "bitmapData", since
// that is how the converter finds the bitmap in an instance.
RT_REFLECT(TinyImage, "test.util.TinyImage", void) { b.field("bitmapData", &TinyImage::bitmapData); }

namespace {
// NaN is unequal to itself, so expected values holding it have to be checked with std::isnan and
// not with EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Lets the cases spell out non-ASCII text by code unit, while the helpers under test take and
// return UTF-8.
std::string t(std::u16string_view units) { return runtime::utf::toUtf8(units); }
}  // namespace

TEST(LumStringUtil, FormatTimeAndTicks) {
    // Minutes do not roll over into hours: 3725 = 62 * 60 + 5 gives "62:05". Fractions are cut, so
    // 59.999 stays "0:59.99" instead of becoming sixty seconds, and 9.5 without hundredths is
    // "0:09".
    struct Case {
        double seconds;
        bool hundredths;
        const char* expect;
    } cases[] = {
        {0, false, "0:00"},       {59.999, true, "0:59.99"},  {3725, false, "62:05"},  {65, false, "1:05"},
        {125.5, true, "2:05.50"}, {600, false, "10:00"},      {0.07, true, "0:00.07"}, {9.5, false, "0:09"},
        {-5, false, "-0:05"},     {-125.5, true, "-2:05.50"},  // a negative time keeps its sign out of the fields
    };
    for (const Case& c : cases) EXPECT_EQ(LumStringUtil::formatTime(c.seconds, c.hundredths), c.expect) << c.seconds;

    EXPECT_EQ(LumStringUtil::formatTicks(0, 1500), "1.5s");
    // The order of the two ticks does not matter: 2000 to 0 gives a positive two seconds. Ticks
    // are milliseconds, and trailing zeros are dropped.
    EXPECT_EQ(LumStringUtil::formatTicks(2000, 0), "2s");
    EXPECT_EQ(LumStringUtil::formatTicks(5, 5), "0s");
    // The largest tick value must keep its three decimals and not slip into exponent form.
    EXPECT_EQ(LumStringUtil::formatTicks(std::numeric_limits<int32_t>::max(), 0), "2147483.647s");
}

TEST(LumStringUtil, FormatMoney) {
    struct Case {
        double amount;
        // Without decimals the fraction is cut towards zero, so -1234.5 gives "-1,234". With
        // english off, the point groups the thousands and the comma marks the cents.
        bool decimals, english;
        const char* expect;
    } cases[] = {
        {0, true, true, "0.00"},
        {1000, true, true, "1,000.00"},
        {0.5, true, false, "0,50"},
        {-1234.5, false, true, "-1,234"},
        {-1234.5, true, true, "-1,234.50"},
        {1234567.891, true, true, "1,234,567.89"},
        {1234567.891, true, false, "1.234.567,89"},
        {1234567.891, false, true, "1,234,567"},
        {999.999, true, true, "999.99"},  // cut, not rounded
        {1000005, true, true, "1,000,005.00"},
        {1000000, false, true, "1,000,000"},
        {0.07, true, true, "0.07"},
        // Binary fractions do not lose a cent: 0.29 * 100 is 28.999999999999996.
        {0.29, true, true, "0.29"},
        {4.35, true, true, "4.35"},
        {2.9999999999999996, true, true, "3.00"},
    };
    // The table pins a narrow tolerance: 999.999 is cut to 999.99, yet 4.35, whose product with
    // 100 falls just below 435, keeps its last cent. Replacing the cut by plain rounding would
    // break the first case, and a bare floor the second.
    for (const Case& c : cases)
        EXPECT_EQ(LumStringUtil::formatMoney(c.amount, c.decimals, c.english), c.expect) << c.amount;
    EXPECT_EQ(LumStringUtil::formatMoney(kNaN), "NaN");  // never loops on non-finite amounts
    EXPECT_EQ(LumStringUtil::formatMoney(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(LumStringUtil, FormatBytesAndDigits) {
    struct Case {
        double bytes;
        // An upper limit on decimals, not a fixed count: 1024 at precision 2 is "1kB". Values are
        // rounded here, unlike money: 1536 / 1024 = 1.5 gives "2kB" at precision 0, and 1234567 /
        // 1048576, about 1.18, gives "1.2MB".
        int precision;
        const char* expect;
    } cases[] = {
        {0, 2, "0Bytes"},
        {1023, 2, "1023Bytes"},
        {1024, 2, "1kB"},
        {1536, 2, "1.5kB"},
        {1536, 0, "2kB"},
        {1048576, 2, "1MB"},
        {1234567, 1, "1.2MB"},
        {1099511627776.0, 2, "1TB"},
        {3.0 * 1125899906842624.0 * 1024, 2, "3072PB"},  // beyond the last unit it stays in PB
    };
    for (const Case& c : cases) EXPECT_EQ(LumStringUtil::formatBytes(c.bytes, c.precision), c.expect) << c.bytes;

    EXPECT_EQ(LumStringUtil::filterDigits("a1b2c3"), "123");
    // The sign, the point and the exponent letter go as well, so the result is a run of digits and
    // not the number's value.
    EXPECT_EQ(LumStringUtil::filterDigits("-4.5e6"), "456");
    EXPECT_EQ(LumStringUtil::filterDigits(t(u"\u0661\u0662x")), "");  // other scripts' digits are dropped
}

TEST(LumStringUtil, CollectionsAsText) {
    // A null list and an empty one give the same empty text, while a null element inside a list is
    // printed as "null".
    EXPECT_EQ(LumStringUtil::formatArray(Dynamic()), "");
    EXPECT_EQ(LumStringUtil::formatArray(Dynamic::array()), "");
    EXPECT_EQ(LumStringUtil::formatArray(Dynamic::array({1, 2.5, Dynamic()})), "1, 2.5, null");
    EXPECT_EQ(LumStringUtil::formatArray(Dynamic::array({"a", true})), "a, true");

    Dynamic map = Dynamic::stringMap();
    map.smap().items["beta"] = 1;
    map.smap().items["alpha"] = 2;
    EXPECT_EQ(LumStringUtil::formatStringMap(map), "alpha, beta");  // keys only
    EXPECT_EQ(LumStringUtil::formatStringMap(Dynamic::stringMap()), "");
    // A record keeps the order its fields were given in, whereas the string map above lists alpha
    // first although beta was inserted before it.
    EXPECT_EQ(LumStringUtil::formatStringMap(Dynamic::record({{"z", 1}, {"y", 2}})), "z, y");
}

TEST(LumStringUtil, DebugStringGivesEveryPairBack) {
    LabelValuePair::Pool& pool = *LabelValuePair::_pool();
    auto x = LabelValuePair::weak(std::string("x"), 0.12345);
    auto y = LabelValuePair::weak(std::string("y"), "text");
    auto z = LabelValuePair::weak(std::string("z"), 1.0 / 3);
    auto n = LabelValuePair::weak(std::string("n"), 7);
    // Read after the four pairs have been taken, so the difference counts just what getDebugString
    // returns to the pool.
    int32_t before = pool.get_length();
    // Floats are rounded to three decimals by default, 1/3 becoming 0.333, while text and whole
    // numbers are printed as they are.
    EXPECT_EQ(LumStringUtil::getDebugString({x, y, z, n}), "(x: 0.123 | y: text | z: 0.333 | n: 7)");
    EXPECT_EQ(pool.get_length(), before + 4);
    // The reference in x still points to the pair, but the pair was emptied when it went back. A
    // weak pair must therefore not be read after it has been formatted.
    EXPECT_FALSE(x->label().has_value());
    EXPECT_TRUE(x->value().isNull());

    std::vector<runtime::Ref<LabelValuePair>> basic = {
        LabelValuePair::weak(std::string("active"), true), LabelValuePair::weak(std::string("visible"), true),
        LabelValuePair::weak(std::string("alive"), true), LabelValuePair::weak(std::string("exists"), true)};
    EXPECT_EQ(LumStringUtil::getDebugString(basic), "(active: true | visible: true | alive: true | exists: true)");

    // The debugger's precision decides the rounding.
    auto saved = lumen::LumG::debugger;
    // The debugger is global, so it is swapped for a fresh one instead of changing the precision
    // of the one other tests may use.
    lumen::LumG::debugger = runtime::make<lumen::DebuggerFrontEnd>();
    lumen::LumG::debugger->precision = 1;
    EXPECT_EQ(LumStringUtil::getDebugString({LabelValuePair::weak(std::string("v"), 2.46)}), "(v: 2.5)");
    // Without this, later tests would format with one decimal. The check above is an EXPECT, so a
    // mismatch there still reaches this line.
    lumen::LumG::debugger = saved;
}

TEST(LumStringUtil, HtmlFormatNestsTags) {
    // The nesting is fixed: font is innermost, then bold, italic and underline outwards.
    EXPECT_EQ(LumStringUtil::htmlFormat("hi", 12, std::string_view("FFFFFF"), true, true, true),
              "<u><i><b><font size='12' color='#FFFFFF'>hi</font></b></i></u>");
    EXPECT_EQ(LumStringUtil::htmlFormat("x"), "<font size='12' color='#FFFFFF'>x</font>");
    // A missing colour falls back to FFFFFF, so a caller can set bold without choosing a colour.
    EXPECT_EQ(LumStringUtil::htmlFormat("x", 20, std::nullopt, true),
              "<b><font size='20' color='#FFFFFF'>x</font></b>");
    // The colour text is not validated; it is placed after the # as given.
    EXPECT_EQ(LumStringUtil::htmlFormat("x", 8, std::string_view("zz"), false, true),
              "<i><font size='8' color='#zz'>x</font></i>");
}

TEST(LumStringUtil, ClassAndEnumNames) {
    Dynamic rect = Type::createInstance(Type::resolveClass("lumen.math.LumRect"), {});
    Dynamic rectClass = Dynamic::classValue(Type::resolveClass("lumen.math.LumRect"));
    Dynamic point = Dynamic::instance(lumen::LumPoint::get().get());
    ASSERT_TRUE(rect.isInstance());
    EXPECT_EQ(LumStringUtil::getClassName(rect), "lumen.math.LumRect");
    EXPECT_EQ(LumStringUtil::getClassName(rect, true), "LumRect");
    EXPECT_EQ(LumStringUtil::getClassName(rectClass), "lumen.math.LumRect");
    // The same name comes from a Dynamic instance, a class value and a plain object pointer; true
    // drops the package in front of the last dot.
    EXPECT_EQ(LumStringUtil::getClassName(rect.object(), true), "LumRect");
    // Values without a class give nullopt and not an empty string, so callers have to test the
    // result before using it.
    EXPECT_EQ(LumStringUtil::getClassName(Dynamic(5)), std::nullopt);
    EXPECT_EQ(LumStringUtil::getClassName(Dynamic()), std::nullopt);
    EXPECT_EQ(LumStringUtil::getClassName(Dynamic::record()), std::nullopt);
    // A string counts as having a class, although a number does not.
    EXPECT_EQ(LumStringUtil::getClassName(Dynamic("s")), "String");

    Dynamic otherRect = Type::createInstance(Type::resolveClass("lumen.math.LumRect"), {});
    EXPECT_TRUE(LumStringUtil::sameClassName(rect, otherRect));
    // The comparison is made on names, so an instance matches the class value it was created from
    // as well as another instance.
    EXPECT_TRUE(LumStringUtil::sameClassName(rect, rectClass));
    EXPECT_FALSE(LumStringUtil::sameClassName(rect, point));
    EXPECT_TRUE(LumStringUtil::sameClassName(Dynamic(), Dynamic(3)));  // two missing names are equal
    EXPECT_FALSE(LumStringUtil::sameClassName(rect, Dynamic()));

    Dynamic right = lumen::horizontalAlignEnum()->value(2);
    // Works from a single enum value as well as from the enum type itself, while an ordinary class
    // instance has no enum name.
    EXPECT_EQ(LumStringUtil::getEnumName(right), "lumen.util.LumHorizontalAlign");
    EXPECT_EQ(LumStringUtil::getEnumName(Dynamic::enumType(lumen::horizontalAlignEnum()), true), "LumHorizontalAlign");
    EXPECT_EQ(LumStringUtil::getEnumName(rect), std::nullopt);

    // Double colons become dots, and simple keeps what follows the last dot. Text without a dot is
    // returned whole, and a missing path stays missing where an empty one stays empty.
    struct Pkg {
        std::optional<std::string_view> path;
        bool simple;
        std::optional<std::string> expect;
    } pkgs[] = {{"a::b::C", false, "a.b.C"},        {"a::b::C", true, "C"},
                {"NoDots", true, "NoDots"},         {"lumen.util.LumColor", true, "LumColor"},
                {std::nullopt, true, std::nullopt}, {"", true, ""}};
    for (const Pkg& p : pkgs) EXPECT_EQ(LumStringUtil::formatPackage(p.path, p.simple), p.expect);
}

TEST(LumStringUtil, HostsAndDomains) {
    // The host is lower-cased and loses scheme, user information, port and path. The domain is its
    // last two labels, so a.b.c.d.co gives d.co. Addresses, single labels and the name with an
    // underscore have a host but no domain. Escapes are decoded first: %41 is A, which then
    // becomes a.
    struct Case {
        const char* url;
        const char* host;
        const char* domain;
    } cases[] = {
        {"https://www.example.com/path", "www.example.com", "example.com"},
        {"http://192.168.0.1:8080/x", "192.168.0.1", ""},
        {"localhost", "localhost", ""},
        {"http://intranet/", "intranet", ""},  // a single label has no domain
        {"ftp://user@files.example.org:21/a", "files.example.org", "example.org"},
        // A password in the user information does not hide the host.
        {"https://user:pw@host.com/", "host.com", "host.com"},
        {"example.com", "example.com", "example.com"},  // no scheme
        {"http://ab/", "", ""},                         // fewer than three characters: no host
        {"http://[::1]:80/", "[::1]", ""},
        {"HTTP://WWW.Example.COM", "www.example.com", "example.com"},
        {"http://a%41b.com/", "aab.com", "aab.com"},
        {"http://my_host.example.com", "my_host.example.com", ""},
        {"a.b.c.d.co", "a.b.c.d.co", "d.co"},
        {"", "", ""},
        {"://nothing", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LumStringUtil::getHost(c.url), c.host) << c.url;
        EXPECT_EQ(LumStringUtil::getDomain(c.url), c.domain) << c.url;
    }
}

TEST(LumStringUtil, NumberLists) {
    // Empty input gives no list at all instead of an empty one, the same answer as for missing
    // input.
    EXPECT_EQ(LumStringUtil::toIntArray(std::string_view("")), std::nullopt);
    EXPECT_EQ(LumStringUtil::toIntArray(std::nullopt), std::nullopt);
    // Each piece is read as far as it makes sense: "12abc" gives 12, and an empty or unreadable
    // piece gives 0, which keeps the positions aligned. Hex is accepted after a sign, so -0x1F is
    // -(16 + 15) = -31, and 0xFFFFFFFF wraps to -1 in 32 bits.
    struct IntCase {
        const char* text;
        std::vector<int32_t> expect;
    } ints[] = {
        {"3,,0x10", {3, 0, 16}},       {"1, 2,x", {1, 2, 0}}, {"1,2,", {1, 2, 0}},  // a trailing comma adds a 0
        {"2,2,15,15", {2, 2, 15, 15}}, {"-0x1F", {-31}},      {" +7", {7}},        {"0x", {0}}, {"12abc", {12}},
        {"0X7fffffff", {2147483647}},  {"0xFFFFFFFF", {-1}},  {"\t-12", {-12}},
    };
    for (const IntCase& c : ints) {
        auto got = LumStringUtil::toIntArray(std::string_view(c.text));
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, c.expect) << c.text;
    }

    EXPECT_EQ(LumStringUtil::toFloatArray(std::string_view("")), std::nullopt);
    // Out of range on the side the first digit decides, not the exponent's sign.
    static const std::string huge = "1" + std::string(400, '0') + "e-5", tiny = "0." + std::string(400, '0') + "1e5";
    // The two long strings are worth 1e395 and 1e-396, beyond a double at either end, so they
    // become infinity and 0. Other cases mirror the integer parser, except that an unreadable
    // piece is NaN and not 0; "1e" drops the incomplete exponent and two signs in a row are
    // unreadable.
    struct FloatCase {
        // Just a pointer, so the strings built at run time have to outlive the table; they are
        // static for that.
        const char* text;
        std::vector<double> expect;  // NaN entries compare as NaN
    } floats[] = {
        {huge.c_str(), {std::numeric_limits<double>::infinity()}},
        {tiny.c_str(), {0}},
        {"1.5,,x", {1.5, kNaN, kNaN}},
        {"1,2,", {1, 2, kNaN}},
        {" -2.5e2", {-250}},
        {"1e", {1}},
        {"0x10", {16}},
        {".5,+3", {0.5, 3}},
        {"inf", {std::numeric_limits<double>::infinity()}},
        {"1e999", {std::numeric_limits<double>::infinity()}},
        {"+-3,--3", {kNaN, kNaN}},
    };
    for (const FloatCase& c : floats) {
        auto got = LumStringUtil::toFloatArray(std::string_view(c.text));
        ASSERT_TRUE(got) << c.text;
        // The loop below indexes both vectors by the result's size, so a difference in length has
        // to end the test first.
        ASSERT_EQ(got->size(), c.expect.size()) << c.text;
        for (size_t i = 0; i < got->size(); ++i) {
            if (std::isnan(c.expect[i]))
                EXPECT_TRUE(std::isnan((*got)[i])) << c.text << " @" << i;
            else
                EXPECT_EQ((*got)[i], c.expect[i]) << c.text << " @" << i;
        }
    }
}

TEST(LumStringUtil, CsvMapText) {
    std::vector<int32_t> data{1, 0, 2, 1, 1};
    // Width 2 makes 5 / 2 = 2 full rows, and the fifth value is left out because it cannot fill a
    // row.
    EXPECT_EQ(LumStringUtil::arrayToCSV(data, 2), "1, 0\n2, 1");
    // Inverting swaps 0 with non-zero: 0 becomes 1, while both 1 and 2 become 0.
    EXPECT_EQ(LumStringUtil::arrayToCSV(data, 2, true), "0, 1\n2, 0");
    EXPECT_EQ(LumStringUtil::arrayToCSV(data, 5), "1, 0, 2, 1, 1");
    // A width greater than the data leaves no full row, hence the empty text. Widths of zero or
    // less end the same way, without dividing by them.
    EXPECT_EQ(LumStringUtil::arrayToCSV(data, 6), "");
    EXPECT_EQ(LumStringUtil::arrayToCSV(data, 0), "");
    EXPECT_EQ(LumStringUtil::arrayToCSV(data, -1), "");

    platform::BitmapData bmp(2, 1);     // white
    bmp.setPixel32(0, 0, 0xFF000000u);  // black
    // Black is solid and becomes 1, white becomes 0; the second argument swaps the two.
    EXPECT_EQ(LumStringUtil::bitmapToCSV(bmp), "1, 0");
    EXPECT_EQ(LumStringUtil::bitmapToCSV(bmp, true), "0, 1");
    // Scale 2 turns each pixel into a 2 by 2 block, so a row gets four entries and is written
    // twice. A scale of 0 counts as 1.
    EXPECT_EQ(LumStringUtil::bitmapToCSV(bmp, false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
    EXPECT_EQ(LumStringUtil::bitmapToCSV(bmp, false, 0), "1, 0");
    std::vector<LumColor> map{LumColor(0xFFFFFFFFu), LumColor(0xFF123456u)};
    // With a colour map the output is the position of the pixel's colour in the map: white is
    // entry 0, and black is not listed, which gives -1.
    EXPECT_EQ(LumStringUtil::bitmapToCSV(bmp, false, 1, &map), "-1, 0");
    EXPECT_EQ(map[0].bits(), 0x00FFFFFFu);  // the caller's map loses its alpha
    platform::BitmapData clear(1, 1, true, 0x00000000u);
    EXPECT_EQ(LumStringUtil::bitmapToCSV(clear), "1");  // transparent black is solid too

    // From a class (its bitmapData field) or from an image file.
    EXPECT_EQ(LumStringUtil::imageToCSV(Dynamic::classValue(Type::resolveClass("test.util.TinyImage"))), "1, 0, 1");
    std::string png = testing::TempDir() + "csv_image.png";
    // An ASSERT, because without the written file the next check would just be testing the
    // missing-file path.
    ASSERT_TRUE(bmp.savePng(png));
    EXPECT_EQ(LumStringUtil::imageToCSV(Dynamic(png), true), "0, 1");
    // Reached even if the comparison above fails, since that is an EXPECT, so no file is left in
    // the temporary directory.
    std::remove(png.c_str());
    // An unreadable path and a null source both end in empty text, not in an exception.
    EXPECT_EQ(LumStringUtil::imageToCSV(Dynamic("/no/such/file.png")), "");
    EXPECT_EQ(LumStringUtil::imageToCSV(Dynamic()), "");
}

TEST(LumStringUtil, SmallTextOperations) {
    EXPECT_TRUE(LumStringUtil::contains("hello", "ell"));
    // The empty string is found in any text, yet removing it further down changes nothing.
    EXPECT_TRUE(LumStringUtil::contains("hello", ""));
    EXPECT_FALSE(LumStringUtil::contains("", "a"));
    EXPECT_EQ(LumStringUtil::remove("banana", "an"), "ba");
    // Matches are taken from the left and do not overlap: the first two letters go and the single
    // one left no longer matches.
    EXPECT_EQ(LumStringUtil::remove("aaa", "aa"), "a");
    EXPECT_EQ(LumStringUtil::remove("abc", ""), "abc");

    struct Ins {
        // Indexes are clamped to the text: 99 appends and -2 prepends.
        int index;
        const char* expect;
    } inserts[] = {{2, "abXcdef"},
                   {0, "Xabcdef"},
                   {6, "abcdefX"},
                   {99, "abcdefX"},
                   {-2, "Xabcdef"}};  // a negative index inserts at the start and loses nothing
    for (const Ins& c : inserts) EXPECT_EQ(LumStringUtil::insert("abcdef", c.index, "X"), c.expect) << c.index;
    // Indexes count UTF-16 units.
    std::u16string pair = u"\U0001F600";
    // The accented letter is one unit and the emoji two, so index 3 falls right behind the emoji.
    // Counted in UTF-8 bytes, 3 would land inside it.
    EXPECT_EQ(LumStringUtil::insert(t(u"\u00e9" + pair + u"x"), 3, "Y"), t(u"\u00e9" + pair + u"Yx"));

    EXPECT_TRUE(LumStringUtil::isNullOrEmpty(std::nullopt));
    EXPECT_TRUE(LumStringUtil::isNullOrEmpty(std::string_view("")));
    EXPECT_FALSE(LumStringUtil::isNullOrEmpty(std::string_view(" ")));
}

TEST(LumStringUtil, SortAlphabeticallyIsStableAndCaseBlind) {
    // Words that differ only in case count as equal and keep their input order, so "b" stays
    // before "B" in the first case. A prefix sorts before the longer word.
    struct Case {
        std::vector<std::string> in, expect;
    } cases[] = {
        {{"b", "B", "a"}, {"a", "b", "B"}},
        {{"beta", "Alpha", "alpha", "Gamma"}, {"Alpha", "alpha", "beta", "Gamma"}},
        {{"ab", "a", ""}, {"", "a", "ab"}},
        // UTF-16 order: a surrogate pair (0xD83D...) sorts before U+FFFD, unlike UTF-8 bytes.
        {{t(u"\uFFFD"), t(u"\U0001F600")}, {t(u"\U0001F600"), t(u"\uFFFD")}},
        {{}, {}},
    };
    // The loop variable is not const, so the helper is free to sort c.in itself.
    for (Case& c : cases) EXPECT_EQ(LumStringUtil::sortAlphabetically(c.in), c.expect);
}

TEST(LumStringUtil, TitleAndUnderscoreCase) {
    // Words such as "of" stay lower-case except at the start. Well-formed Roman numerals are
    // upper-cased even when they are also words: "mix" reads as M + IX, or 1009, and becomes MIX.
    // Input in capitals is lowered first, so CHAPTER gives Chapter.
    struct Case {
        const char* in;
        const char* title;
    } titles[] = {
        {"the mix of vi", "The MIX of VI"},
        {"a tale of two cities", "A Tale of Two Cities"},
        {"hello  world", "Hello  World"},  // the empty word between two spaces stays
        {"CHAPTER iv", "Chapter IV"},
        {"mmxxiv edition", "MMXXIV Edition"},
        {"ic vix", "Ic Vix"},  // not well-formed numerals
        {"of", "Of"},
        {"don't stop", "Don't Stop"},
        {"", ""},
    };
    for (const Case& c : titles) EXPECT_EQ(LumStringUtil::toTitleCase(c.in), c.title) << c.in;
    // Capitals work beyond ASCII, and "au" is not among the words kept small.
    EXPECT_EQ(LumStringUtil::toTitleCase(t(u"\u00e9clair au caf\u00e9")), t(u"\u00c9clair Au Caf\u00e9"));

    // A run of other characters collapses to one underscore, so "  -- " between two letters leaves
    // "a_b". One at the end is kept, which is why "Hello World!" ends in an underscore.
    struct Under {
        const char* in;
        const char* expect;
    } unders[] = {{"Hello World!", "hello_world_"},
                  {"a  -- b", "a_b"},
                  {"already_snake", "already_snake"},
                  {"Mix3d CASE", "mix3d_case"},
                  {"", ""}};
    for (const Under& c : unders) EXPECT_EQ(LumStringUtil::toUnderscoreCase(c.in), c.expect) << c.in;
    // Just ASCII letters survive here, so the leading accented capital turns into an underscore
    // instead of being lowered.
    EXPECT_EQ(LumStringUtil::toUnderscoreCase(t(u"\u00dcber Cool")), "_ber_cool");
}

// Goes through the reflected wrappers, so it tests argument conversion, defaults and the wrapping
// of results more than the helpers themselves.
TEST(LumStringUtilByName, StaticsOnTheClassPath) {
    Dynamic cls = Dynamic::classValue(Type::resolveClass("lumen.util.LumStringUtil"));
    ASSERT_TRUE(cls.isClass());
    // The flags are left off the end of the argument list, and their defaults give two decimals
    // and English separators.
    Dynamic money[] = {1234.5};
    EXPECT_EQ(Reflect::callMethod(cls, "formatMoney", money).toString(), "1,234.50");
    Dynamic ints[] = {"3,,0x10"};
    EXPECT_EQ(Reflect::callMethod(cls, "toIntArray", ints).toString(), "[3,0,16]");
    Dynamic none[] = {Dynamic()};
    // A null argument arrives as missing text, and the missing list comes back to the script as
    // null.
    EXPECT_TRUE(Reflect::callMethod(cls, "toIntArray", none).isNull());
    // Null in the middle of the list selects the default colour, so a later argument can still be
    // given.
    Dynamic html[] = {"x", 10, Dynamic(), true};
    EXPECT_EQ(Reflect::callMethod(cls, "htmlFormat", html).toString(),
              "<b><font size='10' color='#FFFFFF'>x</font></b>");
    Dynamic rect = Type::createInstance(Type::resolveClass("lumen.math.LumRect"), {});
    Dynamic named[] = {rect, true};
    EXPECT_EQ(Reflect::callMethod(cls, "getClassName", named).toString(), "LumRect");
    Dynamic list = Dynamic::array({"b", "B", "a"});
    Dynamic sortArgs[] = {list};
    // The return value is ignored on purpose: the array is shared with the wrapper, and the next
    // line reads the new order through the original variable.
    Reflect::callMethod(cls, "sortAlphabetically", sortArgs);
    EXPECT_EQ(list.toString(), "[a,b,B]");  // sorted in place
    // The pairs travel as an array of instances, which the wrapper has to turn back into the list
    // of references used above.
    Dynamic pairs[] = {Dynamic::array({Dynamic::instance(LabelValuePair::weak(std::string("k"), 0.5).get())})};
    EXPECT_EQ(Reflect::callMethod(cls, "getDebugString", pairs).toString(), "(k: 0.5)");
    Dynamic time[] = {65.25, true};
    // 65.25 is 1 * 60 + 5.25, and the second argument asks for the hundredths.
    EXPECT_EQ(Reflect::callMethod(cls, "formatTime", time).toString(), "1:05.25");
}
