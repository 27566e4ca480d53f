/*
 * Runs number, angle, colour and shake tweens step by step and compares the tween's own value with
 * what reaches the sprite. Tweens come from the LumTween factories, and advance() moves the shared
 * clock by the given seconds, so expected values depend on the order and size of the steps before
 * them. Tweens left running keep writing to the same sprite, which is why the shake test clears
 * the manager before its last part. The final test reaches the factories through reflection to
 * check their defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/TweenFixture.hpp"
#include "lumen/tweens/misc/AngleTween.hpp"
#include "lumen/tweens/misc/ColorTween.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/tweens/misc/ShakeTween.hpp"
#include "runtime/Reflect.hpp"

using lumen::AngleTween;
using lumen::ColorTween;
using lumen::LumG;
using lumen::LumSprite;
using lumen::LumTween;
using lumen::NumTween;
using lumen::ShakeTween;
using lumen::TweenOptions;
using runtime::Dynamic;
using runtime::Ref;

namespace {

class ValueTweens : public lumen::test::TweenTest {
protected:
    Ref<LumSprite> sprite = runtime::make<LumSprite>();
};

TEST_F(ValueTweens, ANumberIsHandedOnEveryStepTheDelayIncluded) {
    std::vector<double> seen;
    LumTween::num(10, 20, 1, {}, [&seen](double v) { seen.push_back(v); });
    advance(0.5);
    advance(0.5);
    EXPECT_EQ(seen, (std::vector<double>{15, 20}));

    seen.clear();
    TweenOptions delayed;
    delayed.startDelay = 0.5;
    NumTween* d = LumTween::num(3, 5, 1, delayed, [&seen](double v) { seen.push_back(v); });
    // The first two steps only use up the delay and hand on the start value 3. The third is
    // halfway through the run: 3 + 2 * 0.5 = 4.
    advance(0.25);
    advance(0.25);
    advance(0.5);
    EXPECT_EQ(seen, (std::vector<double>{3, 3, 4}));
    EXPECT_FALSE(d->isTweenOf(Dynamic(3)));
}

TEST_F(ValueTweens, AnAngleIsWrittenModulo360WithItsSign) {
    // Held by a Ref because the run ends in the second step and the tween's value is read after
    // that.
    Ref<AngleTween> t = LumTween::angle(sprite.get(), 350, 370, 1);
    EXPECT_EQ(sprite->angle, 350);  // at set-up
    advance(0.5);
    // Halfway the value is 360, written as 0. At the end 370 is written as 10, while the tween
    // itself keeps 370.
    EXPECT_EQ(sprite->angle, 0);
    advance(0.5);
    EXPECT_EQ(sprite->angle, 10);
    EXPECT_EQ(t->angle, 370);

    LumTween::angle(sprite.get(), 0, -90, 1);
    advance(0.5);
    EXPECT_EQ(sprite->angle, -45);
    // The tween to -90 is still halfway here, and the next step ends both. Had this one written to
    // the sprite, its end value would show as -30.
    LumTween::angle(nullptr, 0, -390, 1);  // without a sprite only the value moves
    advance(1);
    EXPECT_EQ(sprite->angle, -90);
}

TEST_F(ValueTweens, AColourBlendsEachChannelAndSetsTheAlpha) {
    ColorTween* t = LumTween::color(sprite.get(), 1, int32_t(0xFFFFFFFF), 0x00000000);
    EXPECT_EQ(sprite->color, 0xFFFFFF);  // untouched at set-up
    advance(0.5);
    EXPECT_EQ(uint32_t(t->color), 0x7F7F7F7Fu);  // 127.5 truncated
    EXPECT_EQ(uint32_t(sprite->color), 0x7F7F7F7Fu);
    // The alpha comes from the truncated channel, so it is 127/255 and not 0.5.
    EXPECT_DOUBLE_EQ(sprite->alpha, 127.0 / 255);
    EXPECT_TRUE(t->isTweenOf(Dynamic::instance(sprite.get()), "color"));
    EXPECT_FALSE(t->isTweenOf(Dynamic::instance(sprite.get()), "scale"));
    advance(0.5);
    EXPECT_EQ(sprite->color, 0);
    EXPECT_EQ(sprite->alpha, 0);

    // Overshooting eases clamp every channel instead of wrapping it.
    struct Case {
        double scale;
        uint32_t from, to, expected;
    };
    // In the first row red is 16 + 112 * 1.2 = 150.4, cut to 0x96, while green reaches 281.6 and
    // stops at 0xFF. In the second, red falls to -6.4 and stops at 0, and alpha is 128 - 25.4 =
    // 102.6, cut to 0x66.
    const Case cases[] = {
        {1.2, 0xFF102030, 0xFF80F0FF, 0xFF96FFFF},
        {-0.2, 0x80102030, 0xFF80F0FF, 0x66000006},
        {0.25, 0x00FF0000, 0xFF00FF00, 0x3FBF3F00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uint32_t(ColorTween::interpolate(int32_t(c.from), int32_t(c.to), c.scale)), c.expected)
            << std::hex << c.from << " " << c.scale;
    TweenOptions back;
    back.ease = &lumen::LumEase::backOut;
    ColorTween* over = LumTween::color(sprite.get(), 1, 0xFF000000, int32_t(0xFFFFFFFF), back);
    advance(0.5);
    EXPECT_EQ(uint32_t(over->color), 0xFFFFFFFFu);
}

TEST_F(ValueTweens, AShakeJittersAroundTheOffsetAndPutsItBack) {
    sprite->makeGraphic(100, 50);
    sprite->offset->set(3, 4);
    ShakeTween* t = LumTween::shake(sprite.get(), 0.05, 2);
    bool movedX = false, movedY = false;
    for (int i = 0; i < 6; ++i) {
        advance(0.25);
        // The reach is the intensity times the graphic's size: 0.05 * 100 = 5 across and 0.05 * 50
        // = 2.5 down.
        EXPECT_LE(std::fabs(sprite->offset->x - 3), 5);
        EXPECT_LE(std::fabs(sprite->offset->y - 4), 2.5);
        // Collected over all steps, since a single draw may land on the offset itself.
        movedX |= sprite->offset->x != 3;
        movedY |= sprite->offset->y != 4;
    }
    EXPECT_TRUE(movedX && movedY);
    EXPECT_TRUE(t->isTweenOf(Dynamic::instance(sprite.get()), "shake"));
    t->cancel();
    EXPECT_EQ(sprite->offset->x, 3);
    EXPECT_EQ(sprite->offset->y, 4);

    // One axis draws one number a step from the shared generator and leaves the other alone.
    LumG::random->set_initialSeed(77);
    LumTween::shake(sprite.get(), 0.1, 1, 0x10);
    advance(0.25);
    const double shaken = sprite->offset->y;
    EXPECT_EQ(sprite->offset->x, 3);
    // The same seed replays the draw the shake made, whose range is 0.1 * 50 = 5 either way.
    LumG::random->set_initialSeed(77);
    EXPECT_DOUBLE_EQ(shaken, 4 + LumG::random->float_(-5, 5));

    // An offset already back within the tolerance is not touched at destruction.
    global->clear();
    ShakeTween* near = LumTween::shake(sprite.get(), 0.05, 1);
    advance(0.25);
    sprite->offset->set(sprite->offset->x, 4 + 5e-8);
    sprite->offset->set_x(3 + 5e-8);
    near->destroy();
    EXPECT_EQ(sprite->offset->x, 3 + 5e-8);

    LumTween::shake(nullptr, 0.05, 1);  // no sprite: the clock runs and nothing moves
    advance(0.25);
}

TEST_F(ValueTweens, FactoriesTakeTheirDefaultsByName) {
    const Dynamic cls = Dynamic::classValue(&LumTween::staticClass());
    // The null in second place asks for the default duration. The start colour arrives as a double
    // too large for int32 and must keep its bits.
    const Dynamic args[] = {Dynamic::instance(sprite.get()), Dynamic(), Dynamic(4294967295.0), Dynamic(0)};
    Dynamic t = runtime::Reflect::callMethod(cls, "color", runtime::Args(args, 4));
    ColorTween* c = t.as<ColorTween>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->duration, 1);  // the duration comes before the colours and defaults to 1
    EXPECT_EQ(uint32_t(c->startColor), 0xFFFFFFFFu);
    const Dynamic shakeArgs[] = {Dynamic::instance(sprite.get())};
    ShakeTween* s = runtime::Reflect::callMethod(cls, "shake", runtime::Args(shakeArgs, 1)).as<ShakeTween>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->intensity, 0.05);
    EXPECT_EQ(s->duration, 1);
    EXPECT_EQ(s->axes, 0x11);
    EXPECT_TRUE(s->active);
}

}  // namespace
