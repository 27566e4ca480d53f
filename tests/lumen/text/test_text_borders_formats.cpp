// Borders (shadow, outline, fast outline, translucent) and format ranges and markup, read
// from the pixels the text draws.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "lumen/text/LumTextFormat.hpp"
#include "lumen/text/text_fixture.hpp"
#include "lumen/util/helpers/LumRange.hpp"
#include "platform/TextField.hpp"

using lumen::LumText;
using lumen::LumTextBorderStyle;
using lumen::LumTextFormat;
using lumen::LumTextFormatMarkerPair;
using runtime::make;
using runtime::Ref;
using text_test::inkOfColor;

namespace {

class TextBorderTest : public text_test::TextTest {
protected:
    // The text keeps its default white, so in these tests any ink in the border's colour comes
    // from the border.
    Ref<LumText> bordered(LumTextBorderStyle style, int32_t color, double size = 2) {
        auto t = make<LumText>(0, 0, 0, std::string("HI"), 24);
        t->setBorderStyle(style, color, size);
        return t;
    }
};

TEST_F(TextBorderTest, StylesPutBlackCopiesWhereTheyBelong) {
    struct Case {
        LumTextBorderStyle style;
        bool left, right, above, below;  // black ink beyond the white ink's box on that side
    };
    // A shadow falls to the right and below only, while both outlines surround the letters on all
    // four sides.
    const Case cases[] = {
        {LumTextBorderStyle::NONE, false, false, false, false},
        {LumTextBorderStyle::SHADOW, false, true, false, true},
        {LumTextBorderStyle::OUTLINE, true, true, true, true},
        {LumTextBorderStyle::OUTLINE_FAST, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        auto t = bordered(c.style, int32_t(0xFF000000));
        const platform::BitmapData& b = pixels(*t);
        // A pixel matches when its alpha is at least 200 and each channel is within 40 of the
        // colour. 0x282828 still counts as black and 0x292929 does not, so most blended edge
        // pixels belong to neither colour.
        const text_test::Ink white = inkOfColor(b, 0xFFFFFF);
        const text_test::Ink black = inkOfColor(b, 0x000000);
        ASSERT_TRUE(white.any());
        EXPECT_EQ(black.any(), c.style != LumTextBorderStyle::NONE);
        // An empty Ink has minX at 1 << 30 and maxX at -1, which are not real edges, so the sides
        // are not compared.
        if (!black.any()) continue;
        EXPECT_EQ(black.minX < white.minX, c.left);
        EXPECT_EQ(black.maxX > white.maxX, c.right);
        EXPECT_EQ(black.minY < white.minY, c.above);
        EXPECT_EQ(black.maxY > white.maxY, c.below);
    }
}

TEST_F(TextBorderTest, IterationsAndQuality) {
    auto t = bordered(LumTextBorderStyle::OUTLINE, int32_t(0xFF000000), 2);
    // Count copies by counting the field's draws: a 1-pixel and a 2-pixel ring of eight.
    const platform::BitmapData& two = pixels(*t);
    // The count is kept as a plain number because t is redrawn with other settings further down.
    const int wideBlack = inkOfColor(two, 0).count;
    auto thin = bordered(LumTextBorderStyle::OUTLINE, int32_t(0xFF000000), 1);
    EXPECT_GT(wideBlack, inkOfColor(pixels(*thin), 0).count);

    // The setter holds quality between 0 and 1, so 5 becomes 1 and -1 becomes 0.
    t->set_borderQuality(5);
    EXPECT_EQ(t->borderQuality, 1);
    t->set_borderQuality(-1);
    EXPECT_EQ(t->borderQuality, 0);
    // Quality 0 still draws one ring at the full size.
    EXPECT_TRUE(inkOfColor(pixels(*t), 0).any());

    // Without a border style the colour, size and quality change nothing visible, so none of them
    // may ask for a redraw.
    auto none = make<LumText>(0, 0, 0, std::string("x"));
    none->set_borderColor(int32_t(0xFF00FF00));
    none->set_borderSize(3);
    none->set_borderQuality(0.5);
    EXPECT_FALSE(none->_regen);
}

// Written by name, the quality skips its setter's bounds and the size may be any number: the
// border is drawn at once, as the nearest sound value draws it, or not at all.
TEST_F(TextBorderTest, NumbersWrittenPastTheSettersDrawAtOnce) {
    // Supplies the ink count of a normal border of size 2, which the oversized qualities must
    // reproduce exactly.
    auto reference = bordered(LumTextBorderStyle::OUTLINE, int32_t(0xFF000000), 2);
    const int ringInk = inkOfColor(pixels(*reference), 0).count;
    // 2147483648 is one more than a 32-bit int can hold, so a quality turned into a loop count has
    // to be bounded before the conversion. Rows marked false are checked only for finishing in
    // time.
    const struct {
        double quality, size;
        bool sameAsQualityOne;
    } cases[] = {{1e9, 2, true}, {2147483648.0, 2, true}, {NAN, 2, false}, {1, 1e12, false}, {1, NAN, false},
                 {1, -1e12, false}, {-1e300, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.quality) + " x " + std::to_string(c.size));
        auto t = bordered(LumTextBorderStyle::OUTLINE, int32_t(0xFF000000), 2);
        // Assigning the fields passes by the setters, and with them whatever marks the text for
        // redrawing, so _regen is set by hand.
        t->borderQuality = c.quality;
        t->borderSize = c.size;
        t->_regen = true;
        // The time limit catches a border loop that really tries to run a billion rounds.
        const auto start = std::chrono::steady_clock::now();
        const platform::BitmapData& b = pixels(*t);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        if (c.sameAsQualityOne) EXPECT_EQ(inkOfColor(b, 0).count, ringInk);
    }
}

TEST_F(TextBorderTest, TranslucentBorderFadesUnderOpaqueText) {
    // An alpha of 0x80 is 128. The overlapping copies must not add up: two layers blended over
    // each other would already reach about 192, far outside the tolerance of 2.
    auto t = bordered(LumTextBorderStyle::OUTLINE, int32_t(0x80000000), 2);
    EXPECT_TRUE(t->_hasBorderAlpha);
    const platform::BitmapData& b = pixels(*t);
    // The threshold of 250 demands that the letters stay opaque although their border is not.
    const text_test::Ink white = inkOfColor(b, 0xFFFFFF, 250);
    ASSERT_TRUE(white.any());
    int maxBorderAlpha = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const uint32_t p = b.getPixel32(x, y);
            // Fully transparent pixels may read as black too, but their alpha of 0 cannot raise
            // the maximum.
            if ((p & 0xFFFFFF) == 0) maxBorderAlpha = std::max(maxBorderAlpha, int(p >> 24));
        }
    EXPECT_NEAR(maxBorderAlpha, 128, 2);

