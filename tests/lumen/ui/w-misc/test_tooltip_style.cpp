// Tooltip styles: completion from a default style and the built-in defaults, copies, and the
// completion of font definitions and text formats.

#include <gtest/gtest.h>

#include <vector>

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::BorderDef;
using lumen::FontDef;
using lumen::LumPoint;
using lumen::LumTextBorderStyle;
using lumen::LumUITooltip;
using lumen::TooltipStyle;
using platform::TextFormat;
using runtime::make;
using runtime::Ref;

// Checks how tooltip styles are completed, copied and read from a script's record through the
// static helpers of LumUITooltip. The built-in values are written out in expectBuiltIn, which the
// first test applies both to the style made from null and to an empty style completed in place.
// Later tests take a complete style from fixedDefault, change a few fields and hand it to styleFix
// as the default or to cloneStyle as the source. Comparing pointers as well as values is what
// tells a shared object from a copy.
void expectBuiltIn(const TooltipStyle& s) {
    for (const Ref<FontDef>& f : {s.titleFormat, s.bodyFormat}) {
        ASSERT_TRUE(f);
        EXPECT_EQ(f->name, "");
        EXPECT_EQ(f->get_size(), 8);
        ASSERT_TRUE(f->format);
        EXPECT_EQ(f->format->color.value_or(0) & 0xFFFFFFu, 0u);
        EXPECT_EQ(f->extension, ".ttf");
    }
    EXPECT_NE(s.titleFormat.get(), s.bodyFormat.get());
    for (const Ref<BorderDef>& b : {s.titleBorder, s.bodyBorder}) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->style, LumTextBorderStyle::NONE);
        EXPECT_EQ(b->color, 0);
        EXPECT_EQ(b->size, 0);
        EXPECT_EQ(b->quality, 1);
    }
    EXPECT_NE(s.titleBorder.get(), s.bodyBorder.get());
    for (const Ref<LumPoint>& p : {s.titleOffset, s.bodyOffset}) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->x, 0);
        EXPECT_EQ(p->y, 0);
    }
    EXPECT_NE(s.titleOffset.get(), s.bodyOffset.get());
    EXPECT_EQ(s.titleWidth, 100);
    EXPECT_EQ(s.bodyWidth, 100);
    EXPECT_EQ(s.background, 0x00FFFFCA);
    EXPECT_EQ(s.borderSize, 1);
    EXPECT_EQ(s.borderColor, int32_t(0xFF000000));
    EXPECT_EQ(s.arrow.toString(), "lumen/lumen-ui/img/tooltip_arrow.png");
    EXPECT_EQ(s.autoSizeVertical, true);
    EXPECT_EQ(s.autoSizeHorizontal, true);
    for (const auto& pad : {s.leftPadding, s.rightPadding, s.topPadding, s.bottomPadding}) EXPECT_EQ(pad, 0);
}

// Tests write to the style they get, so they count on styleFix(nullptr) building a new one at each
// call. A shared one would carry the name "Sans" from one test into the next.
Ref<TooltipStyle> fixedDefault() { return LumUITooltip::styleFix(nullptr); }

TEST(TooltipStyle, FixingNothingGivesTheBuiltInStyle) {
    Ref<TooltipStyle> s = LumUITooltip::styleFix(nullptr);
    ASSERT_TRUE(s);
    expectBuiltIn(*s);
    // A record with every field missing ends the same way, and is that very record.
    auto empty = make<TooltipStyle>();
    EXPECT_EQ(LumUITooltip::styleFix(empty).get(), empty.get());
    expectBuiltIn(*empty);
}

