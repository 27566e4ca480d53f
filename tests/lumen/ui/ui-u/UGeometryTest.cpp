// Overlap and direction tests, bit strings, bitmap layers, integer lists, copies, the XML
// indenter, case codes, detaching nodes, button labels, and U's by-name face.

#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>

#include "lumen/LumObject.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

using lumen::LumObject;
using lumen::U;
using runtime::Dynamic;

// Small shapes, strings, bitmaps, XML trees and buttons go straight into U, with inputs chosen on
// either side of each limit. The by-name tests then reach the same functions through the runtime's
// class lookup and Reflect, as a script would, which also covers default arguments and the
// conversion of results to Dynamic. The last test feeds extreme numbers to the point grid and the
// integer ranges to check that their size is worked out before anything is built.
TEST(UGeometry, BoxAndCircleOverlaps) {
    // The gaps are picked around the right edge of the first box at x 10: one box starts on it,
    // one 0.001 beyond it, and one at 8, inside.
    LumObject a(0, 0, 10, 10), touching(10, 0, 10, 10), apart(10.001, 0, 10, 10), near(8, 0, 10, 10);
    EXPECT_TRUE(U::aabb_test(a, touching)) << "touching edges overlap";
    EXPECT_FALSE(U::aabb_test(a, apart));
    LumObject below(0, 10.5, 10, 10);
    EXPECT_FALSE(U::aabb_test(a, below));
    EXPECT_FALSE(U::aabb_test_mult(a, near, 0.5, 1)) << "the first box shrinks to 2.5..7.5";
    EXPECT_TRUE(U::aabb_test_mult(a, near, 1, 1));
    // The box grows about its centre: width 11 spans -0.5 to 10.5, which passes the other box's
    // edge at 10.001.
    EXPECT_TRUE(U::aabb_test_mult(a, apart, 1.1, 1)) << "a multiplier above 1 grows the box";

    EXPECT_FALSE(U::circle_test(0, 0, 3, 5, 0, 3)) << "25 > 9 + 9";
    EXPECT_TRUE(U::circle_test(0, 0, 3, 4, 0, 3));
    // The distance from (3, 4) to the origin is exactly 5, so a point on the rim counts as inside.
    EXPECT_TRUE(U::point_circle_test(3, 4, 0, 0, 5));
    EXPECT_FALSE(U::point_circle_test(3, 4.01, 0, 0, 5));
}

TEST(UGeometry, DirectionsAndCompassNames) {
    LumObject a(10, 5), b(2, 5), c(10, 5);
    // Each part is the sign of the first object's position minus the second's: 10 - 2 is positive,
    // so x is 1, and equal heights give 0.
    U::PointRef d = U::obj_direction(a, b);
    EXPECT_EQ(d->x, 1);
    EXPECT_EQ(d->y, 0);
    EXPECT_TRUE(d->_inPool == false);
    // The point is on loan from a pool and must not be read after it is put back.
    d->put();
    U::PointRef e = U::obj_direction(b, a);
    EXPECT_EQ(e->x, -1);
    U::PointRef f = U::obj_direction(a, c);
    EXPECT_EQ(f->x, 0);
    EXPECT_EQ(f->y, 0);
    LumObject up(0, -3);
    U::PointRef g = U::obj_direction(up, b);
    // Here 0 - 2 and -3 - 5 are both negative, so both parts are -1 whatever the size of the gap.
    EXPECT_EQ(g->x, -1);
    EXPECT_EQ(g->y, -1);

    struct Case {
        int x, y;
        const char* name;
    } cases[] = {{1, -1, "NE"}, {0, 0, "NONE"}, {0, 2, ""},     {2, 0, "NONE"}, {-1, -1, "NW"}, {-1, 0, "W"},
                 {-1, 1, "SW"}, {0, -1, "N"},   {0, 1, "S"},    {1, 0, "E"},    {1, 1, "SE"},   {-1, -5, ""},
                 {3, 7, "NONE"}};
    // Names exist only for steps of -1, 0 and 1, with y pointing down, so (0, -1) is "N". Two
    // different results mark the rest: an x outside that range gives "NONE", as does (0, 0), while
    // a valid x with a y outside it gives an empty string.
    for (const Case& k : cases) EXPECT_EQ(U::dirStr(k.x, k.y), k.name) << k.x << "," << k.y;
}