    // A colour of 0 has no alpha, so not even a pixel of alpha 1 may appear near black.
    auto invisible = bordered(LumTextBorderStyle::OUTLINE, 0, 2);
    const platform::BitmapData& c = pixels(*invisible);
    EXPECT_FALSE(inkOfColor(c, 0, 1).any());
}

TEST_F(TextBorderTest, RangesTakeTheirOwnBorderColour) {
    auto t = make<LumText>(0, 0, 0, std::string("AAAA BBBB"), 24);
    t->setBorderStyle(LumTextBorderStyle::OUTLINE, int32_t(0xFF0000FF), 2);
    // Ends are exclusive: 5 to 9 covers the four Bs at 5 to 8. The range 0 to 2 below covers the
    // first two As, which leaves the other two with the text's own blue border. From left to right
    // the borders are black, blue and red.
    t->addFormat(make<LumTextFormat>(int32_t(0xFFFFFF), std::nullopt, std::nullopt, int32_t(0xFFFF0000)), 5, 9);
    t->addFormat(make<LumTextFormat>(int32_t(0xFFFFFF)), 0, 2);  // no border colour: black
    const platform::BitmapData& b = pixels(*t);
    const text_test::Ink blue = inkOfColor(b, 0x0000FF), red = inkOfColor(b, 0xFF0000), black = inkOfColor(b, 0);
    ASSERT_TRUE(blue.any() && red.any() && black.any());
    EXPECT_LT(black.maxX, blue.maxX);
    EXPECT_GT(red.minX, blue.minX);
    EXPECT_GT(red.minX, black.maxX);
}

