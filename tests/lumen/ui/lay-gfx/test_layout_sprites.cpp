// Nine-slice panels and sprites built from layout elements, and the image helpers behind
// them: copies scaled for the screen's shape, smoothing flags, slice lines moved onto a copy
// and rectangles cut out of an image.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Xml.hpp"
#include "lumen/ui/lay-gfx/LayoutGfxTest.hpp"

using lumen::LumUI;
using lumen::LumUI9SliceSprite;
using lumen::LumUISprite;
using platform::BitmapData;
using runtime::Ref;

namespace {

// Feeds single XML elements to the panel and sprite builders and to the image helpers they depend
// on, and checks sizes, slice lines, pixels and cache keys. Test images are registered first under
// short names, which the builders turn into paths below assets/gfx. A scale child can then replace
// an image by a resized copy whose key ends in its size; that copy lives in the bitmap cache
// shared by layouts, while each layout lists the copies it handed out. The expected ratios assume
// the 1280 x 720 test screen, about 1.78 wide to high.
class LayoutSprites : public laygfx_test::LayoutGfxTest {};

// Reads the bitmap the sprite shows, in bitmap coordinates. The sprite must have a graphic with a
// bitmap, as neither is checked.
uint32_t pixel(const LumUISprite& s, int x, int y) { return s.graphic->bitmap->getPixel32(x, y); }

// ---- nine-slice panels ----

TEST_F(LayoutSprites, PanelWithoutSourceUsesTheBuiltInImageAtExactlyItsSize) {
    Ref<LumUI9SliceSprite> p = ui->_load9SliceSprite(el(R"(<chrome name="back" width="400" height="100"/>)"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->get_width(), 400);
    EXPECT_EQ(p->get_height(), 100);
    EXPECT_EQ(p->_asset_id, LumUI9SliceSprite::DEFAULT_GRAPHIC);
    EXPECT_EQ(p->_tile, LumUI9SliceSprite::TILE_NONE);
    EXPECT_FALSE(p->_smooth);
    EXPECT_EQ(p->color, int32_t(0xFFFFFFFF));
    // The element has no slice9, so the widget falls back to the lines that belong to its built-in
    // image.
    EXPECT_EQ(p->_slice9, (std::vector<int32_t>{4, 4, 7, 7}));  // the widget's own
    // -1 stands for no ratio: the element names none.
    EXPECT_DOUBLE_EQ(p->resize_ratio, -1);
}

TEST_F(LayoutSprites, PanelReadsSlicesTilingSmoothingAndTint) {
    image("panel", 16, 16);
    struct Case {
        const char* xml;
        std::vector<int32_t> slices;
        int32_t tile;
        bool smooth;
        uint32_t color;
    } cases[] = {
        {R"(<chrome src="panel" slice9="3,3,12,12" tile="HV" smooth="true" color="0xff8040"/>)", {3, 3, 12, 12},
         LumUI9SliceSprite::TILE_BOTH, true, 0xFFFF8040},
        {R"(<nine_slice src="panel" slice9="2,x,13,13" tile="x"/>)", {2, 0, 13, 13}, LumUI9SliceSprite::TILE_NONE,
         false, 0xFFFFFFFF},
        {R"(<nineslice src="panel" slice9="5,5,10,10" tile="vertical" smooth="1"/>)", {5, 5, 10, 10},
         LumUI9SliceSprite::TILE_V, true, 0xFFFFFFFF},
        {R"(<nineslicesprite src="panel" slice9="5,5,10,10" tile="h"/>)", {5, 5, 10, 10}, LumUI9SliceSprite::TILE_H,
         false, 0xFFFFFFFF},
    };
    // The four spellings of the tag give the same kind of widget, as the builder reads attributes
    // alone. A slice entry that is no number counts as 0, so "2,x,13,13" gives 2, 0, 13, 13. A
    // tile word that is not known means no tiling, and a tint of six digits gets full alpha:
    // 0xff8040 becomes 0xFFFF8040.
    for (const Case& c : cases) {
        Ref<LumUI9SliceSprite> p = ui->_load9SliceSprite(el(c.xml));
        ASSERT_TRUE(p) << c.xml;
        EXPECT_EQ(p->_asset_id, "assets/gfx/panel.png") << c.xml;
        EXPECT_EQ(p->_slice9, c.slices) << c.xml;
        EXPECT_EQ(p->_tile, c.tile) << c.xml;
        EXPECT_EQ(p->_smooth, c.smooth) << c.xml;
        EXPECT_EQ(uint32_t(p->color), c.color) << c.xml;
        EXPECT_EQ(p->get_width(), 10) << c.xml;  // sizes default to 10
        EXPECT_EQ(p->get_height(), 10) << c.xml;
    }
}

TEST_F(LayoutSprites, PanelOfZeroSizeIsNoWidget) {
    // The builder answers with null and not with an empty widget, so a caller has to test the
    // result before using it.
    EXPECT_FALSE(ui->_load9SliceSprite(el(R"(<chrome width="0" height="50"/>)")));
    EXPECT_FALSE(ui->_load9SliceSprite(el(R"(<chrome width="50" height="0"/>)")));
    // The height starts at its default of 10 and max_size lowers it to 0.5. That is less than one
    // whole pixel, so it counts as 0 and no panel is made.
    EXPECT_FALSE(ui->_load9SliceSprite(el(R"(<chrome width="50"><max_size width="20" height="0.5"/></chrome>)")));
}

TEST_F(LayoutSprites, TabMenuPanelWithoutSourceUsesTheFlatImage) {
    const char* xml = R"(<chrome width="40" height="30"/>)";
    // The second argument names the style that picks the fallback image. It has no say once the
    // element has a src, as the last check shows.
    EXPECT_EQ(ui->_load9SliceSprite(el(xml), "tab_menu")->_asset_id, lumen::LumUIImages::CHROME_FLAT);
    EXPECT_EQ(ui->_load9SliceSprite(el(xml))->_asset_id, LumUI9SliceSprite::DEFAULT_GRAPHIC);
    image("own", 16, 16);
    EXPECT_EQ(ui->_load9SliceSprite(el(R"(<chrome src="own" width="40" height="30"/>)"), "tab_menu")->_asset_id,
              "assets/gfx/own.png");
}

TEST_F(LayoutSprites, PanelSizeIsClampedWidthFirst) {
    Ref<LumUI9SliceSprite> p =
        ui->_load9SliceSprite(el(R"(<chrome><exact_size width="300" height="24"/></chrome>)"));
    EXPECT_EQ(p->get_width(), 300);
    // exact_size acts as both limits, so the default 10 x 10 is raised to 300 x 24. In the next
    // panel min_size lifts the height from 5 to 40 and leaves the width, which is above its
    // minimum.
    EXPECT_EQ(p->get_height(), 24);
    p = ui->_load9SliceSprite(el(R"(<chrome width="500" height="5"><min_size width="20" height="40"/></chrome>)"));
    EXPECT_EQ(p->get_width(), 500);
    EXPECT_EQ(p->get_height(), 40);
}

TEST_F(LayoutSprites, PanelKeepsItsResizeRatioAndPoint) {
    Ref<LumUI9SliceSprite> p =
        ui->_load9SliceSprite(el(R"(<chrome width="40" height="20" resize_ratio="2" resize_point="se"/>)"));
    EXPECT_DOUBLE_EQ(p->resize_ratio, 2);
    // A plain resize_ratio with both sides given sets the Y axis, whereas resize_ratio_x sets X.
    // The axis names the side that is worked out from the other on a later resize.
    EXPECT_EQ(p->resize_ratio_axis, LumUISprite::RESIZE_RATIO_Y);
    ASSERT_TRUE(p->resize_point);
    // "se" is the bottom right corner, kept as fractions of the size: 1 across and 1 down.
    EXPECT_DOUBLE_EQ(p->resize_point->x, 1);
    EXPECT_DOUBLE_EQ(p->resize_point->y, 1);
    p = ui->_load9SliceSprite(el(R"(<chrome width="40" height="40" resize_ratio_x="2"/>)"));
    EXPECT_DOUBLE_EQ(p->resize_ratio, 2);
    EXPECT_EQ(p->resize_ratio_axis, LumUISprite::RESIZE_RATIO_X);
}

TEST_F(LayoutSprites, PanelTintThatIsNoColourStopsTheLoad) {
    EXPECT_EQ(errorOf([&] { ui->_load9SliceSprite(el(R"(<chrome color="bluish"/>)")); }),
              "U.parseHex() unable to parse hex String bluish");
}

TEST_F(LayoutSprites, PanelUsesTheScaledCopyWithMovedSlicesAndListsTheOriginalForCleanUp) {
    image("frame", 16, 16);
    const char* xml = R"(<chrome src="frame" slice9="4,4,12,12" width="64" height="64">
                           <scale_src screen_ratio="1.33"/><scale_src scale="2"/></chrome>)";
    Ref<LumUI9SliceSprite> p = ui->_load9SliceSprite(el(xml));
    ASSERT_TRUE(p);
    // The first child asks for a 1.33 screen and is passed over; the second has no screen_ratio
    // and so fits. Scale 2 turns the 16 x 16 image into 32 x 32. The panel's own 64 x 64 plays no
    // part in the key.
    EXPECT_EQ(p->_asset_id, "assets/gfx/frame.png_32x32");
    // Slice lines are pixel positions in the source image, so they must grow with the copy: 4 x 32
    // / 16 = 8 and 12 x 32 / 16 = 24. Left at 4 and 12 they would cut through the wrong part of
    // it.
    EXPECT_EQ(p->_slice9, (std::vector<int32_t>{8, 8, 24, 24}));
    ASSERT_TRUE(ui->_scaledAssets && ui->_assetsToCleanUp);
    EXPECT_EQ(*ui->_scaledAssets, std::vector<std::string>{"assets/gfx/frame.png_32x32"});
    // The two lists hold different things: the copy in use goes on _scaledAssets, the image it was
    // made from on _assetsToCleanUp.
    EXPECT_EQ(*ui->_assetsToCleanUp, std::vector<std::string>{"assets/gfx/frame.png"});
}

// A scale child that fits no screen of this shape leaves the panel on its own image, not on
// the built-in one.
TEST_F(LayoutSprites, PanelWhoseScaleChildDoesNotMatchShowsItsOwnImage) {
    image("frame", 16, 16, 0xFF00FF00);
    Ref<LumUI9SliceSprite> p = ui->_load9SliceSprite(
        el(R"(<chrome src="frame" slice9="4,4,12,12" width="20" height="20"><scale_src screen_ratio="1.33" scale="2"/></chrome>)"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->_asset_id, "assets/gfx/frame.png");
    EXPECT_EQ(p->_slice9, (std::vector<int32_t>{4, 4, 12, 12}));
    // The key alone would not show what was drawn; green in the middle of the panel proves that
    // the pixels come from the named image.
    EXPECT_EQ(pixel(*p, 10, 10), 0xFF00FF00u);
}

// ---- scaled sources ----

TEST_F(LayoutSprites, ScaleChildIsChosenByTheScreenShape) {
    image("pic", 100, 50);
    struct Case {
        const char* children;
        const char* result;
    } cases[] = {
        {R"(<scale screen_ratio="1.77" scale="2"/>)", "assets/gfx/pic.png_200x100"},
        {R"(<scale screen_ratio="1.33" scale="2"/>)", "assets/gfx/pic.png"},
        {R"(<scale screen_ratio="1.6" tolerance="0.2" scale="2"/>)", "assets/gfx/pic.png_200x100"},
        {R"(<scale screen_ratio="0" scale="2"/>)", "assets/gfx/pic.png"},
        {R"(<scale scale="3"/>)", "assets/gfx/pic.png_300x150"},
        {R"(<scale screen_ratio="-5" scale="3"/>)", "assets/gfx/pic.png_300x150"},
        {R"(<scale screen_ratio="1.33" scale="4"/><scale scale="3"/><scale scale="2"/>)",
         "assets/gfx/pic.png_300x150"},
        {R"(<other scale="2"/>)", "assets/gfx/pic.png"},
    };
    // The screen's 1280 / 720 is about 1.778, so 1.77 fits within the default tolerance, 1.6 fits
    // once the tolerance is 0.2 (0.178 away), and 1.33 does not fit. A ratio of 0 is compared like
    // any other number and fails, while a negative one counts as not given and fits. The first
    // fitting child wins: with scales 3 and 2 both open to this screen, the copy is 300 x 150.
    for (const Case& c : cases) {
        const std::string xml = std::string(R"(<sprite src="pic">)") + c.children + "</sprite>";
        EXPECT_EQ(ui->loadScaledSrc(el(xml.c_str())), std::optional<std::string>(c.result)) << c.children;
    }
}

TEST_F(LayoutSprites, ScaleChildTargets) {
    image("pic", 100, 50);
    image("tall", 20, 30);
    image("pic_hd", 8, 8);
    struct Case {
        const char* xml;
        const char* result;
        int w, h;  // of the cached copy; 0 when none is made
    } cases[] = {
        {R"(<sprite src="pic"><scale scale="2"/></sprite>)", "assets/gfx/pic.png_200x100", 200, 100},
        {R"(<sprite src="pic"><scale value="0.5"/></sprite>)", "assets/gfx/pic.png_50x25", 50, 25},
        {R"(<sprite src="tall"><scale to_height="60"/></sprite>)", "assets/gfx/tall.png_40x60", 40, 60},
        {R"(<sprite src="pic"><scale scale_x="2" scale_y="3"/></sprite>)", "assets/gfx/pic.png_200x150", 200, 150},
        {R"(<sprite src="pic"><scale scale="2" width="10" height="20"/></sprite>)", "assets/gfx/pic.png_20x40", 20,
         40},
        {R"(<sprite src="pic"><scale width="30" height="40"/></sprite>)", "assets/gfx/pic.png_30x40", 30, 40},
        // The copy is made of src + suffix, measured on src.
        {R"(<sprite src="pic"><scale suffix="_hd" scale="2"/></sprite>)", "assets/gfx/pic_hd.png_200x100", 200, 100},
        // No factor and no size: the suffixed image at its own size.
        {R"(<sprite src="pic"><scale suffix="_hd"/></sprite>)", "assets/gfx/pic_hd.png", 0, 0},
        // A target of 0 makes no copy.
        {R"(<sprite src="pic"><scale width="0" height="40"/></sprite>)", "assets/gfx/pic.png", 0, 0},
        {R"(<sprite src="pic"><scale scale="2" width="0" height="40"/></sprite>)", "assets/gfx/pic.png", 0, 0},
    };
    // A lone to_height keeps the shape: 60 / 30 = 2, so 20 x 30 becomes 40 x 60. A scale beside a
    // width and height multiplies those and not the image: 10 x 20 at scale 2 gives 20 x 40. The
    // "_hd" image is 8 x 8, yet its copy is 200 x 100, since the factor is applied to the 100 x 50
    // of the plain src.
    for (const Case& c : cases) {
        // Each case gets its own layout, as the list of scaled images would otherwise carry
        // entries over from the cases before.
        const Ref<LumUI> fresh = runtime::make<LumUI>();
        EXPECT_EQ(fresh->loadScaledSrc(el(c.xml)), std::optional<std::string>(c.result)) << c.xml;
        if (c.w) {
            lumen::LumGraphic* g = cached(c.result);
            ASSERT_TRUE(g) << c.xml;
            EXPECT_EQ(g->bitmap->width(), c.w) << c.xml;
            EXPECT_EQ(g->bitmap->height(), c.h) << c.xml;
        }
        // Every copy handed out is listed, the image itself included; a plain reading is not.
        const bool copied = std::string(c.xml).find("suffix") != std::string::npos || c.w;
        ASSERT_TRUE(fresh->_scaledAssets);
        EXPECT_EQ(*fresh->_scaledAssets,
                  copied ? std::vector<std::string>{c.result} : std::vector<std::string>{})
            << c.xml;
        fresh->destroy();
    }
}

// Two failures are told apart here. Without scaling the path is returned whether or not the image
// exists, so a result is no proof that it can be shown. When a copy is needed and the image is
// missing, the result is nullopt.
TEST_F(LayoutSprites, ScaledSourceWithoutImages) {
    EXPECT_EQ(ui->loadScaledSrc(el(R"(<sprite/>)")), std::optional<std::string>(""));
    EXPECT_EQ(ui->loadScaledSrc(el(R"(<sprite src=""/>)")), std::optional<std::string>(""));
    // A missing image is passed on as its path, without a word.
    EXPECT_EQ(ui->loadScaledSrc(el(R"(<sprite src="nothing"/>)")), std::optional<std::string>("assets/gfx/nothing.png"));
    // A copy of a missing image cannot be made.
    EXPECT_EQ(ui->loadScaledSrc(el(R"(<sprite src="nothing"><scale scale="2"/></sprite>)")), std::nullopt);
    // Having both target sides, so that nothing needs measuring, does not help: there are still no
    // pixels to copy.
    EXPECT_EQ(ui->loadScaledSrc(el(R"(<sprite src="nothing"><scale width="9" height="9"/></sprite>)")), std::nullopt);
}

TEST_F(LayoutSprites, ScaledCopyIsMadeOnce) {
    image("pic", 100, 50);
    const char* xml = R"(<sprite src="pic"><scale scale="2"/></sprite>)";
    ASSERT_EQ(ui->loadScaledSrc(el(xml)), std::optional<std::string>("assets/gfx/pic.png_200x100"));
    lumen::LumGraphic* first = cached("assets/gfx/pic.png_200x100");
    const Ref<LumUI> again = runtime::make<LumUI>();
    again->loadScaledSrc(el(xml));
    // The second layout finds the copy in the shared cache under its key, so the graphic keeps its
    // address. Making it anew would waste work and memory.
    EXPECT_EQ(cached("assets/gfx/pic.png_200x100"), first);
    again->destroy();
}

TEST_F(LayoutSprites, SmoothingFlag) {
    struct Case {
        const char* xml;
        bool dflt, smooth;
    } cases[] = {
        {R"(<s/>)", true, true},
        {R"(<s/>)", false, false},
        {R"(<s smooth="false"/>)", true, false},
        {R"(<s smooth="TRUE"/>)", false, true},
        {R"(<s smooth="1"/>)", false, true},
        {R"(<s smooth="yes"/>)", true, false},
        {R"(<s antialias="false"/>)", true, true},  // read only when "smooth" is there and empty
        {R"(<s smooth="" antialias="false"/>)", true, false},
        {R"(<s smooth="" antialias="true"/>)", false, true},
        {R"(<s smooth=""/>)", true, true},
    };
    // Just "true", in any letter case, and "1" switch smoothing on; another word such as "yes"
    // switches it off, even against a default of true. The default counts when the element says
    // nothing.
    for (const Case& c : cases) EXPECT_EQ(LumUI::loadSmooth(el(c.xml), c.dflt), c.smooth) << c.xml << c.dflt;
}

TEST_F(LayoutSprites, SliceLinesFollowTheScaledCopy) {
    image("pic", 16, 16);
    lumen::BitmapFrontEnd& c = lumen::BitmapFrontEnd::current();
    c.add(runtime::Dynamic(runtime::make<BitmapData>(32, 32)), false, "copy32");
    c.add(runtime::Dynamic(runtime::make<BitmapData>(16, 16)), false, "same16");
    const pugi::xml_node e = el(R"(<chrome src="pic"/>)");
    using Slices = std::optional<std::vector<int32_t>>;
    // The factor for each direction is the copy's size over the original's: 32 / 16 = 2, so 4 and
    // 12 move to 8 and 24.
    EXPECT_EQ(ui->load9SliceSprite_scaleSub(Slices({4, 4, 12, 12}), e, "copy32"), Slices({8, 8, 24, 24}));
    // A short list is filled up with zeros to four entries, so callers can rely on the length.
    EXPECT_EQ(ui->load9SliceSprite_scaleSub(Slices({4, 4}), e, "copy32"), Slices({8, 8, 0, 0}));
    EXPECT_EQ(ui->load9SliceSprite_scaleSub(Slices({3, 5, 11, 13}), e, "assets/gfx/pic.png"), Slices({3, 5, 11, 13}));
    // It is the size that counts and not the key: another image of 16 x 16 moves nothing.
    EXPECT_EQ(ui->load9SliceSprite_scaleSub(Slices({3, 5, 11, 13}), e, "same16"), Slices({3, 5, 11, 13}));
    // No slices in means no slices out, which leaves the widget free to use its own.
    EXPECT_EQ(ui->load9SliceSprite_scaleSub(std::nullopt, e, "copy32"), std::nullopt);
    // Not in the cache: measured against the image itself, so nothing moves.
    EXPECT_EQ(ui->load9SliceSprite_scaleSub(Slices({4, 4, 12, 12}), e, "elsewhere"), Slices({4, 4, 12, 12}));
    // Another attribute names the original.
    EXPECT_EQ(ui->load9SliceSprite_scaleSub(Slices({4, 4, 12, 12}), el(R"(<b image="pic"/>)"), "copy32", "image"),
              Slices({8, 8, 24, 24}));
}

TEST_F(LayoutSprites, SliceLinesStayForAnAlmostEqualCopy) {
    image("big", 2000, 2000, 0xFF000000);
    lumen::BitmapFrontEnd::current().add(runtime::Dynamic(runtime::make<BitmapData>(2001, 2000)), false, "wider");
    using Slices = std::optional<std::vector<int32_t>>;
    // The copy is wider by 2001 / 2000 = 1.0005, which would put the line at 1990 on 1990.995. It
    // has to stay at 1990 and not round up to 1991.
    EXPECT_EQ(ui->load9SliceSprite_scaleSub(Slices({10, 10, 1990, 1990}), el(R"(<chrome src="big"/>)"), "wider"),
              Slices({10, 10, 1990, 1990}));
}

// ---- sprites ----

TEST_F(LayoutSprites, SpriteWithoutSourceIsAPlainRectangle) {
    Ref<LumUISprite> s = ui->_loadSprite(el(R"(<sprite width="50" height="20" color="0xff00ff00"/>)"));
    EXPECT_EQ(s->get_width(), 50);
    EXPECT_EQ(s->get_height(), 20);
    EXPECT_EQ(pixel(*s, 0, 0), 0xFF00FF00u);
    // The last pixel of a 50 x 20 rectangle; together with the first it shows that the colour
    // reaches both ends.
    EXPECT_EQ(pixel(*s, 49, 19), 0xFF00FF00u);
    s = ui->_loadSprite(el(R"(<sprite width="50" height="20"/>)"));
    // Without a colour the rectangle is still made at its full size, but transparent.
    EXPECT_EQ(pixel(*s, 25, 10), 0u);
    s = ui->_loadSprite(el(R"(<sprite width="50" height="20" color=""/>)"));
    EXPECT_EQ(pixel(*s, 25, 10), 0u);
    // The sprite passes the colour on as written, so the capital G survives in the message, unlike
    // the lower-cased colours of boxes and lines.
    EXPECT_EQ(errorOf([&] { ui->_loadSprite(el(R"(<sprite width="5" height="5" color="Greenish"/>)")); }),
              "U.parseHex() unable to parse hex String Greenish");
}

TEST_F(LayoutSprites, PopUpShadeCoversTheScreen) {
    Ref<LumUISprite> s = ui->_loadSprite(el(R"(<sprite x="0" y="0" width="100%" height="100%" color="0x88000000"/>)"));
    // Percentages refer to the 1280 x 720 screen, and the alpha of 0x88 is kept in the bitmap, so
    // what lies beneath shows through.
    EXPECT_EQ(s->get_width(), 1280);
    EXPECT_EQ(s->get_height(), 720);
    EXPECT_EQ(pixel(*s, 640, 360), 0x88000000u);
}

TEST_F(LayoutSprites, SpriteShowsItsSourceOrTheMatchingCopy) {
    image("pic", 100, 50, 0xFF0000FF);
    Ref<LumUISprite> s = ui->_loadSprite(el(R"(<sprite src="pic"/>)"));
    EXPECT_EQ(s->get_width(), 100);
    EXPECT_EQ(s->get_height(), 50);
    EXPECT_EQ(pixel(*s, 50, 25), 0xFF0000FFu);
    s = ui->_loadSprite(el(R"(<sprite src="pic"><scale screen_ratio="1.78" scale="2"/></sprite>)"));
    // Without a width or height of its own the sprite takes the size of the copy: 100 x 50 at
    // scale 2.
    EXPECT_EQ(s->get_width(), 200);
    EXPECT_EQ(s->get_height(), 100);
    EXPECT_EQ(s->graphic->key, std::optional<std::string>("assets/gfx/pic.png_200x100"));
}

TEST_F(LayoutSprites, SpriteOfAGivenSizeShowsASizedCopy) {
    image("pic", 100, 50);
    struct Case {
        const char* xml;
        double w, h;
        int32_t axis;
    } cases[] = {
        {R"(<sprite src="pic" width="50" resize_ratio="2"/>)", 50, 25, LumUISprite::RESIZE_RATIO_Y},
        // The ratio is width / height, as the sprite keeps it when it is resized later.
        {R"(<sprite src="pic" height="40" resize_ratio="2"/>)", 80, 40, LumUISprite::RESIZE_RATIO_X},
        // The side that is missing is made, whichever axis the ratio names.
        {R"(<sprite src="pic" height="40" resize_ratio_y="0.5"/>)", 20, 40, LumUISprite::RESIZE_RATIO_Y},
        {R"(<sprite src="pic" width="30" resize_ratio="abc"/>)", 30, 50, LumUISprite::RESIZE_RATIO_Y},
        {R"(<sprite src="pic" width="30" height="20"/>)", 30, 20, LumUISprite::RESIZE_RATIO_UNKNOWN},
        // The missing side is the image's own.
        {R"(<sprite src="pic" width="30"/>)", 30, 50, LumUISprite::RESIZE_RATIO_UNKNOWN},
        // Raised to the minimum, the height like the width.
        {R"(<sprite src="pic" width="30" height="10"><min_size width="40" height="35"/></sprite>)", 40, 35,
         LumUISprite::RESIZE_RATIO_UNKNOWN},
    };
    // With one side given, the ratio supplies the other: 50 / 2 = 25 high, or 40 x 2 = 80 wide.
    // resize_ratio_y is height-based, so 0.5 with a height of 40 gives 40 x 0.5 = 20 wide. A ratio
    // that is no number leaves the missing side at the image's own 50, yet the axis is still set
    // to Y. Limits come last: min_size lifts 30 x 10 to 40 x 35.
    for (const Case& c : cases) {
        Ref<LumUISprite> s = ui->_loadSprite(el(c.xml));
        EXPECT_EQ(s->get_width(), c.w) << c.xml;
        EXPECT_EQ(s->get_height(), c.h) << c.xml;
        EXPECT_EQ(s->resize_ratio_axis, c.axis) << c.xml;
    }
    // The kept ratio gives the size the sprite was made at.
    Ref<LumUISprite> s = ui->_loadSprite(el(R"(<sprite src="pic" height="40" resize_ratio="2"/>)"));
    // Resizing to the present size applies the kept ratio again. If it were stored the other way
    // round, 80 x 40 would change shape here.
    s->resize(s->get_width(), s->get_height());
    EXPECT_EQ(s->get_width(), 80);
    EXPECT_EQ(s->get_height(), 40);
    // The sized copy is on neither clean-up list.
    EXPECT_TRUE(ui->_scaledAssets->empty());
    EXPECT_TRUE(ui->_assetsToCleanUp->empty());
}

TEST_F(LayoutSprites, SpriteRaisedToItsMinimumHeightWithoutSource) {
    Ref<LumUISprite> s = ui->_loadSprite(el(R"(<sprite width="30" height="10"><min_size width="20" height="25"/></sprite>)"));
    EXPECT_EQ(s->get_width(), 30);
    // The height is lifted from 10 to 25 before the rectangle is made; the width of 30 is above
    // its minimum of 20 and stays.
    EXPECT_EQ(s->get_height(), 25);
}

TEST_F(LayoutSprites, SpriteWhoseSizedImageIsMissingHasNoGraphic) {
    Ref<LumUISprite> s = ui->_loadSprite(el(R"(<sprite src="nothing" width="30" height="20"/>)"));
    ASSERT_TRUE(s);
    // The builder still returns a sprite when the image is missing, so callers get a widget
    // without the sized picture. The chained checks stop at the first null and accept a missing
    // graphic as well as a missing bitmap.
    EXPECT_FALSE(s->graphic && s->graphic->bitmap && s->graphic->bitmap->width() == 30);
}

TEST_F(LayoutSprites, CutsARectangleOutOfAnImage) {
    auto art = runtime::make<BitmapData>(48, 16, true, 0xFF111111);
    art->fillRect(platform::Rect{16, 0, 16, 16}, 0xFF22AA44);
    // A marker in the last pixel of the middle tile: 31 - 16 = 15, so it must turn up at 15, 15 of
    // the cut and would reveal a cut that is off by one.
    art->setPixel32(31, 15, 0xFFFFFFFF);
    image("strip", *art);
    Ref<BitmapData> cut = LumUI::_loadBitmapRect("strip", "16,0,16,16");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width(), 16);
    EXPECT_EQ(cut->height(), 16);
    EXPECT_EQ(cut->getPixel32(0, 0), 0xFF22AA44u);
    EXPECT_EQ(cut->getPixel32(15, 15), 0xFFFFFFFFu);
    // Beyond the image the cut stays transparent.
    cut = LumUI::_loadBitmapRect("strip", "40,8,16,16");
    EXPECT_EQ(cut->getPixel32(0, 0), 0xFF111111u);
    // Starting at 40 in an image 48 wide, just the first 8 columns of the cut have a source.
    // Column 10 would be column 50 of the image, so it keeps the transparent fill.
    EXPECT_EQ(cut->getPixel32(10, 0), 0x00FFFFFFu);
    // A rectangle needs four numbers; three give null, and so does an image that cannot be found.
    EXPECT_FALSE(LumUI::_loadBitmapRect("strip", "1,2,3"));
    EXPECT_FALSE(LumUI::_loadBitmapRect("nothing", "0,0,4,4"));
}

}  // namespace

