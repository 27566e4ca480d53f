// The editable text field without a window: keys fed to its key handler, filters, length
// limits, parameters, character boundaries, caret placement and scrolling.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/addons/ui/LumInputText.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/TextField.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumInputText;
using runtime::Ref;
namespace R = runtime::Reflect;

namespace {

// Feeds key events straight to the key handler of LumInputText and reads back the text, caret,
// selection, scroll and drawn pixels. Fields built by `field` report each edit to a callback that
// appends "action:text" to `log`, so a test can tell a reported edit from a silent one. `key` and
// `type` build the KEY_DOWN events and call onKeyDown themselves. The field ignores keys until
// set_hasFocus(true), which also moves the caret to the end, so a test that needs another caret
// position sets it after focusing.
class InputTextTest : public text_test::TextTest {
protected:
    // The field stands at (10, 20), so the caret positions expected further down are field
    // coordinates plus that offset. The callback is attached after construction and captures the
    // fixture, so the field must not report once the fixture is gone.
    Ref<LumInputText> field(const std::string& text = "", int width = 150) {
        auto f = runtime::make<LumInputText>(10, 20, width, text);
        f->callback = [this](const std::string& t, const std::string& action) { log.push_back(action + ":" + t); };
        return f;
    }
    // A `charCode` of 0 stands for a key that produces no character, such as an arrow.
    static void key(LumInputText& f, int keyCode, int charCode = 0, bool ctrl = false) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, true, false, charCode, keyCode,
                                  platform::KeyLocation::STANDARD, ctrl);
        f.onKeyDown(e);
    }
    // Meant for letters and digits, whose key code is the upper-case character: 'a' sends key code
    // 65 with character 97. A '.' would send 46, the code used for Delete in the table below. The
    // cast is needed because toupper is undefined for negative values.
    static void type(LumInputText& f, const std::string& ascii) {
        for (char c : ascii) key(f, std::toupper(static_cast<unsigned char>(c)), c);
    }
    std::vector<std::string> log;
};

TEST_F(InputTextTest, KeysEditTextAndCaretAsAPersonTypes) {
    // Caret positions count UTF-16 units, not characters. In the last row the emoji takes two
    // units, so 3 is the end of the text and a single backspace brings the caret to 1.
    struct Case {
        const char* name;
        const char* start;
        int caret;
        int keyCode;
        int charCode;
        const char* text;
        int caretAfter;
        const char* action;  // "" when nothing is reported
    } cases[] = {
        {"typing inserts at the caret", "ac", 1, 66, 'b', "abc", 2, "input"},
        {"backspace removes before the caret", "abc", 2, 8, 8, "ac", 1, "backspace"},
        {"backspace at 0 does nothing", "abc", 0, 8, 8, "abc", 0, ""},
        {"delete removes at the caret", "abc", 1, 46, 127, "ac", 1, "delete"},
        {"delete at the end does nothing", "abc", 3, 46, 127, "abc", 3, ""},
        {"left moves back", "abc", 2, 37, 0, "abc", 1, ""},
        {"left at 0 stays", "abc", 0, 37, 0, "abc", 0, ""},
        {"right at the end stays", "abc", 3, 39, 0, "abc", 3, ""},
        {"home", "abc", 2, 36, 0, "abc", 0, ""},
        {"end", "abc", 1, 35, 0, "abc", 3, ""},
        {"enter reports and keeps text", "abc", 1, 13, 13, "abc", 1, "enter"},
        {"backslash is never typed", "abc", 3, 220, '\\', "abc", 3, ""},
        {"escape does nothing", "abc", 3, 27, 27, "abc", 3, ""},
        {"shift does nothing", "abc", 3, 16, 0, "abc", 3, ""},
        {"a key without a character types nothing", "abc", 3, 112, 0, "abc", 3, ""},
        {"backspace over a surrogate pair removes both halves", "a\xF0\x9F\x98\x80", 3, 8, 8, "a", 1, "backspace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = field(c.start);
        // Focus comes before the caret because focusing moves the caret to the end; the other way
        // round every row would start there.
        f->set_hasFocus(true);
        f->set_caretIndex(c.caret);
        // Drops anything reported during the setup, so that the count below covers this one key.
        log.clear();
        key(*f, c.keyCode, c.charCode);
        EXPECT_EQ(f->text, c.text);
        EXPECT_EQ(f->caretIndex, c.caretAfter);
        if (*c.action) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], std::string(c.action) + ":" + c.text);
        } else {
            // The message is evaluated only when the check fails, so log[0] is never read from an
            // empty log.
            EXPECT_TRUE(log.empty()) << log[0];
        }
    }
}