class TextFormatTest : public text_test::TextTest {};

TEST_F(TextFormatTest, RangesColourTheirCharacters) {
    auto t = make<LumText>(0, 0, 0, std::string("aaaa bbbb cccc"), 20);
    auto red = make<LumTextFormat>(int32_t(0xFF0000));
    auto green = make<LumTextFormat>(int32_t(0x00FF00));
    // The string has 14 characters, with "bbbb" at 5 to 8 and "cccc" at 10 to 13, so the green
    // range is cut to 10 to 14. Only "aaaa" stays white, as the spaces draw nothing.
    t->addFormat(red, 5, 9);
    t->addFormat(green, 10, 100);  // an end beyond the text is cut to it
    const platform::BitmapData& b = pixels(*t);
    const text_test::Ink w = inkOfColor(b, 0xFFFFFF), r = inkOfColor(b, 0xFF0000), g = inkOfColor(b, 0x00FF00);
    ASSERT_TRUE(w.any() && r.any() && g.any());
    EXPECT_LT(w.maxX, r.minX);
    EXPECT_LT(r.maxX, g.minX);

    t->addFormat(red, 14, 20);  // starts at the text's length: not applied
    t->addFormat(green, 2, 2);  // formats nothing
    // Draws with the two ineffective ranges in place; it is enough that this raises no error.
    pixels(*t);
    t->clearFormats();
    EXPECT_TRUE(t->_formatRanges.empty());
    EXPECT_FALSE(inkOfColor(pixels(*t), 0xFF0000).any());
}

TEST_F(TextFormatTest, WholeTextFormatAndStableOrder) {
    auto t = make<LumText>(0, 0, 0, std::string("abcdef"), 20);
    auto f = make<LumTextFormat>(int32_t(0xFF0000));
    auto g = make<LumTextFormat>(int32_t(0x0000FF));
    t->addFormat(f);
    // The later range wins where the two overlap: "abc" turns blue, "def" stays red, and no
    // character keeps the default white.
    t->addFormat(g, 0, 3);
    ASSERT_EQ(t->_formatRanges.size(), 2u);
    // A format added without a range is stored with a start of -1, which stands for the whole
    // text.
    EXPECT_EQ(t->_formatRanges[0]->range->start, -1);
    const platform::BitmapData& b = pixels(*t);
    EXPECT_TRUE(inkOfColor(b, 0x0000FF).any());
    EXPECT_TRUE(inkOfColor(b, 0xFF0000).any());
    EXPECT_FALSE(inkOfColor(b, 0xFFFFFF).any());
}

TEST_F(TextFormatTest, RemoveFormatTable) {
    struct Case {
        int start, end;
        std::vector<std::pair<int, int>> left;
    };
    const Case cases[] = {
        {0, 10, {{0, 2}, {4, 10}}},
        {3, 10, {{4, 10}}},
        {0, 3, {{0, 2}}},
        {2, 4, {}},
        {5, 10, {{5, 10}}},
    };
    for (const Case& c : cases) {
        auto t = make<LumText>(0, 0, 0, std::string("0123456789"));
        auto f = make<LumTextFormat>(int32_t(0xFF0000));
        t->addFormat(f, c.start, c.end);
        // Taking 2 to 4 out of 0 to 10 splits it into 0 to 2 and 4 to 10. A partial overlap is
        // trimmed, an exact match disappears, and 5 to 10 is not touched.
        t->removeFormat(f, 2, 4);
        std::vector<std::pair<int, int>> got;
        for (const auto& r : t->_formatRanges) got.emplace_back(r->range->start, r->range->end);
        EXPECT_EQ(got, c.left) << c.start << ".." << c.end;
    }
    auto t = make<LumText>(0, 0, 0, std::string("0123456789"));
    auto f = make<LumTextFormat>(int32_t(0xFF0000));
    // Has the same colour as f but is another object. Formats are removed by identity, not by
    // equal contents, so its range must survive.
    auto twin = make<LumTextFormat>(int32_t(0xFF0000));
    t->addFormat(f, 0, 3);
    t->addFormat(f, 5, 8);
    t->addFormat(twin, 0, 10);
    // Without a range, every stretch that uses f is removed.
    t->removeFormat(f);
    ASSERT_EQ(t->_formatRanges.size(), 1u);
    EXPECT_EQ(t->_formatRanges[0]->format.get(), twin.get());
}

