// Pre-rotated graphics: the baked sheet, its cache key and the frame chosen by angle.

#include <gtest/gtest.h>

#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "test_sprite_fixture.hpp"

using lumen::LumSprite;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Sources are made in the fixture's cache or cut from a strip, baked through a sprite's load call,
// then checked by the sheet's size and key and by the sprite's hitbox. The angle test builds on
// that baking: its sixteen default turns set the 22.5 degree step.
class SpriteRotated : public sprite_test::SpriteTest {};

}  // namespace

TEST_F(SpriteRotated, SheetSizeKeyAndHitbox) {
    Ref<lumen::LumGraphic> g = cache().create(32, 16, int32_t(0xFF00FF00), false, std::string("bar"));
    auto s = runtime::make<LumSprite>();
    EXPECT_EQ(s->loadRotatedGraphic(Dynamic(g)), s.get());
    ASSERT_TRUE(s->graphic);
    EXPECT_EQ(s->graphic->key, std::optional<std::string>("bar:16:false"));
    // Cells are squares of the source's longer side, so 32x16 needs 32x32 cells, and 16 turns in a
    // 4x4 grid give 4 * 32 = 128 each way.
    EXPECT_EQ(s->graphic->bitmap->width(), 128);
    EXPECT_EQ(s->graphic->bitmap->height(), 128);
    EXPECT_DOUBLE_EQ(s->bakedRotationAngle(), 22.5);
    EXPECT_DOUBLE_EQ(s->width, 32);
    EXPECT_DOUBLE_EQ(s->height, 32);

    auto buffered = runtime::make<LumSprite>();
    buffered->loadRotatedGraphic(Dynamic(g), 16, -1, false, true);
    // Buffering widens the cell to 48, as 192 / 4 shows; the hitbox stays 32x16, centred by
    // offsets (48 - 32) / 2 = 8 and (48 - 16) / 2 = 16.
    EXPECT_EQ(buffered->graphic->bitmap->width(), 192);
    EXPECT_DOUBLE_EQ(buffered->width, 32);
    EXPECT_DOUBLE_EQ(buffered->height, 16);
    EXPECT_DOUBLE_EQ(buffered->offset->x, 8);
    EXPECT_DOUBLE_EQ(buffered->offset->y, 16);

    // Same source, count and buffer flag, other smoothing: the first sheet is shared.
    auto other = runtime::make<LumSprite>();
    other->loadRotatedGraphic(Dynamic(g), 16, -1, true);
    EXPECT_EQ(other->graphic.get(), s->graphic.get());
}

TEST_F(SpriteRotated, TheAngleChoosesTheFrame) {
    Ref<lumen::LumGraphic> g = cache().create(16, 16, int32_t(0xFF00FF00), false, std::string("sq"));
    auto s = runtime::make<LumSprite>();
    s->loadRotatedGraphic(Dynamic(g));
    struct Case {
        double angle;
        int32_t frame;
    };
    // The nearest step wins after the angle is cut to whole degrees: 11.9 stays at 0 although the
    // midpoint is 11.25. 350 rounds to step 16, which wraps to 0.
    const Case cases[] = {{0, 0}, {11, 0}, {12, 1}, {350, 0}, {-10, 0}, {90, 4}, {11.9, 0}, {180, 8}};
    for (const Case& c : cases) {
        s->set_angle(c.angle);
        EXPECT_EQ(s->animation->frameIndex, c.frame) << c.angle;
    }
}

TEST_F(SpriteRotated, AStripFrameWrapsAndNamesTheKey) {
    Ref<lumen::LumGraphic> g = cache().create(64, 16, int32_t(0xFF00FF00), false, std::string("strip"));
    auto s = runtime::make<LumSprite>();
    // The 64x16 strip holds four 16x16 frames, so frame 5 wraps to 5 - 4 = 1, and the key names
    // the wrapped index.
    s->loadRotatedGraphic(Dynamic(g), 4, 5);
    EXPECT_EQ(s->graphic->key, std::optional<std::string>("strip:1:4:false"));
    EXPECT_DOUBLE_EQ(s->bakedRotationAngle(), 90);

    auto f = runtime::make<LumSprite>();
    Ref<LumSprite> source = stripSprite(3);
    f->loadRotatedFrame(source->frames->frames[1].get(), 8);
    ASSERT_TRUE(f->graphic);
    EXPECT_NE(f->graphic->key->find(":8:false"), std::string::npos);
    EXPECT_EQ(f->graphic->bitmap->width(), 40);  // 2 rows of 4 cells of 10
}
