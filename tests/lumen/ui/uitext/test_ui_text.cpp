// The UI text: its widget fields, the resize that fits the font size to a box height, and
// its clone; and the label and check styles put on texts and check boxes.

#include <gtest/gtest.h>

#include <string>

#include "font_fixture.hpp"
#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/ButtonLabelStyle.hpp"
#include "lumen/addons/ui/CheckStyle.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/FontFixer.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::BorderDef;
using lumen::ButtonLabelStyle;
using lumen::CheckStyle;
using lumen::FontDef;
using lumen::FontFixer;
using lumen::LumText;
using lumen::LumTextBorderStyle;
using lumen::LumUICheckBox;
using lumen::LumUIText;
using runtime::make;
using runtime::Ref;
using text_test::inkOf;
using text_test::inkOfColor;

namespace {

class UIText : public uitext_test::FontTest {};

TEST_F(UIText, StartsWithItsDefaults) {
    auto t = make<LumUIText>();
    EXPECT_EQ(t->get_size(), 8);
    EXPECT_EQ(t->minimumHeight, 1);
    EXPECT_TRUE(t->broadcastToLumUI);
    EXPECT_FALSE(t->name);
    EXPECT_TRUE(t->params.isNull());
    const runtime::Dynamic list = runtime::Dynamic::array({runtime::Dynamic(1), runtime::Dynamic(std::string("a"))});
    // The setter hands back the value it stored, so the result and the field are both checked.
    EXPECT_TRUE(t->set_params(list).isArray());
    EXPECT_EQ(t->params.arr().items.size(), 2u);

    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.ui.LumUIText");
    ASSERT_NE(c, nullptr);
    runtime::Dynamic made = runtime::Type::createInstance(c, {});
    EXPECT_EQ(runtime::Reflect::field(made, "minimumHeight").toFloat(), 1);
    EXPECT_TRUE(runtime::Reflect::field(made, "broadcastToLumUI").toBool());
    // Setting by name must go through the setter, which raises -3 to 1; a plain write to the field
    // would leave -3.
    runtime::Reflect::setProperty(made, "minimumHeight", runtime::Dynamic(-3.0));
    EXPECT_EQ(runtime::Reflect::field(made, "minimumHeight").toFloat(), 1);
}

TEST_F(UIText, MinimumHeightIsAtLeastOneAndResizesNothing) {
    auto t = make<LumUIText>(0, 0, 100, std::string("Hello"), 12);
    const double h = t->get_height();
    // Values under 1 are raised to 1, and others are kept as given, fractions included.
    for (auto [given, stored] : {std::pair{0.0, 1.0}, {-4.0, 1.0}, {20.0, 20.0}, {1.5, 1.5}}) {
        EXPECT_EQ(t->set_minimumHeight(given), stored);
        EXPECT_EQ(t->minimumHeight, stored);
    }
    // Even a minimum of 20 leaves the present height alone; the limit takes effect at the next
    // resize.
    EXPECT_EQ(t->get_height(), h);
}

TEST_F(UIText, ResizeToItsOwnHeightChangesNothing) {
    auto t = make<LumUIText>(0, 0, 200, std::string("Hello"), 16);
    const double h = t->get_height();
    // The text already fits at size 16, so the search for a size must end where it began and not
    // drift by a step.
    t->resize(200, h);
    EXPECT_EQ(t->get_size(), 16);
    EXPECT_EQ(t->get_width(), 200);
    EXPECT_EQ(t->get_height(), h);
}

TEST_F(UIText, ResizeGrowsTheFontToTheBoxWithoutAddingALine) {
    auto t = make<LumUIText>(0, 0, 300, std::string("Hello"), 10);
    // The ink is measured as well as the field, because the box could grow while the letters
    // stayed small.
    const double before = inkOf(pixels(*t)).height();
    t->resize(300, 60);
    EXPECT_GT(t->get_size(), 10);
    EXPECT_EQ(t->textField->get_numLines(), 1);
    EXPECT_EQ(t->get_width(), 300);
    EXPECT_EQ(t->get_height(), 60);
    // The drawn bitmap may be one pixel higher than the box.
    EXPECT_LE(t->graphic->bitmap->height(), 60 + 1);
    EXPECT_GT(inkOf(pixels(*t)).height(), before * 2) << "the letters grew";

    // A wide box taller than one line can fill: growing stops one step before the text would
    // wrap onto a second line.
    auto w = make<LumUIText>(0, 0, 120, std::string("Hello there"), 8);
    w->resize(120, 400);
    const int32_t s = w->get_size();
    EXPECT_EQ(w->textField->get_numLines(), 1);
    // Lays out the same text in the same width one point larger. That it wraps shows that the size
    // found is the largest that keeps one line.
    auto probe = make<LumText>(0, 0, 120, std::string("Hello there"), s + 1);
    EXPECT_GT(probe->textField->get_numLines(), 1) << "one more point would wrap";
    // The height is that of the box asked for, though the single line does not fill it.
    EXPECT_EQ(w->get_height(), 400);
}

TEST_F(UIText, ResizeShrinksTheFontUntilTheTextFits) {
    auto t = make<LumUIText>(0, 0, 300, std::string("Hello"), 40);
    // The text must begin higher than the box below, or there would be nothing to shrink.
    ASSERT_GT(t->get_height(), 30);
    t->resize(250, 20);
    EXPECT_LT(t->get_size(), 40);
    EXPECT_LE(t->graphic->bitmap->height(), 20);
    EXPECT_EQ(t->get_width(), 250);
    EXPECT_EQ(t->get_height(), 20);
    EXPECT_TRUE(inkOf(pixels(*t)).any());

    t->set_minimumHeight(30);
    // The height asked for is 5, but the minimum of 30 wins.
    t->resize(250, 5);
    EXPECT_EQ(t->get_height(), 30) << "never below the minimum height";
}

TEST_F(UIText, AResizeThatRunsOutOfStepsKeepsTheFontSize) {
    // No font size makes the text fit a box one pixel high: every step is taken.
    auto t = make<LumUIText>(0, 0, 100, std::string("Hi"), 12);
    t->resize(90, 1);
    // The trial sizes are dropped and the text returns to 12, while the box still takes the 90 x 1
    // it was given.
    EXPECT_EQ(t->get_size(), 12);
    EXPECT_EQ(t->get_width(), 90);
    EXPECT_EQ(t->get_height(), 1);
}

TEST_F(UIText, CloneCopiesTheLookButNotTheWidgetFields) {
    // The bold font has to be registered before it is used, as the clone finds its font again by
    // name.
    FontFixer::add(uitext_test::kBold);
    auto t = make<LumUIText>(5, 6, 150, std::string("Copy me"), 8);
    // Every look value is set to something other than a new text would have, so a value the clone
    // missed would show up as a default.
    t->setFormat(uitext_test::kBoldFamily, 18, 0x00FF00, lumen::LumTextAlign::RIGHT, LumTextBorderStyle::SHADOW,
                 int32_t(0xFF0000FF));
    t->set_borderSize(2);
    t->set_borderQuality(0.5);
    t->name = "title";
    t->set_params(runtime::Dynamic::array({runtime::Dynamic(1)}));
    t->set_minimumHeight(12);
    t->broadcastToLumUI = false;

    Ref<lumen::LumSprite> made = t->clone();
    // The clone comes back as a plain sprite, so the cast proves that it is a UI text underneath.
    auto* copy = dynamic_cast<LumUIText*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->name);
    EXPECT_TRUE(copy->params.isNull());
    // The original holds 12 and has broadcasting off; the copy has the starting values 1 and true.
    EXPECT_EQ(copy->minimumHeight, 1);
    EXPECT_TRUE(copy->broadcastToLumUI);
    EXPECT_EQ(copy->text, "Copy me");
    EXPECT_EQ(copy->get_size(), 18);
    EXPECT_EQ(copy->get_alignment(), "right");
    EXPECT_EQ(copy->borderStyle, LumTextBorderStyle::SHADOW);
    EXPECT_EQ(copy->borderColor, int32_t(0xFF0000FF));
    EXPECT_EQ(copy->borderSize, 2);
    EXPECT_EQ(copy->borderQuality, 0.5);
    EXPECT_EQ(copy->_font, uitext_test::kBold) << "the font's name went through the font-name registry";
    // Green pixels in the drawn copy show that the colour reached the rendering and not only the
    // fields.
    EXPECT_GT(inkOfColor(pixels(*copy), 0x00FF00).count, 20);
}