TEST_F(TextFormatTest, MarkupTable) {
    auto red = make<LumTextFormat>(int32_t(0xFF0000));
    auto blue = make<LumTextFormat>(int32_t(0x0000FF));
    struct Case {
        std::string input;
        std::vector<std::pair<std::string, Ref<LumTextFormat>>> rules;
        std::string text;
        std::vector<std::pair<int, int>> ranges;
    };
    // Ranges count characters of the text after all markers are gone. In "*a#b*c#" the result is
    // "abc": the star pair encloses a and b, giving 0 to 2, and the hash pair encloses b and c,
    // giving 1 to 3. A rule with a null format removes its markers but adds no range.
    const Case cases[] = {
        {"Hello *World*", {{"*", red}}, "Hello World", {{6, 11}}},
        {"*a#b*c#", {{"*", red}, {"#", blue}}, "abc", {{0, 2}, {1, 3}}},
        {"x<b>bold<b> y", {{"<b>", red}}, "xbold y", {{1, 5}}},
        {"**a** b", {{"**", red}}, "a b", {{0, 1}}},
        // Overlapping occurrences are taken left to right, as they are removed.
        {"a***b", {{"**", red}}, "a*b", {{1, 3}}},
        // A stretch that is never closed runs to the end.
        {"ab*cd", {{"*", red}}, "abcd", {{2, 4}}},
        {"no markers", {{"*", red}}, "no markers", {}},
        {"x*y*", {{"*", nullptr}}, "xy", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        auto t = make<LumText>(0, 0, 0, std::string("old"), 16);
        std::vector<Ref<LumTextFormatMarkerPair>> rules;
        // The pair takes the format first and the marker second, the reverse of the order in the
        // table.
        for (const auto& [marker, format] : c.rules) rules.push_back(make<LumTextFormatMarkerPair>(format, marker));
        t->applyMarkup(c.input, rules);
        EXPECT_EQ(t->text, c.text);
        std::vector<std::pair<int, int>> got;
        for (const auto& r : t->_formatRanges) got.emplace_back(r->range->start, r->range->end);
        EXPECT_EQ(got, c.ranges);
        pixels(*t);  // draws without an error
    }
    auto t = make<LumText>(0, 0, 0, std::string("old"));
    // With no rules the call changes nothing, so the text is not even replaced by the input.
    t->applyMarkup("*new*", {});
    EXPECT_EQ(t->text, "old");
}

TEST_F(TextFormatTest, MarkupColoursTheMarkedWord) {
    auto t = make<LumText>(0, 0, 0, std::string(""), 20);
    // With the markers removed the text is "plain red plain", and the red range runs from 6 to 9.
    t->applyMarkup("plain *red* plain", {make<LumTextFormatMarkerPair>(make<LumTextFormat>(int32_t(0xFF0000)), "*")});
    const platform::BitmapData& b = pixels(*t);
    const text_test::Ink r = inkOfColor(b, 0xFF0000), w = inkOfColor(b, 0xFFFFFF);
    ASSERT_TRUE(r.any() && w.any());
    // White ink has to lie on both sides of the red, so the range neither starts too early nor
    // runs on to the end.
    EXPECT_GT(r.minX, w.minX);
    EXPECT_LT(r.maxX, w.maxX);
    // The red stretch is as wide as "red" laid out alone.
    auto alone = make<LumText>(0, 0, 0, std::string("red"), 20);
    EXPECT_NEAR(r.width(), text_test::inkOf(pixels(*alone)).width(), 2);
}

}  // namespace
