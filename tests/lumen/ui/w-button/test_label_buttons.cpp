// Text-label and sprite-label buttons without a window: construction and graphics, label
// styles per state, icons, clones and centring of sprite labels.

#include <gtest/gtest.h>

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/ButtonLabelStyle.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/BitmapData.hpp"

using lumen::ButtonLabelStyle;
using lumen::LumUIButton;
using lumen::LumUISpriteButton;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

class LabelButtons : public text_test::TextTest {};

TEST_F(LabelButtons, ConstructionAndGraphics) {
    auto plain = make<LumUIButton>();
    EXPECT_EQ(plain->getLabel(), nullptr);
    // Without a label there is nothing to format, and the call answers with null.
    EXPECT_EQ(plain->setLabelFormat(), nullptr);
    EXPECT_EQ(plain->get_width(), 80);
    EXPECT_EQ(plain->get_height(), 20);
    ASSERT_TRUE(plain->graphic && plain->graphic->key);
    // rfind with position 0 can match only at the very start, so this is a prefix test. The rest
    // of the key depends on slice and size and is left open.
    EXPECT_EQ(plain->graphic->key->rfind("[lumen/lumen-ui/img/button.png]_slice9=", 0), 0u);

    auto empty = make<LumUIButton>(0, 0, std::string(""));
    ASSERT_NE(empty->getLabel(), nullptr);
    EXPECT_EQ(empty->getLabel()->text, "");

    auto labelled = make<LumUIButton>(0, 0, std::string("OK"));
    lumen::LumUIText* t = labelled->getLabel();
    EXPECT_EQ(t->color & 0xFFFFFF, 0x333333);
    EXPECT_EQ(t->get_size(), 8);
    EXPECT_EQ(t->get_alignment(), "center");
    EXPECT_EQ(t->get_width(), 80);
    EXPECT_EQ(t->get_fieldWidth(), 80);
    labelled->resize(120, 30);
    // A resize has to reach both the label and its text field, since the centred text is laid out
    // in the field's width.
    EXPECT_EQ(t->get_width(), 120);
    EXPECT_EQ(t->get_fieldWidth(), 120);

    // The last argument decides between a blank skin and none. Here it is true: the button gets
    // three fully transparent frames and so keeps its 80 pixel width. With false, below, graphic
    // stays null.
    auto blank = make<LumUIButton>(0, 0, std::string("A"), nullptr, false, true);
    EXPECT_TRUE(blank->_no_graphic);
    ASSERT_TRUE(blank->graphic);
    EXPECT_EQ(blank->get_width(), 80);
    EXPECT_EQ(blank->numFrames, 3);
    EXPECT_EQ(blank->graphic->bitmap->getPixel32(40, 10), 0u);

    auto none = make<LumUIButton>(0, 0, std::string("A"), nullptr, false, false);
    EXPECT_EQ(none->graphic, nullptr);
}

TEST_F(LabelButtons, StylesFollowTheStates) {
    auto b = make<LumUIButton>(0, 0, std::string("A"));
    lumen::LumUIText* t = b->getLabel();
    b->down_style = make<ButtonLabelStyle>(nullptr, std::nullopt, 0x00FF00,
                                           make<lumen::BorderDef>(lumen::LumTextBorderStyle::OUTLINE, 0xFF0000, 2));
    b->over_style = make<ButtonLabelStyle>();  // no colour: black
    // The handlers are called directly, so no pointer or window is needed to reach a state. Each
    // one applies the style of its state to the label.
    b->onOverHandler();
    EXPECT_EQ(t->color & 0xFFFFFF, 0);
    b->onDownHandler();
    EXPECT_EQ(t->color & 0xFFFFFF, 0x00FF00);
    EXPECT_EQ(t->borderStyle, lumen::LumTextBorderStyle::OUTLINE);
    EXPECT_EQ(t->borderColor & 0xFFFFFF, 0xFF0000);
    EXPECT_EQ(t->borderSize, 2);

    // Toggled without a toggled style: the label stays as the base left it.
    b->toggled = true;
    // No style uses this colour, so finding it unchanged shows that the handler left the label
    // alone. Had down_style been applied, the text would be green again.
    t->set_color(0x123456);
    b->onDownHandler();
    EXPECT_EQ(t->color & 0xFFFFFF, 0x123456);
}

