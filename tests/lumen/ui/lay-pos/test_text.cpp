// Text elements, localised texts, font paths, colours and borders read from layout elements.

#include <string>

#include "LayoutFixture.hpp"
#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"
#include "platform/TextField.hpp"
#include "runtime/Exception.hpp"

using laypos_test::Layouts;
using lumen::LumTextBorderStyle;
using lumen::LumUI;

namespace {

// Marks every text it hands out, and maps fonts and sizes, so a test sees what went through it.
struct MarkingTongue : lumen::IFireTongue {
    // The result carries all three arguments, so get("k", "menu", false) gives "<k|menu|unsafe>"
    // and a lost or changed argument shows in the text.
    std::string get(const std::string& flag, const std::string& context, bool safe) override {
        return "<" + flag + "|" + context + (safe ? "|safe>" : "|unsafe>");
    }
    std::string getFont(const std::string& font) override { return "mapped_" + font; }
    // Size 10 becomes 12 and any other size comes back as it went in.
    int32_t getFontSize(const std::string&, int32_t size) override { return size == 10 ? 12 : size; }
    std::string get_locale() const override { return "xx-XX"; }
};

class Texts : public Layouts {
protected:
    // Returns the message of the runtime::Exception that loading raised, or "" when it went
    // through. The widget itself is dropped. Another exception type is not caught here and fails
    // the test.
    std::string raised(const std::string& xml) {
        try {
            ui->_loadText(element(xml));
        } catch (const runtime::Exception& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(Texts, PlainTextElement) {
    auto t = ui->_loadText(element("<text text='$POPUP_BODY_DEFAULT'/>"));
    ASSERT_TRUE(t);
    // A widget built directly serves as the reference for font and alignment, so the test need not
    // spell out those defaults.
    auto plain = runtime::make<lumen::LumUIText>(0, 0, 100, std::string("x"));
    EXPECT_EQ(t->text, "$POPUP_BODY_DEFAULT");
    EXPECT_EQ(t->get_fieldWidth(), 100);
    EXPECT_EQ(t->get_size(), 8);
    // The mask drops the alpha byte, so this compares red, green and blue alone.
    EXPECT_EQ(uint32_t(t->color) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(t->get_font(), plain->get_font());
    EXPECT_EQ(t->borderStyle, LumTextBorderStyle::NONE);
    EXPECT_EQ(t->get_alignment(), plain->get_alignment());
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->y, 0);
    EXPECT_TRUE(t->params.isNull());
}

TEST_F(Texts, AttributesReachTheWidget) {
    // Half the width gives 640, so percentages here are taken of a layout 1280 wide. 12.9 and 2.7
    // would become 13 and 3 under rounding to nearest; 12 and 2 show that the fraction is cut off.
    auto t = ui->_loadText(element(
        "<text text='Hi' width='50%' size='12.9' color='0xFF00FF00' align='right' border='outline' "
        "border_color='0xff0000ff' border_size='2.7'><param type='string' value='p'/></text>"));
    EXPECT_EQ(t->get_fieldWidth(), 640);
    EXPECT_EQ(t->get_size(), 12);  // sizes round down unless "round" says otherwise
    EXPECT_EQ(uint32_t(t->color) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(t->get_alignment(), "right");
    EXPECT_EQ(t->borderStyle, LumTextBorderStyle::OUTLINE);
    // Unlike the text colour above, the border colour is compared with its alpha byte.
    EXPECT_EQ(uint32_t(t->borderColor), 0xFF0000FFu);
    EXPECT_EQ(t->borderSize, 2);
    EXPECT_EQ(t->params.arr().length(), 1);

    // 12.2 and 2.2 lie below the half, so 13 and 3 can come from rounding up but not from rounding
    // to nearest.
    auto up = ui->_loadText(element("<text text='Hi' size='12.2' border_size='2.2' round='up'/>"));
    EXPECT_EQ(up->get_size(), 13);
    EXPECT_EQ(up->borderSize, 3);
}

TEST_F(Texts, EmptyAlignmentPassesNone) {
    auto plain = runtime::make<lumen::LumUIText>(0, 0, 100, std::string("x"));
    // An empty align must act like a missing one and leave the widget's own default in place,
    // rather than pass "" on as an alignment.
    auto t = ui->_loadText(element("<text text='a' align=''/>"));
    EXPECT_EQ(t->get_alignment(), plain->get_alignment());
    auto c = ui->_loadText(element("<text text='a' align='center'/>"));
    EXPECT_EQ(c->get_alignment(), "center");
}

TEST_F(Texts, HeightResizesOnlyWhenItDiffers) {
    // Measured from an element without a height, so the expected number does not depend on the
    // metrics of the font in use.
    const double natural = ui->_loadText(element("<text text='Hello'/>"))->get_height();
    // Zero, a negative number and an empty attribute all count as no height: the text keeps its
    // natural one.
    for (const char* h : {"0", "-1", ""}) {
        auto t = ui->_loadText(element(std::string("<text text='Hello' height='") + h + "'/>"));
        EXPECT_EQ(t->get_height(), natural) << h;
    }
    // Asking for the height the text already has must leave the font at its default size of 8. The
    // cast to int writes a whole number into the attribute, where a double would print with
    // decimals.
    auto same = ui->_loadText(element("<text text='Hello' height='" + std::to_string(int(natural)) + "'/>"));
    EXPECT_EQ(same->get_size(), 8);
    // The font has to grow along with the box, hence the check on size as well as height. The
    // height is a lower bound, not an exact number, and the text must survive the resize.
    auto tall = ui->_loadText(element("<text text='Hello' height='60'/>"));
    EXPECT_GE(tall->get_height(), 60);
    EXPECT_GT(tall->get_size(), 8);
    EXPECT_EQ(tall->text, "Hello");
}

TEST_F(Texts, DeprecatedInputStopsBeforeColours) {
    // The colour "vera" would raise a parse error of its own, as a case further down shows.
    // Getting the deprecation message instead proves that the input check comes first. "TRUE" and
    // "1" count as true, while "yes" does not and loads normally.
    EXPECT_EQ(raised("<text text='a' input='TRUE' color='vera'/>"),
              "LumUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
    EXPECT_EQ(raised("<text text='a' input='1'/>"),
              "LumUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
    EXPECT_EQ(raised("<text text='a' input='yes'/>"), "");
    EXPECT_EQ(raised("<text text='a' color='vera'/>"), "U.parseHex() unable to parse hex String vera");
    // The message says "nope" for "Nope", so the border colour is lower-cased before it is parsed.
    EXPECT_EQ(raised("<text text='a' border_color='Nope'/>"), "U.parseHex() unable to parse hex String nope");
}

TEST_F(Layouts, Colours) {
    // Six digits get full alpha, so 0x000000 becomes 0xFF000000, while eight digits keep the alpha
    // they state. The prefixes "0x" and "#" are equal, names match in any case, and a missing or
    // empty attribute gives opaque white.
    struct Case {
        const char* xml;
        uint32_t expected;
    } cases[] = {
        {"<e color='0x88000000'/>", 0x88000000},
        {"<e color='0xff000000'/>", 0xFF000000},
        {"<e color='0x000000'/>", 0xFF000000},
        {"<e color='#88000000'/>", 0x88000000},
        {"<e color='#000000'/>", 0xFF000000},
        {"<e color='BLACK'/>", 0xFF000000},
        {"<e color='Black'/>", 0xFF000000},
        {"<e color='black'/>", 0xFF000000},
        {"<e/>", 0xFFFFFFFF},
        {"<e color=''/>", 0xFFFFFFFF},
        {"<color value='0x000000'/>", 0xFF000000},
        {"<e value='0x000000'/>", 0xFFFFFFFF},  // "value" only stands in on a "color" element
    };
    for (const Case& c : cases) EXPECT_EQ(uint32_t(ui->_loadColor(element(c.xml))), c.expected) << c.xml;
    // The second argument names the attribute to read and the third is the result when there is
    // none.
    EXPECT_EQ(uint32_t(ui->_loadColor(element("<e fill='red'/>"), "fill", 0)), 0xFFFF0000u);
    // The default is handed back untouched: 0x1234 gains no alpha, as a parsed six-digit colour
    // would.
    EXPECT_EQ(ui->_loadColor(element("<e/>"), "fill", 0x1234), 0x1234);
    // "value" stands in when the element is named after the attribute asked for, so with "fill" it
    // is a "fill" element that may use it.
    EXPECT_EQ(uint32_t(ui->_loadColor(element("<fill value='blue'/>"), "fill", 0)), 0xFF0000FFu);
    try {
        ui->_loadColor(element("<e color='Vera'/>"));
        // Reached when nothing was thrown; without it a missing error would let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "U.parseHex() unable to parse hex String Vera");
    }
}

TEST_F(Layouts, Borders) {
    // With both outline and shadow present, shadow wins and brings its own colour. A shadow colour
    // that cannot be read still sets the style and leaves the colour 0, with no error. Sizes are
    // cut down unless "round" says up, so 2.7 gives 2 or 3, and 50% gives 360, half of a height of
    // 720. The size is read even when the style is none.
    struct Case {
        const char* xml;
        LumTextBorderStyle style;
        uint32_t color;
        double size;
    } cases[] = {
        {"<e/>", LumTextBorderStyle::NONE, 0, 1},
        {"<e outline='0x000000'/>", LumTextBorderStyle::OUTLINE, 0xFF000000, 1},
        {"<e outline='0x000000' shadow='0xff0000'/>", LumTextBorderStyle::SHADOW, 0xFFFF0000, 1},
        {"<e shadow='no colour'/>", LumTextBorderStyle::SHADOW, 0, 1},
        {"<e border='shadow' border_size='2.7'/>", LumTextBorderStyle::SHADOW, 0, 2},
        {"<e border='shadow' border_size='2.7' round='up'/>", LumTextBorderStyle::SHADOW, 0, 3},
        {"<e border='outline_fast' border_size='50%'/>", LumTextBorderStyle::OUTLINE_FAST, 0, 360},
        {"<e border='none' border_size='4'/>", LumTextBorderStyle::NONE, 0, 4},
    };
    for (const Case& c : cases) {
        auto b = ui->_loadBorder(element(c.xml));
        EXPECT_EQ(b->style, c.style) << c.xml;
        EXPECT_EQ(uint32_t(b->color), c.color) << c.xml;
        EXPECT_EQ(b->size, c.size) << c.xml;
    }
}

TEST_F(Layouts, LocalisedTexts) {
    // No tongue, no fallback: the flag as it is, whatever the code.
    EXPECT_EQ(ui->getText("hello there", "ui", true, "u"), "hello there");
    // The code "fu" has no effect here, because neither a tongue nor a fallback is set.
    EXPECT_EQ(ui->_loadString(element("<e label='$OK' code='fu'/>"), "label"), "$OK");

    std::vector<std::string> seen;
    // The fallback logs its arguments and returns the flag as it came, so any difference in the
    // results below is the work of the code. It writes to a local by reference and stays installed
    // until it is replaced further down.
    ui->getTextFallback = [&seen](const std::string& flag, const std::string& context, bool safe) {
        seen.push_back(flag + "/" + context + (safe ? "/1" : "/0"));
        return runtime::Dynamic(flag);
    };
    // "fu" raises the first letter of the whole text, and "fu_" the first letter of each word.
    EXPECT_EQ(ui->getText("hello there", "ui", true, "fu"), "Hello there");
    EXPECT_EQ(ui->getText("hello there", "ui", true, "fu_"), "Hello There");
    EXPECT_EQ(ui->getText("Hello There", "ui", true, "l"), "hello there");
    EXPECT_EQ(ui->getText("hello", "ui", false, "u"), "HELLO");
    EXPECT_EQ(ui->getText("hello", "ui", true, "FU"), "hello");  // codes are exact
    EXPECT_EQ(ui->getText("hello"), "hello");
    // The call with a flag alone shows the defaults: context "data" and safe true.
    EXPECT_EQ(seen.back(), "hello/data/1");
    // On an element the code is lower-cased first, and the context defaults to "ui".
    auto t = ui->_loadText(element("<text text='hello there' code='FU'/>"));
    EXPECT_EQ(t->text, "Hello there");
    EXPECT_EQ(seen.back(), "hello there/ui/1");
    // A fallback may return something other than a string; the number 42 comes out as the text
    // "42".
    ui->getTextFallback = [](const std::string&, const std::string&, bool) { return runtime::Dynamic(42); };
    EXPECT_EQ(ui->getText("x"), "42");

    MarkingTongue tongue;
    // The layout keeps a plain pointer to this local, so it has to be cleared before the test
    // ends, as the layout belongs to the fixture and outlives the test body. The fallback is still
    // set and would answer "42", so the results below also show that the tongue goes first.
    ui->_ptr_tongue = &tongue;
    EXPECT_EQ(ui->getText("k", "menu", false), "<k|menu|unsafe>");
    // The code is applied after the tongue has answered: the marks and the context are upper-cased
    // along with the flag.
    EXPECT_EQ(ui->getText("k", "menu", true, "u"), "<K|MENU|SAFE>");
    // The context attribute is lower-cased on its way to the tongue, "Ctx" becoming "ctx".
    EXPECT_EQ(ui->_loadString(element("<e t='k' context='Ctx'/>"), "t"), "<k|ctx|safe>");
    ui->_ptr_tongue = nullptr;
}

TEST(LayoutFonts, PathsWithoutATongue) {
    // Bold adds "b", italic "i" and both together "z", in whatever order or spelling; other styles
    // and no style add nothing. The folder is put in front unless the name already starts with it.
    // In the last row it sits in the middle of the name, so it is added again.
    struct Case {
        const char* name;
        std::optional<std::string> style;
        const char* path;
    } cases[] = {
        {"vera", "bold", "assets/fonts/verab"},
        {"vera", "Bold", "assets/fonts/verab"},
        {"vera", "ib", "assets/fonts/veraz"},
        {"vera", "italic-bold", "assets/fonts/veraz"},
        {"vera", "z", "assets/fonts/veraz"},
        {"vera", "i", "assets/fonts/verai"},
        {"vera", "center", "assets/fonts/vera"},
        {"vera", "regular", "assets/fonts/vera"},
        {"vera", std::nullopt, "assets/fonts/vera"},
        {"assets/fonts/vera", "italic", "assets/fonts/verai"},
        {"x/assets/fonts/vera", "", "assets/fonts/x/assets/fonts/vera"},
    };
    for (const Case& c : cases) EXPECT_EQ(LumUI::fontStr(c.name, c.style), c.path) << c.name;
    EXPECT_EQ(LumUI::fontSize("vera", 17), 17);
    // font() adds the file extension to the path that fontStr() builds.
    EXPECT_EQ(LumUI::font("vera", "bold"), "assets/fonts/verab.ttf");
}

TEST_F(Layouts, FontFacesAndDefinitions) {
    // A style without a font name gives no face at all, not a default one.
    EXPECT_FALSE(ui->_loadFontFace(element("<e style='bold'/>")));
    EXPECT_EQ(ui->_loadFontFace(element("<e font='vera' style='bold'/>")), "assets/fonts/verab.ttf");
    auto def = ui->_loadFontDef(element("<e font='vera' size='10.8'/>"));
    EXPECT_EQ(def->get_size(), 10);  // unrounded, then truncated
    EXPECT_EQ(def->format->size, 10);
    // 10% of a height of 720 is exactly 72, so rounding up has nothing to add.
    auto pct = ui->_loadFontDef(element("<e font='vera' size='10%' round='up'/>"));
    EXPECT_EQ(pct->get_size(), 72);
    EXPECT_EQ(ui->_loadFontDef(element("<e/>"))->get_size(), 8);
}

TEST_F(Layouts, DocumentsBuildTextElements) {
    ui->load(doc("<data><text name='Greeting' text='hi' color='red'/><text text='anonymous'/></data>"));
    // The element is named "Greeting" but is found as "greeting", since names are lower-cased on
    // loading. The cast gives null for a missing asset and for one of another type, and the
    // assertion covers both. The second element has no name and must not disturb the load.
    auto* t = dynamic_cast<lumen::LumUIText*>(ui->getAsset("greeting"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "hi");
    EXPECT_EQ(uint32_t(t->color) & 0xFFFFFF, 0xFF0000u);
}

// Numbers no text can have give a widget or one clear error, never a crash or a hang.
TEST_F(Texts, HostileNumbersGiveAWidgetOrAClearError) {
    // The list mixes huge, negative and non-finite numbers. 2147483648 is one more than a signed
    // 32-bit integer can hold.
    for (const char* attrs : {"width='99999999'", "width='-50'", "size='99999'", "size='-4'", "height='99999'",
                              "height='-99999'", "border_size='99999' border='outline'", "border_size='-3' border='shadow'",
                              "width='1e308' size='nan'", "size='2147483648'"}) {
        SCOPED_TRACE(attrs);
        try {
            auto t = ui->_loadText(element(std::string("<text text='Hi' ") + attrs + "/>"));
            ASSERT_TRUE(t);
            // Drawing happens inside the try as well, so a size that loads but cannot be drawn has
            // to end in a readable error too.
            t->drawFrame(true);
        } catch (const runtime::Exception& e) {
            EXPECT_STRNE(e.what(), "");
        }
    }
}
