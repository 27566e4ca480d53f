// The UI bar: which graphics a style builds (solid, gradient, image), borders, resizing,
// cloning and by-name access. Pixels are read from the blitted bar.

#include <gtest/gtest.h>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUIBar.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/ui/ui-sprites/ByName.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"
#include "platform/TestWindow.hpp"

using lumen::BarStyleRecord;
using lumen::LumG;
using lumen::LumUIBar;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Styles a bar, sets its value and reads pixels from the bitmap it was blitted into, so each check
// sees the finished drawing. Style records start from one solid base and gain a border, a gradient
// or an image, which shows which part wins when several are set. The remaining tests check that
// size, value and style survive resizing and cloning, and that scripts can reach the same
// behaviour by name.
constexpr uint32_t kGreen = 0xFF00FF00, kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class UIBar : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // Blitting is what gives the bar a bitmap holding the drawn fill; px depends on it.
        LumG::renderBlit = true;
        LumG::renderTile = false;
    }
    // Goes through the bar's current graphic on each call, so it stays right after a resize or a
    // new style.
    static uint32_t px(LumUIBar& b, int x, int y) { return b.graphic->bitmap->getPixel32(x, y); }
    // Both image sources are given a non-null value, because null ones make the image step run as
    // well and drop the border. The empty colour is left unset and shows as black.
    static BarStyleRecord solid(uint32_t filled) {
        BarStyleRecord s;
        s.filledColor = int32_t(filled);
        s.filledImgSrc = Dynamic("");
        s.emptyImgSrc = Dynamic("");
        return s;
    }
};

TEST_F(UIBar, SolidStyleAndResize) {
    auto b = make<LumUIBar>();
    // The bar starts with broadcasting off, whereas the UI group starts with it on.
    EXPECT_FALSE(b->broadcastToLumUI);
    EXPECT_FALSE(b->name);
    EXPECT_TRUE(b->params.isNull());
    b->set_style(solid(kGreen));
    b->set_value(50);
    EXPECT_EQ(px(*b, 10, 5), kGreen);
    // At 50 of 100 on a bar 100 pixels wide, columns 0 to 49 are filled and column 50 is the first
    // empty one.
    EXPECT_EQ(px(*b, 49, 0), kGreen);
    EXPECT_EQ(px(*b, 50, 5), kBlack);
    EXPECT_EQ(px(*b, 99, 9), kBlack);  // no border

    b->resize(60, 8);
    EXPECT_EQ(b->barWidth, 60);
    EXPECT_EQ(b->barHeight, 8);
    EXPECT_EQ(b->graphic->bitmap->width(), 60);
    EXPECT_EQ(b->graphic->bitmap->height(), 8);
    EXPECT_EQ(b->get_value(), 50);  // the value is kept and redrawn
    // Half of 60 is 30, so column 29 is the last filled one.
    EXPECT_EQ(px(*b, 29, 7), kGreen);
    EXPECT_EQ(px(*b, 30, 0), kBlack);

    // Fractions are cut off, not rounded: 80.9 becomes 80 and 6.7 becomes 6.
    b->resize(80.9, 6.7);
    EXPECT_EQ(b->barWidth, 80);
    EXPECT_EQ(b->barHeight, 6);
}

TEST_F(UIBar, WhichBarTheStyleBuilds) {
    // A border colour frames the solid bar.
    BarStyleRecord framed = solid(kGreen);
    framed.borderColor = int32_t(kRed);
    auto b = make<LumUIBar>();
    b->set_style(framed);
    b->set_value(100);
    EXPECT_EQ(px(*b, 0, 0), kRed);
    EXPECT_EQ(px(*b, 50, 5), kGreen);

    // Without any image field the image step runs too: solid parts again, and no border.
    BarStyleRecord noImages = framed;
    noImages.filledImgSrc = Dynamic();
    noImages.emptyImgSrc = Dynamic();
    b->set_style(noImages);
    EXPECT_EQ(px(*b, 0, 0), kGreen);

    // A gradient replaces the solid bar; 180 degrees runs from the right edge.
    BarStyleRecord grad = solid(kGreen);
    grad.filledColors = std::vector<int32_t>{int32_t(kRed), int32_t(kBlue)};
    b->set_style(grad);
    b->set_value(100);
    // The first colour sits at the right edge and the second at the left. The tolerance allows for
    // end columns that are not exactly the stop colours.
    EXPECT_TRUE(bmtest::nearColor(px(*b, 99, 5), kRed, 8));
    EXPECT_TRUE(bmtest::nearColor(px(*b, 0, 5), kBlue, 8));
    grad.gradRotation = 90;
    b->set_style(grad);
    // At 90 degrees the gradient runs from top to bottom. Ten rows share the whole ramp, about 25
    // levels a row, hence the wider tolerance.
    EXPECT_TRUE(bmtest::nearColor(px(*b, 50, 0), kRed, 40));
    EXPECT_TRUE(bmtest::nearColor(px(*b, 50, 9), kBlue, 40));
    EXPECT_NE(px(*b, 50, 0), px(*b, 50, 9));

    // An image wins over both.
    auto image = make<platform::BitmapData>(100, 10, true, 0xFF123456u);
    // Copied from the gradient style, so solid and gradient colours are still set and the image
    // has to beat both.
    BarStyleRecord pictured = grad;
    pictured.filledImgSrc = Dynamic::instance(image.get());
    b->set_style(pictured);
    b->set_value(100);
    EXPECT_EQ(px(*b, 50, 5), 0xFF123456u);
}

