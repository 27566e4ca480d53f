/*
 * Pins the arithmetic of LumColor, a 32-bit ARGB value held in a signed int, down to exact bits.
 * It moves from plain channel access and clamping, through text parsing, blending and gradients,
 * to the hue-based and CMYK models, darkening and harmonies. The last part repeats a selection by
 * name through reflection. Rounding is the thread to watch: fractional channel writes round half
 * up, while interpolation truncates, so the same 127.5 ends as 128 in one and 127 in the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "lumen/util/LumColor.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumColor;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;
namespace Type = runtime::Type;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares as unsigned so failures print the familiar 0xAARRGGBB form.
uint32_t argb(LumColor c) { return c.bits(); }

// Each channel is made unsigned before the shift, so an alpha of 255 does not run into the sign
// bit. Nothing is clamped: a value outside 0 to 255 would spill into its neighbours.
uint32_t rgbOf(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

}  // namespace

TEST(LumColor, ConstructionKeepsTheBitsAndChannelsNeverLeakTheSign) {
    EXPECT_EQ(LumColor().value, 0);
    EXPECT_EQ(argb(LumColor(-1)), argb(LumColor::WHITE));
    EXPECT_EQ(LumColor::WHITE.value, -1);
    // Bit 31 is set, so the stored int is negative. Reading alpha with a plain signed shift would
    // extend the sign, where 0x80 is expected.
    LumColor c(0x80FF0102u);
    EXPECT_LT(c.value, 0);
    EXPECT_EQ(c.get_alpha(), 0x80);
    EXPECT_EQ(c.get_red(), 0xFF);
    EXPECT_EQ(c.get_green(), 0x01);
    EXPECT_EQ(c.get_blue(), 0x02);
    EXPECT_DOUBLE_EQ(LumColor::WHITE.get_redFloat(), 1.0);
    EXPECT_DOUBLE_EQ(LumColor(0xFF800000u).get_redFloat(), 128 / 255.0);
    // Both conversions are implicit, and the bits survive the trip although the int in between is
    // negative.
    int32_t asInt = LumColor::RED;  // converts both ways
    LumColor back = asInt;
    EXPECT_EQ(argb(back), 0xFFFF0000u);
}

// In the first row 300 becomes 0xFF, -5 becomes 0 and 128 stays 0x80. Values are clamped and not
// cut to their low byte, which would turn 300 into 44.
TEST(LumColor, IntegerChannelWritesClamp) {
    struct Case {
        int r, g, b, a;
        uint32_t expect;
    } cases[] = {
        {300, -5, 128, 255, 0xFFFF0080u},
        {10, 20, 30, 0, 0x000A141Eu},
        {0, 0, 0, 999, 0xFF000000u},
        {256, 255, -1, -300, 0x00FFFF00u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(argb(LumColor::fromRGB(c.r, c.g, c.b, c.a)), c.expect) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(argb(LumColor::fromRGB(1, 2, 3)), 0xFF010203u);  // alpha defaults to opaque

    LumColor c(0x12345678u);
    EXPECT_EQ(c.set_red(300), 300);   // the assignment yields the argument
    EXPECT_EQ(argb(c), 0x12FF5678u);  // only red changed
    EXPECT_EQ(c.set_alpha(-7), -7);
    EXPECT_EQ(argb(c), 0x00FF5678u);
    c.set_green(0xAB);
    c.set_blue(0xCD);
    EXPECT_EQ(argb(c), 0x00FFABCDu);
}

// A fraction is scaled by 255 and rounded: 0.5 gives 127.5 and so 128, and 0.498 gives 126.99 and
// so 127. NaN must end as 0, and the infinities at the two limits.
TEST(LumColor, FractionalChannelWritesRoundHalfUpAndClamp) {
    struct Case {
        double f;
        int expect;
    } cases[] = {
        {0.5, 128},
        {0.498, 127},
        {-0.2, 0},
        {kNaN, 0},
        {1.7, 255},
        {1.0, 255},
        {0.0, 0},
        {-0.5 / 255, 0},
        {1e300, 255},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::infinity(), 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LumColor::fromRGBFloat(c.f, 0, 0).get_red(), c.expect) << c.f;
        // Starts from four different channel values, so a write that touched a neighbour would
        // show in red below.
        LumColor col(0x11223344u);
        double yielded = col.set_blueFloat(c.f);
        // NaN is not equal to itself, so the returned value can be compared just for the other
        // rows.
        if (!std::isnan(c.f)) {
            EXPECT_EQ(yielded, c.f);
        }
        EXPECT_EQ(col.get_blue(), c.expect) << c.f;
        EXPECT_EQ(col.get_red(), 0x22);
    }
    EXPECT_EQ(LumColor::fromRGBFloat(0, 0, 0).get_alpha(), 255);
    // The fourth argument is alpha, which follows the same rounding: 0.5 becomes 0x80.
    EXPECT_EQ(argb(LumColor::fromRGBFloat(1, 0.5, 0, 0.5)), 0x80FF8000u);
}

// Hex needs a # or 0x prefix and exactly six or eight digits; six digits get an opaque alpha. Case
// and surrounding whitespace are ignored, but whitespace inside the text makes it invalid.
TEST(LumColor, FromStringReadsHexAndNames) {
    struct Case {
        const char* text;
        // Empty means the text is rejected, which keeps failure apart from transparent black, a
        // valid colour whose bits are 0.
        std::optional<uint32_t> expect;
    } cases[] = {
        {"#ff8000", 0xFFFF8000u},      {"0x80FF8000", 0x80FF8000u},
        {"#80FF8000", 0x80FF8000u},    {"0X00ff00", 0xFF00FF00u},
        {" orange ", 0xFFFFA500u},     {"\t\nLime\r", 0xFF00FF00u},
        {"green", 0xFF008000u},        {"TRANSPARENT", 0x00000000u},
        {"#00000000", 0x00000000u},  // a colour, not the empty result
        {"FF8000", std::nullopt},      {"#F80", std::nullopt},
        {"#F80F", std::nullopt},       {"0x1234567", std::nullopt},
        {"0x123456789", std::nullopt}, {"# FF8000", std::nullopt},
        {"#FF8000 x", std::nullopt},   {"#GG8000", std::nullopt},
        {"darkred", std::nullopt},     {"", std::nullopt},
        {"   ", std::nullopt},         {"re d", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<LumColor> got = LumColor::fromString(c.text);
        // Has to stop the test on a mismatch, because the lines below read c.expect whenever a
        // colour came back.
        ASSERT_EQ(got.has_value(), c.expect.has_value()) << '"' << c.text << '"';
        if (got) {
            EXPECT_EQ(argb(*got), *c.expect) << '"' << c.text << '"';
        }
    }
}

TEST(LumColor, NameTableHoldsTheFifteenConstants) {
    const auto& table = LumColor::colorLookup();
    ASSERT_EQ(table.size(), 15u);
    EXPECT_STREQ(table.front().name, "TRANSPARENT");
    EXPECT_STREQ(table.back().name, "CYAN");
    // Parsing each name must give the colour stored beside it, so the table and the parser cannot
    // drift apart.
    for (const auto& named : table) {
        auto parsed = LumColor::fromString(named.name);
        ASSERT_TRUE(parsed) << named.name;
        EXPECT_EQ(argb(*parsed), argb(named.color)) << named.name;
    }
    // GREEN is the half-strength green and LIME the full one, which is easy to mix up when adding
    // colours.
    EXPECT_EQ(argb(LumColor::GREEN), 0xFF008000u);
    EXPECT_EQ(argb(LumColor::LIME), 0xFF00FF00u);
}

TEST(LumColor, ChannelArithmeticIsAlwaysOpaque) {
    // GRAY has 128 in each channel, and 128 x 128 / 255 is 64.25, stored as 64.
    LumColor m = LumColor::multiply(LumColor::GRAY, LumColor::GRAY);
    EXPECT_EQ(argb(m), rgbOf(255, 64, 64, 64));
    // Both inputs are fully transparent, yet the product is opaque: the result's alpha does not
    // come from the operands.
    EXPECT_EQ(LumColor::multiply(LumColor(0x00FFFFFFu), LumColor(0x00FFFFFFu)).get_alpha(), 255);
    // Red would reach 510 and green 256, and both stop at 255 without carrying into the next
    // channel.
    EXPECT_EQ(argb(LumColor::add(LumColor(0x00FF8000u), LumColor(0x00FF8000u))), 0xFFFFFF00u);
    EXPECT_EQ(argb(LumColor::subtract(LumColor::BLACK, LumColor::WHITE)), argb(LumColor::BLACK));
    // Red is 0x40 - 0x10 = 0x30; the other channels lose nothing, and alpha becomes 0xFF.
    EXPECT_EQ(argb(LumColor::subtract(LumColor(0x00402010u), LumColor(0x00100000u))), 0xFF302010u);
}

// The default factor is a half: 255 x 0.5 is 127.5, cut to 127. Factors outside 0 to 1 are allowed
// and carry on past the end colours, with each channel clamped afterwards.
TEST(LumColor, InterpolateTruncatesAndExtrapolates) {
    EXPECT_EQ(argb(LumColor::interpolate(LumColor::BLACK, LumColor::WHITE)), rgbOf(255, 127, 127, 127));
    EXPECT_EQ(argb(LumColor::interpolate(LumColor::BLACK, LumColor::WHITE, 2.0)), argb(LumColor::WHITE));
    EXPECT_EQ(argb(LumColor::interpolate(LumColor::RED, LumColor::BLUE, 0)), argb(LumColor::RED));
    EXPECT_EQ(argb(LumColor::interpolate(LumColor::RED, LumColor::BLUE, 1)), argb(LumColor::BLUE));
    // Going one full step backwards from white gives 255 + 255 = 510 per channel, which clamps to
    // white again.
    EXPECT_EQ(argb(LumColor::interpolate(LumColor::WHITE, LumColor::BLACK, -1.0)), argb(LumColor::WHITE));
    // A NaN factor zeroes each channel, alpha included, although both inputs are opaque.
    EXPECT_EQ(argb(LumColor::interpolate(LumColor::WHITE, LumColor::BLACK, kNaN)), 0u);
    // Alpha moves too: from transparent to opaque at a quarter.
    EXPECT_EQ(LumColor::interpolate(LumColor(0x00000000u), LumColor(0xFF000000u), 0.25).get_alpha(), 63);
}

TEST(LumColor, GradientSteps) {
    // Both ends are included, so three steps use the factors 0, 0.5 and 1.
    auto three = LumColor::gradient(LumColor::BLACK, LumColor::WHITE, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(argb(three[0]), argb(LumColor::BLACK));
    EXPECT_EQ(argb(three[1]), rgbOf(255, 127, 127, 127));
    EXPECT_EQ(argb(three[2]), argb(LumColor::WHITE));
    // A single step yields transparent black and not the start colour.
    auto one = LumColor::gradient(LumColor::BLACK, LumColor::WHITE, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(argb(one[0]), 0u);
    EXPECT_TRUE(LumColor::gradient(LumColor::BLACK, LumColor::WHITE, 0).empty());
    EXPECT_TRUE(LumColor::gradient(LumColor::BLACK, LumColor::WHITE, -4).empty());
    // The easing shapes the factor.
    auto squared = LumColor::gradient(LumColor::BLACK, LumColor::WHITE, 3, [](double t) { return t * t; });
    EXPECT_EQ(squared[1].get_red(), 63);
}

TEST(LumColor, InversionAndTextForms) {
    LumColor halfRed(0x80FF0000u);
    // Just the colour channels are flipped; the alpha of 0x80 stays.
    EXPECT_EQ(argb(halfRed.getInverted()), 0x8000FFFFu);
    EXPECT_EQ(halfRed.toHexString(), "0x80FF0000");
    // The first flag keeps the alpha digits and the second the 0x prefix, so these lines cover the
    // four combinations.
    EXPECT_EQ(halfRed.toHexString(false, false), "FF0000");
    EXPECT_EQ(halfRed.toHexString(false, true), "0xFF0000");
    EXPECT_EQ(halfRed.toHexString(true, false), "80FF0000");
    // Small values are padded with zeros to the full eight digits.
    EXPECT_EQ(LumColor(10).toHexString(), "0x0000000A");
    // The web form leaves alpha out, so the 18 does not appear.
    EXPECT_EQ(LumColor::fromRGB(0, 255, 128, 18).toWebString(), "#00FF80");
    EXPECT_EQ(argb(halfRed.to24Bit()), 0x00FF0000u);
    EXPECT_EQ(argb(halfRed.get_rgb()), 0x00FF0000u);
    LumColor c(0x80000000u);
    // The top byte 0x7F of the argument is ignored when storing, yet the call still returns the
    // argument whole.
    EXPECT_EQ(c.set_rgb(0x7F123456), 0x7F123456);
    EXPECT_EQ(argb(c), 0x80123456u);  // alpha kept
}

// ---- other colour models ----

TEST(LumColorSpaces, HueAndTheOtherViews) {
    struct Case {
        LumColor c;
        double hue;
    } hues[] = {
        {LumColor::RED, 0},  {LumColor::CYAN, 180}, {LumColor::MAGENTA, 300}, {LumColor::BLUE, 240},
        {LumColor::GRAY, 0}, {LumColor::LIME, 120}, {LumColor::WHITE, 0},
    };
    // The hue is computed with atan2 in floating point, so it is compared with a small margin.
    for (const Case& h : hues) EXPECT_NEAR(h.c.get_hue(), h.hue, 1e-9) << std::hex << argb(h.c);
    // The circular hue: atan2 of √3 x 165 and 2 x 255 - 165 is 39.637 degrees. The six-sector
    // formula would give 60 x 165 / 255, about 38.82.
    EXPECT_NEAR(LumColor::ORANGE.get_hue(), 39.637, 1e-3);

    EXPECT_DOUBLE_EQ(LumColor::GRAY.get_saturation(), 0);
    // Black has brightness 0, so this ratio is 0 divided by 0. NaN is the expected answer here and
    // for cyan, magenta and yellow below, and callers have to be ready for it.
    EXPECT_TRUE(std::isnan(LumColor::BLACK.get_saturation()));
    EXPECT_TRUE(std::isnan(LumColor::BLACK.get_cyan()));
    EXPECT_TRUE(std::isnan(LumColor::BLACK.get_magenta()));
    EXPECT_TRUE(std::isnan(LumColor::BLACK.get_yellow()));
    EXPECT_DOUBLE_EQ(LumColor::RED.get_black(), 0);
    EXPECT_DOUBLE_EQ(LumColor::RED.get_magenta(), 1);
    EXPECT_DOUBLE_EQ(LumColor::RED.get_yellow(), 1);
    EXPECT_DOUBLE_EQ(LumColor::RED.get_cyan(), 0);
    // Lightness is the middle of the largest and smallest channel, (1 + 0) / 2, while brightness
    // is the largest alone.
    EXPECT_DOUBLE_EQ(LumColor::RED.get_lightness(), 0.5);
    EXPECT_DOUBLE_EQ(LumColor::GRAY.get_brightness(), 128 / 255.0);
    EXPECT_DOUBLE_EQ(LumColor::PINK.maxColor(), 1.0);
    EXPECT_DOUBLE_EQ(LumColor::PINK.minColor(), 0xC0 / 255.0);
}

// Hues above 360 wrap, so 725 equals 5, but negative ones do not: -30 gives plain red and -90
// leaves the colour at 0. In the unclamped CMYK row red comes to 2 and green to -1, which are
// limited when they are written as channels.
TEST(LumColorSpaces, ConstructorsInEachModel) {
    struct Case {
        const char* what;
        LumColor got;
        uint32_t expect;
    } cases[] = {
        {"hsb 0", LumColor::fromHSB(0, 1, 1), 0xFFFF0000u},
        {"hsb 120", LumColor::fromHSB(120, 1, 1), 0xFF00FF00u},
        {"hsb 360", LumColor::fromHSB(360, 1, 1), 0xFFFF0000u},
        {"hsb 30", LumColor::fromHSB(30, 1, 1), 0xFFFF8000u},
        {"hsb grey", LumColor::fromHSB(0, 0, 0.5), 0xFF808080u},
        {"hsb -30", LumColor::fromHSB(-30, 1, 1), 0xFFFF0000u},
        {"hsb -90 writes nothing", LumColor::fromHSB(-90, 1, 1), 0x00000000u},
        {"hsb NaN writes nothing", LumColor::fromHSB(kNaN, 1, 1), 0x00000000u},
        {"hsb 725", LumColor::fromHSB(725, 1, 1), LumColor::fromHSB(5, 1, 1).bits()},
        {"hsb alpha", LumColor::fromHSB(240, 1, 1, 0.5), 0x800000FFu},
        {"hsl 240", LumColor::fromHSL(240, 1, 0.5), 0xFF0000FFu},
        {"hsl white", LumColor::fromHSL(0, 1, 1), 0xFFFFFFFFu},
        {"cmyk red", LumColor::fromCMYK(0, 1, 1, 0), 0xFFFF0000u},
        {"cmyk grey", LumColor::fromCMYK(0, 0, 0, 0.5), 0xFF808080u},
        {"cmyk unclamped", LumColor::fromCMYK(-1, 2, 0, 0), 0xFFFF00FFu},
    };
    for (const Case& c : cases) EXPECT_EQ(argb(c.got), c.expect) << c.what;
}

TEST(LumColorSpaces, PropertySettersRewriteThroughTheirModel) {
    // Reading the hue and writing it back changes the colour. The circular 39.637 is taken as a
    // sector hue when writing, so green becomes 39.637 / 60 x 255 = 168.5, cut to 168, where it
    // was 165.
    LumColor orange = LumColor::ORANGE;
    double h = orange.get_hue();
    EXPECT_EQ(orange.set_hue(h), h);
    EXPECT_EQ(argb(orange), rgbOf(255, 255, 168, 0));  // the circular hue does not round-trip

    struct Case {
        const char* what;
        // A pointer to member, so one loop can drive eight different setters.
        double (LumColor::*setter)(double);
        double v;
        uint32_t expect;
    } cases[] = {
        {"saturation 0", &LumColor::set_saturation, 0, 0xFFFFFFFFu},
        {"brightness 0.5", &LumColor::set_brightness, 0.5, 0xFF800000u},
        {"lightness 0.25", &LumColor::set_lightness, 0.25, 0xFF800000u},
        {"hue 120", &LumColor::set_hue, 120, 0xFF00FF00u},
        {"cyan 1", &LumColor::set_cyan, 1, 0xFF000000u},
        {"magenta 0", &LumColor::set_magenta, 0, 0xFFFFFF00u},
        {"yellow 0", &LumColor::set_yellow, 0, 0xFFFF00FFu},
        {"black 0.5", &LumColor::set_black, 0.5, 0xFF800000u},
    };
    for (const Case& c : cases) {
        // A fresh red for each row, because the setter changes the colour it is called on.
        LumColor red = LumColor::RED;
        EXPECT_EQ((red.*c.setter)(c.v), c.v) << c.what;
        // The other components of the model are kept. Saturation 0 turns red white, since its
        // brightness stays at 1, and cyan 1 turns it black, since red was its one non-zero
        // channel.
        EXPECT_EQ(argb(red), c.expect) << c.what;
    }
    LumColor halfAlpha(0x80FF0000u);
    halfAlpha.set_brightness(0.5);
    EXPECT_EQ(argb(halfAlpha), 0x80800000u);  // the setters keep the colour's alpha
}

// The default amount is 0.2. Darkening scales lightness down, so grey goes from 128 to 102;
// lightening covers a fifth of the way to white, 128 + 127 x 0.2, which gives 153.
TEST(LumColorSpaces, DarkerAndLighter) {
    struct Case {
        const char* what;
        // Amounts are limited to 0 to 1, so 5 acts as 1 and -1 as 0. An amount of 0 still rebuilds
        // the colour: red survives that, while pink comes back as 231, 216, 218.
        LumColor got;
        uint32_t expect;
    } cases[] = {
        {"dark red", LumColor::RED.getDarkened(), rgbOf(255, 204, 0, 0)},
        {"light red", LumColor::RED.getLightened(), rgbOf(255, 255, 51, 51)},
        {"dark red 1", LumColor::RED.getDarkened(1), 0xFF000000u},
        {"light red 1", LumColor::RED.getLightened(1), 0xFFFFFFFFu},
        {"dark red 5 clamps", LumColor::RED.getDarkened(5), 0xFF000000u},
        {"dark half red", LumColor(0x80FF0000u).getDarkened(), rgbOf(128, 204, 0, 0)},
        {"dark grey", LumColor::GRAY.getDarkened(), rgbOf(255, 102, 102, 102)},
        {"light grey", LumColor::GRAY.getLightened(), rgbOf(255, 153, 153, 153)},
        {"light pink", LumColor::PINK.getLightened(), rgbOf(255, 236, 224, 226)},
        {"dark pink", LumColor::PINK.getDarkened(), rgbOf(255, 198, 160, 166)},
        {"red 0", LumColor::RED.getDarkened(0), 0xFFFF0000u},
        {"pink 0", LumColor::PINK.getDarkened(0), rgbOf(255, 231, 216, 218)},
        {"pink -1", LumColor::PINK.getLightened(-1), rgbOf(255, 231, 216, 218)},
    };
    for (const Case& c : cases) EXPECT_EQ(argb(c.got), c.expect) << c.what;
    LumColor pink = LumColor::PINK;
    // The result is dropped on purpose, to show that the call works on a copy.
    pink.getDarkened();
    EXPECT_EQ(argb(pink), argb(LumColor::PINK));  // the source is unchanged
}

TEST(LumColorSpaces, Harmonies) {
    EXPECT_EQ(argb(LumColor::RED.getComplementHarmony()), argb(LumColor::CYAN));
    // The wrap takes off 351 and not 360, so 240 + 180 = 420 becomes 69. The same step turns red's
    // -30 into the 321 used for the warmer colour below.
    EXPECT_EQ(argb(LumColor::BLUE.getComplementHarmony()), rgbOf(255, 217, 255, 0));  // 420 wraps to 69
    // Grey has no saturation, so turning its hue cannot change it.
    EXPECT_EQ(argb(LumColor::GRAY.getComplementHarmony()), argb(LumColor::GRAY));
    // atan2 reads yellow's hue a hair below 60; the harmonies still use 60 degrees.
    EXPECT_LT(LumColor::YELLOW.get_hue(), 60.0);
    EXPECT_EQ(argb(LumColor::YELLOW.getComplementHarmony()), argb(LumColor::BLUE));

    auto analogous = LumColor::RED.getAnalogousHarmony();
    EXPECT_EQ(argb(analogous.original), argb(LumColor::RED));
    EXPECT_EQ(argb(analogous.warmer), rgbOf(255, 255, 0, 166));  // hue 321
    EXPECT_EQ(argb(analogous.colder), rgbOf(255, 255, 128, 0));  // hue 30

    // The two partners lie 30 degrees either side of the complement: for red, hues 150 and 210.
    auto split = LumColor::RED.getSplitComplementHarmony();
    EXPECT_EQ(argb(split.original), argb(LumColor::RED));
    EXPECT_EQ(argb(split.warmer), rgbOf(255, 0, 255, 128));
    EXPECT_EQ(argb(split.colder), rgbOf(255, 0, 128, 255));

    // The other two colours are 120 and 240 degrees further on; color1 is the source itself.
    auto triad = LumColor::RED.getTriadicHarmony();
    EXPECT_EQ(argb(triad.color1), argb(LumColor::RED));
    EXPECT_EQ(argb(triad.color2), argb(LumColor::LIME));
    EXPECT_EQ(argb(triad.color3), argb(LumColor::BLUE));

    LumColor halfRed(0x80FF0000u);  // harmonies keep the alpha
    EXPECT_EQ(argb(halfRed.getComplementHarmony()), 0x8000FFFFu);
}

// One entry per degree, so the index is the hue.
TEST(LumColorSpaces, ColorWheel) {
    auto wheel = LumColor::getHSBColorWheel();
    ASSERT_EQ(wheel.size(), 360u);
    EXPECT_EQ(argb(wheel[0]), argb(LumColor::RED));
    EXPECT_EQ(argb(wheel[120]), argb(LumColor::LIME));
    EXPECT_EQ(argb(wheel[240]), argb(LumColor::BLUE));
    // An assertion and not an expectation, so a wrong alpha is reported once instead of 360 times.
    for (LumColor c : LumColor::getHSBColorWheel(128)) ASSERT_EQ(c.get_alpha(), 0x80);
    // The alpha argument is limited to 255 like any other channel.
    EXPECT_EQ(LumColor::getHSBColorWheel(999)[5].get_alpha(), 255);
}

TEST(LumColorSpaces, ColorInfo) {
    // The numbers are rounded to two decimals, 39.637 to 39.64, and whole ones lose the fraction.
    EXPECT_EQ(LumColor::ORANGE.getColorInfo(),
              "0xFFFFA500\nAlpha: 255 Red: 255 Green: 165 Blue: 0\n"
              "Hue: 39.64 Saturation: 1 Brightness: 1 Lightness: 0.5");
    // Black's undefined saturation is printed as NaN, not hidden or replaced by 0.
    EXPECT_EQ(LumColor::BLACK.getColorInfo(),
              "0xFF000000\nAlpha: 255 Red: 0 Green: 0 Blue: 0\n"
              "Hue: 0 Saturation: NaN Brightness: 0 Lightness: 0");
}

// ---- by name ----

TEST(LumColorReflection, StaticsByClassPath) {
    const runtime::ClassInfo* cls = Type::resolveClass("lumen.util.LumColor");
    ASSERT_NE(cls, nullptr);
    Dynamic c = Dynamic::classValue(cls);
    // Scripts see a colour as a plain Int, so white reads as -1, with all its bits set.
    EXPECT_EQ(Reflect::field(c, "WHITE").toInt(), -1);
    EXPECT_EQ(Reflect::field(c, "ORANGE").toInt(), int32_t(0xFFFFA500u));
    EXPECT_THROW(Reflect::setField(c, "WHITE", 3), runtime::Exception);  // constants are read-only

    // Clamping applies on this route too: 300 becomes 0xFF, and the missing alpha becomes opaque.
    Dynamic rgb[] = {300, 128, 0};
    Dynamic made = Reflect::callMethod(c, "fromRGB", rgb);
    EXPECT_EQ(uint32_t(made.toInt()), 0xFFFF8000u);

    Dynamic text[] = {"#80FF8000"};
    EXPECT_EQ(uint32_t(Reflect::callMethod(c, "fromString", text).toInt()), 0x80FF8000u);
    // Null is the script counterpart of the empty optional that C++ callers get for unknown text.
    Dynamic bad[] = {"darkred"};
    EXPECT_TRUE(Reflect::callMethod(c, "fromString", bad).isNull());

    // Colour operations take the colour first; setters hand back the changed colour.
    Dynamic red[] = {made};
    EXPECT_EQ(Reflect::callMethod(c, "get_green", red).toInt(), 128);
    EXPECT_EQ(Reflect::callMethod(c, "toHexString", red).toString(), "0xFFFF8000");
    Dynamic setAlpha[] = {made, 0};
    EXPECT_EQ(uint32_t(Reflect::callMethod(c, "set_alpha", setAlpha).toInt()), 0x00FF8000u);
    // A colour written as an unsigned number beyond the Int range still reads as its bits.
    Dynamic big[] = {Dynamic(4294901760.0)};
    EXPECT_EQ(Reflect::callMethod(c, "get_red", big).toInt(), 255);

    // From opaque black to white (-1) in three steps, eased by a script function. The middle
    // factor 0.5 becomes 0.25, which gives 63 per channel as in the C++ gradient.
    Dynamic eased[] = {int32_t(0xFF000000u), -1, 3, Dynamic::function([](runtime::Args a) {
                           double t = a[0].toFloat();
                           return Dynamic(t * t);
                       })};
    Dynamic list = Reflect::callMethod(c, "gradient", eased);
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.arr().length(), 3);
    EXPECT_EQ(uint32_t(list.arr().get(1).toInt()), rgbOf(255, 63, 63, 63));

    // A harmony arrives as a record whose fields carry the same names as the C++ struct.
    Dynamic triad = Reflect::callMethod(c, "getTriadicHarmony", red);
    EXPECT_TRUE(triad.isRecord());
    EXPECT_TRUE(Reflect::hasField(triad, "color3"));
    // By name the lookup is a map with string keys, where C++ callers get an ordered table; both
    // hold fifteen entries.
    Dynamic lookup = Reflect::getProperty(c, "colorLookup");
    ASSERT_TRUE(lookup.isMap());
    EXPECT_EQ(lookup.smap().items.size(), 15u);
}
