// Input fields and numeric steppers built from layout elements: defaults, the case and
// filter words, the refused one-letter words, background colours, resizing, stacking and
// children built as their own widgets.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/ui/lay-form/LayoutFixture.hpp"
#include "runtime/Exception.hpp"

using lumen::LumInputText;
using lumen::LumUIInputText;
using lumen::LumUINumericStepper;
using runtime::Ref;

namespace {

// Calls the input field and stepper builders of the layout directly on small inline elements and
// reads the resulting widget's fields back. The builders are not chosen by element name here,
// which is why short names such as "i" and "s" will do. Builds that must fail go through errorOf,
// which turns the exception into its text so that the exact message can be compared.
class InputBuilders : public layform::LayoutTest {
protected:
    Ref<LumUIInputText> field(const std::string& xml) { return ui->_loadInputText(el(xml)); }
    Ref<LumUINumericStepper> stepper(const std::string& xml) { return ui->_loadNumericStepper(el(xml)); }
    // A build that succeeds gives the empty string, so comparing with a real message also fails
    // when nothing was thrown.
    std::string errorOf(const std::string& xml) {
        try {
            field(xml);
        } catch (const runtime::Exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(InputBuilders, InputTextDefaults) {
    Ref<LumUIInputText> f = field(R"(<input_text/>)");
    EXPECT_EQ(f->get_width(), 100);
    EXPECT_EQ(f->get_size(), 8);
    // The mask leaves the top byte out of the comparison, so only red, green and blue have to be
    // white.
    EXPECT_EQ(uint32_t(f->color) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(f->backgroundColor, 0);
    EXPECT_EQ(f->filterMode, LumInputText::NO_FILTER);
    EXPECT_EQ(f->forceCase, LumInputText::ALL_CASES);
    EXPECT_FALSE(f->get_passwordMode());
    EXPECT_TRUE(f->params.isNull());
    EXPECT_EQ(f->text, "");
}

TEST_F(InputBuilders, CaseAndFilterWords) {
    // Both settings are checked in every row, so a word for one of them must also leave the other
    // at its default of 0.
    struct Case {
        const char* xml;
        int32_t forceCase, filter;
    };
    // Matching ignores letter case, and underscores may be present, as in "Only_Numeric". A longer
    // word that is not known, such as "Up" or "custom", gives the default setting without an
    // error.
    const Case cases[] = {
        {R"(<i force_case="UPPER"/>)", LumInputText::UPPER_CASE, 0},
        {R"(<i force_case="lower_case"/>)", LumInputText::LOWER_CASE, 0},
        {R"(<i force_case="Up"/>)", LumInputText::ALL_CASES, 0},
        {R"(<i filter="Only_Numeric"/>)", 0, LumInputText::ONLY_NUMERIC},
        {R"(<i filter="alpha"/>)", 0, LumInputText::ONLY_ALPHA},
        {R"(<i filter="alpha_num"/>)", 0, LumInputText::ONLY_ALPHANUMERIC},
        {R"(<i filter="custom"/>)", 0, LumInputText::NO_FILTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Ref<LumUIInputText> f = field(c.xml);
        EXPECT_EQ(f->forceCase, c.forceCase);
        EXPECT_EQ(f->filterMode, c.filter);
    }
}

// The refusal ignores letter case as well, and names the attribute at fault. "A_N" is refused with
// the same text although it is longer than one letter.
TEST_F(InputBuilders, OneLetterWordsAreRefused) {
    const std::string caseText = "LumUI._loadInputText(): 1 letter values have been deprecated (force_case attribute).";
    const std::string filterText = "LumUI._loadInputText(): 1 letter values have been deprecated (filter attribute).";
    EXPECT_EQ(errorOf(R"(<i force_case="u"/>)"), caseText);
    EXPECT_EQ(errorOf(R"(<i force_case="L"/>)"), caseText);
    EXPECT_EQ(errorOf(R"(<i filter="A_N"/>)"), filterText);
    EXPECT_EQ(errorOf(R"(<i filter="n"/>)"), filterText);
}

TEST_F(InputBuilders, BackgroundHeightPasswordAndParams) {
    // The colour is compared unsigned because 0xFF000000 does not fit a positive 32-bit int; held
    // as a signed value it is -16777216.
    EXPECT_EQ(uint32_t(field(R"(<i background="0xff000000"/>)")->backgroundColor), 0xFF000000u);
    // An unreadable background falls back to 0 and the field is still built, whereas an unreadable
    // text colour throws.
    EXPECT_EQ(field(R"(<i background="not a colour"/>)")->backgroundColor, 0);

    // A height of 0 counts as no height given, so the field must keep the height it has without
    // the attribute.
    const double natural = field(R"(<i/>)")->get_height();
    EXPECT_EQ(field(R"(<i height="0"/>)")->get_height(), natural);
    // If the natural height were already 30, the resize check below would pass without any
    // resizing.
    ASSERT_NE(natural, 30);
    Ref<LumUIInputText> tall = field(R"(<i width="60" height="30"/>)");
    EXPECT_EQ(tall->get_height(), 30);
    EXPECT_EQ(tall->get_width(), 60);

    Ref<LumUIInputText> p = field(R"(<i password_mode="true" text="secret"><param type="int" value="3"/></i>)");
    EXPECT_TRUE(p->get_passwordMode());
    EXPECT_EQ(p->text, "secret");
    ASSERT_TRUE(p->params.isArray());
    EXPECT_EQ(p->params.arr().get(0).toInt(), 3);  // the field adds its value record after them
}

// The message of the hex parser comes through the builder unchanged, with the offending word at
// its end.
TEST_F(InputBuilders, BadTextColourStopsTheBuild) {
    EXPECT_EQ(errorOf(R"(<i color="nope"/>)"), "U.parseHex() unable to parse hex String nope");
}

TEST_F(InputBuilders, StepperDefaults) {
    Ref<LumUINumericStepper> s = stepper(R"(<num_stepper/>)");
    EXPECT_EQ(s->stepSize, 1);
    EXPECT_EQ(s->value, 0);
    EXPECT_EQ(s->min, 0);
    EXPECT_EQ(s->max, 10);
    EXPECT_EQ(s->decimals, 0);
    EXPECT_FALSE(s->isPercent);
    EXPECT_EQ(s->stack, LumUINumericStepper::STACK_HORIZONTAL);
    // The element has no children, so the stepper must have supplied the text field and both
    // buttons itself.
    EXPECT_NE(s->text_field, nullptr);
    EXPECT_NE(s->button_plus, nullptr);
    EXPECT_NE(s->button_minus, nullptr);
    EXPECT_TRUE(s->params.isNull());
}

TEST_F(InputBuilders, StepperValuesAndStacking) {
    // Every value here differs from its default, for instance a max of 4 against 10, so an
    // attribute that is not read shows up.
    Ref<LumUINumericStepper> s =
        stepper(R"(<s step="0.5" value="3" min="-2" max="4" decimals="1" percent="true"/>)");
    EXPECT_EQ(s->stepSize, 0.5);
    EXPECT_EQ(s->value, 3);
    EXPECT_EQ(s->min, -2);
    EXPECT_EQ(s->max, 4);
    EXPECT_EQ(s->decimals, 1);
    EXPECT_TRUE(s->isPercent);

    // An empty "stack" counts as absent and "stacking" is read instead; a "stack" with a value
    // wins, so "h" beats "vertical". One-letter words are accepted here, unlike in the input
    // field's attributes.
    EXPECT_EQ(stepper(R"(<s stack="" stacking="Vertical"/>)")->stack, LumUINumericStepper::STACK_VERTICAL);
    EXPECT_EQ(stepper(R"(<s stack="h" stacking="vertical"/>)")->stack, LumUINumericStepper::STACK_HORIZONTAL);
    EXPECT_EQ(stepper(R"(<s stack="V"/>)")->stack, LumUINumericStepper::STACK_VERTICAL);
}

TEST_F(InputBuilders, StepperChildrenAreBuiltAsTheirOwnWidgets) {
    loadLayout(R"(<data/>)");
    Ref<LumUINumericStepper> s = stepper(R"(<s>
        <text text="7" size="12"/>
        <plus label="more" width="30" height="12"><param type="string" value="p"/></plus>
        <minus label="less"/></s>)");
    // The stepper holds its buttons under a more general type, so a cast is needed to reach the
    // label and the parameters. It also proves that the "plus" child was built as a text button.
    auto* plus = dynamic_cast<lumen::LumUIButton*>(s->button_plus.get());
    ASSERT_NE(plus, nullptr);
    ASSERT_NE(plus->getLabel(), nullptr);
    EXPECT_EQ(plus->getLabel()->text, "more");
    ASSERT_TRUE(plus->params.isArray());
    auto* minus = dynamic_cast<lumen::LumUIButton*>(s->button_minus.get());
    ASSERT_NE(minus, nullptr);
    EXPECT_EQ(minus->getLabel()->text, "less");
    ASSERT_NE(s->text_field, nullptr);
    EXPECT_EQ(s->text_field->get_size(), 12);
}

}  // namespace
