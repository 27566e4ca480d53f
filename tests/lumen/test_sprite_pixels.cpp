// Reading a sprite's pixels at world points, stamping brushes into its graphic and replacing
// colours.

#include <gtest/gtest.h>

#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "test_sprite_fixture.hpp"

using lumen::LumG;
using lumen::LumPoint;
using lumen::LumSprite;
using runtime::Ref;

namespace {

// Each pixel tells where it is: green = x, blue = y.
Ref<platform::BitmapData> addressed(int w, int h) {
    auto b = runtime::make<platform::BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
    return b;
}

// The value that addressed() writes, made signed because getPixelAt gives an int32_t: at(3, 4) has
// the bits 0xFF000304. Keep x and y below 256, or one spills into the next channel.
int32_t at(int x, int y) { return int32_t(0xFF000000u | uint32_t(x) << 8 | uint32_t(y)); }

class SpritePixels : public sprite_test::SpriteTest {
protected:
    // The camera is swapped after the base set-up and put back before the base tear-down, so the
    // base sees its own global camera both times.
    void SetUp() override {
        SpriteTest::SetUp();
        saved_ = LumG::camera;
        camera = runtime::make<lumen::LumCamera>(0, 0, 320, 240);
        LumG::camera = camera;
    }
    void TearDown() override {
        LumG::camera = saved_;
        SpriteTest::TearDown();
    }
    Ref<LumSprite> sprite(double x, double y) {
        auto s = runtime::make<LumSprite>(x, y);
        s->pixelPerfectPosition = false;
        s->set_pixels(addressed(16, 16).get());
        return s;
    }
    Ref<lumen::LumCamera> camera;

private:
    Ref<lumen::LumCamera> saved_;
};

}  // namespace

TEST_F(SpritePixels, WorldPointsMapIntoTheFrame) {
    Ref<LumSprite> s = sprite(100, 100);
    struct Case {
        double x, y;
        std::optional<int32_t> pixel;
    };
    // The sprite covers x from 100 to 116. Exactly 116 still counts as inside, but column 16 has
    // no pixel and reads 0; beyond either edge there is no value.
    const Case plain[] = {{100.5, 100.5, at(0, 0)}, {115.5, 100.5, at(15, 0)}, {116, 100.5, 0},
                          {116.5, 100.5, std::nullopt}, {99.9, 100.5, std::nullopt}};
    for (const Case& c : plain) EXPECT_EQ(s->getPixelAt(LumPoint::weak(c.x, c.y)), c.pixel) << c.x;

    // Scaling is about the centre, 108, so the sprite now spans 92 to 124: 92.5 maps to (92.5 -
    // 108) / 2 + 8 = 0.25, column 0, and 123.5 to 15.75, column 15.
    s->scale->set(2, 2);
    EXPECT_EQ(s->getPixelAt(LumPoint::weak(92.5, 92.5)), at(0, 0));
    EXPECT_EQ(s->getPixelAt(LumPoint::weak(123.5, 123.5)), at(15, 15));

    // A quarter turn about (8, 8) brings the top left pixel to the top right, so the world point
    // (15.5, 0.5) maps back to (0.5, 0.5).
    Ref<LumSprite> turned = sprite(0, 0);
    turned->set_angle(90);
    Ref<LumPoint> p = turned->transformWorldToPixels(LumPoint::weak(15.5, 0.5));
    EXPECT_NEAR(p->x, 0.5, 1e-9);
    EXPECT_NEAR(p->y, 0.5, 1e-9);

    // With scroll factor 0 the sprite stays put on screen, so the camera's scroll of 50 has to
    // come off the world point.
    Ref<LumSprite> fixed = sprite(0, 0);
    fixed->scrollFactor->set(0, 0);
    camera->scroll->set(50, 0);
    p = fixed->transformWorldToPixels(LumPoint::weak(50.5, 0.5));
    EXPECT_NEAR(p->x, 0.5, 1e-9);
    EXPECT_NEAR(p->y, 0.5, 1e-9);
}

TEST_F(SpritePixels, MirroredSpritesReadWhatIsDrawn) {
    Ref<LumSprite> s = sprite(100, 100);
    s->set_flipX(true);
    EXPECT_EQ(s->getPixelAt(LumPoint::weak(100.5, 100.5)), at(15, 0));
}

TEST_F(SpritePixels, StampWritesIntoTheFramesPlaceInTheGraphic) {
    Ref<lumen::LumGraphic> g = cache().create(48, 16, 0, true);
    auto s = runtime::make<LumSprite>();
    s->loadGraphic(runtime::Dynamic(g), true, 16, 16);
    // Frame 2 starts at x = 32, so a 4x4 brush stamped at (2, 3) fills columns 34 to 37 and rows 3
    // to 6 of the whole graphic.
    s->animation->set_frameIndex(2);
    auto brush = runtime::make<LumSprite>();
    brush->makeGraphic(4, 4, int32_t(0xFFFF0000), true);
    s->stamp(brush.get(), 2, 3);
    const platform::BitmapData& b = *g->bitmap;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool inside = x >= 34 && x <= 37 && y >= 3 && y <= 6;
            ASSERT_EQ(b.getPixel32(x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
        }
    // Another sprite on the same cached graphic sees it too.
    auto other = runtime::make<LumSprite>();
    other->loadGraphic(runtime::Dynamic(g), true, 16, 16);
    EXPECT_EQ(other->graphic->bitmap.get(), g->bitmap.get());

    auto bare = runtime::make<LumSprite>();
    bare->graphic = nullptr;
    try {
        s->stamp(bare.get());
        // Without this a stamp that throws nothing would pass.
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot stamp to or from a LumSprite with no graphics."), std::string::npos);
    }
}

TEST_F(SpritePixels, ReplaceColorMarksTheSpriteDirtyWhenAnythingMatched) {
    Ref<LumSprite> s = sprite(0, 0);
    s->dirty = false;
    EXPECT_FALSE(s->replaceColor(0x12345678, 0));
    EXPECT_FALSE(s->dirty);
    // Asking for the positions gives a list even when nothing matched, and the sprite is then
    // marked dirty, unlike in the call above.
    auto none = s->replaceColor(0x12345678, 0, true);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(s->dirty);
    // Every pixel has its own colour, so exactly one can match.
    auto hit = s->replaceColor(at(3, 4), int32_t(0xFF00FF00), true);
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->size(), 1u);
    EXPECT_EQ((*hit)[0]->x, 3);
    EXPECT_EQ(s->getPixelAt(LumPoint::weak(3.5, 4.5)), int32_t(0xFF00FF00));
}