// ---- label and check styles ----

TEST_F(UIText, StylesChangeOnlyWhatTheyHold) {
    // Makes a new label for each case, so no style builds on the one before. Its border size of 3
    // and quality of 0.5 differ from the 1 and 1 that a font resets them to, which tells "kept"
    // from "reset".
    auto fresh = [] {
        auto t = make<LumUIText>(0, 0, 200, std::string("Label"), 12);
        t->setFormat(std::nullopt, 12, 0xFFFFFF, lumen::LumTextAlign::LEFT, LumTextBorderStyle::OUTLINE,
                     int32_t(0xFF123456));
        t->set_borderSize(3);
        t->set_borderQuality(0.5);
        return t;
    };
    // This font and the border below are shared by several cases, so applying a style must not
    // change them.
    auto font = make<FontDef>("f");
    font->set_size(20);
    font->format->color = 0x0000FF;
    font->format->align = platform::TextFormatAlign::CENTER;
    auto border = make<BorderDef>(LumTextBorderStyle::SHADOW, int32_t(0xFFFF0000), 2, 0.25);

    // The expected look after each style. A style without a font keeps the label's outline, but a
    // font without a border resets the border to NONE, 0, 1, 1. An alignment or colour of the
    // style's own beats the font's: in "all four" the font says blue and centre, and the label
    // ends up 0xFFFF00 and right.
    struct Case {
        const char* what;
        Ref<ButtonLabelStyle> style;
        int32_t size;
        int32_t color;
        std::string align;
        LumTextBorderStyle borderStyle;
        int32_t borderColor;
        double borderSize, borderQuality;
    } cases[] = {
        {"nothing", make<ButtonLabelStyle>(), 12, 0xFFFFFF, "left", LumTextBorderStyle::OUTLINE, int32_t(0xFF123456), 3,
         0.5},
        {"colour only", make<ButtonLabelStyle>(nullptr, std::nullopt, 0x00FF00), 12, 0x00FF00, "left",
         LumTextBorderStyle::OUTLINE, int32_t(0xFF123456), 3, 0.5},
        {"border only", make<ButtonLabelStyle>(nullptr, std::nullopt, std::nullopt, border), 12, 0xFFFFFF, "left",
         LumTextBorderStyle::SHADOW, int32_t(0xFFFF0000), 2, 0.25},
        {"font only", make<ButtonLabelStyle>(font), 20, 0x0000FF, "center", LumTextBorderStyle::NONE, 0, 1, 1},
        {"font and border", make<ButtonLabelStyle>(font, std::nullopt, std::nullopt, border), 20, 0x0000FF, "center",
         LumTextBorderStyle::SHADOW, int32_t(0xFFFF0000), 2, 0.25},
        {"all four", make<ButtonLabelStyle>(font, std::string("right"), 0xFFFF00, border), 20, 0xFFFF00, "right",
         LumTextBorderStyle::SHADOW, int32_t(0xFFFF0000), 2, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = fresh();
        c.style->apply(t.get());
        EXPECT_EQ(t->get_size(), c.size);
        // The mask drops the top byte, so only red, green and blue are compared.
        EXPECT_EQ(t->color & 0xFFFFFF, c.color);
        EXPECT_EQ(t->get_alignment(), c.align);
        EXPECT_EQ(t->borderStyle, c.borderStyle);
        EXPECT_EQ(t->borderColor, c.borderColor);
        EXPECT_EQ(t->borderSize, c.borderSize);
        EXPECT_EQ(t->borderQuality, c.borderQuality);
    }
}

TEST_F(UIText, CheckStylesColourTheBoxAndStyleItsLabel) {
    auto box = make<LumUICheckBox>(0, 0, runtime::Dynamic(), runtime::Dynamic(), std::string("Option"));
    ASSERT_TRUE(box->button);
    // The label is fetched once and read after both styles, so they have to restyle this object in
    // place and not put a new one in the button.
    auto* label = box->button->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Option");

    box->set_color(0x808080);
    // The arguments are the check colour, the font, the alignment and the label colour. Only the
    // last is given, so the box must keep its grey.
    auto noCheckColour = make<CheckStyle>(std::nullopt, nullptr, std::nullopt, 0x00FF00);
    noCheckColour->applyToCheck(box.get());
    EXPECT_EQ(box->color & 0xFFFFFF, 0x808080) << "an absent check colour leaves the box as it was";
    EXPECT_EQ(label->color & 0xFFFFFF, 0x00FF00) << "the label is styled all the same";

    // The other way round: a check colour and an alignment, but no label colour.
    auto red = make<CheckStyle>(0xFF0000, nullptr, std::string("center"));
    red->applyToCheck(box.get());
    EXPECT_EQ(box->color & 0xFFFFFF, 0xFF0000);
    // The inner button must take the colour as well, or the box and its label area would be tinted
    // apart.
    EXPECT_EQ(box->button->color & 0xFFFFFF, 0xFF0000) << "the whole box takes the colour";
    EXPECT_EQ(label->get_alignment(), "center");

    for (const char* name : {"lumen.addons.ui.ButtonLabelStyle", "lumen.addons.ui.CheckStyle",
                             "lumen.addons.ui.LumUIButton", "lumen.addons.ui.LumUISpriteButton",
                             "lumen.addons.ui.LumUICheckBox"})
        EXPECT_NE(runtime::Type::resolveClass(name), nullptr) << name;
    // The button is given an existing label and must hold that very object, not a copy.
    auto spriteButton = make<lumen::LumUISpriteButton>(0, 0, label);
    EXPECT_EQ(spriteButton->label.get(), label);
}

}  // namespace
