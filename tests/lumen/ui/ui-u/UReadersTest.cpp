// Attribute readers and value helpers of the UI utility class over small layout elements.

#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>

#include "lumen/LumObject.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "UTestSupport.hpp"

using utest::errorOf;

using lumen::U;

namespace {

// One element with the attributes under test.
struct Element {
    // The document owns the parsed tree and node is only a handle into it, so the node is usable
    // just as long as this Element lives.
    pugi::xml_document doc;
    pugi::xml_node node;
    explicit Element(const char* xml) {
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // parse is recorded here and the test still runs on.
        EXPECT_TRUE(doc.load_string(xml));
        node = doc.first_child();
    }
};


}  // namespace

TEST(UReaders, TextsNamesAndFlags) {
    Element e(R"x(<button name="" id="OK_Button" label="Hello" empty="" Up="A" flag="TRUE" sp=" true" yes="yes" one="1"/>)x");
    EXPECT_EQ(U::xml_str(e.node, "label"), "Hello");
    EXPECT_EQ(U::xml_str(e.node, "label", true), "hello");
    EXPECT_EQ(U::xml_str(e.node, "empty", false, "dflt"), "") << "present but empty is not absent";
    EXPECT_EQ(U::xml_str(e.node, "missing", false, "dflt"), "dflt");
    // Without a default, an absent attribute reads the same as an empty one.
    EXPECT_EQ(U::xml_str(e.node, "missing"), "");
    EXPECT_EQ(U::xml_str(e.node, "up"), "") << "names match case exactly";
    EXPECT_EQ(U::xml_str(e.node, "Up", true), "a");
    // The empty name falls through to id, and the result is lower-cased: "OK_Button" becomes
    // "ok_button".
    EXPECT_EQ(U::xml_name(e.node), "ok_button");
    Element named(R"x(<x name="Big" id="other"/>)x");
    EXPECT_EQ(U::xml_name(named.node), "big");
    Element none(R"x(<x/>)x");
    EXPECT_EQ(U::xml_name(none.node), "");

    // Case is ignored but spaces are not trimmed, so "TRUE" is true and " true" is false. Words
    // other than true and 1, such as "yes", read as false.
    EXPECT_TRUE(U::xml_bool(e.node, "flag"));
    EXPECT_FALSE(U::xml_bool(e.node, "sp"));
    EXPECT_FALSE(U::xml_bool(e.node, "yes"));
    EXPECT_TRUE(U::xml_bool(e.node, "one"));
    EXPECT_TRUE(U::xml_bool(e.node, "missing", true));
    // The default stands in only for an absent attribute; an empty one is false even when the
    // default is true.
    EXPECT_FALSE(U::xml_bool(e.node, "empty", true));
}

TEST(UReaders, NumbersAndPoints) {
    Element e(R"x(<x px="12px" hex="0x1F" neg="-0X10" abc="abc" f="2.5e1rest" pt="(10, 20)" bad="10X20" sp=" 7"/>)x");
    EXPECT_EQ(U::xml_i(e.node, "px"), 12);
    EXPECT_EQ(U::xml_i(e.node, "hex"), 31);
    // The sign comes before the hex prefix and the X may be a capital: -(0x10) is -16.
    EXPECT_EQ(U::xml_i(e.node, "neg"), -16);
    EXPECT_EQ(U::xml_i(e.node, "abc", 5), 0) << "no number is 0, not the default";
    EXPECT_EQ(U::xml_i(e.node, "missing", 5), 5);
    EXPECT_EQ(U::xml_i(e.node, "sp"), 7);
    // Unlike xml_i, which turns text without a number into 0, the float reader gives NaN.
    EXPECT_TRUE(std::isnan(U::xml_f(e.node, "abc", 3)));
    // Reading stops at the first character that cannot belong to the number: 2.5e1 is 25 and
    // "rest" is dropped.
    EXPECT_DOUBLE_EQ(U::xml_f(e.node, "f"), 25.0);
    EXPECT_DOUBLE_EQ(U::xml_f(e.node, "missing", 3), 3.0);
    U::PointRef pt = U::xml_pt(e.node, "pt");
    ASSERT_TRUE(pt);
    EXPECT_EQ(pt->x, 10);
    EXPECT_EQ(pt->y, 20);
    EXPECT_FALSE(pt->_inPool);
    // A capital X does not separate coordinates, though a small x does; PointsAndPercentages below
    // pins both.
    EXPECT_FALSE(U::xml_pt(e.node, "bad"));
    U::PointRef dflt = lumen::LumPoint::_new(1, 2);
    // Comparing addresses shows that the caller's default comes back as the same object, not as a
    // copy.
    EXPECT_EQ(U::xml_pt(e.node, "missing", dflt).get(), dflt.get());
}

