// Sprites and texts glued to a tracker follow its position and, as their copy flags say, its
// angle, alpha, visibility and scroll factor.

#include <gtest/gtest.h>

#include <fstream>

#include "game/LetterFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/AttachedSprite.hpp"
#include "source/AttachedText.hpp"

namespace {

// Each test builds a tracker with known values, attaches a sprite or text to it, runs update by
// hand and checks what was copied. The first two tests walk a table of copy flags and expected
// results. The last two check what the constructors set up, with no tracker or update. The
// inherited set-up matters throughout: it supplies the letter frames that texts need and makes the
// game folder the working one.
class Attached : public alphabet_test::LetterTest {
protected:
    // No value here is a new sprite's default, so a copied property can be told from one left
    // alone. The two scroll factors differ as well, which would expose swapped axes.
    runtime::Ref<lumen::LumSprite> tracker() {
        auto t = runtime::make<lumen::LumSprite>(100, 50);
        t->makeGraphic(10, 10, int32_t(0xFFFFFFFF));
        t->set_angle(30);
        t->set_alpha(0.5);
        t->set_visible(false);
        t->scrollFactor->set(0.3, 0.7);
        return t;
    }
};

TEST_F(Attached, SpriteFollowsItsTrackerAsItsFlagsSay) {
    // A copied angle is the tracker's 30 plus angleAdd 5, giving 35, and a copied alpha is 0.5
    // times alphaMult 0.6, giving 0.3. With a flag off the sprite keeps its own 0 or 0.9, and the
    // add or factor has no effect.
    const struct {
        bool angle, alpha, visible;
        double wantAngle, wantAlpha;
        bool wantVisible;
    } cases[] = {
        {true, true, true, 35, 0.3, false},
        {false, true, true, 0, 0.3, false},
        {true, false, true, 35, 0.9, false},
        {true, true, false, 35, 0.3, true},
        {false, false, false, 0, 0.9, true},
    };
    for (const auto& c : cases) {
        // Made anew for each case, since the end of the loop body moves the tracker.
        auto t = tracker();
        auto s = runtime::make<AttachedSprite>();
        s->makeGraphic(4, 4, int32_t(0xFF00FF00));
        s->set_alpha(0.9);
        s->xAdd = -10;
        s->yAdd = -10;
        s->angleAdd = 5;
        s->alphaMult = 0.6;
        s->copyAngle = c.angle;
        s->copyAlpha = c.alpha;
        s->copyVisible = c.visible;
        s->sprTracker = t;
        // Following happens in update: 100 - 10 gives x 90 and 50 - 10 gives y 40.
        s->update(1 / 60.0);
        EXPECT_DOUBLE_EQ(s->x, 90);
        EXPECT_DOUBLE_EQ(s->y, 40);
        EXPECT_DOUBLE_EQ(s->scrollFactor->x, 0.3);  // scroll factor always follows
        EXPECT_DOUBLE_EQ(s->scrollFactor->y, 0.7);
        EXPECT_DOUBLE_EQ(s->angle, c.wantAngle);
        EXPECT_NEAR(s->alpha, c.wantAlpha, 1e-12);
        EXPECT_EQ(s->visible, c.wantVisible);
        // The tracker moving after the sprite's update: caught up on the next frame.
        t->setPosition(200, 300);
        EXPECT_DOUBLE_EQ(s->x, 90);
        s->update(1 / 60.0);
        EXPECT_DOUBLE_EQ(s->x, 190);
        EXPECT_DOUBLE_EQ(s->y, 290);
        // Without a tracker it stays where it last was.
        s->sprTracker = nullptr;
        // Were it still followed, this move would put the sprite at x -10.
        t->setPosition(0, 0);
        s->update(1 / 60.0);
        EXPECT_DOUBLE_EQ(s->x, 190);
    }
}

TEST_F(Attached, TextFollowsPositionVisibilityAndOnlyWhenAskedAlpha) {
    // The copied alpha is the tracker's plain 0.5; 1.0 is the text's own.
    const struct {
        bool alpha, visible;
        double wantAlpha;
        bool wantVisible;
    } cases[] = {
        {false, true, 1.0, false},
        {true, true, 0.5, false},
        {false, false, 1.0, true},
    };
    for (const auto& c : cases) {
        auto t = tracker();
        // The offsets 20 and 5 are added to the tracker's 100 and 50, giving 120 and 55.
        auto text = runtime::make<AttachedText>("ab", 20, 5, false, 1);
        EXPECT_FALSE(text->isMenuItem);
        EXPECT_FALSE(text->copyAlpha);  // off unless asked
        text->copyAlpha = c.alpha;
        text->copyVisible = c.visible;
        text->sprTracker = t;
        text->update(1 / 60.0);
        EXPECT_DOUBLE_EQ(text->x, 120);
        EXPECT_DOUBLE_EQ(text->y, 55);
        EXPECT_NEAR(text->alpha, c.wantAlpha, 1e-12);
        EXPECT_EQ(text->visible, c.wantVisible);
        EXPECT_DOUBLE_EQ(text->angle, 0);  // never turns with the tracker
        // Must stop the test when empty, because the next check indexes the first letter.
        ASSERT_FALSE(text->letters.empty());
        EXPECT_DOUBLE_EQ(text->letters[0]->x, 120);  // its letters moved with it
    }
}

TEST_F(Attached, TextScaleAppliesToItsLetters) {
    auto text = runtime::make<AttachedText>("a", 0, 0, false, 2);
    ASSERT_EQ(text->letters.size(), 1u);
    EXPECT_DOUBLE_EQ(text->letters[0]->scale->x, 2);
    EXPECT_DOUBLE_EQ(text->letters[0]->scale->y, 2);
}

TEST_F(Attached, SpriteLoadsAStillPictureOrPlaysItsAnimation) {
    runtime::make<platform::BitmapData>(6, 4, true, 0xFF123456)->savePng("mods/images/still.png");
    // A two-frame sheet: "spin" frames side by side.
    runtime::make<platform::BitmapData>(8, 4, true, 0xFF00FF00)->savePng("mods/images/sheet.png");
    // The temporary stream closes at the end of this statement, so the description is complete on
    // disk before a sprite loads it.
    std::ofstream("mods/images/sheet.xml")
        << R"(<TextureAtlas imagePath="sheet.png"><SubTexture name="spin0000" x="0" y="0" width="4" height="4"/>)"
           R"(<SubTexture name="spin0001" x="4" y="0" width="4" height="4"/></TextureAtlas>)";

    auto still = runtime::make<AttachedSprite>(std::string("still"), std::nullopt, std::string("shared"));
    EXPECT_EQ(still->frameWidth, 6);
    EXPECT_EQ(still->frameHeight, 4);
    // Zero comes from construction, as no tracker is set.
    EXPECT_DOUBLE_EQ(still->scrollFactor->x, 0);
    EXPECT_EQ(still->antialiasing, ClientPrefs::globalAntialiasing);

    // "spin" selects the frames by prefix, while the animation made from them is called "idle".
    // The last argument makes it loop.
    auto animated = runtime::make<AttachedSprite>(std::string("sheet"), std::string("spin"), std::nullopt, true);
    ASSERT_NE(animated->animation->get_curAnim(), nullptr);
    EXPECT_EQ(animated->animation->get_curAnim()->name, "idle");
    EXPECT_TRUE(animated->animation->get_curAnim()->looped);
    // One frame's width, not the sheet's 8.
    EXPECT_EQ(animated->frameWidth, 4);

    // A missing picture is reported, not fatal.
    traces.clear();
    auto missing = runtime::make<AttachedSprite>(std::string("nothing-here"));
    // Any line will do, which is why the list is emptied just before.
    EXPECT_FALSE(traces.empty());
}

}  // namespace
