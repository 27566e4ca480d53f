// Font and border definitions: name rules, style words, reading layout elements, the
// font-name registry, and what applying them does to a text's look.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "font_fixture.hpp"
#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/FontFixer.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "platform/Font.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::BorderDef;
using lumen::FontDef;
using lumen::FontFixer;
using lumen::LumText;
using lumen::LumTextBorderStyle;
using platform::TextFormatAlign;
using runtime::make;
using runtime::Ref;
using uitext_test::FontTest;
using uitext_test::kBold;
using uitext_test::kBoldFamily;
using uitext_test::kRegular;
using uitext_test::kRegularFamily;

namespace {

TEST(FontDefinition, StartsWithItsDefaults) {
    auto def = make<FontDef>("x");
    EXPECT_EQ(def->name, "x");
    EXPECT_EQ(def->extension, ".ttf");
    EXPECT_EQ(def->file, "");
    // The format has no size yet, and get_size reports that as 0.
    EXPECT_EQ(def->get_size(), 0);
    ASSERT_TRUE(def->format);
    EXPECT_FALSE(def->format->size);
    ASSERT_TRUE(def->border);
    EXPECT_EQ(def->border->style, LumTextBorderStyle::NONE);
    EXPECT_EQ(def->border->color, 0);
    EXPECT_EQ(def->border->size, 1);
    EXPECT_EQ(def->border->quality, 1);

    def->set_size(17);
    EXPECT_EQ(*def->format->size, 17);
    // Writing to the format directly bypasses set_size, yet get_size must still see the new value
    // because it reads from the format.
    def->format->size = 12.9;
    EXPECT_EQ(def->get_size(), 12) << "the format's size truncated";
    // _size is checked after the get_size call above, which brings it in line with the format.
    EXPECT_EQ(def->_size, 12);
}

TEST(FontDefinition, NameRules) {
    FontDef def("x");
    // The style is the last letter once extensions are gone, lower-cased, if it is b, i or z:
    // "verdanaZ.otf" gives "z" while the stripped name keeps its capital. Extensions are removed
    // wherever they occur, so "a.otf.ttf" becomes "a" and "a.ttf/b.ttfi" becomes "a/bi", whose
    // last letter is then the style.
    struct Case {
        std::optional<std::string> str;
        std::string style, extension;
        // Optional because no text in must give no text out, which is kept apart from the empty
        // string.
        std::optional<std::string> stripped;
    } cases[] = {
        {std::string("a/fontb.ttf"), "b", ".ttf", std::string("a/fontb")},
        {std::string("verdanaZ.otf"), "z", ".otf", std::string("verdanaZ")},
        {std::string("x.TTF"), "", "", std::string("x.TTF")},  // extensions match case-sensitively
        {std::string("a.otf.ttf"), "", ".ttf", std::string("a")},
        {std::string("a.ttf/b.ttfi"), "i", ".ttf", std::string("a/bi")},
        {std::string(".ttf"), "", ".ttf", std::string("")},
        {std::string(""), "", "", std::string("")},
        {std::nullopt, "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.str.value_or("(none)"));
        EXPECT_EQ(def.getFontStyle(c.str), c.style);
        EXPECT_EQ(def.getFontExtension(c.str), c.extension);
        EXPECT_EQ(def.stripFontExtensions(c.str), c.stripped);
    }
}

TEST(FontDefinition, StyleWordsSetTheFlagsAndTheFileLetter) {
    // An old style letter is taken off the file name before the new one goes in ahead of the
    // extension: "verdanab.ttf" with "i" becomes "verdanai.ttf". Any final b, i or z counts as
    // such a letter, so "kanji.ttf" loses its i. Words ignore case, and an unknown or missing word
    // acts as regular.
    struct Case {
        std::optional<std::string> word;
        std::string fileBefore;
        bool bold, italic;
        std::string fileAfter;
    } cases[] = {
        {std::string("Bold-Italic"), "a/font.ttf", true, true, "a/fontz.ttf"},
        {std::string("regular"), "a/fontz.ttf", false, false, "a/font.ttf"},
        {std::string("bold"), "a/font", true, false, "a/fontb"},
        {std::string(""), "a/kanji.ttf", false, false, "a/kanj.ttf"},
        {std::string("i"), "assets/fonts/verdanab.ttf", false, true, "assets/fonts/verdanai.ttf"},
        {std::string("b"), "", true, false, "b"},
        {std::string("BOTH"), "f.otf", true, true, "fz.otf"},
        {std::string("all"), "f.ttf", true, true, "fz.ttf"},
        {std::string("ib"), "f.ttf", true, true, "fz.ttf"},
        {std::string("italicbold"), "f.ttf", true, true, "fz.ttf"},
        {std::string("bolditalic"), "f.ttf", true, true, "fz.ttf"},
        {std::string("Italic"), "f.ttf", false, true, "fi.ttf"},
        {std::string("heavy"), "fb.ttf", false, false, "f.ttf"},
        {std::nullopt, "fi.ttf", false, false, "f.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.value_or("(none)") + " on " + c.fileBefore);
        // setFontStyle changes the file and the format in place, so each row needs a definition of
        // its own.
        FontDef def("x");
        def.file = c.fileBefore;
        def.setFontStyle(c.word);
        EXPECT_EQ(def.format->bold, c.bold);
        EXPECT_EQ(def.format->italic, c.italic);
        EXPECT_EQ(def.file, c.fileAfter);
    }
}

TEST(FontDefinition, CloneIsIndependentAndKeepsTheSize) {
    // The values differ from the constructor's defaults, so a field that clone left out would show
    // up below.
    auto def = make<FontDef>("name", std::string(".otf"), std::string("f.otf"));
    def->format->color = 0x123456;
    def->format->bold = true;
    def->format->align = TextFormatAlign::RIGHT;
    def->format->letterSpacing = 2;
    def->format->leading = 3;
    def->set_size(21);
    def->border->style = LumTextBorderStyle::SHADOW;
    def->border->color = int32_t(0xFF00FF00);
    def->border->size = 3;

    Ref<FontDef> copy = def->clone();
    EXPECT_EQ(copy->name, "name");
    EXPECT_EQ(copy->extension, ".otf");
    EXPECT_EQ(copy->file, "f.otf");
    EXPECT_EQ(copy->get_size(), 21);
    // sameAs compares the contents while the next checks compare addresses: together they ask for
    // a deep copy of both format and border.
    EXPECT_TRUE(copy->format->sameAs(*def->format));
    EXPECT_NE(copy->format.get(), def->format.get());
    EXPECT_NE(copy->border.get(), def->border.get());
    EXPECT_EQ(copy->border->style, LumTextBorderStyle::SHADOW);
    EXPECT_EQ(copy->border->color, int32_t(0xFF00FF00));
    EXPECT_EQ(copy->border->size, 3);
    // Changing the copy must not reach the original, which would happen if either nested object
    // were shared.
    copy->set_size(5);
    copy->border->size = 9;
    EXPECT_EQ(def->get_size(), 21);
    EXPECT_EQ(def->border->size, 3);
}

TEST(FontDefinition, TextForm) {
    auto def = make<FontDef>("n", std::nullopt, std::string("f.ttf"));
    def->set_size(9);
    // Without an extension argument the default .ttf is used. The format and border print as class
    // names, not as their contents.
    EXPECT_EQ(def->toString(),
              "{name:n,size:9,file:f.ttf,extension:.ttf,format:openfl.text.TextFormat,border:lumen.addons.ui.BorderDef}");
}

TEST(FontDefinition, RegisteredByName) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.ui.FontDef");
    ASSERT_NE(c, nullptr);
    // Only the name is passed, so the remaining constructor arguments must fall back to their
    // defaults when the object is created by reflection too.
    const runtime::Dynamic nameArg[] = {runtime::Dynamic(std::string("x"))};
    runtime::Dynamic def = runtime::Type::createInstance(c, nameArg);
    EXPECT_EQ(runtime::Reflect::field(def, "extension").toString(), ".ttf");
    const runtime::Dynamic styleArg[] = {runtime::Dynamic(std::string("z"))};
    // The method is looked up as a field and then called on the same object. The file was empty,
    // so the style letter alone becomes its value.
    runtime::Reflect::callMethod(def, runtime::Reflect::field(def, "setFontStyle"), styleArg);
    EXPECT_EQ(runtime::Reflect::field(def, "file").toString(), "z");
    for (const char* name : {"lumen.addons.ui.BorderDef", "lumen.addons.ui.FontFixer", "lumen.addons.ui.LumUI"})
        EXPECT_NE(runtime::Type::resolveClass(name), nullptr) << name;
}

// ---- reading layout elements ----

struct FontCase {
    const char* xml;
    std::string name, file;
    int32_t size;
    // Unsigned, so that colours with a high alpha such as 0xFFFFFFFF can be written without a
    // cast.
    uint32_t color;
    TextFormatAlign align;
    bool bold, italic;
};

TEST_F(FontTest, FontFromLayoutElements) {
    // An unreadable size becomes 0, while an absent one is 8. An empty colour counts as absent and
    // gives opaque white. Alignment ignores case, and an unknown word such as "middle" falls back
    // to left. With no font named, the style letter is added to an empty file name, which leaves
    // just "b" or "z".
    const FontCase cases[] = {
        {"<e/>", "", "", 8, 0xFFFFFFFF, TextFormatAlign::LEFT, false, false},
        {"<e font='' style='bold'/>", "", "b", 8, 0xFFFFFFFF, TextFormatAlign::LEFT, true, false},
        {"<e size='12px' color='#FF0000' align='CENTER'/>", "", "", 12, 0xFFFF0000, TextFormatAlign::CENTER, false,
         false},
        {"<e size='abc' color='#80FF0000' align='justify'/>", "", "", 0, 0x80FF0000, TextFormatAlign::JUSTIFY, false,
         false},
        {"<e align='Right' color=''/>", "", "", 8, 0xFFFFFFFF, TextFormatAlign::RIGHT, false, false},
        {"<e align='middle' style='z'/>", "", "z", 8, 0xFFFFFFFF, TextFormatAlign::LEFT, true, true},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.xml);
        // The node points into a document held by the fixture, and the next element() call
        // replaces that document, so it has to be read right here.
        Ref<FontDef> def = FontDef::fromXML(element(c.xml));
        EXPECT_EQ(def->name, c.name);
        EXPECT_EQ(def->file, c.file);
        EXPECT_EQ(def->extension, ".ttf");
        EXPECT_EQ(def->get_size(), c.size);
        EXPECT_EQ(def->format->color, c.color);
        EXPECT_EQ(def->format->align, c.align);
        EXPECT_EQ(def->format->bold, c.bold);
        EXPECT_EQ(def->format->italic, c.italic);
        EXPECT_EQ(def->border->style, LumTextBorderStyle::NONE);
        // A definition made directly starts at quality 1 instead, as StartsWithItsDefaults checks.
        EXPECT_EQ(def->border->quality, 0) << "a layout's border quality defaults to 0";
    }
}

TEST_F(FontTest, FontFromLayoutElementFindsTheStyledFile) {
    Ref<FontDef> def = FontDef::fromXML(element("<e font='verdana' style='bold' size='20'/>"));
    // The name stays as written in the layout; only the file gains the folder, the style letter
    // and the extension.
    EXPECT_EQ(def->name, "verdana");
    EXPECT_EQ(def->file, kBold);
    EXPECT_TRUE(*def->format->bold);
    EXPECT_EQ(def->get_size(), 20);
    // The fixture copies the Monsterrat font to verdanab.ttf, so the registered key is the name
    // inside the font and not one taken from the file name.
    EXPECT_EQ(FontFixer::fix(kBoldFamily), kBold) << "the resolved file is registered under its font's name";

    def = FontDef::fromXML(element("<e font='verdana'/>"));
    EXPECT_EQ(def->file, kRegular);
    // Leaving out the style still sets the flag to false, so it can be dereferenced.
    EXPECT_FALSE(*def->format->bold);
}

TEST_F(FontTest, BadColoursRaiseTheReadersError) {
    // The second element has a good text colour but a bad border colour: fromXML reads the border
    // as well, and its error must pass through.
    for (const char* xml : {"<e color='not-a-colour'/>", "<e border_color='nope'/>"}) {
        SCOPED_TRACE(xml);
        try {
            FontDef::fromXML(element(xml));
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            // Only the fixed start of the message is searched for, because the colour text after
            // it differs between the two elements.
            EXPECT_NE(std::string(e.what()).find("U.parseHex() unable to parse hex String "), std::string::npos) << std::string(e.what());
        }
    }
}

TEST_F(FontTest, BorderFromLayoutElements) {
    // A border attribute decides alone and must match case exactly: "Outline" gives no border, and
    // border='false' also keeps the shadow attribute from being used. Without it, shadow, outline
    // and outline_fast are tried in that order, their value being either a switch or the colour.
    // In one row shadow='FALSE' is passed over, so outline='Red' gives an opaque red outline.
    struct Case {
        const char* xml;
        LumTextBorderStyle style;
        uint32_t color;
        double size, quality;
    } cases[] = {
        {"<e/>", LumTextBorderStyle::NONE, 0, 1, 0},
        {"<e border='outline' border_color='#00FF00' border_size='2' border_quality='0.5'/>",
         LumTextBorderStyle::OUTLINE, 0xFF00FF00, 2, 0.5},
        {"<e border='shadow'/>", LumTextBorderStyle::SHADOW, 0, 1, 0},
        {"<e border='outline_fast' border_color='0x80112233'/>", LumTextBorderStyle::OUTLINE_FAST, 0x80112233, 1, 0},
        {"<e border='Outline'/>", LumTextBorderStyle::NONE, 0, 1, 0},
        {"<e border='false' shadow='#FFFFFF'/>", LumTextBorderStyle::NONE, 0, 1, 0},
        {"<e border='none' border_color='red'/>", LumTextBorderStyle::NONE, 0xFFFF0000, 1, 0},
        {"<e shadow='0xFF000000'/>", LumTextBorderStyle::SHADOW, 0xFF000000, 1, 0},
        {"<e shadow='true'/>", LumTextBorderStyle::SHADOW, 0, 1, 0},
        {"<e shadow='FALSE' outline='Red'/>", LumTextBorderStyle::OUTLINE, 0xFFFF0000, 1, 0},
        {"<e shadow='' outline='none' outline_fast='None'/>", LumTextBorderStyle::OUTLINE_FAST, 0, 1, 0},
        {"<e outline_fast='false' border_size='x'/>", LumTextBorderStyle::NONE, 0, std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        Ref<BorderDef> def = BorderDef::fromXML(element(c.xml));
        EXPECT_EQ(def->style, c.style);
        // The definition stores the colour as a signed number; the cast lets it be compared with
        // the unsigned literals of the table.
        EXPECT_EQ(uint32_t(def->color), c.color);
        // NaN never equals itself, so the row with border_size='x' needs a check of its own.
        if (std::isnan(c.size)) EXPECT_TRUE(std::isnan(def->size));
        else EXPECT_EQ(def->size, c.size);
        EXPECT_EQ(def->quality, c.quality);
    }
}

// ---- the font-name registry ----

TEST_F(FontTest, FixerMapsFontNamesToTheirFiles) {
    // A name that is not in the registry comes back unchanged, so fix can be called on names and
    // on paths alike.
    EXPECT_EQ(FontFixer::fix(kRegularFamily), kRegularFamily) << "nothing registered yet";
    // Without an alias the font is registered under its own family name, and add returns the path
    // it was given.
    EXPECT_EQ(FontFixer::add(kRegular), kRegular);
    EXPECT_EQ(FontFixer::fix(kRegularFamily), kRegular);
    EXPECT_EQ(FontFixer::fix("assets/fonts/other.ttf"), "assets/fonts/other.ttf");

    EXPECT_EQ(FontFixer::add("assets/fonts/missing.ttf"), "assets/fonts/missing.ttf");
    // A file that cannot be loaded has no family name; it must not leave an entry under the empty
    // string.
    EXPECT_EQ(FontFixer::name2File->count(""), 0u);

    // A name containing ".ttf" is never translated; ".otf" names are.
    EXPECT_EQ(FontFixer::add(kBold, "odd.ttf"), kBold);
    EXPECT_EQ(FontFixer::fix("odd.ttf"), "odd.ttf");
    EXPECT_EQ(FontFixer::add(kBold, "odd.otf"), kBold);
    EXPECT_EQ(FontFixer::fix("odd.otf"), kBold);

    // An alias already taken keeps its path and changes nothing.
    EXPECT_EQ(FontFixer::add(kBold, "Heading"), kBold);
    EXPECT_EQ(FontFixer::add(kRegular, "Heading"), kBold);
    EXPECT_EQ(FontFixer::fix("Heading"), kBold);
}

TEST_F(FontTest, FixerIgnoresFilesThatAreNoFonts) {
    { std::ofstream("assets/fonts/junk.ttf") << "not a font"; }
    // The inner block closes the stream, so the text is on disk before add opens the file. Even
    // with an explicit alias, a file that is no font is not registered.
    EXPECT_EQ(FontFixer::add("assets/fonts/junk.ttf", "Junk"), "assets/fonts/junk.ttf");
    EXPECT_EQ(FontFixer::fix("Junk"), "Junk");
}

TEST_F(FontTest, FromStrFindsFilesAndStyles) {
    // A path without extension is completed with .ttf and checked on disk. When nothing is found
    // the name stays "x", but the style letter still applies: "nothingi" sets italic and turns the
    // empty file into "i".
    struct Case {
        std::string str, name, file;
        bool bold, italic;
    } cases[] = {
        {kBold, kBold, kBold, true, false},
        {"assets/fonts/verdana", "assets/fonts/verdana", kRegular, false, false},
        {"assets/fonts/verdanab", "assets/fonts/verdanab", kBold, true, false},
        {"assets/fonts/nothing", "x", "", false, false},
        {"assets/fonts/nothingi", "x", "i", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.str);
        FontDef def("x");
        def.fromStr(c.str);
        EXPECT_EQ(def.name, c.name);
        EXPECT_EQ(def.file, c.file);
        EXPECT_EQ(def.format->bold, c.bold);
        EXPECT_EQ(def.format->italic, c.italic);
        EXPECT_EQ(def.extension, ".ttf");
    }
    // A registered font name becomes its file.
    FontFixer::add(kBold);
    FontDef def("x");
    def.fromStr(kBoldFamily);
    EXPECT_EQ(def.file, kBold);
}

// ---- applying to texts ----

TEST_F(FontTest, ApplyingSetsTheLookOfAText) {
    auto def = make<FontDef>("v", std::nullopt, kBold);
    def->format->color = 0xFF0000;
    def->format->align = TextFormatAlign::RIGHT;
    def->set_size(20);
    def->border = make<BorderDef>(LumTextBorderStyle::OUTLINE, int32_t(0xFF00FF00), 3, 0.5);
    auto text = make<LumText>(0, 0, 200, std::string("Hi"), 8);
    // Starting from 4 shows that apply really resets the size: the 1 expected below is neither
    // this value nor the 3 in the definition.
    text->set_borderSize(4);
    // The first argument may be null; then only the sprite is styled.
    def->apply(nullptr, text.get());
    EXPECT_EQ(text->get_size(), 20);
    EXPECT_EQ(text->get_alignment(), "right");
    EXPECT_EQ(text->borderStyle, LumTextBorderStyle::OUTLINE);
    EXPECT_EQ(text->borderColor, int32_t(0xFF00FF00));
    EXPECT_EQ(text->borderSize, 1) << "only a border definition of its own carries size and quality";
    EXPECT_EQ(text->borderQuality, 1);
    EXPECT_EQ(text->_font, kBold);
    // What shows: red letters at the right, ringed in green.
    const auto& px = pixels(*text);
    // The pixels are checked as well as the fields, so a look that was stored but never drawn
    // would be noticed.
    const text_test::Ink red = text_test::inkOfColor(px, 0xFF0000);
    EXPECT_GT(red.count, 20);
    // The text is 200 wide, so red starting beyond 100 means that the letters lie wholly in the
    // right half.
    EXPECT_GT(red.minX, 100) << "right-aligned";
    EXPECT_GT(text_test::inkOfColor(px, 0x00FF00).count, 20) << "outline";

    // No file keeps the sprite's font; a definition without colour gives white.
    auto plain = make<FontDef>("p");
    plain->set_size(16);
    auto other = make<LumText>(0, 0, 0, std::string("Hi"), 8);
    // The sprite's own font is remembered before applying, so the check does not depend on which
    // default it uses.
    const std::optional<std::string> before = other->_font;
    plain->applyLum(other.get());
    EXPECT_EQ(other->_font, before);
    EXPECT_EQ(other->get_size(), 16);
    EXPECT_EQ(other->get_alignment(), "left");
    EXPECT_GT(text_test::inkOfColor(pixels(*other), 0xFFFFFF).count, 20);

    auto field = make<platform::TextField>();
    field->set_text("abc");
    // The same field comes back, so the call can be chained.
    EXPECT_EQ(def->applyTxt(field.get()), field.get());
    EXPECT_EQ(field->getTextFormat()->size, 20);
    EXPECT_EQ(field->getTextFormat()->color, 0xFF0000u);
}

TEST_F(FontTest, NullFormatIsANullAccess) {
    auto def = make<FontDef>("x");
    // The constructor always makes a format, so it has to be cleared by hand to reach this case.
    // Access through it must raise a runtime exception that callers can catch.
    def->format = nullptr;
    auto text = make<LumText>();
    EXPECT_THROW(def->applyLum(text.get()), runtime::Exception);
}

TEST_F(FontTest, CopiedFromAText) {
    auto text = make<LumText>(0, 0, 0, std::string("Hi"), 14);
    text->setFormat(kBold, 14, 0x336699, lumen::LumTextAlign::CENTER);
    text->set_borderStyle(LumTextBorderStyle::SHADOW);
    text->set_borderColor(int32_t(0xFF102030));
    text->set_borderSize(2);
    text->set_borderQuality(0.25);
    Ref<FontDef> def = FontDef::copyFromLumText(text.get());
    EXPECT_EQ(def->file, kBold);
    // The sprite knows its font only by path, so the path serves as the name too.
    EXPECT_EQ(def->name, kBold);
    EXPECT_EQ(def->get_size(), 14);
    EXPECT_EQ(def->format->color, 0x336699u);
    EXPECT_EQ(def->format->align, TextFormatAlign::CENTER);
    EXPECT_EQ(def->border->style, LumTextBorderStyle::SHADOW);
    EXPECT_EQ(def->border->color, int32_t(0xFF102030));
    EXPECT_EQ(def->border->size, 2);
    EXPECT_EQ(def->border->quality, 0.25);

    // Carried over to another text, it looks the same.
    auto copy = make<LumText>(0, 0, 0, std::string("Hi"), 8);
    def->apply(nullptr, copy.get());
    // This has to follow the font's apply, which resets border size and quality to 1; the border's
    // own apply then brings in 2 and 0.25. In the other order they would be lost.
    def->border->apply(copy.get());
    EXPECT_EQ(copy->get_size(), 14);
    EXPECT_EQ(copy->_font, text->_font);
    EXPECT_EQ(copy->get_alignment(), "center");
    EXPECT_EQ(copy->borderSize, 2);
    EXPECT_EQ(copy->borderQuality, 0.25);
}

}  // namespace
