// The numeric stepper: bounds, steps and the shown text (tables), layout of its buttons, and
// in a window its events from clicks on the buttons and from typing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/KeyboardEvent.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"

using lumen::LumUIInputText;
using lumen::LumUINumericStepper;
using runtime::make;
using runtime::Ref;

namespace {

// Checks the stepper by calling its setters and handlers directly, with no window or event loop.
// The path under test is a loop: a typed key changes the field's text, the field reports the text
// to the stepper, and the stepper parses and bounds it into its value and usually writes the text
// back. Tests that step or type first turn broadcasting off, since no game is there to receive the
// events. StepperWindow, further down, runs the same widget with real clicks and keys and checks
// the events as well.
class NumericStepper : public text_test::TextTest {
protected:
    // The cast is unchecked, so it holds only for steppers whose field really is a LumUIInputText.
    // The tests here let the stepper make its own field.
    static LumUIInputText& input(LumUINumericStepper& s) { return static_cast<LumUIInputText&>(*s.text_field); }
    // Types into the stepper's field as the key handler would see it, without a window.
    static void typeInto(LumUINumericStepper& s, const std::string& keys) {
        LumUIInputText& f = input(s);
        // Focus has to come before the keys, because the field takes typing only while it is
        // focused.
        f.set_hasFocus(true);
        for (char c : keys) {
            // A digit's key code equals its character code ('5' is 53 in both), but the point and
            // the minus have codes of their own. Keep the strings to digits, '.', '-' and '\b',
            // because other characters are passed on with their character value as key code.
            const int code = c == '\b' ? 8 : c == '.' ? 190 : c == '-' ? 189 : c;
            platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, true, false, c == '\b' ? 8 : c, code);
            f.onKeyDown(e);
        }
    }
};

TEST_F(NumericStepper, ValuesAreBoundedAndShownRounded) {
    // The value is bounded but never rounded; only the text is. So 0.125 with 2 decimals stays
    // 0.125 and shows 0.13. Halves round upwards, not away from zero: 12.5 shows 13 but -2.5 shows
    // -2. Zeros at the end are dropped, so 0.25 as a percentage with 1 decimal shows 25%, not
    // 25.0%.
    struct Case {
        double min, max;
        int decimals;
        bool percent;
        double set;
        double stored;
        const char* shown;
    } cases[] = {
        {-999, 999, 2, false, 0.5, 0.5, "0.5"},
        {-999, 999, 0, false, 3, 3, "3"},
        {-999, 999, 2, false, 0.125, 0.125, "0.13"},
        {-999, 999, 2, false, 1, 1, "1"},
        {-999, 999, 0, false, -2.5, -2.5, "-2"},
        {-999, 999, 0, false, 12.5, 12.5, "13"},
        {-999, 999, 0, true, 0.5, 0.5, "50%"},
        {-999, 999, 1, true, 0.25, 0.25, "25%"},
        {0, 10, 0, false, 11, 10, "10"},
        {0, 10, 0, false, -1, 0, "0"},
        {5, 3, 0, false, 4, 3, "3"},  // min above max: always max
        {5, 3, 0, false, -100, 3, "3"},
        {-999, 999, -3, false, 1.75, 1.75, "2"},  // negative decimals count as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Each stepper starts at 0 and gets the tested number through the setter, so bounding and
        // refreshing the text are checked on a finished widget.
        auto s = make<LumUINumericStepper>(0, 0, 1, 0, c.min, c.max, c.decimals, LumUINumericStepper::STACK_HORIZONTAL,
                                           nullptr, nullptr, nullptr, c.percent);
        s->set_value(c.set);
        EXPECT_DOUBLE_EQ(s->value, c.stored);
        EXPECT_EQ(s->text_field->text, c.shown);
        EXPECT_GE(s->decimals, 0);
    }
}

TEST_F(NumericStepper, ButtonsStepAndClampAsTheyAreClicked) {
    // A click adds or subtracts the step and then bounds the result: 5 + 1 = 6 comes back to 5,
    // and -5 - 1 = -6 to -5. The sign of the step is kept, so with -2 the plus button goes down to
    // -2 and the minus button up to 2.
    struct Case {
        double step, start, min, max;
        bool plus;
        double after;
    } cases[] = {
        {1, 0, -5, 5, true, 1},   {1, 5, -5, 5, true, 5},    {1, -5, -5, 5, false, -5},
        {0.25, 1, -5, 5, false, 0.75}, {-2, 0, -5, 5, true, -2}, {-2, 0, -5, 5, false, 2},
    };
    for (const Case& c : cases) {
        auto s = make<LumUINumericStepper>(0, 0, c.step, c.start, c.min, c.max, 2);
        s->broadcastToLumUI = false;  // no game here to hear it
        if (c.plus) s->_onPlus();
        else s->_onMinus();
        EXPECT_DOUBLE_EQ(s->value, c.after) << c.step << " " << c.start << " " << c.plus;
    }
}