TEST_F(UIBar, ClonesAndParams) {
    BarStyleRecord framed = solid(kGreen);
    framed.borderColor = int32_t(kRed);
    auto b = make<LumUIBar>(5, 6);
    b->set_style(framed);
    b->set_value(30);
    Ref<lumen::LumSprite> c = b->clone();
    auto* copy = dynamic_cast<LumUIBar*>(c.get());
    ASSERT_NE(copy, nullptr);
    // The framed clone measures two pixels less each way than the 100 x 10 original; the unframed
    // bar below clones at full size.
    EXPECT_EQ(copy->get_width(), 98);
    EXPECT_EQ(copy->get_height(), 8);
    EXPECT_EQ(copy->x, 5);
    // The value is carried over along with position and style.
    EXPECT_EQ(copy->get_value(), 30);
    ASSERT_TRUE(copy->style);
    EXPECT_EQ(copy->style->borderColor, int32_t(kRed));

    auto plain = make<LumUIBar>();
    plain->set_style(solid(kGreen));
    Ref<lumen::LumSprite> c2 = plain->clone();
    EXPECT_EQ(c2->get_width(), 100);
    EXPECT_EQ(c2->get_height(), 10);

    // A bar without a style keeps its graphics; so does its clone.
    auto bare = make<LumUIBar>();
    bare->resize(50, 5);
    EXPECT_EQ(bare->barWidth, 50);
    EXPECT_NE(bare->clone(), nullptr);

    const uint32_t before = px(*b, 2, 2);
    b->set_params(Dynamic::array({Dynamic(1), Dynamic("x")}));
    // Setting params only stores them; the drawing stays as it was.
    EXPECT_EQ(px(*b, 2, 2), before);
    EXPECT_EQ(b->params.arr().items.size(), 2u);
}

TEST_F(UIBar, StyleByName) {
    // The null third argument leaves that parameter at its default, followed by the size 40 x 4.
    Dynamic bar = ui_sprites_test::create("lumen.addons.ui.LumUIBar", {Dynamic(0.0), Dynamic(0.0), Dynamic(), Dynamic(40), Dynamic(4)});
    ASSERT_FALSE(bar.isNull());
    EXPECT_FALSE(runtime::Reflect::field(bar, "broadcastToLumUI").toBool());
    // A plain script record is accepted as the style, and fields it does not name stay unset.
    runtime::Reflect::setProperty(bar, "style",
                                  Dynamic::record({{"filledColor", Dynamic(int32_t(kRed))},
                                                   {"filledImgSrc", Dynamic("")},
                                                   {"emptyImgSrc", Dynamic("")}}));
    runtime::Reflect::setProperty(bar, "value", Dynamic(100.0));
    // Points at the same object the Dynamic holds, so changes made by name show up through it.
    auto* b = bar.as<LumUIBar>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(px(*b, 20, 2), kRed);
    EXPECT_EQ(runtime::Reflect::getPath(bar, "style.filledColor").toInt(), int32_t(kRed));
    runtime::Reflect::setProperty(bar, "params", Dynamic::array({Dynamic(3)}));
    EXPECT_EQ(b->params.arr().items.size(), 1u);
    ui_sprites_test::call(bar, "resize", {Dynamic(20.0), Dynamic(2.0)});
    EXPECT_EQ(b->barWidth, 20);
}

}  // namespace