TEST(UGeometry, BitStringsAndBitmapLayers) {
    auto dims = [](const char* s) {
        U::PointRef p = U::bitStringDimensions(s);
        return std::make_pair(p->x, p->y);
    };
    EXPECT_EQ(dims("0110"), std::make_pair(0.0, 0.0));
    EXPECT_EQ(dims("01\n10\n11"), std::make_pair(2.0, 3.0));
    EXPECT_EQ(dims("0\n1"), std::make_pair(0.0, 2.0));
    // Line breaks are dropped, so the row structure is lost, and a character that is no digit
    // reads as 0.
    EXPECT_EQ(U::splitBitString("012\n3a"), (std::vector<int32_t>{0, 1, 2, 3, 0}));
    // Only the newline counts as a break. The carriage return is a character like any other and
    // becomes the 0 in the middle.
    EXPECT_EQ(U::splitBitString("1\r\n1"), (std::vector<int32_t>{1, 0, 1}));

    platform::BitmapData bmp(2, 2, true, 0xFF000000);
    bmp.setPixel32(0, 0, 0xFF123456);
    bmp.setPixel32(1, 1, 0x80123456);  // alpha does not matter: pixels are read without it
    // Rows are joined by a newline and cells by a comma and a space, with nothing after the last
    // of either.
    EXPECT_EQ(U::bmpToCSVLayer(0x123456, bmp), "1, 0\n0, 1");
    // The same cells as one flat list, row after row, so cell (x, y) is at y * width + x.
    EXPECT_EQ(U::bmpToArrayIntLayer(0x123456, bmp), (std::vector<int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(U::bmpToArrayIntLayer(int32_t(0xFF123456u), bmp), (std::vector<int32_t>{0, 0, 0, 0}))
        << "a colour with alpha bits never matches";
    platform::BitmapData row(3, 1, true, 0);
    // Transparent pixels take part as well: their colour without alpha is 0, which matches the 0
    // asked for.
    EXPECT_EQ(U::bmpToCSVLayer(0, row), "1, 1, 1");
}

TEST(UGeometry, IntegerListsAndCopies) {
    // Both ends of a range are included, and an entry that is not a number becomes 0 instead of
    // being left out.
    EXPECT_EQ(U::intStr_to_arr("1,3-5,x"), (std::vector<int32_t>{1, 3, 4, 5, 0}));
    EXPECT_TRUE(U::intStr_to_arr("5-3").empty());
    // The dash is read as a range sign and not as a minus, and the empty start counts as 0, so
    // "-3" means 0 to 3.
    EXPECT_EQ(U::intStr_to_arr("-3"), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(U::intStr_to_arr("0,2-4"), (std::vector<int32_t>{0, 2, 3, 4}));
    // An entry with more than one dash adds nothing to the list.
    EXPECT_TRUE(U::intStr_to_arr("1-2-3").empty());
    EXPECT_EQ(U::intStr_to_arr("2-x"), (std::vector<int32_t>{})) << "the end reads as 0 + 1";
    // The unreadable end stops the range at 0, so a start of 0 still gives one number, while the
    // start of 2 above gives none.
    EXPECT_EQ(U::intStr_to_arr("0-x"), (std::vector<int32_t>{0}));
    // Hexadecimal numbers and a space after the comma are both accepted.
    EXPECT_EQ(U::intStr_to_arr("0x10, 7"), (std::vector<int32_t>{16, 7}));
    // In the text version an unreadable entry becomes the word "null", where the integer version
    // puts 0.
    EXPECT_EQ(U::intStr_to_arrStr("a,2"), (U::StrList{"null", "2"}));
    EXPECT_EQ(U::intStr_to_arrStr("1-3"), (U::StrList{"1", "2", "3"}));

    // No list stays no list and an empty list stays empty, so callers can still tell the two apart
    // after copying.
    EXPECT_FALSE(U::copy_shallow_arr_i(std::nullopt));
    EXPECT_EQ(U::copy_shallow_arr_i(std::vector<int32_t>{}), std::vector<int32_t>{});
    EXPECT_TRUE(U::copy_shallow_arr(Dynamic()).isNull());
    Dynamic shared = Dynamic::record();
    Dynamic src = Dynamic::array({1, shared});
    Dynamic copy = U::copy_shallow_arr(src);
    EXPECT_NE(copy.identity(), src.identity());
    EXPECT_EQ(copy.arr().items[1].identity(), shared.identity()) << "elements are shared";
    auto deep = U::copy_arr_arr_i(std::vector<std::vector<int32_t>>{{1, 2}, {3}});
    ASSERT_TRUE(deep);
    EXPECT_EQ((*deep)[1][0], 3);
}

TEST(UGeometry, IndentedXmlCaseCodesAndDetaching) {
    pugi::xml_document doc;
    doc.load_string(R"(<data> <a x="1"/>  text <b><c/></b></data>)");
    // Text standing beside child elements is left out of the result, here "text" between a and b.
    // An element that holds text alone, as in the next case, keeps it on one line.
    EXPECT_EQ(U::formatXml(doc.first_child()), "<data>\n\t<a x=\"1\"/>\n\t<b>\n\t\t<c/>\n\t</b>\n</data>\n");
    pugi::xml_document tick;
    tick.load_string("<a>`keep`</a>");
    EXPECT_EQ(U::formatXml(tick.first_child()), "<a>`keep`</a>\n");

    EXPECT_EQ(U::strCase("hello world", "fu_"), "Hello World");
    // The codes themselves depend on letter case: "U" is not known and leaves the text unchanged,
    // while "u" turns it into capitals.
    EXPECT_EQ(U::strCase("hello world", "U"), "hello world");
    EXPECT_EQ(U::strCase("Hello", "u"), "HELLO");
    EXPECT_EQ(U::strCase("Hello", "l"), "hello");
    EXPECT_EQ(U::strCase("hello world", "fu"), "Hello world");

    // Both handles below share this one parsed document, which has to stay alive as long as either
    // of them points into it.
    auto owned = std::make_shared<runtime::XmlDocument>(runtime::parseXml(R"(<root><kid k="v"><g/></kid><other/></root>)"));
    runtime::Ref<lumen::UXml> root = lumen::UXml::firstElementOf(owned);
    runtime::Ref<lumen::UXml> kid = runtime::make<lumen::UXml>(owned, root->node().child("kid").internal_object());
    // The element moves with its attributes and children into a document of its own, which is why
    // its parent is checked to be a document node at the end.
    runtime::Ref<lumen::UXml> alone = U::unparentXML(kid);
    EXPECT_FALSE(root->node().child("kid")) << "the parent no longer has it";
    EXPECT_TRUE(root->node().child("other"));
    EXPECT_STREQ(alone->node().attribute("k").value(), "v");
    EXPECT_TRUE(alone->node().child("g"));
    EXPECT_EQ(alone->node().parent().type(), pugi::node_document);
}

// Buttons file their default picture in the graphics cache, so they get a cache of their own.
class UGeometryButtons : public sprite_test::SpriteTest {};

TEST_F(UGeometryButtons, SpritesAndButtonLabels) {
    auto own = runtime::make<platform::BitmapData>(3, 2);
    runtime::Ref<lumen::LumSprite> s = U::fs(Dynamic(own));
    // No position is passed, so the sprite starts at 0.
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->frameWidth, 3);
    runtime::Ref<lumen::LumUISprite> ui = U::fsx(Dynamic(own));
    EXPECT_EQ(ui->frameHeight, 2);

    auto button = runtime::make<lumen::LumUIButton>(0, 0, std::string("old"));
    U::setButtonLabel(button.get(), "new");
    // The label is held under a more general type, so the test needs the cast to reach the text.
    auto* label = dynamic_cast<lumen::LumText*>(button->label.get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "new");

    auto group = runtime::make<lumen::LumTypedSpriteGroup>();
    auto plain = runtime::make<lumen::LumSprite>();
    auto first = runtime::make<lumen::LumText>(0, 0, 0, std::string("a"));
    auto second = runtime::make<lumen::LumText>(0, 0, 0, std::string("b"));
    // A sprite that is no text goes in first, so the search for a text member has to pass over it
    // and not just take the first one.
    group->add(plain.get());
    group->add(first.get());
    group->add(second.get());
    auto spriteButton = runtime::make<lumen::LumUISpriteButton>(0, 0, group.get());
    U::setButtonLabel(spriteButton.get(), "set");
    EXPECT_EQ(first->text, "set");
    EXPECT_EQ(second->text, "b") << "only the first text member";

    auto other = runtime::make<lumen::LumUISpriteButton>(0, 0, plain.get());
    U::setButtonLabel(other.get(), "x");  // a label that is no group: nothing happens
    // A null button and, on the next line, an object that is no button are both ignored without an
    // error.
    U::setButtonLabel(nullptr, "x");
    U::setButtonLabel(plain.get(), "x");
}

TEST(UByName, EveryOperationIsRegistered) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.U");
    ASSERT_TRUE(cls);
    const char* names[] = {
        "fs", "FU", "xml", "fsx", "FUL", "FU_", "gfx", "sfx", "json", "font", "xml_f", "xml_i", "slash", "field",
        "_font", "center", "getXML", "getBmp", "dirStr", "xml_pt", "xml_str", "boolify", "xml_gfx", "hex2dec",
        "hex2rgb", "rgb2hex", "copyXml", "readXml", "endline", "fontStr", "get_gfx", "strCase", "xml_name",
        "isStrNum", "isStrInt", "pointify", "xml_bool", "test_int", "parseHex", "fixSlash", "writeXml", "xml_color",
        "padDigits", "xml_blend", "aabb_test", "formatXml", "getMatrix", "xml_iArray", "xml_fArray", "isStrFloat",
        "test_float", "getLocList", "disposeXML", "copyAccess", "readAccess", "clearArray", "hexChar2dec",
        "applyResize", "interpolate", "circle_test", "unparentXML", "xml_strArray", "destroyThing", "checkHaxedef",
        "scaleTileBmp", "perc_to_float", "bmpToCSVLayer", "intStr_to_arr", "obj_direction", "xml_colorArray",
        "clearArraySoft", "copy_arr_arr_i", "aabb_test_mult", "splitBitString", "setButtonLabel", "conformToBounds",
        "loadScaledImage", "copy_shallow_arr", "intStr_to_arrStr", "compareStringVars", "point_circle_test",
        "copy_shallow_arr_i", "bmpToArrayIntLayer", "blendModeFromString", "loadMonoScaledImage",
        "bitStringDimensions", "copy_shallow_arr_str", "scaleAndStoreTileset", "loadImageScaleToHeight",
        "getShortTextFromLumKeyText", "getLumKeyTextFromShortText"};
    // By-name calls are resolved from a string at run time, so the compiler cannot notice a
    // function left out of the registration. A new operation on U needs its name in this list to
    // be covered.
    for (const char* name : names) EXPECT_TRUE(cls->findStaticMethod(name)) << name;
    EXPECT_TRUE(cls->findStaticField("_matrix"));
}

TEST(UByName, CallsTakeDefaultsForMissingArguments) {
    const Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.addons.ui.U"));
    // The arguments are taken by value so that the list Args points into stays alive for the whole
    // call.
    auto call = [&](const char* name, std::vector<Dynamic> args) {
        return runtime::Reflect::callMethod(cls, name, runtime::Args(args.data(), args.size()));
    };
    EXPECT_EQ(call("padDigits", {5, 3}).toString(), "005");
    EXPECT_EQ(call("gfx", {"Title-Logo"}).toString(), "assets/gfx/title_logo.png");
    // The blend mode crosses into Dynamic as lower-case text and not as a number.
    EXPECT_EQ(call("blendModeFromString", {"ADD"}).toString(), "add");
    EXPECT_EQ(call("intStr_to_arr", {"1,3-5"}).toString(), "[1,3,4,5]");
    EXPECT_TRUE(call("compareStringVars", {"a", "a", "string"}).toBool()) << "the operator defaults to ==";
    // Both multipliers are left out. The boxes span 0 to 10 and 8 to 18, so the overlap holds only
    // if the defaults do not shrink them much.
    EXPECT_EQ(call("aabb_test_mult", {Dynamic(runtime::make<LumObject>(0, 0, 10, 10)),
                                      Dynamic(runtime::make<LumObject>(8, 0, 10, 10))})
                  .toBool(),
              true);
    Dynamic pt = call("applyResize", {2, 1, 200, 50});
    ASSERT_TRUE(pt.as<lumen::LumPoint>());
    EXPECT_EQ(pt.as<lumen::LumPoint>()->y, 100);

    auto doc = std::make_shared<runtime::XmlDocument>(runtime::parseXml(R"(<x a="12px" c="#FF0000"/>)"));
    Dynamic x(lumen::UXml::firstElementOf(doc));
    // Reading stops at the first character that is no digit, so "12px" gives 12.
    EXPECT_EQ(call("xml_i", {x, "a"}).toInt(), 12);
    EXPECT_EQ(call("xml_i", {x, "missing", Dynamic()}).toInt(), 0);
    // An explicit null holds the place of an argument the caller wants to skip, so the default
    // text can be given after it.
    EXPECT_EQ(call("xml_str", {x, "missing", Dynamic(), "dflt"}).toString(), "dflt");
    // The attribute has no alpha, so full alpha is filled in. The value then has its top bit set
    // and is negative as a signed 32-bit number, hence the cast.
    EXPECT_EQ(call("xml_color", {x, "c"}).toInt(), int32_t(0xFFFF0000u));
    // An absent colour is null and not 0, since 0 is itself a valid colour value.
    EXPECT_TRUE(call("xml_color", {x, "missing"}).isNull());

    Dynamic m = call("getMatrix", {});
    ASSERT_TRUE(m.as<lumen::LumMatrix>());
    // The static field and the function must expose the same object, or a script writing to one
    // would not affect the other.
    EXPECT_EQ(runtime::Reflect::field(cls, "_matrix").object(), m.object());
}

// The grid's size is formed from four numbers a script gives: past a million points it is
// refused, where a count that wrapped to 2^31 once took 4 GB.
TEST(UByName, LocationGridsPastAMillionPointsAreRefused) {
    const Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.addons.ui.U"));
    // Success and refusal both come back as text, so one table can hold either outcome.
    const auto call = [&](std::vector<Dynamic> args) -> std::string {
        try {
            const Dynamic list = runtime::Reflect::callMethod(cls, "getLocList", runtime::Args(args.data(), args.size()));
            // Points go back to the pool before the length is reported.
            for (const Dynamic& p : list.arr().items) p.as<lumen::LumPoint>()->put();
            return "length " + std::to_string(list.arr().length());
        } catch (const runtime::Exception& e) {
            return e.what();
        }
    };
    // NaN, the infinities and numbers beyond 32 bits all end up as -2147483648 for the first x.
    // The width is then 1 + 2147483648 + 1 = 2147483650 for a single row, the count in the
    // message. The full range on both axes is 2^32 * 2^32, too large for 64 bits, so the count
    // stops at the largest signed value. An axis without points makes the product 0, however long
    // the other one is.
    const struct {
        std::vector<Dynamic> args;
        const char* result;
    } cases[] = {
        {{NAN, 1, 1, 1}, "U.getLocList: size too large (2147483650, at most 1048576)"},
        {{-INFINITY, 1, 1, 1}, "size too large (2147483650, at most 1048576)"},
        {{INFINITY, 1, 1, 1}, "size too large (2147483650, at most 1048576)"},
        {{9007199254740993.0, 1, 1, 1}, "size too large (2147483650, at most 1048576)"},
        {{-2147483649.0, 1, 1, 1}, "size too large (2147483650, at most 1048576)"},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, "size too large (9223372036854775807, at most 1048576)"},
        {{0, 0, 1, 1}, "length 4"},
        {{2, 0, 1, 0}, "length 0"},
        {{0, 0, INT32_MAX, -1}, "length 0"},
    };
    for (const auto& c : cases) {
        const std::string result = call(c.args);
        // Only part of the message is compared, since most rows leave out the function name in
        // front.
        EXPECT_NE(result.find(c.result), std::string::npos) << c.args[0].toString() << ": " << result;
    }
    // A range in a list of integers is such a count too.
    EXPECT_THROW(U::intStr_to_arr("1,0-2147483647"), runtime::Exception);
    // From 0 to 1048576 is 1048577 numbers, one over the limit.
    EXPECT_THROW(U::intStr_to_arrStr("0-1048576"), runtime::Exception);
    // Exactly 1048576 numbers is still allowed, so the limit itself is included.
    EXPECT_EQ(U::intStr_to_arr("0-1048575").size(), 1u << 20);
}
