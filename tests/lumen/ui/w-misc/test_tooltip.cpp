// The tooltip box: its bitmaps and their cache keys, the arrow and its outline, the layout of
// show for the texts, paddings and auto-size flags, and its place beside the target.

#include <gtest/gtest.h>

#include <string>

#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/EmbeddedResources.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::Anchor;
using lumen::LumSprite;
using lumen::LumUITooltip;
using lumen::TooltipStyle;
using runtime::make;
using runtime::Ref;

// Builds real tooltips, shows them beside a small widget and compares the resulting sprites,
// bitmaps and cache entries. Construction draws the box and the arrow from the style and the
// anchor; show then lays out the texts, resizes the box and places the whole beside the target.
// Positions are mostly checked relative to the box or the widget, and text heights are measured,
// so the expectations do not depend on one font's metrics. Bitmaps are compared by graphic
// pointer, which tells a shared cache entry from an equal copy.
class Tooltip : public text_test::TextTest {
protected:
    // An 40 x 30 widget at (300, 200).
    Ref<LumSprite> widget() {
        auto w = make<LumSprite>(300, 200);
        w->makeGraphic(40, 30, int32_t(0xFF0000FF));
        return w;
    }
    // The arrow's animation is named after the way it points, so a tooltip standing left of its
    // target gives "right"; "none" means that no animation is set.
    static std::string direction(const LumUITooltip& t) { return t._arrow->animation->get_name().value_or("none"); }
    // Measured from the live text field, so call it after show has set the text; the cast drops
    // any fraction before the layout sums use it.
    static int titleHeight(const LumUITooltip& t) { return int(t._titleText->textField->get_textHeight() + 4); }
    // Starts from the filled-in default style, so a test states only what it changes. The
    // parameter is a plain function pointer: a lambda passed here cannot capture.
    static Ref<TooltipStyle> styled(void (*edit)(TooltipStyle&)) {
        Ref<TooltipStyle> s = LumUITooltip::styleFix(nullptr);
        edit(*s);
        return s;
    }
};

