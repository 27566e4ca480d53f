// The fade transition: its cover sprite for each kind of direction, the tween values, the
// band and diagonal pictures, the embedded gradient, and the tween options it is given.

#include <gtest/gtest.h>

#include <string>

#include "TransitionHarness.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/TransitionFade.hpp"
#include "lumen/addons/transition/_TransitionFade/GraphicDiagonalGradient.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "platform/BitmapData.hpp"

using lumen::GraphicDiagonalGradient;
using lumen::LumG;
using lumen::LumPoint;
using lumen::LumRect;
using lumen::TransitionData;
using lumen::TransitionFade;
using lumen::TransitionStatus;
using runtime::Dynamic;
using runtime::Ref;

namespace {

using lumen::test::TransitionHarness;

// Each test builds fade settings here, makes an effect from them and inspects its cover sprite,
// whose size and picture are settled at construction. Calling start then picks the tweened
// properties and their end points and puts the cover at its first value. Most checks therefore
// need no frames; the tween options test is the one that steps time. The effects take their size
// from the running game or from a region, so the fixture starts a scene first, and the tests
// destroy their effects when done.
Ref<TransitionData> fade(double dx, double dy, int32_t color = int32_t(0xFF3060C0), Ref<LumRect> region = nullptr) {
    return runtime::make<TransitionData>("fade", color, 1.0, runtime::make<LumPoint>(dx, dy).get(), Dynamic(),
                                         region.get());
}

// The shift is on an unsigned value, so a high alpha is not sign-extended: 0x803060C0 gives 0x80.
uint32_t alphaOf(uint32_t argb) { return argb >> 24; }

class FadeTransition : public TransitionHarness {
protected:
    // The base set-up clears the class-wide transitions first, so the scene that begin() starts
    // brings no effect of its own. begin() also switches to variable steps, which lets a test
    // choose how much time a frame takes.
    void SetUp() override {
        TransitionHarness::SetUp();
        begin();
    }
};

TEST_F(FadeTransition, TweenValuesFollowTheSignsOfTheDirection) {
    // The value is two thirds. A diagonal cover is three screens wide and high, so moving it back
    // by two thirds of its size shows its last third: -2160 * 2/3 = -1440 leaves rows 1440 to 2159
    // on a 720 pixel screen.
    const double third = 0.6666666666666666;
    struct Case {
        double dx, dy;
        // A band is twice the screen along its movement and a diagonal cover three times in both
        // axes: 2 * 1280 = 2560, 3 * 1280 = 3840 and 3 * 720 = 2160.
        double bw, bh;  // the cover's hit box
        std::string str, str2;
        // A covering band starts just off the screen and stops with its solid half over it. Moving
        // right, the 2560 wide cover goes from -2560 to 0; moving left, it goes from 1280 to
        // -1280, where its right half fills the screen. Sizes such as 2, 0.5 and -3 in the rows
        // show that the sign of a direction counts, not its length.
        double start, end, start2, end2;  // covering; uncovering runs the other way
        bool flipX, flipY;
    } cases[] = {
        {0, 0, 1280, 720, "alpha", "", 0, 1, 0, 0, false, false},
        {1, 0, 2560, 720, "x", "", -2560, 0, 0, 0, false, false},
        {-1, 0, 2560, 720, "x", "", 1280, -1280, 0, 0, false, false},
        {0, 2, 1280, 1440, "y", "", -1440, 0, 0, 0, false, false},
        {0, -1, 1280, 1440, "y", "", 720, -720, 0, 0, false, false},
        {0.5, -3, 3840, 2160, "x", "y", -3840, 0, 720, -2160 * third, false, true},
        {-1, 1, 3840, 2160, "x", "y", 1280, -3840 * third, -2160, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.dx << ", " << c.dy);
        Ref<TransitionData> data = fade(c.dx, c.dy);
        auto covering = runtime::make<TransitionFade>(data.get());
        EXPECT_EQ(covering->back->get_width(), c.bw);
        EXPECT_EQ(covering->back->get_height(), c.bh);
        EXPECT_EQ(covering->back->flipX, c.flipX);
        EXPECT_EQ(covering->back->flipY, c.flipY);
        // IN is the covering run and OUT the uncovering one, seen from the cover rather than from
        // the state.
        covering->start(TransitionStatus::IN);
        EXPECT_EQ(covering->tweenStr, c.str);
        EXPECT_EQ(covering->tweenStr2, c.str2);
        EXPECT_DOUBLE_EQ(covering->tweenValStart, c.start);
        EXPECT_DOUBLE_EQ(covering->tweenValEnd, c.end);
        EXPECT_DOUBLE_EQ(covering->tweenValStart2, c.start2);
        EXPECT_DOUBLE_EQ(covering->tweenValEnd2, c.end2);
        // The cover stands at its start value as soon as start returns, before a frame has run, so
        // no frame shows it in its resting place.
        if (c.str == "x") { EXPECT_DOUBLE_EQ(covering->back->x, c.start); }
        if (c.str == "alpha") { EXPECT_DOUBLE_EQ(covering->back->alpha, c.start); }
        if (c.str2 == "y") { EXPECT_DOUBLE_EQ(covering->back->y, c.start2); }

        // A second effect is made from the same settings, because the first has already been moved
        // by its start. Uncovering swaps the end points of both tweens.
        auto uncovering = runtime::make<TransitionFade>(data.get());
        uncovering->start(TransitionStatus::OUT);
        EXPECT_DOUBLE_EQ(uncovering->tweenValStart, c.end);
        EXPECT_DOUBLE_EQ(uncovering->tweenValEnd, c.start);
        EXPECT_DOUBLE_EQ(uncovering->tweenValStart2, c.end2);
        EXPECT_DOUBLE_EQ(uncovering->tweenValEnd2, c.start2);
        covering->destroy();
        uncovering->destroy();
    }
}

TEST_F(FadeTransition, ARegionPlacesTheCoverAndTheTweenKeepsTheOtherCoordinate) {
    auto effect = runtime::make<TransitionFade>(fade(1, 0, int32_t(0xFF3060C0), runtime::make<LumRect>(100, 50, 200, 100)).get());
    EXPECT_EQ(effect->back->x, 100);
    EXPECT_EQ(effect->back->y, 50);
    // The region replaces the screen as the base size: a horizontal band doubles its width, 2 *
    // 200 = 400, and keeps its height of 100.
    EXPECT_EQ(effect->back->get_width(), 400);
    EXPECT_EQ(effect->back->get_height(), 100);
    effect->start(TransitionStatus::IN);
    // The start is minus the cover's own width, without the region's x of 100 added; y is not
    // tweened and stays at the region's 50.
    EXPECT_EQ(effect->back->x, -400);
    EXPECT_EQ(effect->back->y, 50);
    effect->destroy();
}

TEST_F(FadeTransition, BandsAreHalfSolidAndHalfASoftEdgeLeadingTheSweep) {
    const uint32_t color = 0xFF3060C0;
    // Right-moving band: solid on the left, fading out to the right.
    auto right = runtime::make<TransitionFade>(fade(1, 0).get());
    Ref<platform::BitmapData> px = right->back->get_pixels();
    ASSERT_EQ(px->width(), 2560);
    // The picture is one pixel thick across the sweep, as the colour does not vary that way; the
    // sprite's scale stretches it to the full 720.
    ASSERT_EQ(px->height(), 1);
    EXPECT_EQ(px->getPixel32(0, 0), color);
    EXPECT_EQ(px->getPixel32(1279, 0), color);
    EXPECT_GE(alphaOf(px->getPixel32(1280, 0)), 254u);
    EXPECT_LE(alphaOf(px->getPixel32(2559, 0)), 1u);
    // Samples 37 pixels apart must never grow more opaque. The first compares 1281 with 1244, so
    // the step from the solid half into the edge is covered too.
    for (int x = 1281; x < 2560; x += 37) EXPECT_LE(alphaOf(px->getPixel32(x, 0)), alphaOf(px->getPixel32(x - 37, 0)));
    EXPECT_EQ(right->back->scale->x, 1);
    EXPECT_EQ(right->back->scale->y, 720);

    // Upward band: the soft edge on top, the solid half below.
    auto up = runtime::make<TransitionFade>(fade(0, -1).get());
    px = up->back->get_pixels();
    ASSERT_EQ(px->width(), 1);
    ASSERT_EQ(px->height(), 1440);
    // The soft edge is on the side the band moves towards, so for an upward sweep the clear end is
    // row 0.
    EXPECT_LE(alphaOf(px->getPixel32(0, 0)), 1u);
    EXPECT_GE(alphaOf(px->getPixel32(0, 719)), 254u);
    EXPECT_EQ(px->getPixel32(0, 720), color);
    EXPECT_EQ(px->getPixel32(0, 1439), color);

    // The painted bands share nothing with each other or with a plain graphic of that size.
    auto down = runtime::make<TransitionFade>(fade(0, 1).get());
    EXPECT_NE(down->back->get_pixels(), up->back->get_pixels());
    EXPECT_EQ(down->back->get_pixels()->getPixel32(0, 0), color);
    EXPECT_LE(alphaOf(down->back->get_pixels()->getPixel32(0, 1439)), 1u);
    // The upward band is read again after the downward one was painted. Both are 1 x 1440 in the
    // same colour, so a picture shared by size and colour would show up here.
    EXPECT_LE(alphaOf(up->back->get_pixels()->getPixel32(0, 0)), 1u) << "the upward band keeps its own edge";
    auto plain = runtime::make<lumen::LumSprite>();
    plain->makeGraphic(1, 1440, int32_t(color));
    EXPECT_EQ(plain->get_pixels()->getPixel32(0, 0), color);
    for (auto* e : {right.get(), up.get(), down.get()}) e->destroy();
    plain->destroy();
}

TEST_F(FadeTransition, TheDiagonalCoverIsSolidAboveAndLeftWithTheSoftEdgeInTheLowerRightSquare) {
    // The size has to be set before the effects are made, since the cover is built from it. A
    // small screen keeps the picture at 480 x 270.
    LumG::width = 160;
    LumG::height = 90;
    // The second colour has an alpha of 0x80, which tells the two parts of the picture apart: the
    // solid strips keep it, while the square starts fully opaque.
    for (uint32_t color : {0xFF3060C0u, 0x803060C0u}) {
        auto effect = runtime::make<TransitionFade>(fade(1, 1, int32_t(color)).get());
        Ref<platform::BitmapData> px = effect->back->get_pixels();
        ASSERT_EQ(px->width(), 480);
        ASSERT_EQ(px->height(), 270);
        EXPECT_EQ(px->getPixel32(0, 0), color);
        EXPECT_EQ(px->getPixel32(159, 269), color) << "the left W columns";
        EXPECT_EQ(px->getPixel32(479, 89), color) << "the top H rows";
        // The square's own alpha ignores the colour's alpha: opaque at its top-left.
        EXPECT_EQ(px->getPixel32(161, 91), color | 0xFF000000u);
        EXPECT_EQ(alphaOf(px->getPixel32(479, 269)), 0u);
        // The clear corner still holds the colour's red, green and blue; only its alpha has
        // dropped to zero.
        EXPECT_EQ(px->getPixel32(479, 269) & 0xFFFFFF, color & 0xFFFFFF);
        // Half way along the anti-diagonal of the square the edge is half through.
        EXPECT_NEAR(int(alphaOf(px->getPixel32(160 + 160, 90 + 90))), 128, 6);
        effect->destroy();
    }
    // The screen size is global, so it goes back to the harness's 1280 x 720.
    LumG::width = 1280;
    LumG::height = 720;
}

TEST_F(FadeTransition, TheEmbeddedGradientHasItsGreyLevels) {
    // The requested 5 x 7 has no effect; the size is that of the embedded picture.
    auto picture = runtime::make<GraphicDiagonalGradient>(5, 7);
    ASSERT_EQ(picture->width(), 128);
    ASSERT_EQ(picture->height(), 128);
    const struct {
        // Here s is x + y, from 0 to 254 in a 128 x 128 picture, and the grey depends on s alone.
        // It is full up to 84, falls through 128 at s = 127 and is zero from 170 on.
        int s, grey;
    } probes[] = {{0, 255}, {84, 255}, {85, 254}, {100, 221}, {127, 128}, {150, 47}, {169, 1}, {170, 0}, {254, 0}};
    for (auto p : probes) {
        // This picks a point inside the picture for the given sum: s = 100 gives (100, 0), and s =
        // 150 gives (127, 23).
        const int x = std::min(p.s, 127), y = p.s - x;
        // The multiplication repeats the grey in all three channels: 221 is 0xDD, so the pixel is
        // 0xFFDDDDDD.
        EXPECT_EQ(picture->getPixel32(x, y), 0xFF000000u | uint32_t(p.grey) * 0x010101u) << "s = " << p.s;
        EXPECT_EQ(picture->getPixel32(y, x), picture->getPixel32(x, y));
    }
    for (int s = 1; s < 255; ++s) ASSERT_LE(GraphicDiagonalGradient::level(s), GraphicDiagonalGradient::level(s - 1));
}

TEST_F(FadeTransition, TheSettingsTweenOptionsDriveTheTweenAndItsOnCompleteIsReplaced) {
    Ref<TransitionData> data = fade(0, 0);
    // The duration and options are changed before the effect is made from the settings.
    data->duration = 0.5;
    bool callerCalled = false;
    data->tweenOptions.rec().set("onComplete", Dynamic::function([&](runtime::Args) {
                                     callerCalled = true;
                                     return Dynamic();
                                 }));
    // With t * t, half the time gives a quarter of the way, so a linear tween would fail the 0.25
    // check below.
    data->tweenOptions.rec().set("ease", Dynamic::function([](runtime::Args a) {
                                     const double t = a.empty() ? 0 : a[0].toFloat();
                                     return Dynamic(t * t);
                                 }));
    auto effect = runtime::make<TransitionFade>(data.get());
    bool finished = false;
    effect->finishCallback = [&] { finished = true; };
    effect->start(TransitionStatus::IN);
    // The caller's entry was a function as well, so this only shows that one is still set; that it
    // was replaced follows from callerCalled staying false after the finish.
    EXPECT_TRUE(data->tweenOptions.rec().get("onComplete").isFunction());
    frame(kFrameMs * 2);  // 0.25 s: half the time, a quarter of the way when eased t * t
    EXPECT_NEAR(effect->back->alpha, 0.25, 1e-9);
    frame(kFrameMs * 2);
    EXPECT_DOUBLE_EQ(effect->back->alpha, 1);
    // The finish is checked a frame after the cover is full, as the callback need not come with
    // the last tween value.
    frame(kFrameMs);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(callerCalled);
    // Once destroyed, the shared settings no longer lead back to the effect.
    effect->destroy();
    EXPECT_TRUE(data->tweenOptions.rec().get("onComplete").isNull());
    // A second destroy must do no harm.
    effect->destroy();
}

TEST_F(FadeTransition, ATranslucentColourGivesATranslucentPlainCover) {
    auto effect = runtime::make<TransitionFade>(fade(0, 0, int32_t(0x80FF0000)).get());
    Ref<platform::BitmapData> px = effect->back->get_pixels();
    EXPECT_EQ(px->width(), 1280);
    // The colour's alpha is kept in the pixels, apart from the sprite alpha that the plain fade
    // tweens, so even at the end of the tween this cover stays half transparent.
    EXPECT_EQ(px->getPixel32(640, 360), 0x80FF0000u);
    effect->destroy();
}

}  // namespace