TEST_F(InputTextTest, WithoutFocusEveryKeyIsIgnored) {
    auto f = field("abc");
    f->set_caretIndex(1);
    // The letter b, Backspace, Delete, Left and Enter, each of which has an effect or a report at
    // this caret position once the field has focus.
    for (int code : {66, 8, 46, 37, 13}) key(*f, code, code == 66 ? 'b' : 0);
    key(*f, 88, 'x', true);
    EXPECT_EQ(f->text, "abc");
    EXPECT_EQ(f->caretIndex, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTextTest, FocusPutsTheCaretAtTheEndAndBlinks) {
    auto f = field("hello");
    EXPECT_FALSE(f->caret->visible);
    f->set_hasFocus(true);
    EXPECT_EQ(f->caretIndex, 5);
    EXPECT_TRUE(f->caret->visible);
    EXPECT_TRUE(f->_caretTimer->active);
    EXPECT_DOUBLE_EQ(f->_caretTimer->time, 0.5);
    EXPECT_EQ(f->_caretTimer->loops, 0);
    // Calling toggleCaret directly checks the blink without letting time pass.
    f->toggleCaret(nullptr);
    EXPECT_FALSE(f->caret->visible);
    // The caret is already hidden by the toggle, so what follows shows that losing focus does not
    // bring it back and that the timer stops.
    f->set_hasFocus(false);
    EXPECT_FALSE(f->caret->visible);
    EXPECT_FALSE(f->_caretTimer->active);
}

TEST_F(InputTextTest, MaxLengthIsReachedByTypingAndCutsExactly) {
    auto f = field();
    f->set_maxLength(5);
    f->set_hasFocus(true);
    type(*f, "abcdef");
    EXPECT_EQ(f->text, "abcde");
    EXPECT_EQ(log.size(), 5u);  // the refused key reports nothing
    log.clear();
    auto g = field("abcdef");
    // Setting the limit cuts text that is already there, without waiting for the next key.
    g->set_maxLength(3);
    EXPECT_EQ(g->text, "abc");
    // A programmatic text is not limited.
    g->set_text("abcdef");
    EXPECT_EQ(g->text, "abcdef");
    // Neither the cut nor set_text reaches the callback; both are changes made by code, not by a
    // key.
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTextTest, FiltersAndForcedCase) {
    // Strings are UTF-8. The last row lowers an accented letter, bytes C3 89 to C3 A9, so the case
    // change has to cover more than ASCII.
    struct Case {
        int mode;
        int forceCase;
        const char* start;
        const char* filtered;
    } cases[] = {
        {LumInputText::ONLY_NUMERIC, 0, "a1b2", "12"},
        {LumInputText::ONLY_ALPHA, 0, "a1b2", "ab"},
        {LumInputText::ONLY_ALPHANUMERIC, 0, "a-1 b_2", "a1b2"},
        {LumInputText::NO_FILTER, LumInputText::UPPER_CASE, "abc", "ABC"},
        {LumInputText::NO_FILTER, LumInputText::LOWER_CASE, "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        auto f = field(c.start);
        f->set_forceCase(c.forceCase);
        f->set_filterMode(c.mode);
        EXPECT_EQ(f->text, c.filtered);
    }
    auto f = field();
    f->set_filterMode(LumInputText::ONLY_ALPHA);
    f->set_forceCase(LumInputText::UPPER_CASE);
    f->set_hasFocus(true);
    // Three keys give two reports: the digit is refused silently, and the reported text is already
    // in upper case.
    type(*f, "a1b");
    EXPECT_EQ(f->text, "AB");
    EXPECT_EQ(log, (std::vector<std::string>{"input:A", "input:AB"}));

    auto custom = field("a-b-c");
    // Setting a pattern also switches filterMode and filters the current text at once.
    custom->set_customFilterPattern(std::string("-"), "");
    EXPECT_EQ(custom->filterMode, LumInputText::CUSTOM_FILTER);
    EXPECT_EQ(custom->text, "ab-c");  // without "g" only the first match goes
}

TEST_F(InputTextTest, AnUnknownFilterModeRaises) {
    auto f = field("abc");
    try {
        // The throw does not undo the assignment: filterMode reads 7 afterwards, while the text is
        // left as it was.
        f->set_filterMode(7);
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "LumInputText: Unknown filterMode (7)");
    }
    EXPECT_EQ(f->filterMode, 7);
    EXPECT_EQ(f->text, "abc");
}

TEST_F(InputTextTest, ParamsGetTheTextRecordAppended) {
    auto f = field("hi");
    // Null parameters become a new array that holds just the text record.
    f->set_params(runtime::Dynamic());
    ASSERT_TRUE(f->params.isArray());
    ASSERT_EQ(f->params.arr().length(), 1);
    EXPECT_EQ(f->params.arr().items[0].toString(), "{ name : value, value : hi }");
    runtime::Dynamic list = runtime::Dynamic::array({runtime::Dynamic(1)});
    // The record is appended to the caller's own array, so `list` grows from 1 to 2 and then to 3
    // entries. Each record keeps the text of its moment: the first still says "hi" after the text
    // has become "yo".
    f->set_params(list);
    f->set_text("yo");
    f->set_params(list);
    ASSERT_EQ(list.arr().length(), 3);
    EXPECT_EQ(list.arr().items[1].toString(), "{ name : value, value : hi }");
    EXPECT_EQ(list.arr().items[2].toString(), "{ name : value, value : yo }");
}

TEST_F(InputTextTest, CharacterBoundariesFollowEachOtherFromTheGutter) {
    auto f = field("abc");
    ASSERT_TRUE(f->_charBoundaries);
    ASSERT_EQ(f->_charBoundaries->size(), 3u);
    // The gutter is 2 pixels at the left and the top. Each box must start where the one before it
    // ends, so the widths add up to the text width once the gutter is taken off.
    double x = 2;
    for (const auto& b : *f->_charBoundaries) {
        EXPECT_DOUBLE_EQ(b->x, x);
        EXPECT_DOUBLE_EQ(b->y, 2);
        EXPECT_GT(b->width, 0);
        x += b->width;
    }
    EXPECT_NEAR(x - 2, f->textField->get_textWidth(), 1e-9);
    // A negative index gives null, while one past the end gives the last box: 99 is answered with
    // box 2.
    EXPECT_EQ(f->getCharBoundaries(-1), nullptr);
    EXPECT_DOUBLE_EQ(f->getCharBoundaries(99)->x, (*f->_charBoundaries)[2]->x);
    f->set_text("");
    EXPECT_TRUE(f->_charBoundaries->empty());
    // A space typed at the end has a width: the caret moves past it.
    f->set_text("a ");
    EXPECT_GT((*f->_charBoundaries)[1]->width, 0);
    f->set_caretIndex(2);
    EXPECT_GT(f->caret->x, 10 + (*f->_charBoundaries)[1]->x);
    // A character outside the basic plane is one box over its two units.
    f->set_text("\xF0\x9F\x98\x80" "b");
    ASSERT_EQ(f->_charBoundaries->size(), 3u);
    // The second half of the pair is an empty box at the emoji's right edge, where "b" begins, so
    // boxes can still be looked up by unit index.
    EXPECT_DOUBLE_EQ((*f->_charBoundaries)[1]->width, 0);
    EXPECT_DOUBLE_EQ((*f->_charBoundaries)[1]->x, (*f->_charBoundaries)[2]->x);
}

TEST_F(InputTextTest, CaretPlacement) {
    auto empty = field("");
    // Even without a character to measure, the caret has a place: field position plus gutter, 10 +
    // 2 and 20 + 2.
    EXPECT_DOUBLE_EQ(empty->caret->x, 12);
    EXPECT_DOUBLE_EQ(empty->caret->y, 22);
    auto f = field("abc");
    // This reference relies on the boundaries not being rebuilt while only the caret moves.
    const auto& b = *f->_charBoundaries;
    f->set_caretIndex(1);
    EXPECT_DOUBLE_EQ(f->caret->x, 10 + b[1]->x);
    f->set_caretIndex(3);
    // No box starts at index 3, so the caret stands at the right edge of the last one.
    const double end = 10 + b[2]->x + b[2]->width;
    EXPECT_DOUBLE_EQ(f->caret->x, end);
    f->set_caretIndex(4);  // length + 1 is kept and shown at the end
    EXPECT_EQ(f->caretIndex, 4);
    EXPECT_DOUBLE_EQ(f->caret->x, end);
    // For three characters 5 is beyond length + 1, so the index becomes -1, though the caret is
    // still drawn at the end.
    f->set_caretIndex(5);
    EXPECT_EQ(f->caretIndex, -1);
    EXPECT_DOUBLE_EQ(f->caret->x, end);
}

TEST_F(InputTextTest, HitTestsOfCharacters) {
    auto f = field("abc");
    const auto& b = *f->_charBoundaries;
    // x is taken in field coordinates before the gutter.
    EXPECT_EQ(f->getCharIndexAtPoint(-50, 0), 0);
    // Boundaries include the 2-pixel gutter, so it is taken off before the hit test; the extra 0.5
    // lands inside the second box.
    EXPECT_EQ(f->getCharIndexAtPoint(b[1]->x - 2 + 0.5, 0), 1);
    EXPECT_EQ(f->getCharIndexAtPoint(b[1]->x - 2, 0), 0);  // a shared edge belongs to the left one
    // Right of the text the result is the length, 3, which works as a caret position but is not
    // the index of a character.
    EXPECT_EQ(f->getCharIndexAtPoint(140, 0), 3);
}

TEST_F(InputTextTest, LongTextScrollsToKeepTheCaretInView) {
    auto f = field("", 60);
    f->set_hasFocus(true);
    type(*f, "abcdefghijklmnopqrstuvwxyz");
    const int scroll = f->textField->get_scrollH();
    EXPECT_GT(scroll, 0);
    const auto& last = *f->_charBoundaries->back();
    // The last character's right edge sits 2 pixels inside the field.
    EXPECT_EQ(scroll, int(last.x + last.width - 58));
    EXPECT_LE(f->caret->x, f->x + f->get_width());
    key(*f, 36);  // Home scrolls back so the first character's left edge is 2 pixels in
    EXPECT_EQ(f->textField->get_scrollH(), 0);
    EXPECT_DOUBLE_EQ(f->caret->x, f->x + 2);
}

TEST_F(InputTextTest, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    auto f = field("hello");
    f->set_hasFocus(true);
    // `key` cannot hold Shift, so the event is built here with its last argument, Shift, set to
    // true.
    platform::KeyboardEvent left(platform::KeyboardEvent::KEY_DOWN, true, false, 0, 37,
                                 platform::KeyLocation::STANDARD, false, false, true);
    f->onKeyDown(left);
    f->onKeyDown(left);
    // The end stays at 5, where the selection began, while the two presses move the other side
    // from 5 to 3.
    EXPECT_EQ(f->selectionBeginIndex, 3);
    EXPECT_EQ(f->selectionEndIndex, 5);
    EXPECT_EQ(f->get_selectedText(), "lo");
    type(*f, "p");
    EXPECT_EQ(f->text, "help");
    EXPECT_EQ(f->caretIndex, 4);
    EXPECT_FALSE(f->hasSelection());
    f->setSelection(0, 2);
    // With "he" selected, Backspace removes the whole selection instead of one character and
    // leaves the caret where it began.
    key(*f, 8);
    EXPECT_EQ(f->text, "lp");
    EXPECT_EQ(f->caretIndex, 0);
    f->setSelection(0, 2);
    key(*f, 39);  // an arrow without shift drops the selection at its end
    EXPECT_FALSE(f->hasSelection());
    EXPECT_EQ(f->caretIndex, 2);
}

TEST_F(InputTextTest, LinesAndPasswordMode) {
    auto f = field("secret");
    // The setter returns its argument even when it does not store it: 0 comes back, but the line
    // count stays 1.
    EXPECT_EQ(f->set_lines(0), 0);
    EXPECT_EQ(f->lines, 1);
    f->set_lines(3);
    EXPECT_TRUE(f->textField->get_wordWrap());
    EXPECT_TRUE(f->textField->multiline);
    f->set_lines(1);
    EXPECT_FALSE(f->textField->get_wordWrap());
    // Password mode affects drawing only; both the widget and its inner text field keep the real
    // text.
    f->set_passwordMode(true);
    EXPECT_TRUE(f->get_passwordMode());
    EXPECT_EQ(f->text, "secret");
    EXPECT_EQ(f->textField->get_text(), "secret");
    // What is drawn is one star per character.
    auto stars = field("******");
    stars->set_lines(1);
    // Both fields are redrawn first, so that the bitmaps compared below show the current text and
    // mode.
    f->regenGraphic();
    stars->regenGraphic();
    const platform::BitmapData& a = *f->graphic->bitmap;
    const platform::BitmapData& b = *stars->graphic->bitmap;
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    // Two blank bitmaps would also match, so `ink` counts pixels that are more than half opaque to
    // prove that something was drawn.
    int differing = 0, ink = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            differing += a.getPixel32(x, y) != b.getPixel32(x, y);
            ink += (a.getPixel32(x, y) >> 24) > 128;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 0);
}

