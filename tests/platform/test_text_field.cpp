// Text fields: measurement, shaping and per-range formats, and a field shown on the display
// list and read back from the window.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestWindow.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Compositor.hpp"
#include "platform/DisplaySprite.hpp"
#include "platform/Font.hpp"
#include "platform/Renderer.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/Exception.hpp"

using platform::BitmapData;
using platform::Font;
using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;
using runtime::make;
using runtime::Ref;

namespace {

const std::string kSans = "Test Sans";

// Gives a white field that sizes itself to its text, with the test font registered. The default
// format is set before the text because set_text gives the new characters that format.
Ref<TextField> field(const std::string& text, double size = 20, const std::string& font = kSans) {
    // A static local is initialised once, so whichever test calls first registers the font and
    // later calls skip it. A test run alone gets its font the same way.
    static const bool registered = [] {
        Font::registerFont(std::string(BM_SOURCE_DIR) + "/assets/lumen/fonts/monsterrat.ttf", kSans);
        return true;
    }();
    (void)registered;
    Ref<TextField> f = make<TextField>();
    TextFormat fmt;
    fmt.font = font;
    fmt.size = size;
    // With white text the low byte of a pixel read back tells how strongly a glyph covers it; the
    // window tests below count on that.
    fmt.color = 0xFFFFFF;
    f->set_defaultTextFormat(fmt);
    f->set_autoSize(TextFieldAutoSize::LEFT);
    f->set_text(text);
    return f;
}

TEST(TextFieldLayout, ShapingKernsPairs) {
    const double av = field("AV")->get_textWidth();
    const double a = field("A")->get_textWidth(), v = field("V")->get_textWidth();
    // Adding up the single widths would give exactly a + v, so the pair must come out at least
    // half a pixel narrower.
    EXPECT_LT(av, a + v - 0.5);
    EXPECT_NEAR(field("AB")->get_textWidth(), field("A")->get_textWidth() + field("B")->get_textWidth(), 0.6);
}

TEST(TextFieldLayout, AutoSizeAddsTheGutterAndCountsLines) {
    Ref<TextField> f = field("one\ntwo\r\nthree");
    EXPECT_EQ(f->get_numLines(), 3);
    EXPECT_EQ(f->getLineText(2), "three");
    // The gutter adds 4 in all to each dimension, both sides together.
    EXPECT_NEAR(f->get_width(), f->get_textWidth() + 4, 1e-9);
    EXPECT_NEAR(f->get_height(), f->get_textHeight() + 4, 1e-9);
    EXPECT_THROW(f->getLineMetrics(3), runtime::Exception);
    EXPECT_EQ(field("")->get_textHeight(), 0);
    // A closing newline opens a last, empty line, which is counted.
    EXPECT_EQ(field("end\n")->get_numLines(), 2);
}

TEST(TextFieldLayout, LetterSpacingWidensEveryCharacter) {
    Ref<TextField> f = field("abcd");
    const double w = f->get_textWidth();
    TextFormat spaced;
    spaced.letterSpacing = 3;
    f->setTextFormat(spaced);
    // Four characters at 3 each make 12; spacing only between the letters would make 9.
    EXPECT_NEAR(f->get_textWidth(), w + 12, 0.01);
}

TEST(TextFieldLayout, SetTextFormatRanges) {
    Ref<TextField> f = field("abcdef");
    TextFormat red;
    red.color = 0xFF0000;
    // The end is exclusive: 2 to 4 covers "c" and "d".
    f->setTextFormat(red, 2, 4);
    EXPECT_EQ(f->getTextFormat(2, 4)->color, 0xFF0000u);
    EXPECT_EQ(f->getTextFormat(0, 2)->color, 0xFFFFFFu);
    // The range mixes white and red, so the colour comes back unset instead of as either one.
    EXPECT_FALSE(f->getTextFormat(0, 6)->color.has_value());
    f->setTextFormat(red, 5, -1);  // the one character at 5
    EXPECT_EQ(f->getTextFormat(5, 6)->color, 0xFF0000u);
    EXPECT_EQ(f->getTextFormat(4, 5)->color, 0xFFFFFFu);
    EXPECT_THROW(f->setTextFormat(red, 4, 2), runtime::Exception);
    // The text has six characters, so 6 is the largest end allowed.
    EXPECT_THROW(f->setTextFormat(red, 0, 7), runtime::Exception);
    // A new text takes the default format again.
    f->set_text("xyz");
    EXPECT_EQ(f->getTextFormat()->color, 0xFFFFFFu);
}

TEST(TextFieldLayout, GlyphsAreRenderedOncePerFontSizeAndStyle) {
    Ref<TextField> f = field("cached text", 17);
    Ref<BitmapData> b = make<BitmapData>(200, 40, true, 0);
    f->drawTo(*b, 0, 0);
    // The counter is shared by all fields, so only its change from here on means anything, not its
    // value.
    const uint64_t after = Font::glyphsRendered();
    // The same letters in another order: each glyph has been drawn already at this size and style.
    f->set_text("text cached");
    f->drawTo(*b, 0, 0);
    EXPECT_EQ(Font::glyphsRendered(), after);
    TextFormat bold;
    bold.bold = true;
    f->setTextFormat(bold);
    f->drawTo(*b, 0, 0);
    EXPECT_GT(Font::glyphsRendered(), after);
}

TEST(TextFieldLayout, ATabReachesTheNextTabStopFromTheLinesStart) {
    const double stop = TextField::kTabStop;
    const double b = field("B")->get_textWidth();
    const double abc = field("ABC")->get_textWidth();
    // The "ABC\tB" case below holds only if "ABC" ends between the first and the second stop.
    ASSERT_GT(abc, stop);
    ASSERT_LT(abc, 2 * stop);
    struct Case {
        const char* text;
        double width;
    };
    const Case cases[] = {
        {"\tB", stop + b},
        {"A\tB", stop + b},              // the tab fills what is left to the stop
        {"\t\tB", 2 * stop + b},
        {"ABC\tB", 2 * stop + b},  // past the first stop: on to the second
        {"B\nA\tB", stop + b},          // each line counts from its own start
    };
    // The text width is that of the widest line, so "B\nA\tB" measures its second line.
    for (const Case& c : cases) EXPECT_NEAR(field(c.text)->get_textWidth(), c.width, 0.01) << c.text;
    // A line that ends in a tab shows nothing more than its text.
    EXPECT_NEAR(field("AB\t")->get_textWidth(), field("AB")->get_textWidth(), 0.01);
    std::vector<double> at;
    field("A\tB")->unitOffsets(at);
    // Three characters give four offsets: the start of each and the end of the last. Index 2 is
    // therefore where "B" starts, after the tab.
    ASSERT_EQ(at.size(), 4u);
    EXPECT_NEAR(at[2], stop, 0.01);
}

class TextFieldWindowTest : public bmtest::WindowTest {};

// A line with tabs drawn beside the same letters drawn without them, each piece in its own
// field at the tab stop: the two pictures match, so a tab leaves nothing of its own on screen
// and the text after it starts at the stop.
TEST_F(TextFieldWindowTest, ATabIsBlankAndTheTextAfterItStartsAtTheStop) {
    const int stop = int(TextField::kTabStop);
    struct Piece {
        const char* text;
        int x;
    };
    struct Case {
        const char* text;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"\t\tAB", {{"AB", 2 * stop}}},
        {"A\tB", {{"A", 0}, {"B", stop}}},
        {"ABC\tB", {{"ABC", 0}, {"B", 2 * stop}}},
    };
    // Checked again because the letters are wider at size 24 than at the default 20.
    ASSERT_GT(field("ABC", 24)->get_textWidth(), stop);
    ASSERT_LT(field("ABC", 24)->get_textWidth(), 2 * stop);
    auto draw = [&](const std::vector<Piece>& pieces) {
        Ref<platform::DisplaySprite> root = make<platform::DisplaySprite>();
        for (const Piece& p : pieces) {
            Ref<TextField> f = field(p.text, 24);
            // Both pictures get the same margin of 10, so it cancels out in the comparison.
            f->x = 10 + p.x;
            f->y = 40;
            root->addChild(f.get());
        }
        return drawAndRead([&](platform::Renderer& r) { platform::Compositor::render(r, *root); },
                           platform::Rect{0, 0, kWidth, kHeight});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<BitmapData> tabbed = draw({{c.text, 0}});
        Ref<BitmapData> apart = draw(c.pieces);
        int lit = 0, differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t a = tabbed->getPixel32(x, y) & 0xFF, b = apart->getPixel32(x, y) & 0xFF;
                lit += a > 128;
                // The values are unsigned, so the smaller is taken from the larger: 10 - 12 would
                // wrap to a huge number and count as a difference.
                differing += (a > b ? a - b : b - a) > 8;
            }
        // Two blank pictures would also match, so some text must really have been drawn.
        EXPECT_GT(lit, 30);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(TextFieldWindowTest, AFieldOnTheDisplayListShowsItsText) {
    Ref<platform::DisplaySprite> root = make<platform::DisplaySprite>();
    Ref<TextField> f = field("Text", 32);
    f->x = 40;
    f->y = 30;
    root->addChild(f.get());
    const double w = f->get_width(), h = f->get_height();
    Ref<BitmapData> shot = drawAndRead([&](platform::Renderer& r) { platform::Compositor::render(r, *root); },
                                       platform::Rect{0, 0, kWidth, kHeight});
    // The limits start outside the picture, at opposite ends, so the first lit pixel sets both.
    int minX = kWidth, maxX = -1, lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((shot->getPixel32(x, y) & 0xFF) > 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                ++lit;
                EXPECT_GE(y, 30);
                EXPECT_LT(y, 30 + h);
            }
    // Stops here if hardly anything is lit, as minX and maxX may then still hold their starting
    // values.
    ASSERT_GT(lit, 50);
    EXPECT_GE(minX, 40);
    EXPECT_LE(maxX, 40 + w);
    // Both end columns count, hence the + 1: columns 42 to 99 are 58 wide. The slack covers the
    // blank space beside the outer letters and edge pixels too faint to pass 128.
    EXPECT_NEAR(maxX - minX + 1, f->get_textWidth(), 4);

    // A new text shows on the next frame.
    f->set_text("T");
    shot = drawAndRead([&](platform::Renderer& r) { platform::Compositor::render(r, *root); },
                       platform::Rect{0, 0, kWidth, kHeight});
    int lit2 = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) lit2 += (shot->getPixel32(x, y) & 0xFF) > 128;
    // If the old picture were still shown, lit2 would equal lit and fail; one letter of four must
    // light less than half as much.
    EXPECT_LT(lit2, lit / 2);
}

}  // namespace