TEST_F(LabelButtons, IconsAreStampedIntoEveryFrame) {
    auto b = make<LumUIButton>();
    // At 100 x 30 the three frames are stacked at y 0, 30 and 60 of one bitmap.
    b->resize(100, 30);
    auto icon = make<lumen::LumSprite>();
    icon->makeGraphic(16, 16, int32_t(0xFFFF0000));
    b->addIcon(icon.get());
    const Ref<BitmapData> px = b->graphic->bitmap;
    // A centred 16 x 16 icon starts at x (100 - 16) / 2 = 42 and y (30 - 16) / 2 = 7. The tops are
    // thus 0 + 7, 30 + 7 and 60 + 7 + 1, where the extra 1 is the pressed frame's label offset.
    const int tops[3] = {7, 37, 68};
    for (int top : tops) {
        EXPECT_EQ(px->getPixel32(42, top), 0xFFFF0000u) << top;
        // The pixels just above and just left must not be red, which pins the icon's corner
        // exactly.
        EXPECT_NE(px->getPixel32(42, top - 1), 0xFFFF0000u) << top;
        EXPECT_NE(px->getPixel32(41, top), 0xFFFF0000u) << top;
    }
    // The icon becomes part of the key, so a stamped sheet is told apart from the plain skin of
    // the same size.
    EXPECT_NE(b->graphic->key->find(",icon:"), std::string::npos);
    // The backup holds the pixels from before the stamping; removing the icon depends on it
    // staying clean.
    EXPECT_NE(px->getPixel32(42, 7), b->_noIconGraphicsBkup->getPixel32(42, 7));

    b->removeIcon();
    // The clone freezes the pixels after the first removal. Comparing with the live bitmap would
    // prove nothing, as it could be compared with itself.
    const Ref<BitmapData> once = b->graphic->bitmap->clone();
    b->removeIcon();
    // Every third pixel in both directions is compared across all three frames, and the first
    // difference ends the test.
    for (int y = 0; y < 90; y += 3)
        for (int x = 0; x < 100; x += 3) ASSERT_EQ(b->graphic->bitmap->getPixel32(x, y), once->getPixel32(x, y));
    EXPECT_NE(once->getPixel32(42, 7), 0xFFFF0000u);

    // Not centred: the given place plus the state's label offset.
    auto c = make<LumUIButton>();
    c->resize(100, 30);
    c->addIcon(icon.get(), 5, 3, false);
    EXPECT_EQ(c->graphic->bitmap->getPixel32(5, 3), 0xFFFF0000u);
    // The third frame starts at y 60, so the icon lands at 60 + 3 + 1 = 64 and row 63 must still
    // show the skin.
    EXPECT_EQ(c->graphic->bitmap->getPixel32(5, 64), 0xFFFF0000u);
    EXPECT_NE(c->graphic->bitmap->getPixel32(5, 63), 0xFFFF0000u);
}

TEST_F(LabelButtons, CloneSharesStylesCallbackAndGraphic) {
    int clicks = 0;
    auto b = make<LumUIButton>(0, 0, std::string("Go"), [&] { ++clicks; });
    // A size and toggle setting unlike the defaults, so that the copy cannot match merely by being
    // freshly constructed.
    b->loadGraphicSlice9(std::nullopt, 90, 25, std::nullopt, 0, -1, true);
    b->up_style = make<ButtonLabelStyle>(nullptr, std::nullopt, 0x0000FF);
    // The temporary from clone() lives until the end of this statement, so copy takes its own
    // reference before that one is released.
    Ref<LumUIButton> copy(dynamic_cast<LumUIButton*>(b->clone().get()));
    ASSERT_TRUE(copy);
    // The style is the same object, not a duplicate: changing it through one button changes it for
    // the other.
    EXPECT_EQ(copy->up_style.get(), b->up_style.get());
    EXPECT_EQ(copy->getLabel()->text, "Go");
    EXPECT_EQ(copy->get_width(), 90);
    EXPECT_EQ(copy->get_height(), 25);
    EXPECT_EQ(copy->graphic.get(), b->graphic.get());
    // The copy's handler runs the callback given to the original.
    copy->onUpHandler();
    EXPECT_EQ(clicks, 1);

    auto unlabelled = make<LumUIButton>();
    Ref<LumUIButton> bare(dynamic_cast<LumUIButton*>(unlabelled->clone().get()));
    EXPECT_EQ(bare->getLabel(), nullptr);
}