TEST_F(NumericStepper, TypedTextSetsTheValue) {
    auto s = make<LumUINumericStepper>(0, 0, 1, 0, -100, 100, 1);
    s->broadcastToLumUI = false;
    // Emptying the text this way does not refill it with min, as deleting the last character does
    // further down. The caret is then put at 0 to match the empty text.
    input(*s).set_text("");
    input(*s).set_caretIndex(0);
    typeInto(*s, "12.");
    EXPECT_DOUBLE_EQ(s->value, 12);
    EXPECT_EQ(s->text_field->text, "12.");  // a trailing point waits for the decimals
    typeInto(*s, "5");
    EXPECT_DOUBLE_EQ(s->value, 12.5);
    EXPECT_EQ(s->text_field->text, "12.5");
    // The four presses go through "12.", "12" and "1" to the empty text, and the last one triggers
    // the fallback.
    for (int i = 0; i < 4; ++i) typeInto(*s, "\b");
    EXPECT_DOUBLE_EQ(s->value, -100);  // an emptied field falls back to min
    EXPECT_EQ(s->text_field->text, "-100");
    input(*s).set_text("");
    input(*s).set_caretIndex(0);
    typeInto(*s, "-");  // no number yet: the sign stays for the digits to follow
    EXPECT_EQ(s->text_field->text, "-");
    // This works only if the sign is still in the field with the caret behind it, giving "-4".
    typeInto(*s, "4");
    EXPECT_DOUBLE_EQ(s->value, -4);
    input(*s).set_text("");
    input(*s).set_caretIndex(0);
    typeInto(*s, ".5");
    EXPECT_DOUBLE_EQ(s->value, 0.5);
    input(*s).set_text("1.2.3");
    // The value comes from the text passed in, not from the field. The longest number at its start
    // counts and the rest is dropped: "1.2.3" gives 1.2 and "7abc" gives 7.
    s->_onInputTextEvent("1.2.3", "input");
    EXPECT_DOUBLE_EQ(s->value, 1.2);
    s->_onInputTextEvent("7abc", "input");
    EXPECT_DOUBLE_EQ(s->value, 7);
}

TEST_F(NumericStepper, BoundsAndSettingsRefreshTheText) {
    auto s = make<LumUINumericStepper>(0, 0, 1, 4, 0, 10);
    // Lowering the bound below the current 4 pulls the value down at once, without another
    // set_value.
    s->set_max(3);
    EXPECT_DOUBLE_EQ(s->value, 3);
    EXPECT_EQ(s->text_field->text, "3");
    s->set_min(5);  // above max: the value ends at max
    EXPECT_DOUBLE_EQ(s->value, 3);
    // Percent mode changes only the display: the value 3 is shown multiplied by 100.
    s->set_isPercent(true);
    EXPECT_EQ(s->text_field->text, "300%");
}

TEST_F(NumericStepper, ButtonLayoutAndColour) {
    auto s = make<LumUINumericStepper>(10, 20);
    const auto& f = *s->text_field;
    const double h = f.get_height();
    // Side by side, the buttons start one pixel above the field and are two taller, so they stick
    // out by one pixel at both ends.
    EXPECT_EQ(s->button_plus->get_height(), int(h) + 2);
    EXPECT_DOUBLE_EQ(s->button_plus->x, f.x + 1 + f.get_width());
    EXPECT_DOUBLE_EQ(s->button_plus->y, f.y - 1);
    EXPECT_DOUBLE_EQ(s->button_minus->x, s->button_plus->x + s->button_plus->get_width());
    s->set_stack(LumUINumericStepper::STACK_VERTICAL);
    EXPECT_EQ(s->button_minus->get_height(), 1 + int(h / 2));
    EXPECT_DOUBLE_EQ(s->button_minus->x, s->button_plus->x);
    // The lower button's bottom edge ends one pixel below the field whatever the rounding. With h
    // = 15 its height is 1 + 7 = 8 and its offset 1 + 15 - 8 = 8, which ends at 16.
    EXPECT_DOUBLE_EQ(s->button_minus->y, f.y + 1 + (h - s->button_minus->get_height()));
    const double px = s->button_plus->x, py = s->button_plus->y;
    // A value that is neither stack constant is returned as given, but the buttons stay where they
    // were.
    EXPECT_EQ(s->set_stack(7), 7);
    EXPECT_DOUBLE_EQ(s->button_plus->x, px);
    EXPECT_DOUBLE_EQ(s->button_plus->y, py);
    s->set_color(int32_t(0xFFFF0000));
    EXPECT_EQ(input(*s).backgroundColor, int32_t(0xFFFF0000));
    // The text must not take the background's colour or it would vanish. The mask drops alpha, so
    // a difference in alpha alone is not enough.
    EXPECT_NE(uint32_t(input(*s).color) & 0xFFFFFF, 0xFF0000u);
    s->set_skipButtonUpdate(true);
    EXPECT_TRUE(s->button_plus->skipButtonUpdate);
    EXPECT_TRUE(s->button_minus->skipButtonUpdate);
    // The inner widgets stay silent so that the state hears a click or an edit once, from the
    // stepper itself.
    EXPECT_FALSE(s->button_plus->broadcastToLumUI);
    EXPECT_FALSE(input(*s).broadcastToLumUI);
}