TEST_F(Tooltip, ABuiltInTooltip) {
    auto t = make<LumUITooltip>(100, 50);
    ASSERT_TRUE(t->style);
    EXPECT_EQ(t->style->borderSize, 1);
    EXPECT_EQ(t->_bkg->get_width(), 100);
    EXPECT_EQ(t->_bkg->get_height(), 50);
    // The key reads width, height, fill, border size and border colour. A change to its format
    // breaks sharing between equal tooltips as well as this lookup.
    ASSERT_NE(cache().get("100,50,0x00FFFFCA,1,0xFF000000"), nullptr);
    EXPECT_EQ(t->_bkg->graphic.get(), cache().get("100,50,0x00FFFFCA,1,0xFF000000"));
    Ref<platform::BitmapData> box = t->_bkg->get_pixels();
    EXPECT_EQ(box->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(box->getPixel32(99, 49), 0xFF000000u);
    // The fill's alpha is 00 in the style and the key, yet the pixels come out opaque.
    EXPECT_EQ(box->getPixel32(1, 1), 0xFFFFFFCAu);
    EXPECT_EQ(box->getPixel32(50, 25), 0xFFFFFFCAu);

    EXPECT_EQ(direction(*t), "right");
    ASSERT_TRUE(t->_arrowBkg);
    // Here the colours are signed decimals: 16777162 is 0x00FFFFCA and -16777216 is 0xFF000000.
    // The direction closes the key because each one needs an outline of its own.
    EXPECT_EQ(t->_arrowBkg->graphic.get(), cache().get("arrowBkg:16777162,1,-16777216,right"));
    EXPECT_EQ(t->_arrow->get_width(), 15);
    // The frames are 15 pixels wide, cut from one strip of 60, one frame per direction.
    EXPECT_EQ(t->_arrow->numFrames, 4);
    EXPECT_EQ(t->_arrow->color, 0x00FFFFCA);
    // The outline is one border larger: the arrow in black, stamped around (1, 1).
    Ref<platform::BitmapData> outline = t->_arrowBkg->get_pixels();
    // 15 pixels of arrow plus a border of 1 gives 16.
    EXPECT_EQ(outline->width(), 16);
    EXPECT_EQ(outline->height(), 16);
    EXPECT_EQ(outline->getPixel32(0, 0) >> 24, 0xFFu) << "the base's top corner, shifted";
    EXPECT_EQ(outline->getPixel32(0, 0) & 0xFFFFFFu, 0u);
    EXPECT_EQ(outline->getPixel32(15, 0) >> 24, 0u);

    // Drawing order and scroll factors.
    ASSERT_EQ(t->_sprites->size(), 5u);
    // The order matters where the parts overlap: the box covers the outline's inner edge, and the
    // arrow covers the box's border so that the two fills join. The texts come last, on top of the
    // box.
    EXPECT_EQ((*t->_sprites)[0].get(), t->_arrowBkg.get());
    EXPECT_EQ((*t->_sprites)[1].get(), t->_bkg.get());
    EXPECT_EQ((*t->_sprites)[2].get(), t->_arrow.get());
    EXPECT_EQ((*t->_sprites)[3].get(), t->_titleText.get());
    EXPECT_EQ((*t->_sprites)[4].get(), t->_bodyText.get());
    for (const auto& m : *t->_sprites) EXPECT_EQ(m->scrollFactor->x, 0);

    // The default anchor: the tooltip's right edge against the target's left, tops aligned.
    EXPECT_EQ(t->anchor->x->side, "left");
    EXPECT_EQ(t->anchor->x->flush, "right");
    EXPECT_EQ(t->anchor->y->side, "top");
    EXPECT_EQ(t->anchor->y->flush, "top");
}

TEST_F(Tooltip, ATitleAloneFitsTheBoxAndIsCentred) {
    auto t = make<LumUITooltip>(100, 50);
    auto w = widget();
    // An empty body, unlike a filled one, leaves the title alone in the box, and the title is then
    // centred vertically.
    t->show(w.get(), std::string("Save"), std::string());
    EXPECT_TRUE(t->visible);
    const LumSprite& title = *t->_titleText;
    // The title is 100 wide (the style's width): so is the box.
    EXPECT_EQ(title.get_width(), 100);
    EXPECT_EQ(t->_bkg->get_width(), 100);
    // The box does not shrink below 16, the height of the arrow with its outline, however small
    // the title is.
    const int h = int(std::max(titleHeight(*t), 16));
    EXPECT_EQ(t->_bkg->get_height(), h);
    // Half the spare height, cut to a whole pixel: a title 13 high in a box of 16 starts int(1.5)
    // = 1 below the top. A title of 16 or more starts at 0.
    EXPECT_EQ(title.y - t->_bkg->y, int((h - titleHeight(*t)) * 0.5));
    EXPECT_EQ(t->_bodyText->x, t->_bkg->x);
    EXPECT_EQ(t->_bodyText->y, t->_bkg->y);
    // Beside the widget: the arrow's tip touches its left edge, the tops line up.
    EXPECT_EQ(t->_arrow->x + t->_arrow->get_width(), w->x);
    // With the widget at x 300, the arrow starts at 300 - 15 = 285 and the box at 285 - 99 = 186.
    // The one shared pixel column is the box's right border.
    EXPECT_EQ(t->_arrow->x, t->_bkg->x + 100 - 1);
    EXPECT_EQ(t->_arrow->y, t->_bkg->y + 1);
    EXPECT_EQ(t->_bkg->y, w->y);
    EXPECT_EQ(t->_arrowBkg->x, t->_arrow->x - 1);
    EXPECT_EQ(t->_arrowBkg->y, t->_arrow->y - 1);

    // Showing again draws no new bitmap; an equal tooltip shares it.
    lumen::LumGraphic* shown = t->_bkg->graphic.get();
    // Same texts, same size, same key: the box must keep the very graphic it had, which the
    // pointer comparison proves.
    t->show(w.get(), std::string("Save"), std::string());
    EXPECT_EQ(t->_bkg->graphic.get(), shown);
    auto twin = make<LumUITooltip>(100, 50);
    twin->show(w.get(), std::string("Save"), std::string());
    EXPECT_EQ(twin->_bkg->graphic.get(), shown);
    EXPECT_EQ(twin->_arrowBkg->graphic.get(), t->_arrowBkg->graphic.get());

    // Hiding clears both flags, so the tooltip is neither drawn nor updated until it is shown
    // again.
    t->hide();
    EXPECT_FALSE(t->visible);
    EXPECT_FALSE(t->active);
}

TEST_F(Tooltip, TitleAndBodyStackWithPaddings) {
    auto t = make<LumUITooltip>(100, 50, nullptr, styled([](TooltipStyle& s) {
                                    s.leftPadding = 3;
                                    s.rightPadding = 5;
                                    s.topPadding = 2;
                                    s.bottomPadding = 4;
                                    s.bodyOffset->set(0, 1);
                                    // Narrower than the title's 100, so the title decides the
                                    // box's width: 100 + 3 + 5 = 108.
                                    s.bodyWidth = 80;
                                }));
    auto w = widget();
    t->show(w.get(), std::string("Title"), std::string("A longer body"));
    const LumSprite& title = *t->_titleText;
    const LumSprite& body = *t->_bodyText;
    EXPECT_EQ(title.x - t->_bkg->x, 3);
    EXPECT_EQ(title.y - t->_bkg->y, 2);
    EXPECT_EQ(body.x - t->_bkg->x, 3);
    // The body starts below the title's measured height, moved by its own offset of 1; the top
    // padding is already in the title's position and is not added twice.
    EXPECT_EQ(body.y - title.y, titleHeight(*t) + 1);
    EXPECT_EQ(t->_bkg->get_width(), 100 + 3 + 5) << "the wider of the two texts";
    EXPECT_EQ(t->_bkg->get_height(), int(titleHeight(*t) + 1 + body.get_height()) + 2 + 4);
}

TEST_F(Tooltip, WithoutAutoSizeEveryShowGrowsByThePaddings) {
    auto t = make<LumUITooltip>(100, 50, nullptr, styled([](TooltipStyle& s) {
                                    s.leftPadding = s.rightPadding = 2;
                                    s.topPadding = s.bottomPadding = 1;
                                }));
    auto w = widget();
    // With both auto-size flags off, a show starts from the box's current size and adds the
    // paddings: 104, 108, 112 wide and 52, 54, 56 high.
    for (int i = 1; i <= 3; ++i) {
        t->show(w.get(), std::string("T"), std::string("B"), false, false);
        EXPECT_EQ(t->_bkg->get_width(), 100 + 4 * i);
        EXPECT_EQ(t->_bkg->get_height(), 50 + 2 * i);
    }
}

TEST_F(Tooltip, HeightCountsTheBoxNotTheTexts) {
    auto t = make<LumUITooltip>(100, 20);
    auto w = widget();
    const std::string longBody = "one two three four five six seven eight nine ten eleven twelve";
    t->show(w.get(), std::string(), longBody, false, false);
    // Guards the next check: only a body taller than the box can show that the texts are left out
    // of the height.
    ASSERT_GT(t->_bodyText->get_height(), 20);
    EXPECT_EQ(t->get_height(), 20) << "box and arrow only";
    // A text reaching right of the box counts toward the width.
    t->style->bodyWidth = 160;
    t->show(w.get(), std::string(), longBody, false, false);
    // The box still ends at 100 and the arrow at 99 + 15 = 114, so the text's 160 is the widest
    // reach. Placement uses that width too, which puts the tooltip at 300 - 160 = 140.
    EXPECT_EQ(t->get_width(), 160);
    EXPECT_EQ(t->x + t->get_width(), w->x);
}

TEST_F(Tooltip, ArrowFlagHidesArrowAndOutlineOnly) {
    auto t = make<LumUITooltip>(100, 50);
    auto w = widget();
    t->show(w.get(), std::string("Hi"), std::string("there"));
    const double width = t->_bkg->get_width(), height = t->_bkg->get_height();
    // The last argument turns the arrow off; the two before it are the auto-size flags. The box
    // keeps its size, so the layout must not depend on the arrow being visible.
    t->show(w.get(), std::string("Hi"), std::string("there"), true, true, false);
    EXPECT_FALSE(t->_arrow->visible);
    EXPECT_FALSE(t->_arrowBkg->visible);
    EXPECT_TRUE(t->_bkg->visible);
    EXPECT_EQ(t->_bkg->get_width(), width);
    EXPECT_EQ(t->_bkg->get_height(), height);
}

TEST_F(Tooltip, AnchorsPutTheArrowOnTheFacingEdge) {
    struct Case {
        const char *xSide, *xFlush, *ySide, *yFlush;
        const char* direction;
    };
    // Side names an edge of the widget and flush the tooltip's edge laid against it. The axis with
    // opposite names decides the direction: in the third row the tooltip's bottom meets the
    // widget's top, so the arrow points down, while left on left merely aligns the edges.
    const Case cases[] = {
        {"left", "right", "top", "top", "right"},
        {"right", "left", "top", "top", "left"},
        {"left", "left", "top", "bottom", "down"},
        {"left", "left", "bottom", "top", "up"},
    };
    auto w = widget();
    for (const Case& c : cases) {
        // The anchor takes both sides before both flushes, whereas a row is ordered by axis, so
        // the values cross over here.
        auto t = make<LumUITooltip>(100, 50,
                                    make<Anchor>(0, 0, std::string(c.xSide), std::string(c.ySide),
                                                 std::string(c.xFlush), std::string(c.yFlush)));
        t->show(w.get(), std::string("Tip"), std::string("Body"));
        EXPECT_EQ(direction(*t), c.direction) << c.xSide << c.xFlush << c.ySide << c.yFlush;
        const double bx = t->_bkg->x, by = t->_bkg->y, bw = t->_bkg->get_width(), bh = t->_bkg->get_height();
        const double ax = t->_arrow->x, ay = t->_arrow->y;
        const std::string d = c.direction;
        // The arrow overlaps the box border by one pixel on the side facing the widget.
        if (d == "right") { EXPECT_EQ(ax, bx + bw - 1); }
        // The arrow's 15 pixels end one pixel inside the box: ax is bx - 14.
        if (d == "left") { EXPECT_EQ(ax + 15, bx + 1); }
        if (d == "down") { EXPECT_EQ(ay, by + bh - 1); }
        if (d == "up") { EXPECT_EQ(ay + 15, by + 1); }
        // ... and its tip touches the widget.
        if (d == "right") { EXPECT_EQ(ax + 15, w->x); }
        // The widget spans 300 to 340 across and 200 to 230 down, so the arrow's frame begins at
        // 340 here and at 230 when it points up.
        if (d == "left") { EXPECT_EQ(ax, w->x + 40); }
        if (d == "down") { EXPECT_EQ(ay + 15, w->y); }
        if (d == "up") { EXPECT_EQ(ay, w->y + 30); }
    }
}

TEST_F(Tooltip, AnArrowLeftOfTheBoxPushesTheBoxOver) {
    auto t = make<LumUITooltip>(100, 50, make<Anchor>(0, 0, std::string("right"), std::string("top"),
                                                      std::string("left"), std::string("top")));
    auto w = widget();
    t->show(w.get(), std::string("Tip"), std::string());
    EXPECT_EQ(t->_arrow->x, t->x) << "the arrow ends at the tooltip's own x 0";
    // The arrow is 15 wide and overlaps the box by 1, which leaves 14. Box and texts must move
    // together, or the texts would slide out of the box.
    EXPECT_EQ(t->_bkg->x - t->x, 14);
    EXPECT_EQ(t->_titleText->x - t->x, 14);
    EXPECT_EQ(t->_bodyText->x, t->_bkg->x);
}

TEST_F(Tooltip, SettingTheAnchorTurnsTheArrowAtOnce) {
    auto t = make<LumUITooltip>(100, 50);
    // No show in between: the setter itself has to pick the new animation, outline and arrow
    // anchor.
    t->set_anchor(make<Anchor>(0, 0, std::string("right"), std::string("top"), std::string("left"),
                               std::string("top")).get());
    EXPECT_EQ(direction(*t), "left");
    EXPECT_EQ(t->_arrowBkg->graphic.get(), cache().get("arrowBkg:16777162,1,-16777216,left"));
    // The arrow's anchor is relative to the box and mirrors the tooltip's: its right edge goes
    // against the box's left. The offsets of 1 give the one-pixel overlap across and the one-pixel
    // drop below the box's top.
    EXPECT_EQ(t->_anchorArrow->x->side, "left");
    EXPECT_EQ(t->_anchorArrow->x->flush, "right");
    EXPECT_EQ(t->_anchorArrow->x->offset, 1);
    EXPECT_EQ(t->_anchorArrow->y->offset, 1);
}

TEST_F(Tooltip, ASharedTooltipAnchorIsNeverWrittenInto) {
    // Centred on both axes: no arrow anchor of its own, so the tooltip anchor stands in.
    auto centred = make<Anchor>(0, 0, std::string("center"), std::string("center"), std::string("center"),
                                std::string("center"));
    auto t = make<LumUITooltip>(100, 50, centred);
    // Both members now point at the caller's own anchor, so writing through either would change an
    // object that other tooltips may use.
    EXPECT_EQ(t->_anchorArrow.get(), centred.get());
    t->set_anchor(make<Anchor>(4, 0, std::string("left"), std::string("top"), std::string("right"),
                               std::string("top")).get());
    // The new arrow anchor must be a fresh object; filling in the old one would show here as a
    // changed side, flush or offset.
    EXPECT_EQ(centred->x->side, "center");
    EXPECT_EQ(centred->x->flush, "center");
    EXPECT_EQ(centred->x->offset, 0);
    EXPECT_EQ(direction(*t), "right");
}

TEST_F(Tooltip, NoBorderMeansNoOutlineMember) {
    auto t = make<LumUITooltip>(60, 20, nullptr, styled([](TooltipStyle& s) { s.borderSize = 0; }));
    EXPECT_FALSE(t->_arrowBkg);
    EXPECT_EQ(t->_sprites->size(), 4u);
    EXPECT_EQ(t->_bkg->get_pixels()->getPixel32(0, 0), 0xFFFFFFCAu) << "all fill, no border";
    auto w = widget();
    t->show(w.get(), std::string("x"), std::string());
    // Show creates the outline sprite even without a border but does not add it to the group, so
    // it is not drawn with the tooltip. Code that touches it must not take its existence for
    // membership.
    ASSERT_TRUE(t->_arrowBkg);
    EXPECT_FALSE(t->hasThis(t->_arrowBkg.get()));
}

TEST_F(Tooltip, ByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUITooltip");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->superClass()->name(), "lumen.addons.ui.LumUIGroup");
    // Only width and height are passed, so the anchor and the style have to fall back to their
    // defaults, as they do for a direct construction.
    std::vector<runtime::Dynamic> args = {runtime::Dynamic(80), runtime::Dynamic(30)};
    runtime::Dynamic t = runtime::Type::createInstance(cls, runtime::Args(args.data(), args.size()));
    ASSERT_TRUE(t.as<LumUITooltip>());
    std::vector<runtime::Dynamic> keyArgs = {runtime::Dynamic(80), runtime::Dynamic(30),
                                             runtime::Reflect::field(t, "style")};
    // The same format as the cache key of the box, which lets a script work out the entry a given
    // size and style will use.
    EXPECT_EQ(runtime::Reflect::callMethod(t, "getStyleKey", runtime::Args(keyArgs.data(), keyArgs.size())).toString(),
              "80,30,0x00FFFFCA,1,0xFF000000");
    // Written through the property path and read back as a plain field, so the value must really
    // be stored in the object.
    runtime::Reflect::setProperty(t, "title", runtime::Dynamic("stored"));
    EXPECT_EQ(runtime::Reflect::field(t, "title").toString(), "stored");
    for (const char* f : {"style", "anchor", "title", "body", "_bkg", "_titleText", "_bodyText", "_arrow", "_arrowBkg",
                          "_anchorArrow", "name", "broadcastToLumUI"})
        EXPECT_TRUE(runtime::Reflect::hasField(t, f)) << f;
}

}  // namespace