TEST_F(InputTextTest, CaretGraphicsForEachBorderStyle) {
    // The plain caret is 1 x 10. A shadow of 2 adds its size once, giving 3 x 12; an outline of 1
    // adds it on both sides, which is also 3 x 12. The outline needs an offset of 1 to keep the
    // coloured bar on the caret position.
    struct Case {
        lumen::LumTextBorderStyle style;
        double size;
        int w, h;
        double offset;
    } cases[] = {
        {lumen::LumTextBorderStyle::NONE, 1, 1, 10, 0},
        {lumen::LumTextBorderStyle::SHADOW, 2, 3, 12, 0},
        {lumen::LumTextBorderStyle::OUTLINE, 1, 3, 12, 1},
    };
    for (const auto& c : cases) {
        auto f = runtime::make<LumInputText>(0, 0, 100, std::string("x"), 8, int32_t(0xFFFF0000));
        f->setBorderStyle(c.style, int32_t(0xFF0000FF), c.size);
        f->calcFrame();
        const platform::BitmapData& px = *f->caret->graphic->bitmap;
        ASSERT_EQ(px.width(), c.w);
        ASSERT_EQ(px.height(), c.h);
        EXPECT_DOUBLE_EQ(f->caret->offset->x, c.offset);
        // The bar starts at the bitmap's corner, or one pixel in when an outline surrounds it.
        const int cx = c.style == lumen::LumTextBorderStyle::OUTLINE ? 1 : 0;
        EXPECT_EQ(px.getPixel32(cx, cx), 0xFFFF0000u);
        if (c.style == lumen::LumTextBorderStyle::SHADOW) {
            // The shadow is shifted down and right, so it fills the bottom right corner and leaves
            // the top right one transparent.
            EXPECT_EQ(px.getPixel32(2, 11), 0xFF0000FFu);
            EXPECT_EQ(px.getPixel32(2, 0), 0u);
        }
        if (c.style == lumen::LumTextBorderStyle::OUTLINE) { EXPECT_EQ(px.getPixel32(0, 0), 0xFF0000FFu); }
    }
    auto a = runtime::make<LumInputText>(0, 0, 100, std::string("a"));
    auto b = runtime::make<LumInputText>(30, 0, 80, std::string("b"));
    // Fields with the same caret look share one graphic despite different widths and texts, so
    // painting into one caret's bitmap would change the other's.
    EXPECT_EQ(a->caret->graphic.get(), b->caret->graphic.get());
}