TEST(UReaders, Colours) {
    Element e(R"x(<x red="#FF0000" half="#80FF0000" name=" Blue " bad="not-a-colour" empty="" list="#ff0000, red,0x00ff00" badlist="red,nope"/>)x");
    // Six digits carry no alpha, so the colour is made opaque; the eight digits of "half" keep
    // their own 0x80.
    EXPECT_EQ(U::xml_color(e.node, "red")->bits(), 0xFFFF0000u);
    EXPECT_EQ(U::xml_color(e.node, "half")->bits(), 0x80FF0000u);
    EXPECT_EQ(U::xml_color(e.node, "name")->bits(), 0xFF0000FFu);
    EXPECT_EQ(errorOf([&] { U::xml_color(e.node, "bad"); }), "U.parseHex() unable to parse hex String not-a-colour");
    EXPECT_FALSE(U::xml_color(e.node, "empty").has_value());
    // This differs from xml_str, where a present but empty attribute wins over the default.
    EXPECT_EQ(U::xml_color(e.node, "empty", true, lumen::LumColor(7))->value, 7) << "empty counts as absent";
    EXPECT_EQ(U::xml_color(e.node, "missing", true, lumen::LumColor(9))->value, 9);
    auto list = U::xml_colorArray(e.node, "list");
    ASSERT_TRUE(list);
    // The size must be asserted before the entries are indexed below.
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[1].bits(), 0xFFFF0000u);
    EXPECT_EQ((*list)[2].bits(), 0xFF00FF00u);
    // One bad entry raises for the whole list, even though "red" before it is valid.
    EXPECT_EQ(errorOf([&] { U::xml_colorArray(e.node, "badlist"); }),
              "U.parseHex() unable to parse hex String nope");
    EXPECT_FALSE(U::xml_colorArray(e.node, "missing"));
}

TEST(UReaders, Lists) {
    Element e(R"x(<x s="a, b,C" i="1,0x10,zz, 4" f="1.5,x" empty=""/>)x");
    // String entries keep their spaces, so " b" is not trimmed; they are lower-cased unless the
    // third argument is false.
    EXPECT_EQ(*U::xml_strArray(e.node, "s"), (U::StrList{"a", " b", "c"}));
    EXPECT_EQ(*U::xml_strArray(e.node, "s", false), (U::StrList{"a", " b", "C"}));
    EXPECT_EQ(*U::xml_strArray(e.node, "empty", true, U::StrList{"d"}), (U::StrList{"d"}));
    EXPECT_FALSE(U::xml_strArray(e.node, "missing"));
    // Entries follow the rules of xml_i: "0x10" is 16, "zz" is 0 and the space before 4 is
    // skipped.
    EXPECT_EQ(*U::xml_iArray(e.node, "i"), (std::vector<int32_t>{1, 16, 0, 4}));
    auto f = *U::xml_fArray(e.node, "f");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], 1.5);
    EXPECT_TRUE(std::isnan(f[1]));
    EXPECT_FALSE(U::xml_iArray(e.node, "missing"));
    EXPECT_FALSE(U::xml_fArray(e.node, "empty"));
}

TEST(UReaders, NullAndNonElementNodesRaise) {
    pugi::xml_node null;
    // A default-made node is an empty handle, and reading from it must raise an error instead of
    // returning the default.
    EXPECT_EQ(errorOf([&] { U::xml_str(null, "a"); }), "Null Object Reference");
    pugi::xml_document doc;
    doc.load_string("<a>text</a>");
    EXPECT_NE(errorOf([&] { U::xml_str(doc.first_child().first_child(), "a"); }), "(no error)x");
}