TEST(TooltipStyle, NegativeNumbersAreMissingZeroIsNot) {
    struct Case {
        std::optional<int32_t> borderSize, leftPadding, titleWidth;
        std::optional<int32_t> defaultBorderSize;
        int32_t borderSizeAfter, leftPaddingAfter, titleWidthAfter;
    };
    // Row one has no default, so -3 becomes the built-in 1; row two has a default of 2, so the
    // same -3 becomes 2. In row three 0 is a real value and stays, although the default offers 2.
    // In row four -7 is dropped for the default's width of 100, while the padding of 5 is kept.
    const Case cases[] = {
        {-3, -1, std::nullopt, std::nullopt, 1, 0, 100},
        {-3, -1, std::nullopt, 2, 2, 0, 100},
        {0, 0, 0, 2, 0, 0, 0},
        {std::nullopt, 5, -7, 4, 4, 5, 100},
    };
    for (const Case& c : cases) {
        auto s = make<TooltipStyle>();
        s->borderSize = c.borderSize;
        s->leftPadding = c.leftPadding;
        s->titleWidth = c.titleWidth;
        Ref<TooltipStyle> d;
        // Without a default border size `d` stays null, and styleFix has only the built-in numbers
        // to fall back on.
        if (c.defaultBorderSize) {
            d = fixedDefault();
            d->borderSize = c.defaultBorderSize;
        }
        // The returned style is ignored because `s` itself is completed in place.
        LumUITooltip::styleFix(s, d.get());
        EXPECT_EQ(s->borderSize, c.borderSizeAfter);
        EXPECT_EQ(s->leftPadding, c.leftPaddingAfter);
        EXPECT_EQ(s->titleWidth, c.titleWidthAfter);
    }
}

TEST(TooltipStyle, ADefaultStyleLendsItsObjectsAndCompletesFonts) {
    Ref<TooltipStyle> d = fixedDefault();
    d->titleFormat->name = "Sans";
    d->titleFormat->file = "assets/fonts/sans.ttf";
    d->titleFormat->set_size(12);
    d->titleFormat->format->italic = true;
    // `bold` is false here and true in the style below, so the check can tell a kept value from
    // one that was filled in.
    d->titleFormat->format->bold = false;
    d->titleFormat->format->leading = 3;
    d->background = int32_t(0xFF112233);

    auto s = make<TooltipStyle>();
    // The name and extension are blank rather than absent, and still count as missing: the font
    // ends up with "Sans" and ".ttf".
    s->titleFormat = make<FontDef>(std::string(), std::string(), std::nullopt, make<TextFormat>());
    s->titleFormat->format->bold = true;
    s->titleFormat->border = nullptr;
    LumUITooltip::styleFix(s, d.get());

    EXPECT_EQ(s->titleFormat->get_size(), 12);
    EXPECT_EQ(s->titleFormat->name, "Sans");
    EXPECT_EQ(s->titleFormat->file, "assets/fonts/sans.ttf");
    EXPECT_EQ(s->titleFormat->extension, ".ttf");
    EXPECT_EQ(s->titleFormat->format->bold, true) << "a field the style has is kept";
    EXPECT_EQ(s->titleFormat->format->italic, true);
    EXPECT_EQ(s->titleFormat->format->leading, 3);
    ASSERT_TRUE(s->titleFormat->border);
    EXPECT_NE(s->titleFormat->border.get(), d->titleFormat->border.get()) << "a copy of the default's border";
    // Missing objects are the default's own, shared.
    EXPECT_EQ(s->bodyFormat.get(), d->bodyFormat.get());
    // Because the object is shared, moving the default's title offset later would move this
    // style's title as well. Only the parts of a font the style already has are filled field by
    // field.
    EXPECT_EQ(s->titleOffset.get(), d->titleOffset.get());
    EXPECT_EQ(s->background, int32_t(0xFF112233));
}

TEST(TooltipStyle, ClonesAreIndependent) {
    Ref<TooltipStyle> s = fixedDefault();
    s->titleOffset->set(3, 4);
    s->borderSize = 2;
    s->leftPadding = 6;
    // The clone carries over the values, such as the offset (3, 4), but gets its own nested
    // objects.
    Ref<TooltipStyle> c = LumUITooltip::cloneStyle(*s);
    ASSERT_TRUE(c->titleOffset);
    EXPECT_NE(c->titleOffset.get(), s->titleOffset.get());
    EXPECT_EQ(c->titleOffset->x, 3);
    EXPECT_EQ(c->titleOffset->y, 4);
    EXPECT_FALSE(c->titleOffset->_inPool) << "taken from the pool, in use";
    EXPECT_NE(c->titleFormat.get(), s->titleFormat.get());
    EXPECT_NE(c->bodyBorder.get(), s->bodyBorder.get());
    // Writing to the clone and reading the source shows that the font definition was copied, not
    // just the pointer to it.
    c->titleFormat->name = "Changed";
    EXPECT_EQ(s->titleFormat->name, "");
    EXPECT_EQ(c->borderSize, 2);
    EXPECT_EQ(c->leftPadding, 6);
    EXPECT_EQ(c->arrow.toString(), s->arrow.toString());
    EXPECT_EQ(c->background, s->background);

    // A null member stays null in the clone. cloneStyle does not complete a style; that is left to
    // styleFix.
    s->titleFormat = nullptr;
    EXPECT_FALSE(LumUITooltip::cloneStyle(*s)->titleFormat);
}

