// Regions, hollow boxes, lines and fill bars built from layout elements.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIBar.hpp"
#include "lumen/addons/ui/LumUILine.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/addons/ui/TooltipRecord.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "lumen/ui/ui-sprites/ByName.hpp"
#include "runtime/Xml.hpp"
#include "lumen/ui/lay-gfx/LayoutGfxTest.hpp"

using lumen::LineAxis;
using lumen::LumBarFillDirection;
using lumen::LumUIBar;
using lumen::LumUILine;
using lumen::LumUIRegion;
using lumen::LumUISprite;
using runtime::Ref;

namespace {

// Calls the layout's builders directly on single XML elements and compares the returned region,
// box, line or bar with expected numbers. Most tests walk a table of cases, each pairing an
// element with the size, colour or direction it must give, and print the XML when a case fails.
// Nothing is placed or added to the layout; a few tests do look at what the layout keeps beside
// the widget, namely its named widgets and its list of scaled images. The by-name test reaches the
// same builders through the runtime's class information.
class LayoutShapes : public laygfx_test::LayoutGfxTest {};

TEST_F(LayoutShapes, Regions) {
    struct Case {
        const char* xml;
        double w, h;
        bool visible;
    } cases[] = {
        {R"(<region/>)", 10, 10, true},
        {R"(<region width="30" height="40" visible="false"/>)", 30, 40, false},
        {R"(<region width="30" height="40" visible="false"><max_size width="20"/></region>)", 20, 40, false},
        {R"(<region width="30" height="4"><min_size width="10" height="12"/></region>)", 30, 12, true},
        {R"(<region width="50%" height="25%"/>)", 640, 180, true},
    };
    // Sizes default to 10 x 10, percentages are taken of the 1280 x 720 screen (50% gives 640, 25%
    // gives 180), and the limits act after that: max_size lowers a width of 30 to 20, and min_size
    // raises a height of 4 to 12 while leaving the width of 30 alone.
    for (const Case& c : cases) {
        Ref<LumUIRegion> r = ui->_loadRegion(el(c.xml));
        EXPECT_EQ(r->get_width(), c.w) << c.xml;
        EXPECT_EQ(r->get_height(), c.h) << c.xml;
        EXPECT_EQ(r->visible, c.visible) << c.xml;
        EXPECT_EQ(r->x, 0) << c.xml;
    }
}

TEST_F(LayoutShapes, PlainBoxIsAOnePixelBlackFrameSharedByKey) {
    Ref<LumUISprite> box = ui->_loadBox(el(R"(<box/>)"));
    ASSERT_TRUE(box->graphic);
    // The key is size, colour and thickness, with the colour printed as a signed number:
    // 0xFF000000 reads as -16777216. Boxes that agree in these share one bitmap.
    EXPECT_EQ(box->graphic->key, std::optional<std::string>("10x10:-16777216:1"));
    const platform::BitmapData& b = *box->graphic->bitmap;
    EXPECT_EQ(b.width(), 10);
    EXPECT_EQ(b.height(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(b.getPixel32(i, 0), 0xFF000000u);
        EXPECT_EQ(b.getPixel32(i, 9), 0xFF000000u);
        EXPECT_EQ(b.getPixel32(0, i), 0xFF000000u);
        EXPECT_EQ(b.getPixel32(9, i), 0xFF000000u);
    }
    // With a frame of 1 the inside of a 10 x 10 box runs from 1 to 8, so these two pixels are its
    // opposite corners and must be transparent.
    EXPECT_EQ(b.getPixel32(1, 1), 0u);
    EXPECT_EQ(b.getPixel32(8, 8), 0u);

    // A second equal box draws nothing new, even once the first is gone.
    const platform::BitmapData* shared = box->graphic->bitmap.get();
    box->destroy();
    box = nullptr;
    Ref<LumUISprite> again = ui->_loadBox(el(R"(<box/>)"));
    // Comparing addresses rather than pixels shows that the bitmap was reused and not drawn again
    // with the same look.
    EXPECT_EQ(again->graphic->bitmap.get(), shared);
}

TEST_F(LayoutShapes, BoxesBySizeColourAndThickness) {
    struct Case {
        const char* xml;
        const char* key;
        int w, h;
        uint32_t edge, inside;
    } cases[] = {
        {R"(<box width="10" height="10" thickness="5"/>)", "10x10:-16777216:5", 10, 10, 0xFF000000, 0xFF000000},
        {R"(<box width="20" height="12" thickness="2" color="0xffff0000"/>)", "20x12:-65536:2", 20, 12, 0xFFFF0000,
         0},
        {R"(<box width="8" height="8" color="RED"/>)", "8x8:-65536:1", 8, 8, 0xFFFF0000, 0},
        {R"(<box width="8" height="8" color=""/>)", "8x8:0:1", 8, 8, 0, 0},
        {R"(<box width="6" height="2"><min_size width="4" height="9"/></box>)", "6x9:-16777216:1", 6, 9, 0xFF000000,
         0},
    };
    // A thickness of 5 on a 10 x 10 box takes 5 + 5 pixels from each direction and leaves no
    // inside, so the centre has the frame's colour. In the min_size case the width of 6 already
    // exceeds 4 and stays, while the height goes from 2 to 9; the key carries the size after
    // clamping.
    for (const Case& c : cases) {
        Ref<LumUISprite> box = ui->_loadBox(el(c.xml));
        ASSERT_TRUE(box->graphic) << c.xml;
        EXPECT_EQ(box->graphic->key, std::optional<std::string>(c.key)) << c.xml;
        const platform::BitmapData& b = *box->graphic->bitmap;
        EXPECT_EQ(b.width(), c.w) << c.xml;
        EXPECT_EQ(b.height(), c.h) << c.xml;
        // The corner always belongs to the frame and the centre to the inside, so two samples tell
        // a hollow box from a filled one.
        EXPECT_EQ(b.getPixel32(0, 0), c.edge) << c.xml;
        EXPECT_EQ(b.getPixel32(c.w / 2, c.h / 2), c.inside) << c.xml;
    }
    // The builder lowercases the colour before parsing, which is how "RED" is understood above and
    // why the error names "reddish" and not the text as written.
    EXPECT_EQ(errorOf([&] { ui->_loadBox(el(R"(<box color="Reddish"/>)")); }),
              "U.parseHex() unable to parse hex String reddish");
}

TEST_F(LayoutShapes, Lines) {
    struct Case {
        const char* xml;
        LineAxis axis;
        double length, thickness;
    } cases[] = {
        {R"(<line thickness="2" width="100"/>)", LineAxis::HORIZONTAL, 100, 2},
        {R"(<line axis="v" thickness="3" height="50"/>)", LineAxis::VERTICAL, 50, 3},
        {R"(<line axis="H" thickness="1" width="7"/>)", LineAxis::HORIZONTAL, 7, 1},
        {R"(<line axis="horz" thickness="4" width="9"/>)", LineAxis::HORIZONTAL, 9, 4},
        {R"(<line axis="vert" thickness="4" height="9"/>)", LineAxis::VERTICAL, 9, 4},
        {R"(<line axis="vertical" thickness="2" width="30" height="60"/>)", LineAxis::VERTICAL, 60, 2},
        // Any other axis is vertical, and no bound follows the thickness.
        {R"(<line axis="diagonal" thickness="3" width="30" height="45"/>)", LineAxis::VERTICAL, 45, 3},
        // The length is clamped like the width.
        {R"(<line thickness="2" width="100"><max_size width="60"/></line>)", LineAxis::HORIZONTAL, 60, 2},
        {R"(<line axis="v" thickness="2" height="5"><min_size height="20"/></line>)", LineAxis::VERTICAL, 20, 2},
        // Without a thickness the size across the line is taken.
        {R"(<line width="80" height="3"/>)", LineAxis::HORIZONTAL, 80, 3},
        {R"(<line axis="v" width="6" height="30"/>)", LineAxis::VERTICAL, 30, 6},
    };
    // The axis decides which side is the length: width for a horizontal line, height for a
    // vertical one. So a vertical line of 30 x 60 with thickness 2 has length 60, and its width of
    // 30 goes unused because a thickness is given. Without an axis the line is horizontal, and
    // letter case does not matter.
    for (const Case& c : cases) {
        Ref<LumUILine> line = ui->_loadLine(el(c.xml));
        EXPECT_EQ(line->axis, c.axis) << c.xml;
        EXPECT_EQ(line->length, c.length) << c.xml;
        EXPECT_EQ(line->thickness, c.thickness) << c.xml;
    }
}

TEST_F(LayoutShapes, LineColour) {
    EXPECT_EQ(ui->_loadLine(el(R"(<line thickness="1"/>)"))->color, int32_t(0xFF000000));
    EXPECT_EQ(ui->_loadLine(el(R"(<line thickness="1" color="0xff00ff00"/>)"))->color, int32_t(0xFF00FF00));
    // Like the box, the line reports the colour in lower case: "0xZZ" comes back as "0xzz".
    EXPECT_EQ(errorOf([&] { ui->_loadLine(el(R"(<line color="0xZZ"/>)")); }),
              "U.parseHex() unable to parse hex String 0xzz");
}

TEST_F(LayoutShapes, PlainBar) {
    Ref<LumUIBar> bar = ui->_loadBar(el(R"(<bar/>)"));
    EXPECT_EQ(bar->barWidth, 100);
    EXPECT_EQ(bar->barHeight, 10);
    EXPECT_EQ(bar->fillDirection, LumBarFillDirection::LEFT_TO_RIGHT);
    EXPECT_EQ(bar->min, 0);
    EXPECT_EQ(bar->max, 100);
    // The value defaults to the maximum, so a bar without attributes is full.
    EXPECT_EQ(bar->get_value(), 100);
    ASSERT_TRUE(bar->style);
    // Red is a fallback for a bar that has no fill colour, no gradient and no filled image;
    // BarAttributes and BarImages show each of these removing it.
    EXPECT_EQ(bar->style->filledColor, std::optional<int32_t>(int32_t(0xFFFF0000)));
    EXPECT_FALSE(bar->style->borderColor);
    EXPECT_FALSE(bar->style->filledColors);
    EXPECT_FALSE(bar->style->emptyColor);
    EXPECT_EQ(bar->style->chunkSize, std::optional<int32_t>(1));
    EXPECT_EQ(bar->style->gradRotation, std::optional<int32_t>(90));
    EXPECT_EQ(bar->style->filledImgSrc.toString(), "");
    EXPECT_EQ(bar->style->emptyImgSrc.toString(), "");
}

TEST_F(LayoutShapes, BarAttributes) {
    Ref<LumUIBar> bar = ui->_loadBar(el(
        R"(<bar width="60" height="8" min="10" max="20" value="15" border_color="black" filled_color="0xff00ff00"
               empty_color="0xff0000ff" chunk_size="3" rotation="45" fill_direction="Top_To_Bottom"/>)"));
    EXPECT_EQ(bar->fillDirection, LumBarFillDirection::TOP_TO_BOTTOM);
    EXPECT_EQ(bar->min, 10);
    EXPECT_EQ(bar->max, 20);
    // The value is kept in the bar's own range and not turned into a percentage: 15 stays 15
    // between 10 and 20.
    EXPECT_EQ(bar->get_value(), 15);
    EXPECT_EQ(bar->style->borderColor, std::optional<int32_t>(int32_t(0xFF000000)));
    EXPECT_EQ(bar->style->filledColor, std::optional<int32_t>(int32_t(0xFF00FF00)));
    EXPECT_EQ(bar->style->emptyColor, std::optional<int32_t>(int32_t(0xFF0000FF)));
    EXPECT_EQ(bar->style->chunkSize, std::optional<int32_t>(3));
    EXPECT_EQ(bar->style->gradRotation, std::optional<int32_t>(45));

    bar = ui->_loadBar(el(R"(<bar filled_colors="red,blue" colors="white,black" empty_colors="0xff112233"/>)"));
    // filled_colors wins over colors when both are present, so the white and black pair is
    // ignored. The order of the list is kept, as it is the order of the gradient.
    EXPECT_EQ(bar->style->filledColors, (std::vector<int32_t>{int32_t(0xFFFF0000), int32_t(0xFF0000FF)}));
    EXPECT_EQ(bar->style->emptyColors, (std::vector<int32_t>{int32_t(0xFF112233)}));
    EXPECT_FALSE(bar->style->filledColor);  // a gradient needs no red fill
    bar = ui->_loadBar(el(R"(<bar colors="white,black" color="0xff445566"/>)"));
    // Without filled_colors and filled_color the shorter names colors and color are read instead.
    // A fill colour that is written out stays beside the gradient; just the red fallback is left
    // off.
    EXPECT_EQ(bar->style->filledColors, (std::vector<int32_t>{int32_t(0xFFFFFFFF), int32_t(0xFF000000)}));
    EXPECT_EQ(bar->style->filledColor, std::optional<int32_t>(int32_t(0xFF445566)));

    // One bad entry is enough to reject the whole list, even after a good one, and the message
    // names that entry alone.
    EXPECT_EQ(errorOf([&] { ui->_loadBar(el(R"(<bar colors="red,nope"/>)")); }),
              "U.parseHex() unable to parse hex String nope");
    EXPECT_EQ(errorOf([&] { ui->_loadBar(el(R"(<bar border_color="nope"/>)")); }),
              "U.parseHex() unable to parse hex String nope");
}

TEST_F(LayoutShapes, BarFillDirections) {
    struct Case {
        const char* word;
        LumBarFillDirection direction;
    } cases[] = {
        {"left_to_right", LumBarFillDirection::LEFT_TO_RIGHT},
        {"RIGHT_TO_LEFT", LumBarFillDirection::RIGHT_TO_LEFT},
        {"Top_To_Bottom", LumBarFillDirection::TOP_TO_BOTTOM},
        {"bottom_to_top", LumBarFillDirection::BOTTOM_TO_TOP},
        {"horizontal_inside_out", LumBarFillDirection::HORIZONTAL_INSIDE_OUT},
        {"horizontal_outside_in", LumBarFillDirection::HORIZONTAL_OUTSIDE_IN},
        {"vertical_inside_out", LumBarFillDirection::VERTICAL_INSIDE_OUT},
        {"vertical_outside_in", LumBarFillDirection::VERTICAL_OUTSIDE_IN},
        {"up", LumBarFillDirection::LEFT_TO_RIGHT},
        {"", LumBarFillDirection::LEFT_TO_RIGHT},
    };
    // The words match in any letter case. One that is not known, such as "up", falls back to left
    // to right without an error.
    for (const Case& c : cases) {
        const std::string xml = std::string(R"(<bar fill_direction=")") + c.word + R"("/>)";
        EXPECT_EQ(ui->_loadBar(el(xml.c_str()))->fillDirection, c.direction) << c.word;
    }
}

TEST_F(LayoutShapes, BarImages) {
    image("fill", 50, 6, 0xFF00FF00);
    image("back", 50, 6, 0xFF202020);
    // Image names are turned into paths: "fill" becomes assets/gfx/fill.png. Here src stands for
    // the filled side, as no src_filled is given; the next bar has both, and src_filled wins.
    Ref<LumUIBar> bar = ui->_loadBar(el(R"(<bar width="50" height="6" src="fill" src_empty="back"/>)"));
    EXPECT_EQ(bar->style->filledImgSrc.toString(), "assets/gfx/fill.png");
    EXPECT_EQ(bar->style->emptyImgSrc.toString(), "assets/gfx/back.png");
    EXPECT_FALSE(bar->style->filledColor);  // an image needs no red fill
    bar = ui->_loadBar(el(R"(<bar src_filled="fill" src="back"/>)"));
    EXPECT_EQ(bar->style->filledImgSrc.toString(), "assets/gfx/fill.png");
    // A scaled filled image is listed with the layout.
    bar = ui->_loadBar(el(R"(<bar src_filled="fill"><scale scale="2"/></bar>)"));
    // The key ends in the size of the copy: the 50 x 6 image at scale 2 gives 100 x 12.
    EXPECT_EQ(bar->style->filledImgSrc.toString(), "assets/gfx/fill.png_100x12");
    ASSERT_TRUE(ui->_scaledAssets);
    // The same layout loaded both images unscaled just before, so a single entry shows that plain
    // images stay off the list.
    EXPECT_EQ(*ui->_scaledAssets, std::vector<std::string>{"assets/gfx/fill.png_100x12"});
}

TEST_F(LayoutShapes, BarFollowsAWidgetOfTheLayout) {
    auto owner = runtime::make<LumUIRegion>();
    ASSERT_TRUE(ui->addAsset(owner.get(), "owner"));
    Ref<LumUIBar> bar = ui->_loadBar(el(R"(<bar parent_ref="Owner" variable="x"/>)"));
    // The reference is written "Owner" and the widget is registered as "owner", so the lookup
    // ignores case. A name that matches nothing leaves the parent null and raises no error, as the
    // second bar shows.
    EXPECT_EQ(bar->parent.object(), owner.get());
    EXPECT_EQ(bar->parentVariable, std::optional<std::string>("x"));
    bar = ui->_loadBar(el(R"(<bar parent_ref="nobody" variable="x"/>)"));
    EXPECT_TRUE(bar->parent.isNull());
}

TEST_F(LayoutShapes, BarWithOneSideMissingIsStillMade) {
    Ref<LumUIBar> bar = ui->_loadBar(el(R"(<bar width="40"/>)"));
    // A width without a height must still give a bar; the height it ends up with is left open
    // here.
    ASSERT_TRUE(bar);
}

}  // namespace

namespace {

// Scripts reach the builders by name, handing elements over as element handles.
TEST_F(LayoutShapes, BuildersAreReachedByName) {
    auto doc = std::make_shared<runtime::XmlDocument>();
    ASSERT_TRUE(doc->doc().load_string(R"(<line thickness="3" width="40"/>)"));
    const runtime::Dynamic handle = runtime::Dynamic::instance(lumen::UXml::firstElementOf(doc).get());
    const runtime::Dynamic self = runtime::Dynamic::instance(ui.get());
    const runtime::Dynamic line = ui_sprites_test::call(self, "_loadLine", {handle});
    ASSERT_TRUE(line.as<LumUILine>());
    EXPECT_EQ(line.as<LumUILine>()->thickness, 3);
    // The same line element is given to each builder, which works because they go by attributes
    // and children and not by the tag. Its width of 40 and the default height of 10 also keep the
    // panel builder from returning null, as it would for a side of 0.
    for (const char* name : {"_loadRegion", "_loadBox", "_loadBar", "_loadSprite", "_load9SliceSprite"}) {
        const runtime::Dynamic made = ui_sprites_test::call(self, name, {handle});
        EXPECT_TRUE(made.as<lumen::LumSprite>()) << name;
    }
    runtime::ClassInfo& c = lumen::LumUI::staticClass();
    for (const char* m : {"loadScaledSrc", "load9SliceSprite_scaleSub", "_loadTooltip", "_loadTooltipText",
                          "_loadTooltipStyle"})
        EXPECT_TRUE(c.findMethod(m)) << m;
    // These two are called without a layout object, so they are registered as static and must be
    // looked up as such.
    for (const char* m : {"loadSmooth", "_loadBitmapRect"}) EXPECT_TRUE(c.findStaticMethod(m)) << m;
    const runtime::Dynamic record = ui_sprites_test::call(self, "_loadTooltipData", {handle});
    EXPECT_TRUE(record.as<lumen::TooltipRecord>());
}

}  // namespace

namespace {

TEST_F(LayoutShapes, BoxWithoutAFrameWidth) {
    // No thickness left: the whole box is cleared.
    Ref<LumUISprite> box = ui->_loadBox(el(R"(<box width="6" height="6" thickness="0" color="red"/>)"));
    // The cleared inside is the box less its frame on both sides: 6 - 0 = 6, which is the entire
    // box, so not even the corner keeps the red.
    EXPECT_EQ(box->graphic->bitmap->getPixel32(0, 0), 0u);
    EXPECT_EQ(box->graphic->bitmap->getPixel32(3, 3), 0u);
    // A frame wider than the box fills it.
    box = ui->_loadBox(el(R"(<box width="6" height="6" thickness="2000000000" color="red"/>)"));
    // Twice 2000000000 is more than a signed 32-bit number can hold, so working out the inside by
    // plain doubling would overflow. The thickness has to be limited to the box first.
    EXPECT_EQ(box->graphic->bitmap->getPixel32(3, 3), 0xFFFF0000u);
}

}  // namespace
