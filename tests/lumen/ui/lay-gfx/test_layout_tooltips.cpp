// Tooltip records read from layout elements: titles and bodies with their styles, anchors,
// frames, arrows, paddings, the layout's tooltip default and named definitions.

#include <gtest/gtest.h>

#include <string>

#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/TooltipRecord.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/Xml.hpp"
#include "lumen/ui/lay-gfx/LayoutGfxTest.hpp"

using lumen::LumTextBorderStyle;
using lumen::TooltipRecord;
using lumen::TooltipStyle;
using runtime::Ref;

namespace {

// Checks how a tooltip element turns into a TooltipRecord. A test passes inline XML to read, which
// parses it and hands the element to the layout's _loadTooltipData, then compares the record's
// title, body, anchor and style with the expected values. Definitions and the tooltip default come
// from the layout itself, so a test that needs them calls loadDocument before read. Two tests pass
// an empty node instead, to see what the default gives alone and what is left without it.
class LayoutTooltips : public laygfx_test::LayoutGfxTest {
protected:
    // Loads a document into the layout, for its definitions and defaults.
    void loadDocument(const char* documentXml) {
        // A pugi node is just a handle into its document, so the document is made shared and
        // passed on whole instead of being a local that dies with this call.
        auto doc = std::make_shared<runtime::XmlDocument>();
        // A failed ASSERT returns from this helper alone: the load is skipped, but the calling
        // test runs on.
        ASSERT_TRUE(doc->doc().load_string(documentXml));
        ui->load(lumen::UXml::firstElementOf(doc));
    }
    Ref<TooltipRecord> read(const char* tooltipXml) { return ui->_loadTooltipData(el(tooltipXml)); }
};

TEST_F(LayoutTooltips, TextAloneGivesATitleWithDefaults) {
    Ref<TooltipRecord> r = read(R"(<tooltip text="Save the chart"/>)");
    EXPECT_EQ(r->title, std::optional<std::string>("Save the chart"));
    // A missing body reads as an empty string, not as an unset optional.
    EXPECT_EQ(r->body, std::optional<std::string>(""));
    EXPECT_FALSE(r->anchor);
    ASSERT_TRUE(r->style);
    const TooltipStyle& s = *r->style;
    // An element without padding attributes gives 0 here; the -1 of the starting record remains
    // when there is no element at all.
    EXPECT_EQ(s.leftPadding, 0);
    EXPECT_EQ(s.rightPadding, 0);
    EXPECT_EQ(s.topPadding, 0);
    EXPECT_EQ(s.bottomPadding, 0);
    EXPECT_EQ(s.autoSizeHorizontal, true);
    EXPECT_EQ(s.autoSizeVertical, true);
    ASSERT_TRUE(s.titleFormat && s.titleFormat->format);
    // The title text brings a format with it, opaque black unless a colour is given. There is no
    // body child, so bodyFormat below stays null.
    EXPECT_EQ(s.titleFormat->format->color, std::optional<uint32_t>(0xFF000000u));
    // -1 means that no width was given.
    EXPECT_EQ(s.titleWidth, -1);
    ASSERT_TRUE(s.titleOffset);
    EXPECT_EQ(s.titleOffset->x, 0);
    EXPECT_FALSE(s.bodyFormat);
    EXPECT_EQ(s.bodyWidth, -1);
    EXPECT_EQ(s.borderSize, -1);
    EXPECT_FALSE(s.background);
    EXPECT_FALSE(s.borderColor);
    EXPECT_TRUE(s.arrow.isNull());
    EXPECT_FALSE(r->delay);
    EXPECT_FALSE(r->moving);
}

TEST_F(LayoutTooltips, TitleAndBodyChildren) {
    Ref<TooltipRecord> r = read(R"(<tooltip>
        <title text="Volume" x="4" y="2" width="120" color="0xff112233"/>
        <body text="How loud the music plays" x="6" width="200" color="white"/>
      </tooltip>)");
    EXPECT_EQ(r->title, std::optional<std::string>("Volume"));
    EXPECT_EQ(r->body, std::optional<std::string>("How loud the music plays"));
    const TooltipStyle& s = *r->style;
    EXPECT_EQ(s.titleOffset->x, 4);
    EXPECT_EQ(s.titleOffset->y, 2);
    EXPECT_EQ(s.titleWidth, 120);
    // The title and body colours show both accepted forms, a hex number and a colour name, each
    // ending as a 32-bit value with alpha in the top byte.
    EXPECT_EQ(s.titleFormat->format->color, std::optional<uint32_t>(0xFF112233u));
    EXPECT_EQ(s.bodyOffset->x, 6);
    // The body gives x but no y, and the missing coordinate becomes 0.
    EXPECT_EQ(s.bodyOffset->y, 0);
    EXPECT_EQ(s.bodyWidth, 200);
    EXPECT_EQ(s.bodyFormat->format->color, std::optional<uint32_t>(0xFFFFFFFFu));
}

TEST_F(LayoutTooltips, TitleChildWinsOverTheElementsOwnText) {
    // Both elements carry a width, so the check below tells which one is used: the child's 70, not
    // the parent's 50.
    Ref<TooltipRecord> r = read(R"(<tooltip text="First" width="50"><title text="" width="70"/></tooltip>)");
    EXPECT_EQ(r->title, std::optional<std::string>("First"));  // an empty child text keeps it
    EXPECT_EQ(r->style->titleWidth, 70);                      // but restyles it
    r = read(R"(<tooltip text="First"><title text="Second"/></tooltip>)");
    EXPECT_EQ(r->title, std::optional<std::string>("Second"));
}

TEST_F(LayoutTooltips, Paddings) {
    struct Case {
        const char* xml;
        int l, r, t, b;
    } cases[] = {
        {R"(<tooltip pad_all="4" pad_left="9"/>)", 4, 4, 4, 4},
        {R"(<tooltip pad_all="-1" pad_left="9" pad_top="3"/>)", 9, 0, 3, 0},
        {R"(<tooltip pad_left="1" pad_right="2" pad_top="3" pad_bottom="4"/>)", 1, 2, 3, 4},
        {R"(<tooltip pad_all="2.9"/>)", 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        const Ref<TooltipRecord> r = read(c.xml);
        const TooltipStyle& s = *r->style;
        EXPECT_EQ(s.leftPadding, c.l) << c.xml;
        EXPECT_EQ(s.rightPadding, c.r) << c.xml;
        EXPECT_EQ(s.topPadding, c.t) << c.xml;
        EXPECT_EQ(s.bottomPadding, c.b) << c.xml;
    }
}

TEST_F(LayoutTooltips, FrameArrowAndSizing) {
    Ref<TooltipRecord> r = read(
        R"(<tooltip background="0xff202020" border="2" border_color="red" arrow="tip-arrow"
                    auto_size_horizontal="false" auto_size_vertical="0"/>)");
    const TooltipStyle& s = *r->style;
    // Frame colours are kept as signed 32-bit numbers, unlike the unsigned text colours, so a
    // constant with its top bit set has to be cast before comparing.
    EXPECT_EQ(s.background, std::optional<int32_t>(int32_t(0xFF202020)));
    EXPECT_EQ(s.borderSize, 2);
    EXPECT_EQ(s.borderColor, std::optional<int32_t>(int32_t(0xFFFF0000)));
    // The name is turned into a path: the hyphen becomes an underscore, and the folder and
    // extension are added.
    EXPECT_EQ(s.arrow.toString(), "assets/gfx/tip_arrow.png");  // stored though no such image exists
    EXPECT_EQ(s.autoSizeHorizontal, false);
    // "0" turns sizing off just as "false" does; with no attribute it is on.
    EXPECT_EQ(s.autoSizeVertical, false);
    // An empty arrow attribute and a missing one stay distinguishable: the first stores an empty
    // string, the second leaves null.
    EXPECT_EQ(read(R"(<tooltip arrow=""/>)")->style->arrow.toString(), "");
    EXPECT_TRUE(read(R"(<tooltip/>)")->style->arrow.isNull());
    // An unreadable colour is not replaced by a fallback; the error leaves _loadTooltipData and
    // quotes the text.
    EXPECT_EQ(errorOf([&] { read(R"(<tooltip background="greyish"/>)"); }),
              "U.parseHex() unable to parse hex String greyish");
}

TEST_F(LayoutTooltips, BorderWordIsReadTwice) {
    Ref<TooltipRecord> r = read(R"(<tooltip text="Hi" border="outline" border_color="blue"/>)");
    // A word in border reads as size 0, which differs from the -1 left when the attribute is
    // missing. The same word also selects the title's text border below.
    EXPECT_EQ(r->style->borderSize, 0);  // no number
    ASSERT_TRUE(r->style->titleBorder);
    EXPECT_EQ(r->style->titleBorder->style, LumTextBorderStyle::OUTLINE);
    EXPECT_EQ(r->style->borderColor, std::optional<int32_t>(int32_t(0xFF0000FF)));
    // Without a text the element's own attributes style no title.
    r = read(R"(<tooltip border="outline"/>)");
    EXPECT_FALSE(r->style->titleBorder);
}

TEST_F(LayoutTooltips, AnchorChild) {
    Ref<TooltipRecord> r = read(R"(<tooltip text="t" x="5" y="-3"><anchor x="left" x-flush="right"/></tooltip>)");
    ASSERT_TRUE(r->anchor);
    EXPECT_EQ(r->anchor->x->side, "left");
    EXPECT_EQ(r->anchor->x->flush, "right");
    // The child says nothing about y, so both its side and its flush fall back to "top".
    EXPECT_EQ(r->anchor->y->side, "top");
    EXPECT_EQ(r->anchor->y->flush, "top");
    // The offsets come from the tooltip's own x and y, while the sides come from the anchor child.
    EXPECT_EQ(r->anchor->x->offset, 5);
    EXPECT_EQ(r->anchor->y->offset, -3);
}

TEST_F(LayoutTooltips, DefaultAndNamedDefinitions) {
    loadDocument(R"(<data>
        <default name="tooltip" background="0xff010203" pad_all="6"><title width="33"/></default>
        <definition name="warn" border="3" background="0xffff0000"/>
        <definition name="title_def" text="From the definition" width="44" color="0xff00ff00"/>
      </data>)");
    Ref<TooltipRecord> r = read(R"(<tooltip text="Own"/>)");
    // The element sets no background or padding, so the default supplies them.
    EXPECT_EQ(r->style->background, std::optional<int32_t>(int32_t(0xFF010203)));
    EXPECT_EQ(r->style->leftPadding, 6);
    EXPECT_EQ(r->style->titleWidth, 33);  // the default's unique "title" child comes along

    // The definition is registered as "warn"; the name is matched without regard to case.
    r = read(R"(<tooltip use_def="WARN" text="Careful"/>)");
    EXPECT_EQ(r->style->borderSize, 3);
    EXPECT_EQ(r->title, std::optional<std::string>("Careful"));

    // A title's definition styles it but gives no text: the text is read first. What the
    // title has (here the default's width) wins over its definition.
    r = read(R"(<tooltip><title use_def="title_def"/></tooltip>)");
    EXPECT_EQ(r->title, std::optional<std::string>(""));
    EXPECT_EQ(r->style->titleWidth, 33);
    EXPECT_EQ(r->style->titleFormat->format->color, std::optional<uint32_t>(0xFF00FF00u));

    // A definition that does not exist is ignored.
    r = read(R"(<tooltip use_def="nothing" text="x"/>)");
    EXPECT_EQ(r->title, std::optional<std::string>("x"));

    // With no element the default alone is read: the tooltip manager's default style.
    r = ui->_loadTooltipData(pugi::xml_node());
    EXPECT_EQ(r->style->background, std::optional<int32_t>(int32_t(0xFF010203)));
    EXPECT_EQ(r->style->topPadding, 6);
}

// No default is loaded here, so nothing overwrites the starting values: paddings of -1, sizing off
// and no title format. An element without attributes would give 0 and sizing on instead.
TEST_F(LayoutTooltips, NoElementAndNoDefaultGivesTheStartingRecord) {
    Ref<TooltipRecord> r = ui->_loadTooltipData(pugi::xml_node());
    ASSERT_TRUE(r && r->style);
    EXPECT_EQ(r->title, std::optional<std::string>(""));
    EXPECT_EQ(r->style->leftPadding, -1);
    EXPECT_EQ(r->style->borderSize, -1);
    EXPECT_FALSE(r->style->autoSizeVertical);
    EXPECT_FALSE(r->style->titleFormat);
}

}  // namespace