TEST(TooltipStyle, FormatsFillOnlyWhatIsMissing) {
    // Only size and alignment are set, so these two must survive the source's 20 and LEFT, while
    // the other fields come from the source.
    TextFormat target;
    target.size = 10;
    target.align = platform::TextFormatAlign::RIGHT;
    TextFormat source(std::string("Mono"), 20.0, 0x123456u, true, true, true, std::string("u"), std::string("t"),
                      platform::TextFormatAlign::LEFT, 1.0, 2.0, 3.0, 4.0);
    source.letterSpacing = 5;
    LumUITooltip::fillFormatNulls(target, source);
    EXPECT_EQ(target.size, 10);
    EXPECT_EQ(target.align, platform::TextFormatAlign::RIGHT);
    EXPECT_EQ(target.font, "Mono");
    EXPECT_EQ(target.color, 0x123456u);
    EXPECT_EQ(target.bold, true);
    EXPECT_EQ(target.italic, true);
    EXPECT_EQ(target.underline, true);
    EXPECT_EQ(target.url, "u");
    EXPECT_EQ(target.target, "t");
    EXPECT_EQ(target.leftMargin, 1.0);
    EXPECT_EQ(target.rightMargin, 2.0);
    EXPECT_EQ(target.indent, 3.0);
    EXPECT_EQ(target.leading, 4.0);
    EXPECT_EQ(target.letterSpacing, 5.0);

    // Each field is judged alone. `t` has a name and an extension but no file or size, so it keeps
    // ".otf" and still takes "other.ttf" and size 9.
    FontDef t(std::string("Own"), std::string(".otf"));
    FontDef f(std::string("Other"), std::string(".ttf"), std::string("other.ttf"));
    f.set_size(9);
    LumUITooltip::fillFontDefNulls(t, f);
    EXPECT_EQ(t.name, "Own");
    EXPECT_EQ(t.extension, ".otf");
    EXPECT_EQ(t.file, "other.ttf");
    EXPECT_EQ(t.get_size(), 9);
}

TEST(TooltipStyle, ByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.TooltipStyle");
    ASSERT_NE(cls, nullptr);
    const std::vector<std::string> fields = cls->instanceFieldNames();
    // Scripts reach these members by name, so a field left out of the registration fails here with
    // its name in the message.
    for (const char* f : {"titleFormat", "bodyFormat", "titleBorder", "bodyBorder", "titleOffset", "bodyOffset",
                          "titleWidth", "bodyWidth", "background", "borderSize", "borderColor", "arrow",
                          "autoSizeVertical", "autoSizeHorizontal", "leftPadding", "rightPadding", "topPadding",
                          "bottomPadding"})
        EXPECT_NE(std::find(fields.begin(), fields.end(), f), fields.end()) << f;

    // A script's record is read into a style and completed.
    const runtime::Dynamic tooltip = runtime::Dynamic::classValue(&LumUITooltip::staticClass());
    runtime::Dynamic record = runtime::Dynamic::record({{"borderSize", runtime::Dynamic(3)},
                                                        {"background", runtime::Dynamic(0x00FF0000)}});
    std::vector<runtime::Dynamic> args = {record};
    // Only the record is passed. The default style is left out, so the missing fields get the
    // built-in values, such as a width of 100.
    runtime::Dynamic fixed = runtime::Reflect::callMethod(tooltip, "styleFix", runtime::Args(args.data(), 1));
    auto* style = fixed.as<TooltipStyle>();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->borderSize, 3);
    EXPECT_EQ(style->background, 0x00FF0000);
    EXPECT_EQ(style->bodyWidth, 100);
    EXPECT_EQ(runtime::Reflect::field(fixed, "titleWidth").toInt(), 100);
    // A field that was never set reads as null, not as 0, in a style that has not been through
    // styleFix. The temporary Ref lives until the end of the full expression, long enough for this
    // read.
    EXPECT_TRUE(runtime::Reflect::field(runtime::Dynamic::instance(make<TooltipStyle>().get()), "borderSize").isNull());
}

}  // namespace