namespace {

TEST_F(Tooltip, WithoutAStyleShowRaisesTheNullObjectError) {
    auto t = make<LumUITooltip>(40, 20);
    // Clearing the style is accepted; the error comes from the later show, as an exception that a
    // caller can catch.
    t->set_style(nullptr);
    auto w = widget();
    EXPECT_THROW(t->show(w.get(), std::string("x")), runtime::Exception);
}

}  // namespace

namespace {

TEST_F(Tooltip, TheBuiltInArrowStripIsOneTrianglePerDirection) {
    Ref<platform::BitmapData> strip = lumen::EmbeddedResources::bitmap(LumUITooltip::DEFAULT_ARROW);
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->width(), 60);
    ASSERT_EQ(strip->height(), 15);
    // Frame n starts at x = 15n. Frames 0 to 3 point right, down, left and up, opposite to the
    // edge that carries the base.
    auto opaqueWhite = [&](int frame, int x, int y) { return strip->getPixel32(frame * 15 + x, y) == 0xFFFFFFFFu; };
    auto clear = [&](int frame, int x, int y) { return (strip->getPixel32(frame * 15 + x, y) >> 24) == 0u; };
    // Base along one whole edge, tip at the centre, nothing past it.
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(opaqueWhite(0, 0, i));
        EXPECT_TRUE(opaqueWhite(1, i, 0));
        EXPECT_TRUE(opaqueWhite(2, 14, i));
        EXPECT_TRUE(opaqueWhite(3, i, 14));
    }
    // The triangle narrows by a pixel at both ends per step, so the row or column through the
    // centre holds just pixel 7. One step further is clear, and so is the middle of an edge beside
    // the base, such as (7, 0) in frame 0.
    EXPECT_TRUE(opaqueWhite(0, 7, 7) && opaqueWhite(1, 7, 7) && opaqueWhite(2, 7, 7) && opaqueWhite(3, 7, 7));
    EXPECT_TRUE(clear(0, 8, 7) && clear(1, 7, 8) && clear(2, 6, 7) && clear(3, 7, 6));
    EXPECT_TRUE(clear(0, 7, 0) && clear(1, 0, 7) && clear(2, 7, 14) && clear(3, 14, 7));
    // The tooltip finds it in the cache under its asset id.
    auto t = make<LumUITooltip>(30, 20);
    // The strip is cached under the plain asset id with no size or colour in the key; the tint is
    // set on the sprite, so differently coloured tooltips can share it.
    EXPECT_EQ(t->_arrow->graphic.get(), cache().get(LumUITooltip::DEFAULT_ARROW));
}

}  // namespace
