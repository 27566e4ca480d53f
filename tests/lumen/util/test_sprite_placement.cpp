// Keeping sprites in the game area or a camera's view, spacing objects, alpha masks, fades.

#include <gtest/gtest.h>

#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/util/LumSpriteUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"
#include "../test_sprite_fixture.hpp"

using lumen::LumG;
using lumen::LumObject;
using lumen::LumSprite;
using lumen::LumSpriteUtil;
using runtime::Ref;

namespace {

// Gives the tests a game area of 1280 x 720 and a smaller camera of 640 x 480, so a result shows
// which of the two was used. Both are set through LumG statics, saved in SetUp and put back in
// TearDown.
class SpritePlacement : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        savedW_ = LumG::width;
        savedH_ = LumG::height;
        savedCamera_ = LumG::camera;
        LumG::width = 1280;
        LumG::height = 720;
        camera = runtime::make<lumen::LumCamera>(0, 0, 640, 480);
        LumG::camera = camera;
    }
    void TearDown() override {
        LumG::width = savedW_;
        LumG::height = savedH_;
        LumG::camera = savedCamera_;
        SpriteTest::TearDown();
    }
    Ref<LumSprite> sized(double x, double y, int w, int h) {
        auto s = runtime::make<LumSprite>(x, y);
        s->makeGraphic(w, h, int32_t(0xFFFFFFFF), true);
        s->pixelPerfectPosition = false;
        return s;
    }
    Ref<lumen::LumCamera> camera;

private:
    int32_t savedW_ = 0, savedH_ = 0;
    Ref<lumen::LumCamera> savedCamera_;
};

}  // namespace

TEST_F(SpritePlacement, ScreenWrapAndBound) {
    struct Case {
        double x;
        bool left;
        double expected;
    };
    const Case wraps[] = {{-16, true, 1280}, {-15.9, true, -15.9}, {1280, true, 0}, {1279.9, true, 1279.9},
                          {-100, false, -100}};
    for (const Case& c : wraps) {
        Ref<LumSprite> s = sized(c.x, 10, 32, 32);
        // On the left the sprite's middle decides, on the right its x: 32 wide at -16 has its
        // middle at 0 and wraps, while -15.9 stays. The new x of 1280 would itself meet the
        // right-hand condition, so one call must not wrap twice. With left off, -100 stays.
        LumSpriteUtil::screenWrap(s.get(), c.left);
        EXPECT_DOUBLE_EQ(s->x, c.expected) << c.x;
    }
    Ref<LumSprite> b = sized(2000, -5, 100, 50);
    LumSpriteUtil::bound(b.get());
    EXPECT_DOUBLE_EQ(b->x, 1180);
    EXPECT_DOUBLE_EQ(b->y, 0);
    b->set_x(1250);
    // A maximum of -5 gives way to the game width, so x is 1280 - 100 = 1180 again.
    LumSpriteUtil::bound(b.get(), 0, -5);
    EXPECT_DOUBLE_EQ(b->x, 1180);
    // The minimum of 500 lies above the maximum of 400; the sprite's right edge still ends at 400,
    // so x is 400 - 100 = 300.
    LumSpriteUtil::bound(b.get(), 500, 400);
    EXPECT_DOUBLE_EQ(b->x, 300);  // max wins
}

TEST_F(SpritePlacement, CameraBoundAndWrap) {
    Ref<LumSprite> s = sized(-10, 100, 20, 20);
    LumSpriteUtil::cameraBound(s.get(), nullptr, 0x0010);  // right only: sticking out left stays
    EXPECT_DOUBLE_EQ(s->x, -10);
    // Without a camera argument LumG::camera is used: its 640 less the sprite's width of 20 gives
    // the 620 further down.
    LumSpriteUtil::cameraBound(s.get());
    EXPECT_DOUBLE_EQ(s->x, 0);
    s->set_x(630);
    LumSpriteUtil::cameraBound(s.get());
    EXPECT_DOUBLE_EQ(s->x, 620);

    Ref<LumSprite> w = sized(-10, 100, 20, 20);
    // A wrap needs the whole sprite outside. From -30 its right edge is at -10, so it goes to 640,
    // just beyond the far side; from 650 it goes to -20, its own width before the near side.
    LumSpriteUtil::cameraWrap(w.get());  // half outside: stays
    EXPECT_DOUBLE_EQ(w->x, -10);
    w->set_x(-30);
    LumSpriteUtil::cameraWrap(w.get());
    EXPECT_DOUBLE_EQ(w->x, 640);
    w->set_x(650);
    LumSpriteUtil::cameraWrap(w.get());
    EXPECT_DOUBLE_EQ(w->x, -20);
}