TEST_F(NumericStepper, GivenButtonsKeepTheirLook) {
    auto plus = make<lumen::LumUITypedButton>();
    auto minus = make<lumen::LumUITypedButton>();
    auto s = make<LumUINumericStepper>(0, 0, 1, 0, -999, 999, 0, LumUINumericStepper::STACK_HORIZONTAL, nullptr, plus,
                                       minus);
    // A button handed in is used as the same object and gets no label, but it is still resized to
    // fit the field.
    EXPECT_EQ(s->button_plus.get(), plus.get());
    EXPECT_EQ(plus->label, nullptr);
    EXPECT_EQ(plus->get_height(), int(s->text_field->get_height()) + 2);
}

TEST_F(NumericStepper, RegisteredByName) {
    auto s = make<LumUINumericStepper>(0, 0, 1, 2, 0, 10);
    const runtime::Dynamic self = runtime::Dynamic::instance(s.get());
    // Setting by name must go through the setter: a plain write to the field would leave 42
    // instead of the bound 10 and would not refresh the text.
    runtime::Reflect::setProperty(self, "value", runtime::Dynamic(42));
    EXPECT_DOUBLE_EQ(s->value, 10);
    EXPECT_EQ(runtime::Reflect::getPath(self, "text_field.text").toString(), "10");
}

// ---- in a window: what the user does, and what the state hears ----

class StepperWindow : public wbutton::WidgetWindow {};

TEST_F(StepperWindow, ClicksAndTypingSendTheirEventsWithTheValue) {
    // Starting at 9 with a maximum of 10, the first click changes the value and the second one is
    // already held at the bound.
    auto s = make<LumUINumericStepper>(20, 20, 1, 9, 0, 10);
    s->set_params(runtime::Dynamic::array({runtime::Dynamic("zoom")}));
    add(s.get());
    frame();
    const auto& p = *s->button_plus;
    click(int(p.x + p.get_width() / 2), int(p.y + p.get_height() / 2));
    EXPECT_DOUBLE_EQ(s->value, 10);
    click(int(p.x + p.get_width() / 2), int(p.y + p.get_height() / 2));  // at the bound: events all the same
    auto events = take();
    // Two clicks send two events each, click before change, so index 3 is the second click's
    // change event.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "click_numeric_stepper");
    EXPECT_EQ(events[1].name, "change_numeric_stepper");
    EXPECT_EQ(events[3].data.toFloat(), 10);
    EXPECT_EQ(events[3].sender, s.get());
    EXPECT_EQ(events[3].params.toString(), "[zoom]");
    const auto& m = *s->button_minus;
    click(int(m.x + m.get_width() / 2), int(m.y + m.get_height() / 2));
    EXPECT_EQ(takeNames(), "click_numeric_stepper change_numeric_stepper");
    EXPECT_DOUBLE_EQ(s->value, 9);

    // Into the field: focus by a click, select what is there and type over it.
    const auto& f = *s->text_field;
    click(int(f.x + 3), int(f.y + 4));
    // Focus by click puts the caret at the end, so Shift+Home selects the whole text.
    bmtest::pushNamedKey("Home", bmtest::sdl::MOD_SHIFT);
    // A real key press sends both a key event and a text event, and the digit must go in only
    // once. Twice would make 44, bounded to 10.
    bmtest::pushNamedKey("4");
    bmtest::pushText("4");
    frame();
    EXPECT_DOUBLE_EQ(s->value, 4);
    EXPECT_EQ(takeNames(), "edit_numeric_stepper change_numeric_stepper");
    bmtest::pushNamedKey("Backspace");  // an emptied field shows min
    frame();
    EXPECT_DOUBLE_EQ(s->value, 0);
    EXPECT_EQ(s->text_field->text, "0");
    EXPECT_EQ(takeNames(), "edit_numeric_stepper change_numeric_stepper");
    // Return reports the value again even though the text has not changed.
    bmtest::pushNamedKey("Return");
    frame();
    EXPECT_EQ(takeNames(), "edit_numeric_stepper change_numeric_stepper");
    // Without broadcasting the click still steps the value from 0 to 1; only the events stop.
    s->broadcastToLumUI = false;
    click(int(p.x + p.get_width() / 2), int(p.y + p.get_height() / 2));
    EXPECT_DOUBLE_EQ(s->value, 1);
    EXPECT_EQ(takeNames(), "");
}

}  // namespace