TEST_F(LabelButtons, SpriteLabelsAreCentred) {
    auto group = make<lumen::LumTypedSpriteGroup>();
    auto a = make<lumen::LumSprite>();
    a->makeGraphic(10, 10);
    auto c = make<lumen::LumSprite>();
    c->makeGraphic(20, 6);
    group->add(a.get());
    group->add(c.get());
    auto b = make<LumUISpriteButton>(0, 0, group.get());
    EXPECT_EQ(b->up_color, 0xFFFFFFFFu);
    EXPECT_EQ(b->down_toggle_color, 0xFFFFFFFFu);
    b->autoCenterLabel();
    // The label group is as large as its biggest members, 20 x 10. Each sprite is centred in that:
    // a at ((20 - 10) / 2, 0) and c at (0, (10 - 6) / 2).
    EXPECT_EQ(a->x, 5);
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(c->x, 0);
    EXPECT_EQ(c->y, 2);
    const Ref<lumen::LumPoint> off = b->getCenterLabelOffset();
    // The group's width of 20 is centred on the button, which gives 30 on one 80 pixels wide.
    EXPECT_EQ(off->x, (b->get_width() - 20) * 0.5);
    // The point is handed back here and must not be read afterwards.
    off->put();

    auto bare = make<LumUISpriteButton>();
    bare->autoCenterLabel();
    EXPECT_EQ(bare->_centerLabelOffset->x, 0);
    EXPECT_EQ(bare->get_width(), 80);  // the engine button's default image
}

}  // namespace

#include "lumen/ui/w-button/WidgetWindow.hpp"

namespace {

class LabelButtonWindow : public wbutton::WidgetWindow {};

TEST_F(LabelButtonWindow, StylesChangeWhatTheLabelShows) {
    int clicks = 0;
    auto b = make<LumUIButton>(20, 20, std::string("HELLO"), [&] { ++clicks; });
    b->resize(100, 30);  // window x 20..120, y 20..50
    b->over_style = make<ButtonLabelStyle>(nullptr, std::nullopt, 0xFF0000);
    b->up_style = make<ButtonLabelStyle>(nullptr, std::nullopt, 0x0000FF);
    add(b.get());
    // Collects the pixels near one colour inside the button's rectangle, with their count and
    // horizontal extent. Each call takes a new picture, so it shows the state at that moment.
    auto inkOf = [this](uint32_t rgb) {
        const Ref<BitmapData> px = screen();
        text_test::Ink ink;
        for (int y = 20; y < 50; ++y)
            for (int x = 20; x < 120; ++x)
                if (text_test::near(px->getPixel32(x, y), rgb, 60)) {
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ++ink.count;
                }
        return ink;
    };
    frame();
    const text_test::Ink dark = inkOf(0x333333);
    EXPECT_GT(dark.count, 10);
    // The button spans x 20..120, so its middle is 70. The slack of 4 allows for glyphs that do
    // not fill their cells evenly.
    EXPECT_NEAR(dark.centreX(), 70, 4);  // centred on the button

    moveTo(70, 35);
    EXPECT_EQ(takeNames(), "over_button");
    EXPECT_GT(inkOf(0xFF0000).count, 10);
    // Press and release are pushed with a frame after each, so the button goes through its pressed
    // state before the click.
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 70, 35);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 70, 35);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(takeNames(), "down_button click_button");
    // After the release the pointer is still on the button, yet the label shows the up style's
    // blue and no red from the over style.
    EXPECT_GT(inkOf(0x0000FF).count, 10);
    EXPECT_EQ(inkOf(0xFF0000).count, 0);
}

}  // namespace