namespace {

// Numbers no widget can have give a widget or one clear error, never a crash (the sanitized
// suite turns any undefined behaviour into a failure).
TEST_F(LayoutSprites, HostileNumbersNeverCrash) {
    image("pic", 8, 8);
    // The values go below zero, past 32 bits and into nan and infinity. In C++ turning a
    // floating-point number into an integer type that cannot hold it is undefined, so sizes must
    // be limited before the conversion. 4294967296 is 2 to the power 32, which would wrap to 0 if
    // cut down to 32 bits.
    const char* const cases[] = {
        R"(<sprite src="pic" width="99999999999" resize_ratio="0"/>)",
        R"(<sprite src="pic" height="-5" resize_ratio="0.0000001"/>)",
        R"(<sprite src="pic" width="nan" height="inf"/>)",
        R"(<sprite src="pic"><scale scale="1e300"/></sprite>)",
        R"(<sprite src="pic"><scale scale_x="99999999" scale_y="99999999"/></sprite>)",
        R"(<sprite src="pic"><scale to_height="-99999999999"/></sprite>)",
        R"(<sprite src="pic"><scale scale="2" width="4294967296" height="1"/></sprite>)",
        R"(<sprite width="-3" height="-3"/>)",
        R"(<chrome width="-5" height="-5" slice9="-1,-1,99999,99999"/>)",
        R"(<chrome src="pic" slice9="4,4,4"><scale_src scale="1e308"/></chrome>)",
        R"(<box width="-4" height="-4" thickness="-9"/>)",
        R"(<box width="3" height="3" thickness="99999999999"/>)",
        R"(<line width="-1" height="-1" thickness="-7"/>)",
        R"(<line axis="v" thickness="99999999999"/>)",
        R"(<region width="-50" height="nan"><max_size width="-1"/></region>)",
        R"(<bar width="-1" height="-1" min="5" max="-5" value="nan" chunk_size="-3" rotation="99999999999"/>)",
        R"(<bar width="0" height="0"/>)",
    };
    for (const char* xml : cases) {
        const pugi::xml_node e = el(xml);
        try {
            // Going through the dispatch table picks the builder by tag name, so one list can
            // cover sprites, panels, boxes, lines, regions and bars.
            lumen::LumUI::WidgetRef made = ui->_loadThing(e.name(), e);
            // Null is a proper answer here, for instance from a panel with no size, so the result
            // is tested before it is destroyed.
            if (made) made->destroy();
        } catch (const runtime::Exception&) {
            // a clear error is fine
        }
    }
    // Getting this far is the whole check. An exception of another type is not caught above and
    // would fail the test.
    SUCCEED();
}

}  // namespace

