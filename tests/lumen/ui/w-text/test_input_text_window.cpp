// The editable text field in a running game, used as a person uses it: clicks and drags
// pushed as mouse events, keys as key events, text as the window system's text input, the
// clipboard the real one; the caret and the selection read back from the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/addons/ui/LumInputText.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"
#include "support/ClipboardLock.hpp"
#include "platform/System.hpp"
#include "platform/TextField.hpp"

using lumen::LumInputText;
using namespace bmtest;

namespace {

// A 320 x 240 game filling the 320 x 240 window, so game and window pixels are the same.
class InputTextWindow : public wbutton::WidgetWindow {
protected:
    bmtest::ClipboardLock clipboardLock_;  // before the window opens, held to the end

    void SetUp() override {
        WidgetWindow::SetUp();
        if (IsSkipped()) return;
        field = runtime::make<LumInputText>(20, 20, 100, std::string("abc"), 8);
        field->callback = [this](const std::string& t, const std::string& action) { log.push_back(action + ":" + t); };
        add(field.get());
        frame();
    }
    void TearDown() override {
        field = nullptr;
        WidgetWindow::TearDown();
    }
    // Window x of the left edge of character i (of the end for i = length).
    int charX(int i) {
        const auto& b = *field->_charBoundaries;
        const double scroll = field->textField->get_scrollH();
        if (i >= int(b.size())) return int(field->x + b.back()->x + b.back()->width - scroll);
        return int(field->x + b[size_t(i)]->x - scroll);
    }

    runtime::Ref<LumInputText> field;
    std::vector<std::string> log;
};

TEST_F(InputTextWindow, AClickFocusesAndTypedTextOfAnyScriptGoesIn) {
    pushText("x");
    frame();
    EXPECT_EQ(field->text, "abc");  // no focus yet
    click(charX(1) + 1, 25);
    ASSERT_TRUE(field->hasFocus);
    EXPECT_EQ(field->caretIndex, 3);  // gaining focus puts the caret at the end
    click(charX(1) + 1, 25);
    EXPECT_EQ(field->caretIndex, 1);  // with focus, a click puts it on the character
    pushText("\xC3\xA9");              // é
    pushText("\xE6\x97\xA5\xE6\x9C\xAC");  // 日本, as an input method commits it
    pushText("\xD0\x96");              // Ж
    frame();
    EXPECT_EQ(field->text, "a\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC\xD0\x96" "bc");
    EXPECT_EQ(field->caretIndex, 5);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "input:a\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC" "bc");
    // Keys typed on the keyboard arrive once, through text input.
    pushNamedKey("Z");
    pushText("z");
    frame();
    EXPECT_EQ(field->text, "a\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC\xD0\x96z" "bc");
    click(300, 200);
    EXPECT_FALSE(field->hasFocus);
}

TEST_F(InputTextWindow, TheCaretBlinksEveryHalfSecondWhileFocused) {
    click(30, 25);
    ASSERT_TRUE(field->caret->visible);
    std::vector<bool> shown;
    for (int f = 0; f < 70; ++f) {
        frame();  // 17 ms each
        shown.push_back(field->caret->visible);
    }
    EXPECT_TRUE(shown[25]);
    EXPECT_FALSE(shown[35]);
    EXPECT_TRUE(shown[65]);
    click(300, 200);
    EXPECT_FALSE(field->caret->visible);
    for (int f = 0; f < 40; ++f) frame();
    EXPECT_FALSE(field->caret->visible);  // no blinking without focus
}

TEST_F(InputTextWindow, ArrowsShiftSelectionAndClipboard) {
    click(charX(1), 25);
    pushNamedKey("Home");
    pushNamedKey("Right", sdl::MOD_SHIFT);
    pushNamedKey("Right", sdl::MOD_SHIFT);
    frame();
    EXPECT_EQ(field->get_selectedText(), "ab");
    pushNamedKey("C", sdl::MOD_CTRL);
    frame();
    EXPECT_EQ(platform::getClipboardText(), "ab");
    EXPECT_EQ(field->text, "abc");
    pushNamedKey("End");
    pushNamedKey("V", sdl::MOD_CTRL);
    frame();
    EXPECT_EQ(field->text, "abcab");
    EXPECT_EQ(field->caretIndex, 5);
    log.clear();
    pushNamedKey("Left", sdl::MOD_SHIFT);
    pushNamedKey("X", sdl::MOD_CTRL);
    frame();
    EXPECT_EQ(field->text, "abca");
    EXPECT_EQ(platform::getClipboardText(), "b");
    EXPECT_EQ(log, (std::vector<std::string>{"input:abca", "cut:abca"}));
    // Without a selection copy and cut take the whole text.
    pushNamedKey("X", sdl::MOD_CTRL);
    frame();
    EXPECT_EQ(field->text, "");
    EXPECT_EQ(field->caretIndex, 0);
    EXPECT_EQ(platform::getClipboardText(), "abca");
    pushNamedKey("V", sdl::MOD_CTRL);
    pushNamedKey("Backspace");
    pushNamedKey("Return");
    frame();
    EXPECT_EQ(field->text, "abc");
    EXPECT_EQ(log.back(), "enter:abc");
}

