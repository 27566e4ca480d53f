// The text sprite: sizing, wrapping, alignment, fonts and regeneration, checked against the
// pixels it draws.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "lumen/system/LumAssets.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/Font.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "support/AccountRoom.hpp"
#include "support/TraceCapture.hpp"

using lumen::LumText;
using lumen::LumTextAlign;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using text_test::inkBands;
using text_test::inkOf;

namespace {

// The inherited pixels() calls regenGraphic() before it returns the bitmap, so reading pixels also
// settles a pending change. A test that wants to see _regen set has to look at it first.
class LumTextTest : public text_test::TextTest {};

TEST_F(LumTextTest, EmptyTextIsOneLineHighAndDrawsNothing) {
    auto t = make<LumText>(0, 0, 0, std::nullopt, 16);
    EXPECT_EQ(t->text, "");
    EXPECT_FALSE(t->_regen);
    const double lineHeight = t->textField->get_textHeight();
    EXPECT_GT(lineHeight, 10);
    // The measured line height is rounded up before the gutter is added, so 18.2 would count as 19
    // plus VERTICAL_GUTTER.
    EXPECT_EQ(t->get_height(), std::ceil(lineHeight) + LumText::VERTICAL_GUTTER);
    // A minimum alpha of 1 instead of the usual 128 makes even the faintest stray pixel count as
    // ink.
    EXPECT_FALSE(inkOf(pixels(*t), 1).any());

    t->set_text("Tall");
    const double h = t->get_height();
    EXPECT_TRUE(inkOf(pixels(*t)).any());
    t->set_text("");
    EXPECT_EQ(t->get_height(), h);  // emptying keeps the height
    EXPECT_FALSE(inkOf(pixels(*t), 1).any());
}

TEST_F(LumTextTest, SizeFollowsTextAndInkLiesInside) {
    auto t = make<LumText>(0, 0, 0, std::string("Hello world"), 20);
    // The reference is to the text's current bitmap, so it is read in full before set_text()
    // changes the text below.
    const platform::BitmapData& b = pixels(*t);
    EXPECT_EQ(t->get_width(), std::ceil(t->textField->get_width()));
    EXPECT_EQ(b.width(), int(t->get_width()));
    const text_test::Ink ink = inkOf(b);
    ASSERT_TRUE(ink.any());
    // The measured text width covers the ink, within antialiasing and side bearings.
    const double textWidth = t->textField->get_textWidth();
    EXPECT_NEAR(ink.width(), textWidth, 4);
    EXPECT_GE(ink.minX, 0);
    EXPECT_LE(ink.maxX, b.width() - 1);
    EXPECT_LE(ink.height(), t->textField->get_textHeight());

    const double w = t->get_width();
    t->set_text("Hello world, again");
    EXPECT_GT(t->get_width(), w);  // read right after the change
}

TEST_F(LumTextTest, WrapsAtFieldWidthAndLinesMatchPixels) {
    // A field width above zero fixes the width: wrapping is on and automatic sizing is off.
    // Setting the width to 0 further down reverses that.
    auto t = make<LumText>(0, 0, 120, std::string("one two three four five six seven eight"), 16);
    EXPECT_TRUE(t->get_wordWrap());
    EXPECT_FALSE(t->get_autoSize());
    EXPECT_EQ(t->get_width(), 120);
    const int lines = t->textField->get_numLines();
    EXPECT_GE(lines, 3);
    const platform::BitmapData& b = pixels(*t);
    // A band is a run of rows with ink, ended by an empty row. The comparison holds only while at
    // least one empty row separates neighbouring lines; touching lines would count as one band.
    EXPECT_EQ(inkBands(b), lines);
    // Columns count from 0, so 119 is the last one inside a field of 120.
    EXPECT_LE(inkOf(b).maxX, 119);
    for (int i = 0; i < lines; ++i) EXPECT_LE(t->textField->getLineMetrics(i).width, 120 - 4);

    t->set_fieldWidth(0);
    EXPECT_FALSE(t->get_wordWrap());
    EXPECT_EQ(t->textField->get_numLines(), 1);
    EXPECT_EQ(inkBands(pixels(*t)), 1);
    // On one line the same words need more than the old 120 pixels, so the width must now follow
    // the text.
    EXPECT_GT(t->get_width(), 120);
}

TEST_F(LumTextTest, LineBreaksAndLineSpacing) {
    // With a field width of 0 nothing wraps, so the three lines come from the line breaks alone.
    auto t = make<LumText>(0, 0, 0, std::string("a\nb\nc"), 16);
    EXPECT_EQ(t->textField->get_numLines(), 3);
    EXPECT_EQ(inkBands(pixels(*t)), 3);
    const double h = t->textField->get_textHeight();
    // The leading is written straight into the format object, so updateDefaultFormat() has to
    // carry it to the field before the height is read again.
    t->_defaultFormat->leading = 10;
    t->updateDefaultFormat();
    EXPECT_NEAR(t->textField->get_textHeight(), h + 20, 0.01);  // two gaps between three lines
}

TEST_F(LumTextTest, AlignmentsPlaceLinesInTheField) {
    // Each probe makes a new text, so no alignment is measured on top of an earlier one.
    auto probe = [&](const std::string& align) {
        auto t = make<LumText>(0, 0, 300, std::string("abc"), 20);
        t->set_alignment(align);
        return inkOf(pixels(*t));
    };
    const text_test::Ink left = probe(LumTextAlign::LEFT), centre = probe(LumTextAlign::CENTER),
                         right = probe(LumTextAlign::RIGHT);
    EXPECT_LE(left.minX, 4);
    EXPECT_NEAR(centre.centreX(), 150, 4);
    EXPECT_GE(right.maxX, 300 - 6);
    // Left and right alignment move the line but must not stretch it, so the ink is equally wide
    // in both.
    EXPECT_EQ(left.width(), right.width());

    // Justify stretches every wrapped line but the last of the paragraph to the field width.
    auto j = make<LumText>(0, 0, 200, std::string("aa bb cc dd ee ff gg hh ii jj kk"), 20);
    j->set_alignment(LumTextAlign::JUSTIFY);
    // The last line is not stretched, so a single line would leave nothing to check.
    ASSERT_GE(j->textField->get_numLines(), 2);
    const platform::BitmapData& b = pixels(*j);
    const platform::TextField& f = *j->textField;
    const platform::TextLineMetrics first = f.getLineMetrics(0);
    // This is the row where the first line's band ends. With an ascent of 15 and a descent of 5 it
    // gives 21, so rows 0 to 20 are scanned.
    const double firstBottom = 2 - 1 + first.ascent + first.descent;
    // Works like inkOf() but only over rows y0 up to, not including, y1, clamped to the bitmap. It
    // fills minX, maxX and count alone; minY and maxY keep their starting values, so height()
    // means nothing on its result.
    auto bandInk = [&](int y0, int y1) {
        text_test::Ink ink;
        for (int y = std::max(0, y0); y < std::min(b.height(), y1); ++y)
            for (int x = 0; x < b.width(); ++x)
                if ((b.getPixel32(x, y) >> 24) >= 128) {
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ++ink.count;
                }
        return ink;
    };
    const text_test::Ink top = bandInk(0, int(firstBottom));
    // The last line's band is measured up from the bottom of the bitmap, one line height tall.
    const text_test::Ink last = bandInk(int(b.height() - (f.getLineMetrics(f.get_numLines() - 1).height)), b.height());
    EXPECT_GE(top.maxX, 200 - 6);
    // The last line has to stop short of column 180, while the first one reaches at least 194.
    EXPECT_LT(last.maxX, 200 - 20);
    EXPECT_EQ(LumTextAlign::fromOpenFL(LumTextAlign::toOpenFL("justify")), LumTextAlign::JUSTIFY);
}

TEST_F(LumTextTest, AlignmentStringsAreExact) {
    auto t = make<LumText>(0, 0, 100, std::string("x"));
    // The capital C matches no alignment, and the text still reads as left aligned. The exact
    // lower-case string below shows that the setter does work.
    t->set_alignment("Center");
    EXPECT_EQ(t->get_alignment(), LumTextAlign::LEFT);
    t->set_alignment("right");
    EXPECT_EQ(t->get_alignment(), LumTextAlign::RIGHT);
}

TEST_F(LumTextTest, TwoFontsAndSizes) {
    // The default font is monospaced; the debugger font is not.
    auto mono = [&](const std::string& s) {
        auto t = make<LumText>(0, 0, 0, s, 20);
        return t->textField->get_textWidth();
    };
    auto sans = [&](const std::string& s) {
        auto t = make<LumText>(0, 0, 0, s, 20);
        t->set_font(lumen::LumAssets::FONT_DEBUGGER);
        return t->textField->get_textWidth();
    };
    EXPECT_NEAR(mono("iiiiiiii"), mono("MMMMMMMM"), 0.01);
    // In the proportional font eight narrow letters take less than 60 percent of the width of
    // eight wide ones, which a monospaced fallback could not give.
    EXPECT_LT(sans("iiiiiiii"), sans("MMMMMMMM") * 0.6);

    auto small = make<LumText>(0, 0, 0, std::string("Hxg"), 12);
    auto large = make<LumText>(0, 0, 0, std::string("Hxg"), 36);
    const text_test::Ink a = inkOf(pixels(*small)), b = inkOf(pixels(*large));
    // The cast keeps the division from being a whole-number one: ink heights of 40 and 14 would
    // give 2, outside 3 plus or minus 0.5, where the true ratio is about 2.86.
    EXPECT_NEAR(double(b.height()) / a.height(), 3.0, 0.5);
    EXPECT_NEAR(double(b.width()) / a.width(), 3.0, 0.5);
    EXPECT_EQ(large->get_size(), 36);
}

TEST_F(LumTextTest, FontIdResolvesToRegisteredNameAndUnknownFontsFallBack) {
    auto t = make<LumText>(0, 0, 0, std::string("Abc"), 16);
    EXPECT_EQ(t->get_font(), lumen::LumAssets::FONT_DEFAULT);
    // The setter returns the registered font name it resolved the path to, not the path it was
    // given.
    EXPECT_EQ(t->set_font(std::string("lumen/fonts/monsterrat.ttf")), lumen::LumAssets::FONT_DEBUGGER);
    EXPECT_EQ(t->get_font(), lumen::LumAssets::FONT_DEBUGGER);

    // The same string in the default font and size is the yardstick for the fallback below.
    const double defaultWidth = make<LumText>(0, 0, 0, std::string("Abc"), 16)->textField->get_textWidth();
    t->set_font(std::string("no/such/font.ttf"));
    // The text keeps the name it was asked for even though no such font exists. Only the measured
    // width shows that the default font is used in its place.
    EXPECT_EQ(t->get_font(), "no/such/font.ttf");
    EXPECT_NEAR(t->textField->get_textWidth(), defaultWidth, 0.01);
    EXPECT_TRUE(inkOf(pixels(*t)).any());

    // A corrupt font file is a warning, not a crash.
    const std::string bad = (std::filesystem::temp_directory_path() / "bm_corrupt_font.ttf").string();
    { std::ofstream(bad) << "this is not a font"; }
    // The stream that wrote the file is a temporary, closed at the end of its own statement, so
    // the contents are on disk before registerFont() reads them.
    EXPECT_EQ(platform::Font::registerFont(bad), "");
    t->set_font(bad);
    EXPECT_TRUE(inkOf(pixels(*t)).any());
    std::filesystem::remove(bad);
}

TEST_F(LumTextTest, RegenerationOnlyWhenSomethingChanged) {
    auto t = make<LumText>(0, 0, 0, std::string("same"), 16);
    EXPECT_FALSE(t->_regen);
    t->set_text("same");
    EXPECT_FALSE(t->_regen);
    t->set_bold(true);
    t->set_italic(true);
    EXPECT_TRUE(t->_regen);
    // Clears the pending flag, so that the repeated values below can be seen to set nothing.
    t->regenGraphic();
    t->set_bold(true);
    t->set_italic(true);
    t->set_wordWrap(t->get_wordWrap());
    EXPECT_FALSE(t->_regen);
    const int32_t before = t->color;
    t->set_color(int32_t(0x80FFFFFF));  // same RGB, other alpha: nothing at all
    EXPECT_FALSE(t->_regen);
    EXPECT_EQ(t->color, before);
    // The colour is ARGB and its RGB part now differs from white, so this change does mark the
    // text for redrawing.
    t->set_color(int32_t(0xFFFF0000));
    EXPECT_TRUE(t->_regen);
    // pixels() redraws for the new colour, and the version is noted after that. The draw() below
    // finds nothing pending and must leave the bitmap untouched, so the number stays the same.
    const uint64_t version = pixels(*t).version();
    EXPECT_FALSE(t->_regen);
    t->draw();
    EXPECT_EQ(t->graphic->bitmap->version(), version);
    EXPECT_TRUE(text_test::inkOfColor(*t->graphic->bitmap, 0xFF0000).any());
}

TEST_F(LumTextTest, SetFormatResetsBorderAndPicksDefaultFont) {
    auto t = make<LumText>(0, 0, 0, std::string("x"), 16);
    t->set_font(lumen::LumAssets::FONT_DEBUGGER);
    t->set_borderSize(2);
    // A missing font means the default font, not the one set before, and the border size of 2 goes
    // back to 1.
    t->setFormat(std::nullopt, 24, int32_t(0xFF00FF00));
    EXPECT_EQ(t->get_font(), lumen::LumAssets::FONT_DEFAULT);
    EXPECT_EQ(t->borderSize, 1);
    EXPECT_EQ(t->get_size(), 24);
    EXPECT_TRUE(t->_hasBorderAlpha);  // its default border colour is transparent
    // With false as the last argument the default font is read back through get_systemFont().
    t->setFormat(std::nullopt, 24, int32_t(0xFF00FF00), std::nullopt, std::nullopt, 0, false);
    EXPECT_EQ(t->get_systemFont(), lumen::LumAssets::FONT_DEFAULT);
}

TEST_F(LumTextTest, DestroyedTextIgnoresFieldCalls) {
    auto t = make<LumText>(0, 0, 0, std::string("bye"));
    // The Ref keeps the object itself alive after destroy(), so the calls below reach a valid
    // object whose parts are gone.
    t->destroy();
    EXPECT_EQ(t->get_fieldWidth(), 0);
    EXPECT_FALSE(t->get_autoSize());
    // The setter still returns its argument, while the getter above reports 0.
    EXPECT_EQ(t->set_fieldWidth(50), 50);
    // These two calls carry no expectation; they pass by returning without an error.
    t->regenGraphic();
    t->calcFrame(true);
}

TEST_F(LumTextTest, ScriptsReachTheTextByName) {
    namespace Reflect = runtime::Reflect;
    namespace Type = runtime::Type;
    const runtime::ClassInfo* c = Type::resolveClass("lumen.text.LumText");
    ASSERT_NE(c, nullptr);
    // The values stand in constructor order: x, y, field width, text, size.
    std::vector<runtime::Dynamic> args{10.0, 20.0, 0.0, runtime::Dynamic("hi"), 12};
    runtime::Dynamic d = Type::createInstance(c, runtime::Args(args.data(), args.size()));
    // t is a raw pointer, so d has to stay in scope for as long as t is used.
    LumText* t = d.as<LumText>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 10);
    EXPECT_EQ(Reflect::field(d, "text").toString(), "hi");
    Reflect::setProperty(d, "text", runtime::Dynamic("longer text"));
    EXPECT_EQ(t->text, "longer text");
    EXPECT_EQ(Reflect::field(d, "size").toInt(), 12);
    // A border style is written as the name of its enum value and converted on the way in.
    Reflect::setProperty(d, "borderStyle", runtime::Dynamic("OUTLINE"));
    EXPECT_EQ(t->borderStyle, lumen::LumTextBorderStyle::OUTLINE);
    EXPECT_NE(Type::resolveClass("lumen.text.LumTextAlign"), nullptr);
}

}  // namespace

