/*
 * Fixes the numeric values, texts and script behaviour of the direction, axis and alignment types.
 * Directions, direction flags and axes each wrap an integer with one hex digit per member, so sets
 * combine bit by bit and scripts see plain numbers. Alignments are enumerations and reach scripts
 * as enum values instead. The first tests work on the C++ types, and the last one repeats key
 * cases through classes found by name, where the value itself is passed as the first argument.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "lumen/util/LumAlignReflect.hpp"
#include "lumen/util/LumAxes.hpp"
#include "lumen/util/LumDirection.hpp"
#include "lumen/util/LumDirectionFlags.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumAxes;
using lumen::LumDirection;
using lumen::LumDirectionFlags;
using runtime::Dynamic;
using F = LumDirectionFlags;
namespace Reflect = runtime::Reflect;
namespace Type = runtime::Type;

// Only a single direction has a text. A pair such as 0x0011, zero and an unknown bit such as 2 all
// give null, so a caller must check before using the result as a string.
TEST(LumDirection, ValuesAndTexts) {
    struct Case {
        int32_t v;
        const char* text;
    } cases[] = {{0x0001, "L"},     {0x0010, "R"}, {0x0100, "U"}, {0x1000, "D"},
                 {0x0011, nullptr}, {0, nullptr},  {2, nullptr}};
    for (const Case& c : cases) {
        const char* got = LumDirection(c.v).toString();
        if (c.text) {
            ASSERT_NE(got, nullptr) << c.v;
            EXPECT_STREQ(got, c.text);
        } else {
            EXPECT_EQ(got, nullptr) << c.v;
        }
    }
    // A direction is the one-member flag set of the same value.
    EXPECT_EQ(F(LumDirection::UP).value, F::UP.value);
    EXPECT_EQ(LumDirection::DOWN.value, 0x1000);
}

// has needs all the asked bits, while hasAny needs at least one. LEFT against WALL (0x0011) is
// therefore false, then true. An empty request is contained in any set but overlaps none, which
// gives true, then false.
TEST(LumDirectionFlags, SetTests) {
    struct Case {
        int32_t flags, dir;
        bool has, hasAny;
    } cases[] = {
        {F::ANY, F::WALL, true, true},   {F::LEFT, F::WALL, false, true}, {F::ANY, F::NONE, true, false},
        {F::NONE, F::NONE, true, false}, {F::UP, F::DOWN, false, false},  {0x0101, F::UP, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F(c.flags).has(c.dir), c.has) << std::hex << c.flags << " " << c.dir;
        EXPECT_EQ(F(c.flags).hasAny(c.dir), c.hasAny) << std::hex << c.flags << " " << c.dir;
    }
    // Taking 0x0011 out of 0x1111 leaves 0x1100, the same set that ceiling and floor make
    // together.
    EXPECT_EQ(F::ANY.without(F::WALL).value, 0x1100);
    EXPECT_EQ(F::CEILING.with(F::FLOOR).value, 0x1100);
    EXPECT_EQ(F::CEILING.value, F::UP.value);
    EXPECT_EQ(F::FLOOR.value, F::DOWN.value);
    // The first and third arguments are true and give 0x0101, which is left and up.
    EXPECT_EQ(F::fromBools(true, false, true, false).value, 0x0101);
    EXPECT_EQ(F::fromBools(true, true, true, true).value, F::ANY.value);
    EXPECT_EQ(F::fromBools(false, false, false, false).value, 0);
}

// Angles grow downwards, as y does on the screen: down is 90 and up is -90. Only a single
// direction or a corner pair has an angle of its own; opposites, three or four directions and the
// empty set give 0. Left, right and up together give 0 rather than -90, because the whole value
// has to match.
TEST(LumDirectionFlags, AnglesAndText) {
    struct Case {
        int32_t flags;
        double degrees;
        const char* text;
    } cases[] = {
        {0x0010, 0, "R"},       {0x1000, 90, "D"},
        {0x0100, -90, "U"},     {0x0001, 180, "L"},
        {0x1010, 45, "R | D"},  {0x1001, 135, "L | D"},
        {0x0110, -45, "R | U"}, {0x0101, -135, "L | U"},
        {0x0011, 0, "L | R"},   {0x1111, 0, "L | R | U | D"},
        {0x1100, 0, "U | D"},   {0x0111, 0, "L | R | U"},
        {0x0000, 0, "NONE"},    {0x0002, 0, ""},  // stray bits only
        {0x1012, 0, "R | D"},                     // stray bit beside a valid pair: not an exact match
    };
    for (const Case& c : cases) {
        // Whole degrees compare exactly, while the radians below go through pi and use a
        // comparison that allows rounding.
        EXPECT_EQ(F(c.flags).get_degrees(), c.degrees) << std::hex << c.flags;
        EXPECT_EQ(F(c.flags).toString(), c.text) << std::hex << c.flags;
    }
    EXPECT_DOUBLE_EQ(F::LEFT.get_radians(), std::numbers::pi);
    EXPECT_DOUBLE_EQ(F::DOWN.get_radians(), std::numbers::pi / 2);
    EXPECT_EQ(F::NONE.get_radians(), 0);
}

// An axis is read from the whole value, not from its bit: 0x101 contains 0x01, yet get_x is false
// and there is no text. Code that builds a value by hand must therefore leave no stray bits in it.
TEST(LumAxes, TestsTextsAndParsing) {
    struct Case {
        int32_t v;
        bool x, y;
        const char* text;
    } cases[] = {{0x01, true, false, "x"},     {0x10, false, true, "y"},       {0x11, true, true, "xy"},
                 {0x00, false, false, "none"}, {0x101, false, false, nullptr}, {0x03, false, false, nullptr}};
    for (const Case& c : cases) {
        LumAxes a(c.v);
        EXPECT_EQ(a.get_x(), c.x) << c.v;
        EXPECT_EQ(a.get_y(), c.y) << c.v;
        // The raw integer comes back unchanged even when it names no axis.
        EXPECT_EQ(a.get_self(), c.v);
        if (c.text) {
            ASSERT_NE(a.toString(), nullptr);
            EXPECT_STREQ(a.toString(), c.text);
            EXPECT_EQ(LumAxes::fromString(c.text).value, c.v);  // every text parses back
        } else {
            EXPECT_EQ(a.toString(), nullptr);
        }
    }
    struct Parse {
        const char* text;
        int32_t expect;
    } parses[] = {{"XY", 0x11}, {"xY", 0x11}, {"yx", 0x11}, {"BOTH", 0x11},
                  {"X", 0x01},  {"Y", 0x10},  {"NONE", 0},  {"", 0}};
    // Case does not matter, the two letters may come in either order, and "both" is a third
    // spelling of 0x11.
    for (const Parse& p : parses) EXPECT_EQ(LumAxes::fromString(p.text).value, p.expect) << p.text;
    // Parsing neither trims spaces nor accepts a repeated axis, so " x" and "xx" are refused like
    // unknown letters.
    for (const char* bad : {"z", "Q", " x", "xx"}) {
        try {
            LumAxes::fromString(bad);
            // Reached only if the call did not throw.
            ADD_FAILURE() << bad;
        } catch (const runtime::Exception& e) {
            // The message repeats the input as it was written, without changing its case.
            EXPECT_EQ(std::string(e.what()), std::string("Invalid axes value: ") + bad);
        }
    }
    EXPECT_EQ(LumAxes::fromBools(true, true).value, 0x11);
    EXPECT_EQ(LumAxes::fromBools(false, true).value, 0x10);
    EXPECT_EQ(LumAxes::fromBools(true, false).value, 0x01);
    EXPECT_EQ(LumAxes::fromBools(false, false).value, 0);
}

// The C++ ordinals and the script enumeration's indexes have to agree, so reordering the members
// on one side breaks these checks.
TEST(LumAlign, OrdinalsAndScriptValues) {
    EXPECT_EQ(static_cast<int>(lumen::LumHorizontalAlign::RIGHT), 2);
    EXPECT_EQ(static_cast<int>(lumen::LumVerticalAlign::BOTTOM), 2);
    EXPECT_EQ(static_cast<int>(lumen::LumHorizontalAlign::CENTER), 1);
    EXPECT_EQ(static_cast<int>(lumen::LumVerticalAlign::CENTER), 1);

    const runtime::EnumInfo* h = Type::resolveEnum("lumen.util.LumHorizontalAlign");
    const runtime::EnumInfo* v = Type::resolveEnum("lumen.util.LumVerticalAlign");
    // Both lookups are asserted because the lines below dereference the results.
    ASSERT_NE(h, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(h->indexOf("RIGHT"), 2);
    EXPECT_EQ(v->indexOf("TOP"), 0);

    using HConv = runtime::ConvOf<lumen::LumHorizontalAlign>;
    using VConv = runtime::ConvOf<lumen::LumVerticalAlign>;
    Dynamic right = HConv::to(lumen::LumHorizontalAlign::RIGHT);
    ASSERT_TRUE(right.isEnumValue());
    EXPECT_EQ(Type::enumConstructor(right), "RIGHT");
    // Two values made separately compare equal when they name the same member.
    EXPECT_TRUE(right == Type::createEnum(h, "RIGHT"));
    EXPECT_EQ(VConv::from(Type::createEnum(v, "BOTTOM")), lumen::LumVerticalAlign::BOTTOM);
    // A value of the other enumeration is not taken for this one.
    EXPECT_EQ(VConv::from(Type::createEnum(h, "RIGHT")), lumen::LumVerticalAlign::TOP);
}

TEST(LumDirectionsByName, StaticsOnTheClassPaths) {
    Dynamic dir = Dynamic::classValue(Type::resolveClass("lumen.util.LumDirection"));
    Dynamic flags = Dynamic::classValue(Type::resolveClass("lumen.util.LumDirectionFlags"));
    Dynamic axes = Dynamic::classValue(Type::resolveClass("lumen.util.LumAxes"));
    ASSERT_TRUE(dir.isClass() && flags.isClass() && axes.isClass());

    EXPECT_EQ(Reflect::field(dir, "DOWN").toInt(), 0x1000);
    Dynamic wall[] = {0x0011};
    // One integer, two readings: as a direction 0x0011 has no text, but as a flag set it is "L |
    // R".
    EXPECT_TRUE(Reflect::callMethod(dir, "toString", wall).isNull());
    EXPECT_EQ(Reflect::callMethod(flags, "toString", wall).toString(), "L | R");
    // The order matters, because the first entry stands for the object the method is called on.
    // ANY without WALL is 0x1100, while the reverse would leave 0.
    Dynamic pair[] = {Reflect::field(flags, "ANY"), Reflect::field(flags, "WALL")};
    EXPECT_EQ(Reflect::callMethod(flags, "without", pair).toInt(), 0x1100);
    EXPECT_TRUE(Reflect::callMethod(flags, "has", pair).toBool());
    Dynamic left[] = {0x0001};
    EXPECT_DOUBLE_EQ(Reflect::callMethod(flags, "get_radians", left).toFloat(), std::numbers::pi);

    Dynamic both[] = {"Both"};
    EXPECT_EQ(Reflect::callMethod(axes, "fromString", both).toInt(), 0x11);
    // A null from a script parses as no axis, whereas an unknown text still throws.
    Dynamic missing[] = {Dynamic()};
    EXPECT_EQ(Reflect::callMethod(axes, "fromString", missing).toInt(), 0);
    Dynamic bad[] = {"Q"};
    EXPECT_THROW(Reflect::callMethod(axes, "fromString", bad), runtime::Exception);
    Dynamic odd[] = {0x101};
    EXPECT_FALSE(Reflect::callMethod(axes, "get_x", odd).toBool());

    // Reflected fields of these types read and write as integers.
    EXPECT_EQ(runtime::ConvOf<LumDirectionFlags>::to(F::WALL).toInt(), 0x0011);
    EXPECT_EQ(runtime::ConvOf<LumDirectionFlags>::from(Dynamic(0x1100)).value, 0x1100);
    // Script numbers may arrive as floating point; 17.0 is 16 + 1, so it reads as 0x11, both axes.
    EXPECT_EQ(runtime::ConvOf<LumAxes>::from(Dynamic(17.0)).value, 0x11);
    EXPECT_EQ(runtime::ConvOf<LumDirection>::to(LumDirection::UP).toInt(), 0x0100);
}