TEST_F(SpritePlacement, SpaceByStepOrByGap) {
    std::vector<Ref<LumObject>> row{runtime::make<LumObject>(0, 5, 20, 1), runtime::make<LumObject>(0, 6, 30, 1),
                                    runtime::make<LumObject>(0, 7, 40, 1)};
    LumSpriteUtil::space(row, 100, 0, 10.0);
    EXPECT_DOUBLE_EQ(row[0]->x, 100);
    EXPECT_DOUBLE_EQ(row[1]->x, 110);
    EXPECT_DOUBLE_EQ(row[2]->x, 120);
    // No vertical step was given, so y is left alone, although a start y of 0 was passed.
    EXPECT_DOUBLE_EQ(row[2]->y, 7);
    // With the last argument true, 10 is the gap between edges and not the step between x values:
    // 100 + 20 + 10 = 130, then 130 + 30 + 10 = 170.
    LumSpriteUtil::space(row, 100, 0, 10.0, std::nullopt, true);
    EXPECT_DOUBLE_EQ(row[1]->x, 130);
    EXPECT_DOUBLE_EQ(row[2]->x, 170);
    int calls = 0;
    LumSpriteUtil::space(row, 0, 0, 5.0, std::nullopt, false, [&](LumObject*, double x, double) {
        EXPECT_DOUBLE_EQ(x, 5.0 * calls);
        ++calls;
    });
    EXPECT_EQ(calls, 3);
    EXPECT_DOUBLE_EQ(row[1]->x, 130);  // the callback moved nothing
    std::vector<Ref<LumObject>> none;
    EXPECT_THROW(LumSpriteUtil::space(none, 0, 0), runtime::Exception);
}

TEST_F(SpritePlacement, AlphaMasksTakeTheMasksAlpha) {
    auto source = runtime::make<platform::BitmapData>(4, 2, true, 0xFF112233u);
    auto mask = runtime::make<platform::BitmapData>(4, 2, true, 0);
    mask->setPixel32(1, 0, 0x80000000u);
    mask->setPixel32(3, 1, 0xFFFFFFFFu);
    auto out = runtime::make<LumSprite>();
    ASSERT_EQ(LumSpriteUtil::alphaMask(out.get(), runtime::Dynamic::instance(source.get()),
                                       runtime::Dynamic::instance(mask.get())),
              out.get());
    const platform::BitmapData& p = *out->get_pixels();
    // Alpha comes from the mask and colour from the source, so a pixel under a mask alpha of 0
    // still keeps 112233.
    EXPECT_EQ(p.getPixel32(0, 0), 0x00112233u);
    EXPECT_EQ(p.getPixel32(1, 0), 0x80112233u);
    EXPECT_EQ(p.getPixel32(3, 1), 0xFF112233u);
    EXPECT_EQ(source->getPixel32(0, 0), 0xFF112233u);  // the source itself is untouched

    Ref<platform::BitmapData> before = out->get_pixels();
    EXPECT_EQ(LumSpriteUtil::alphaMask(out.get(), runtime::Dynamic("no/such/asset.png"),
                                       runtime::Dynamic::instance(mask.get())),
              nullptr);
    EXPECT_EQ(out->get_pixels(), before);

    Ref<LumSprite> sprite = sized(0, 0, 4, 2), maskSprite = runtime::make<LumSprite>(), out2 = runtime::make<LumSprite>();
    maskSprite->set_pixels(mask.get());
    LumSpriteUtil::alphaMaskLumSprite(sprite.get(), maskSprite.get(), out2.get());
    EXPECT_EQ(out2->get_pixels()->getPixel32(1, 0), 0x80FFFFFFu);
    EXPECT_EQ(out2->get_pixels()->getPixel32(2, 0), 0x00FFFFFFu);
}

TEST_F(SpritePlacement, FadesTweenTheAlpha) {
    Ref<lumen::LumTweenManager> saved = lumen::LumTween::globalManager;
    lumen::LumTween::globalManager = runtime::make<lumen::LumTweenManager>();
    Ref<LumSprite> s = sized(0, 0, 2, 2);
    s->set_alpha(0.4);
    int done = 0;
    LumSpriteUtil::fadeIn(s.get(), 1, std::nullopt, [&](lumen::LumTween*) { ++done; });
    lumen::LumTween::globalManager->update(0.5);
    // Without a reset the fade starts from the present alpha: halfway from 0.4 to 1 is 0.7. The
    // next update brings the time to 1.1 s, past the end, and alpha stops at exactly 1.
    EXPECT_NEAR(s->alpha, 0.7, 1e-9);
    lumen::LumTween::globalManager->update(0.6);
    EXPECT_DOUBLE_EQ(s->alpha, 1);
    EXPECT_EQ(done, 1);
    LumSpriteUtil::fadeIn(s.get(), 1, true);
    EXPECT_DOUBLE_EQ(s->alpha, 0);
    // Drops the second, unfinished tween before the earlier manager is put back.
    lumen::LumTween::globalManager->clear();
    lumen::LumTween::globalManager = saved;
}