// A text past the longest a text holds: a script is refused and the text keeps what it had;
// the game's own text is cut and the cut traced. What a script's text lays out is its bytes.
TEST_F(LumTextTest, AVeryLongTextIsRefusedToAScriptAndCutOtherwise) {
    std::vector<std::string> traces;
    // traces is declared before the capture that fills it, so it is destroyed after it.
    const bmtest::TraceCapture capture(traces, bmtest::TraceCapture::Lines::Message);
    const size_t limit = lumen::LumText::kMaxTextBytes;
    // One text serves all the cases, so each refusal is checked against whatever the case before
    // it left there.
    auto t = runtime::make<lumen::LumText>(0, 0, 400, std::string("before"), 12);
    const Dynamic byName(t);

    struct Case {
        const char* name;
        std::string text;
        runtime::ScriptBudget::Limits limits;
        const char* error;  // null: taken
    };
    // The first two cases fail on length alone. In the third, 100,000 characters would fit in the
    // 1,048,576 bytes allowed; it is refused for what their layout takes.
    const Case cases[] = {
        {"one byte past the limit", std::string(limit + 1, 'x'), {.work = 1'000'000}, "bytes is longer than the"},
        {"ten megabytes", std::string(10u << 20, 'y'), {.work = 1'000'000}, "bytes is longer than the"},
        {"within the limit, past the script's bytes", std::string(100000, 'z'), {.bytes = 1u << 20},
         runtime::ScriptBudget::kMemoryText},
        {"an ordinary text", "a score of 1000", {.bytes = 1u << 20}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string had = t->text;
        std::string error;
        {
            // The script's budget lasts only for this block. The checks below and the later draw()
            // run outside it, which is why error is declared before the block.
            const runtime::ScriptBudget::Call call(c.limits);
            try {
                const Dynamic args[] = {Dynamic(c.text)};
                runtime::Reflect::callMethod(byName, "set_text", args);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        if (!c.error) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(t->text, c.text);
        } else {
            // Only a fragment is looked for, because the rest of the message may vary with the
            // sizes.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        if (c.error) {
            EXPECT_EQ(t->text, had);
        }
    }
    t->draw();

    // The game's own: cut at the limit, on a character's edge.
    std::string own = "é" + std::string(limit, 'w');
    // No script call is open here, so the text is cut instead of refused. The two UTF-8 bytes of
    // the accented letter and limit single-byte letters make limit + 2 bytes, just over what fits.
    t->set_text(own);
    EXPECT_LE(t->text.size(), limit);
    EXPECT_GE(t->text.size(), limit - 1);
    EXPECT_TRUE(bmtest::anyLineHas(traces, "the rest is left out"));
    t->draw();
}

// Many texts, each far under the longest a text holds, share the one account: what a text's
// layout keeps is counted for the text's life (not charged per call and forgotten), and its
// picture from when it is drawn; a script's text past the account is refused with the sizes,
// keeps what it had and stops the call for memory; and all of it comes back when the texts go.
TEST_F(LumTextTest, ManyTextsShareTheOneAccount) {
    using runtime::MemoryAccount;
    using runtime::ScriptBudget;
    // The loop adds 9 bytes at a time until it reaches 8,192, so the line ends at 911 copies, or
    // 8,199 bytes.
    std::string line;
    while (line.size() < (8u << 10)) line += "Rob text ";
    // The least that one text's layout counts for; the number appended to each text below only
    // adds to it.
    const int64_t layout = int64_t(line.size()) * platform::TextField::kLayoutBytesPerByte;
    // The engine's own fonts, counted once and kept; no glyph picture of an earlier case.
    LumText::registerEngineFonts();
    platform::Font::releaseUnused();
    // Both baselines are taken after the fonts are loaded and the unused glyphs released, so any
    // later difference belongs to the texts made here.
    const int64_t before = MemoryAccount::held();
    const int64_t texts = MemoryAccount::held(MemoryAccount::Kind::Texts);
    {
        // Leaves room for twelve bare layouts. Whatever else a text holds also counts, so fewer
        // than twelve texts fit. kept is declared after room and is therefore emptied before the
        // room is given back.
        const bmtest::AccountRoom room(layout * 12);
        std::vector<Ref<LumText>> kept;
        std::string error;
        // The first refusal ends the loop. The bound of 40 only makes the test finish, and then
        // fail, if nothing is ever refused.
        while (kept.size() < 40 && error.empty()) {
            auto t = make<LumText>(0, 0, 300, std::string("before"), 8);
            // Every round opens a new call, so a charge that was forgotten at a call's end would
            // never add up to a refusal. The text itself is made before the call starts.
            const ScriptBudget::Call call({0, 0, size_t(1) << 30});
            try {
                t->set_text(line + std::to_string(kept.size()));
                kept.push_back(t);
            } catch (const runtime::Exception& e) {
                error = e.what();
                EXPECT_EQ(t->text, "before") << "a refused text keeps what it had";
                // Read while the call is still open, since the stop belongs to that call.
                EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::Memory);
            }
        }
        // At least two texts must fit, or the test would show nothing about sharing.
        EXPECT_GE(kept.size(), 2u);
        EXPECT_LT(kept.size(), 12u);
        EXPECT_NE(error.find(": not enough memory for "), std::string::npos) << error;
        EXPECT_NE(error.find(" asked; the game holds "), std::string::npos) << error;
        EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit());
        // Each kept text counts its layout while it lives, whichever call set it.
        EXPECT_GE(MemoryAccount::held(MemoryAccount::Kind::Texts) - texts, int64_t(kept.size()) * layout);
        // Drawn, a text's picture counts too; the game's own drawing is never refused.
        const int64_t pictures = MemoryAccount::held(MemoryAccount::Kind::Pictures);
        // No script call is open at this point, so the drawing counts as the game's own.
        kept[0]->draw();
        EXPECT_GT(MemoryAccount::held(MemoryAccount::Kind::Pictures), pictures);
        // The texts are destroyed while their Refs still exist, and the refused one already went
        // at the end of its round.
        for (const Ref<LumText>& t : kept) t->destroy();
    }
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Texts), texts);
    // The glyph pictures drawn go at the screen's end.
    platform::Font::releaseUnused();
    // The total must match to the byte, so neither a layout nor a picture may stay counted.
    EXPECT_EQ(MemoryAccount::held(), before);
}