TEST_F(InputTextWindow, PasteIsFilteredAndLimited) {
    field->set_filterMode(LumInputText::ONLY_NUMERIC);
    field->set_maxLength(5);
    click(30, 25);
    platform::setClipboardText("1a2");
    pushNamedKey("V", sdl::MOD_CTRL);
    frame();
    EXPECT_EQ(field->text, "12");
    platform::setClipboardText("3456");
    pushNamedKey("V", sdl::MOD_CTRL);  // 2 + 4 passes 5: refused whole
    pushText("9");
    pushText("8");
    pushText("7");
    pushText("6");
    frame();
    EXPECT_EQ(field->text, "12987");
}

TEST_F(InputTextWindow, AMouseDragSelects) {
    click(30, 25);  // focus first
    pushMotion(charX(0) + 1, 25);
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, charX(0) + 1, 25);
    frame();
    pushMotion(charX(2) + 1, 25);
    frame();
    pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, charX(2) + 1, 25);
    frame();
    EXPECT_EQ(field->selectionBeginIndex, 0);
    EXPECT_EQ(field->selectionEndIndex, 2);
    EXPECT_EQ(field->caretIndex, 2);
    pushText("Q");
    frame();
    EXPECT_EQ(field->text, "Qc");
}

TEST_F(InputTextWindow, CaretAndSelectionAreDrawnWhereTheyBelong) {
    field->set_caretColor(int32_t(0xFFFF0000));
    field->set_fieldBorderColor(int32_t(0xFF00FF00));
    click(30, 25);
    ASSERT_TRUE(field->caret->visible);
    auto px = screen();
    // The caret: caret width 1, size + 2 high, from the end of the text at y + 2.
    const int cx = charX(3), cy = 22;
    for (int y = cy; y < cy + 10; ++y) EXPECT_TRUE(nearColor(px->getPixel32(cx, y), 0xFFFF0000, 8)) << y;
    EXPECT_TRUE(nearColor(px->getPixel32(cx, cy + 10), 0xFFFFFFFF, 8));  // background below it
    EXPECT_TRUE(nearColor(px->getPixel32(19, 30), 0xFF00FF00, 8));       // the border, left of x
    EXPECT_TRUE(nearColor(px->getPixel32(18, 30), 0xFF000000, 8));       // one pixel thick
    EXPECT_TRUE(nearColor(px->getPixel32(cx + 1, cy + 5), 0xFFFFFFFF, 8));

    // Select "ab": the highlight covers exactly those characters' boxes.
    field->setSelection(0, 2);
    px = screen();
    const int left = charX(0), right = charX(2);
    int inside = 0, outside = 0;
    for (int y = 15; y < 40; ++y)
        for (int x = 10; x < 130; ++x) {
            const bool highlight = nearColor(px->getPixel32(x, y), uint32_t(field->selectionColor), 8);
            // Advances are fractional: the right edge may round either way.
            const bool in = x >= left && x <= right && y >= cy && y < cy + 10;
            if (in) inside += highlight;
            else outside += highlight;
        }
    EXPECT_GT(inside, (right - left) * 10 / 2);  // most of the box; glyphs cover the rest
    EXPECT_EQ(outside, 0);
}

TEST_F(InputTextWindow, LongTextScrollsAndTheCaretStaysInside) {
    click(30, 25);
    for (const char* s : {"The quick ", "brown fox ", "jumps over", " the dog"}) pushText(s);
    frame();
    EXPECT_GT(field->textField->get_scrollH(), 0);
    const auto px = screen();
    const int cx = int(field->caret->x);
    EXPECT_LT(cx, 120);
    EXPECT_GE(cx, 20);
    int caretInk = 0;
    for (int y = 22; y < 32; ++y) caretInk += nearColor(px->getPixel32(cx, y), 0xFF000000, 8);
    EXPECT_EQ(caretInk, 10);
    pushNamedKey("Home");
    frame();
    EXPECT_EQ(field->textField->get_scrollH(), 0);
}

}  // namespace