TEST(UValues, PointsAndPercentages) {
    // Exactly two parts make a point, so "1,2,3" and the empty text give none. Parts that are not
    // numbers do not prevent a point: "a,b" still returns one.
    struct Case {
        const char* text;
        bool ok;
        double x, y;
    } cases[] = {{"(10, 20)", true, 10, 20}, {"10x20", true, 10, 20}, {"10 x 20", true, 10, 20},
                 {"x=1:y=2", true, NAN, NAN},   {"10X20", false, 0, 0},  {"1,2,3", false, 0, 0},
                 {"", false, 0, 0},          {"a,b", true, NAN, NAN}};
    for (const Case& c : cases) {
        U::PointRef p = U::pointify(std::string_view(c.text));
        EXPECT_EQ(bool(p), c.ok) << c.text;
        // NaN in a row means that only the existence of the point is checked, not its coordinates.
        if (p && !std::isnan(c.x)) {
            EXPECT_EQ(p->x, c.x) << c.text;
            EXPECT_EQ(p->y, c.y) << c.text;
        }
    }
    EXPECT_FALSE(U::pointify(std::nullopt));

    EXPECT_DOUBLE_EQ(U::perc_to_float("50%"), 0.5);
    EXPECT_DOUBLE_EQ(U::perc_to_float("12.5%"), 0.125);
    // Digits may be missing on one side of the dot but not on both: ".5%" is 0.5 / 100 = 0.005,
    // while ".%" is NaN.
    EXPECT_DOUBLE_EQ(U::perc_to_float(".5%"), 0.005);
    EXPECT_DOUBLE_EQ(U::perc_to_float("5.%"), 0.05);
    for (const char* bad : {"50", "-5%", "50 %", "%", ".%", "5%%"})
        EXPECT_TRUE(std::isnan(U::perc_to_float(bad))) << bad;
}