namespace {

// A strip of equal frames (a button's state images) is scaled frame by frame.
TEST_F(LayoutSprites, ScaledSourceOfAFrameStrip) {
    auto strip = runtime::make<BitmapData>(10, 30, true, 0xFF0000FF);
    strip->fillRect(platform::Rect{0, 10, 10, 10}, 0xFF00FF00);
    image("strip", *strip);
    // The last two arguments are the frames across and down: the 10 x 30 strip holds one column of
    // three 10 x 10 frames. The attribute and the child tag are passed by name too, as a button
    // keeps its picture in "image".
    const std::optional<std::string> key =
        ui->loadScaledSrc(el(R"(<button image="strip"><scale_src scale="2"/></button>)"), "image", "scale_src", 1, 3);
    ASSERT_TRUE(key);
    // For a strip the key ends in the factor and not in the size of the copy.
    EXPECT_EQ(*key, "assets/gfx/strip.png_x2");
    lumen::LumGraphic* g = cached(*key);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->bitmap->width(), 20);
    EXPECT_EQ(g->bitmap->height(), 60);
    EXPECT_EQ(g->bitmap->getPixel32(10, 10), 0xFF0000FFu);
    // At scale 2 the green frame covers rows 20 to 39, so row 30 is its middle, just as row 10 is
    // the middle of the blue frame above. Samples there stay clear of the seams.
    EXPECT_EQ(g->bitmap->getPixel32(10, 30), 0xFF00FF00u);
    EXPECT_EQ(*ui->_scaledAssets, std::vector<std::string>{"assets/gfx/strip.png_x2"});
}

}  // namespace