TEST_F(InputTextTest, BorderAndBackgroundSprites) {
    auto f = field("abc");
    ASSERT_TRUE(f->backgroundSprite && f->fieldBorderSprite);
    // The border sprite starts one pixel left of the field at 10 and is two pixels wider, one for
    // each side.
    EXPECT_DOUBLE_EQ(f->fieldBorderSprite->x, 9);
    EXPECT_EQ(f->fieldBorderSprite->frameWidth, int(f->get_width()) + 2);
    f->set_fieldBorderThickness(0);
    EXPECT_FALSE(f->fieldBorderSprite->visible);
    // With 0 as the last argument the field has no background and neither sprite exists, so code
    // using them must check for null. A thickness of 0 set later, as above, only hides the border
    // sprite.
    auto none = runtime::make<LumInputText>(0, 0, 100, std::string("a"), 8, int32_t(0xFF000000), 0);
    EXPECT_FALSE(none->background);
    EXPECT_FALSE(none->backgroundSprite);
    EXPECT_FALSE(none->fieldBorderSprite);
}

TEST_F(InputTextTest, RegisteredByName) {
    auto f = field("abc");
    runtime::Dynamic self = runtime::Dynamic::instance(f.get());
    EXPECT_EQ(R::getProperty(self, "maxLength").toInt(), 0);
    // Setting the property by name filters the text at once, as the setter does: "abc" has no
    // digit to keep.
    R::setProperty(self, "filterMode", runtime::Dynamic(LumInputText::ONLY_NUMERIC));
    EXPECT_EQ(f->text, "");
    const runtime::Dynamic cls = runtime::Dynamic::classValue(runtime::Type::resolveClass("lumen.addons.ui.LumInputText"));
    EXPECT_EQ(R::field(cls, "CUT_ACTION").toString(), "cut");
    // A script function as the edit callback hears (text, action).
    std::string heard;
    // Replaces the logging callback that `field` attached. The text comes first here, while `log`
    // entries put the action first.
    R::setField(self, "callback", runtime::Dynamic::function([&](runtime::Args a) {
                    heard = a[0].toString() + "/" + a[1].toString();
                    return runtime::Dynamic();
                }));
    f->set_hasFocus(true);
    // The numeric filter set above is still on, so the key has to be a digit to reach the
    // callback.
    key(*f, 49, '1');
    EXPECT_EQ(heard, "1/input");
    EXPECT_FALSE(R::field(self, "callback").isNull());
}

}  // namespace