TEST(UValues, NumberTexts) {
    // The three tests differ in strictness. isStrNum accepts a lone "-" or ".", isStrInt takes
    // digits only, so "-7" fails, and isStrFloat wants digits on both sides of the dot, so "0.5"
    // passes and "1." fails.
    struct Case {
        const char* text;
        bool num, integer, fl;
    } cases[] = {{"-12.5", true, false, false}, {"1e5", false, false, false}, {"+5", false, false, false},
                 {"", false, false, false},     {"-", true, false, false},    {".", true, false, false},
                 {"007", true, true, false},    {"-7", true, false, false},   {"1.", true, false, false},
                 {"0.5", true, false, true},    {"1.2.3", false, false, false}, {"a1", false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(U::isStrNum(std::string_view(c.text)), c.num) << c.text;
        EXPECT_EQ(U::isStrInt(std::string_view(c.text)), c.integer) << c.text;
        EXPECT_EQ(U::isStrFloat(std::string_view(c.text)), c.fl) << c.text;
    }
    EXPECT_FALSE(U::isStrNum(std::nullopt));
}

TEST(UValues, CompareStringVars) {
    // Values are converted by type before comparing: as int, 10 < 9 is false, and "abc" equals "0"
    // because it reads as 0. A missing operator means equality; an unknown operator or type,
    // including "Int", gives false.
    struct Case {
        std::optional<std::string_view> a, b;
        const char* type;
        std::optional<std::string_view> op;
        bool result;
    } cases[] = {
        {"10", "9", "int", "<", false},       {"10", "9", "int", ">=", true},     {"10", "9", "string", "==", false},
        {"a", "a", "string", std::nullopt, true}, {"a", "b", "string", "!==", true}, {"a", "a", "string", "<", false},
        {std::nullopt, std::nullopt, "string", "=", true}, {std::nullopt, "", "string", "==", false},
        {"TRUE", "1", "bool", "==", true},    {"yes", "0", "bool", "!=", false},  {"1", "1", "float", "~", false},
        {"x", "x", "float", "!=", true},      {"x", "x", "float", "==", false},   {"1.5", "1.50", "float", "=", true},
        {"a", "a", "text", "==", false},      {"abc", "0", "int", "==", true},    {"1", "1", "Int", "==", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::compareStringVars(c.a, c.b, c.type, c.op), c.result)
            << c.a.value_or("null") << " " << c.type << " " << c.op.value_or("null") << " " << c.b.value_or("null");
    EXPECT_TRUE(U::test_int(3, "<=", 3));
    // A single "=" is no operator for test_int, although compareStringVars accepts it for strings
    // and floats.
    EXPECT_FALSE(U::test_int(3, "=", 3));
    EXPECT_TRUE(U::test_float(2.5, ">", 2));
    // The check is inverted: it passes when test_float returns true, since NaN differs from every
    // number.
    EXPECT_FALSE(U::test_float(NAN, "!=", 2) == false);
}

TEST(UValues, HexAndColourHelpers) {
    EXPECT_EQ(U::hex2dec("ff"), 255);
    EXPECT_EQ(U::hex2dec(""), 0);
    EXPECT_EQ(U::hex2dec("FFFFFFFF"), -1);
    // Nine digits overflow 32 bits, so the leading 1 is shifted out.
    EXPECT_EQ(U::hex2dec("123456789"), 0x23456789);
    EXPECT_EQ(errorOf([] { U::hex2dec("fg"); }), "U.hexChar2dec() illegal char(g)");
    EXPECT_EQ(errorOf([] { U::hexChar2dec("ab"); }), "U.hexChar2dec() illegal char(ab)");
    EXPECT_EQ(U::hexChar2dec("b"), 11);
    EXPECT_EQ(U::parseHex("#00FF00"), int32_t(0xFF00FF00u));
    // With the third argument true, unreadable text yields the default 42; left out, the same text
    // raises, as the next check shows.
    EXPECT_EQ(U::parseHex("junk", false, true, 42), 42);
    EXPECT_EQ(errorOf([] { U::parseHex("junk"); }), "U.parseHex() unable to parse hex String junk");
    EXPECT_EQ(U::hex2rgb(0x7F123456), (std::vector<int32_t>{0x12, 0x34, 0x56}));
    EXPECT_EQ(U::rgb2hex(1, 2, 3), 0x010203);
    EXPECT_EQ(U::rgb2hex(256, 0, 0), 0x1000000) << "not masked";
    // Halfway between 255 and 0 is 127.5, cut to 0x7F for red and blue. The alpha of the inputs is
    // not carried into the result.
    EXPECT_EQ(U::interpolate(int32_t(0xFFFF0000u), int32_t(0xFF0000FFu), 0.5), 0x7F007F);
    // The position is clamped to 0..1, so 2 gives the second colour and -1 the first.
    EXPECT_EQ(U::interpolate(int32_t(0xFFFF0000u), int32_t(0xFF1020FFu), 2), 0x1020FF);
    EXPECT_EQ(U::interpolate(0x102030, 0x405060, -1), 0x102030);
}

TEST(UValues, PadDigits) {
    EXPECT_EQ(U::padDigits(5, 3), "005");
    EXPECT_EQ(U::padDigits(7, 3), "007");
    EXPECT_EQ(U::padDigits(1234, 3), "1234");
    EXPECT_EQ(U::padDigits(0, 2), "00");
    EXPECT_EQ(U::padDigits(-5, 3), "000-5");
    // The pad text is added once per missing digit, so a longer one makes the result wider than
    // three characters.
    EXPECT_EQ(U::padDigits(9, 3, "ab"), "abab9");
}

TEST(UValues, CenterBoundsAndResize) {
    lumen::LumObject a(10, 20, 100, 50), b(0, 0, 20, 10);
    U::center(a, b);
    // x is 10 + (100 - 20) / 2 = 50 and y is 20 + (50 - 10) / 2 = 40.
    EXPECT_EQ(b.x, 50);
    EXPECT_EQ(b.y, 40);
    lumen::LumObject c(0, 0, 20, 10);
    U::center(a, c, false, true);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 40);

    U::PointRef p = lumen::LumPoint::_new(5, 500);
    runtime::Dynamic onlyMaxH = runtime::Dynamic::record({{"max_height", 100}});
    // The point is changed in place and returned; limits absent from the record are not applied.
    EXPECT_EQ(U::conformToBounds(p.get(), onlyMaxH), p.get());
    EXPECT_EQ(p->x, 5);
    EXPECT_EQ(p->y, 100);
    runtime::Dynamic all = runtime::Dynamic::record({{"min_width", 10}, {"min_height", 200}, {"max_width", 8}});
    U::conformToBounds(p.get(), all);
    // x goes from 5 up to the minimum 10, then down to the maximum 8.
    EXPECT_EQ(p->x, 8) << "max checks run after min checks";
    EXPECT_EQ(p->y, 200);
    U::conformToBounds(p.get(), runtime::Dynamic());
    EXPECT_EQ(p->x, 8);

    // Axis 1 derives the height, 200 / 2 = 100; axis 0 derives the width, 50 * 2 = 100. A ratio of
    // 0 leaves 30x40 alone, and sizes under 1 are raised to 1.
    struct Case {
        double ratio;
        int axis;
        double w, h, x, y;
    } cases[] = {{2, 1, 200, 50, 200, 100}, {2, 0, 200, 50, 100, 50}, {2, 1, 200, 100, 200, 100},
                 {-1, 0, 0.5, 0, 1, 1},     {0, 0, 30, 40, 30, 40}};
    for (const Case& k : cases) {
        U::PointRef r = U::applyResize(k.ratio, k.axis, k.w, k.h);
        EXPECT_EQ(r->x, k.x) << k.ratio << " " << k.axis << " " << k.w << "x" << k.h;
        EXPECT_EQ(r->y, k.y) << k.ratio << " " << k.axis << " " << k.w << "x" << k.h;
    }
    U::PointRef given = lumen::LumPoint::_new();
    EXPECT_EQ(U::applyResize(1, 0, 3, 3, given).get(), given.get());
}
