// Health icons, stage props and background dancers: icons cut into two faces, fall back,
// mirror and follow their tracker; props idle and dance on beats; the school crowd and the
// runners keep to their beats and song times. The icon's faces are drawn under a real window
// (needs a display: xvfb-run).

#include <gtest/gtest.h>

#include "CharFixture.hpp"
#include "game/CameraWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "source/BGSprite.hpp"
#include "source/BackgroundGirls.hpp"
#include "source/HealthIcon.hpp"
#include "source/TankmenBG.hpp"

using chartest::curFrame;
using chartest::playing;
using runtime::Dynamic;
using runtime::make;

namespace {

// Writes icon pictures under the exact name a test gives, by default 300 x 150, which is two faces
// of 150. The "icon-" form is not added here; tests of the fallback write those files themselves.
class IconTest : public CharTest {
protected:
    void icon(const std::string& name, int w = 300, int h = 150) {
        png("assets/images/icons/" + name + ".png", 0xFF0000FF, w, h);
    }
};

}  // namespace

// Each face is half the sheet wide and keeps the sheet's full height, and the two become the
// frames of an animation named after the icon.
TEST_F(IconTest, IconsAreCutIntoTwoFacesCentredOnA150PixelSquare) {
    icon("bf");
    icon("wide", 360, 150);
    icon("odd", 301, 151);
    // The offset is half of what the face has over 150 in width: (360 / 2 - 150) / 2 = 15, and it
    // is used for y too, though that sheet is just 150 high. The odd sheet's half is rounded down
    // to 150, so its offset is 0 in spite of the height of 151.
    const struct {
        const char* name;
        double frameW, frameH, off;
    } cases[] = {{"bf", 150, 150, 0}, {"wide", 180, 150, 15}, {"odd", 150, 151, 0}};
    for (const auto& c : cases) {
        auto i = make<HealthIcon>(c.name);
        EXPECT_EQ(i->frameWidth, c.frameW) << c.name;
        EXPECT_EQ(i->frameHeight, c.frameH) << c.name;
        EXPECT_EQ(i->iconOffsets.arr().get(0).toFloat(), c.off) << c.name;
        EXPECT_EQ(i->iconOffsets.arr().get(1).toFloat(), c.off) << c.name;
        EXPECT_EQ(i->offset->x, c.off);
        EXPECT_EQ(i->offset->y, c.off);
        EXPECT_EQ(i->animation->getByName(c.name)->get_numFrames(), 2);
        EXPECT_EQ(i->scrollFactor->x, 0);
        EXPECT_EQ(i->scrollFactor->y, 0);
        i->scale->set(2, 2);  // whatever the scale, the offset is the icon's
        i->updateHitbox();
        EXPECT_EQ(i->offset->x, c.off);
        EXPECT_EQ(i->width, 2 * c.frameW);
    }
    // A script changing the list in place moves the icon at its next hitbox update.
    auto i = make<HealthIcon>("bf");
    // Only the second entry is changed, behind the icon's back, so the new y shows that
    // updateHitbox reads the list afresh each time.
    i->iconOffsets.arr().set(1, Dynamic(-7));
    i->updateHitbox();
    EXPECT_EQ(i->offset->y, -7);
}

// The name asked for is kept although nothing could be loaded, and an update without picture or
// tracker has to get through. A prop with an unknown image likewise ends up without a graphic.
TEST_F(IconTest, WithoutEvenTheFaceIconThereIsNoPicture) {
    auto i = make<HealthIcon>("nobody");
    EXPECT_EQ(i->getCharacter(), "nobody");
    EXPECT_EQ(i->graphic, nullptr);
    i->update(0.1);
    auto prop = make<BGSprite>(std::string("nosuch"));
    EXPECT_EQ(prop->graphic, nullptr);
}

TEST_F(IconTest, NamesFallBackToTheIconFormAndThenTheFace) {
    // The face sheet is made wider than the pixel one, so the frame width tells which was loaded:
    // 360 / 2 = 180 for the face, 150 for the pixel icon.
    png("assets/images/icons/icon-bf-pixel.png", 0xFF00FF00, 300, 150);
    png("assets/images/icons/icon-face.png", 0xFFFF0000, 360, 150);
    auto pixel = make<HealthIcon>("bf-pixel");
    EXPECT_EQ(pixel->getCharacter(), "bf-pixel");
    EXPECT_EQ(pixel->frameWidth, 150);
    EXPECT_FALSE(pixel->antialiasing);  // "-pixel" icons are never smoothed

    auto unknown = make<HealthIcon>("nobody");
    EXPECT_EQ(unknown->getCharacter(), "nobody");
    EXPECT_EQ(unknown->char_, "nobody");
    EXPECT_EQ(unknown->frameWidth, 180);  // the face
    EXPECT_TRUE(unknown->antialiasing);
    // The address of the graphic is kept to see that asking for the current name again leaves the
    // picture alone, even when that name only fell back to the face.
    lumen::LumGraphic* shown = unknown->graphic.get();
    unknown->changeIcon("nobody");  // already loaded: nothing
    EXPECT_EQ(unknown->graphic.get(), shown);
    unknown->changeIcon("bf-pixel");
    EXPECT_EQ(unknown->frameWidth, 150);
    EXPECT_FALSE(unknown->antialiasing);
}

TEST_F(IconTest, PlayerIconsMirrorAndIconsFollowTheirTracker) {
    icon("bf");
    icon("bf-old");
    auto player = make<HealthIcon>("bf", true);
    auto opponent = make<HealthIcon>("bf", false);
    EXPECT_TRUE(player->animation->getByName("bf")->flipX);
    EXPECT_FALSE(opponent->animation->getByName("bf")->flipX);

    auto tracker = make<lumen::LumSprite>(100, 200);
    tracker->makeGraphic(300, 10);
    opponent->sprTracker = tracker;
    // The icon stands 12 to the right of the tracker's right edge and 30 above its top: 100 + 300
    // + 12 = 412 and 200 - 30 = 170. The tracker moves after the checks, so each update must pick
    // up the new place at once: 412, 417, 422.
    for (int i = 0; i < 3; ++i) {
        opponent->update(0.016);
        EXPECT_EQ(opponent->x, 412 + 5 * i);
        EXPECT_EQ(opponent->y, 170);
        tracker->x += 5;
    }

    EXPECT_FALSE(opponent->isOldIcon);
    // The swap is a toggle: it loads the "-old" icon and sets the flag, and a second call goes
    // back to the plain name.
    opponent->swapOldIcon();
    EXPECT_EQ(opponent->getCharacter(), "bf-old");
    EXPECT_TRUE(opponent->isOldIcon);
    opponent->swapOldIcon();
    EXPECT_EQ(opponent->getCharacter(), "bf");
}

TEST_F(CharTest, StillPropsAreInactiveAndAnimatedOnesIdleAndDance) {
    png("assets/images/stageback.png", 0xFF336699, 40, 20);
    auto back = make<BGSprite>(std::string("stageback"), -600, -200, 0.9, 0.9);
    EXPECT_FALSE(back->active);
    EXPECT_EQ(back->x, -600);
    EXPECT_EQ(back->y, -200);
    EXPECT_EQ(back->scrollFactor->x, 0.9);
    EXPECT_EQ(back->scrollFactor->y, 0.9);
    EXPECT_EQ(back->frameWidth, 40);
    EXPECT_TRUE(back->antialiasing);
    EXPECT_FALSE(back->idleAnim.has_value());

    auto none = make<BGSprite>();
    EXPECT_FALSE(none->active);
    EXPECT_EQ(none->graphic, nullptr);

    std::vector<notetest::Frame> f;
    chartest::addFrames(f, "idle", 4, 8, 8);
    chartest::addFrames(f, "danceLeft", 2, 8, 8);
    notetest::writeSparrow(root / "assets" / "images", "crowd", f);
    // The first name in the list becomes the idle animation and starts at once; the others are
    // added for later use. Having a list at all is what keeps the prop active.
    auto crowd = make<BGSprite>(std::string("crowd"), 0, 0, 1, 1, Dynamic::array({Dynamic("idle"), Dynamic("danceLeft")}));
    EXPECT_TRUE(crowd->active);
    EXPECT_EQ(crowd->idleAnim, std::optional<std::string>("idle"));
    EXPECT_EQ(playing(*crowd), "idle");
    EXPECT_NE(crowd->animation->getByName("danceLeft"), nullptr);
    crowd->update(0.05);
    crowd->update(0.05);
    const int frame = curFrame(*crowd);
    EXPECT_GT(frame, 0);
    crowd->dance();  // still running: runs on
    EXPECT_EQ(curFrame(*crowd), frame);
    crowd->dance(true);  // forced: from the start
    EXPECT_EQ(curFrame(*crowd), 0);
    // Half a second is enough for the four idle frames, and as the animation does not loop it ends
    // as finished. Only then does an unforced dance start it again.
    for (int i = 0; i < 10; ++i) crowd->update(0.05);
    EXPECT_TRUE(crowd->animation->get_curAnim()->finished);
    crowd->dance();  // finished: again
    EXPECT_FALSE(crowd->animation->get_curAnim()->finished);

    // An empty list is not the same as no list: the prop is active and has its sheet's frames, but
    // no animation was added, so dance has nothing to play and must cope with that.
    auto empty = make<BGSprite>(std::string("crowd"), 0, 0, 1, 1, Dynamic::array());
    EXPECT_TRUE(empty->active);
    EXPECT_NE(empty->frames, nullptr);
    EXPECT_TRUE(empty->animation->_animations.empty());
    empty->dance();
    EXPECT_EQ(playing(*empty), "");
}

// The set is built from the sheet's 30 frames, 14 for the left half starting at 0000 and 15 for
// the right half starting at 0015. Swapping the set rebuilds both animations under the same names,
// so the dance calls need not know which set is in use.
TEST_F(CharTest, TheSchoolCrowdAlternatesAndSwapsItsSet) {
    std::vector<notetest::Frame> f;
    chartest::addFrames(f, "BG girls group", 30, 8, 8);
    chartest::addFrames(f, "BG fangirls dissuaded", 30, 8, 8);
    notetest::writeSparrow(root / "assets" / "images" / "weeb", "bgFreaks", f);
    auto girls = make<BackgroundGirls>(-100, 190);
    EXPECT_FALSE(girls->isPissed);
    EXPECT_TRUE(girls->danceDir);
    EXPECT_EQ(playing(*girls), "danceLeft");
    EXPECT_EQ(curFrame(*girls), 0);
    EXPECT_EQ(girls->animation->getByName("danceLeft")->get_numFrames(), 14);
    EXPECT_EQ(girls->animation->getByName("danceRight")->get_numFrames(), 15);
    // An animation holds indices into the sheet's frames, so the name of its first frame tells
    // which set it was built from, something its own name cannot show.
    auto firstFrameName = [&](const char* anim) {
        const lumen::LumAnimation* a = girls->animation->getByName(anim);
        return girls->frames->frames[size_t((*a->frames)[0])]->name.value_or("");
    };
    EXPECT_EQ(firstFrameName("danceRight"), "BG girls group0015");

    // The constructor already plays danceLeft, and the first call plays it once more before the
    // sides begin to alternate.
    girls->dance();  // danceLeft again, forced
    EXPECT_EQ(playing(*girls), "danceLeft");
    girls->update(0.1);
    girls->dance();
    EXPECT_EQ(playing(*girls), "danceRight");
    girls->update(0.1);
    EXPECT_GT(curFrame(*girls), 0);
    // Two calls go left and back to right, so the animation is the same as before; frame 0 shows
    // that it was restarted instead of running on.
    girls->dance();
    girls->dance();  // right again, restarted
    EXPECT_EQ(playing(*girls), "danceRight");
    EXPECT_EQ(curFrame(*girls), 0);

    // The direction is noted because swapping the set twice must leave the crowd's place in its
    // alternation untouched.
    const bool dir = girls->danceDir;
    girls->swapDanceType();
    EXPECT_TRUE(girls->isPissed);
    EXPECT_EQ(firstFrameName("danceLeft"), "BG fangirls dissuaded0000");
    girls->swapDanceType();
    EXPECT_FALSE(girls->isPissed);
    EXPECT_EQ(girls->danceDir, dir);
    EXPECT_EQ(firstFrameName("danceLeft"), "BG girls group0000");
}

// A running figure's x is worked out from the song clock and its own strum time, not from the
// elapsed time, so the test sets the clock and predicts the place. Once shot it leaves the clock
// and stays where it fell.
TEST_F(CharTest, RunnersCrossWithTheSongClockAndFallWhenShot) {
    std::vector<notetest::Frame> f;
    chartest::addFrames(f, "tankman running", 6, 100, 50);
    chartest::addFrames(f, "John Shot 1", 3, 100, 50);
    chartest::addFrames(f, "John Shot 2", 3, 100, 50);
    notetest::writeSparrow(root / "assets" / "images", "tankmanKilled1", f);
    // The width is shared by the whole program, so it is put back at the end. No check in between
    // may leave the test early, which is why they are all EXPECTs.
    const int32_t savedWidth = lumen::LumG::width;
    lumen::LumG::width = 1280;
    const double w = lumen::LumG::width;

    // Given true, the constructor sets the direction but not the mirroring; resetShit with true
    // does mirror, as seen below. The width follows from the scale: 0.8 x 100 = 80.
    auto fresh = make<TankmenBG>(20, 30, true);
    EXPECT_EQ(fresh->tankSpeed, 0.7);
    EXPECT_EQ(fresh->endingOffset, 0);
    EXPECT_FALSE(fresh->flipX);
    EXPECT_TRUE(fresh->goingRight);
    EXPECT_EQ(playing(*fresh), "run");
    EXPECT_DOUBLE_EQ(fresh->scale->x, 0.8);
    EXPECT_DOUBLE_EQ(fresh->width, 80);

    auto right = make<TankmenBG>(0, 0, false);
    // The speed and the ending offset are drawn from ranges, so the later checks read them back
    // from the runner. With 0.7 and 100, x is 25.6 - 100 - 700 = -774.4 a second early, -74.4 on
    // time and -67.4 ten milliseconds late.
    right->resetShit(10, 20, true);
    EXPECT_EQ(right->y, 20);
    EXPECT_TRUE(right->flipX);
    EXPECT_GE(right->endingOffset, 50);
    EXPECT_LE(right->endingOffset, 200);
    EXPECT_GE(right->tankSpeed, 0.6);
    EXPECT_LE(right->tankSpeed, 1);
    right->strumTime = 5000;
    Conductor::songPosition = 4000;
    right->update(0.016);
    EXPECT_NEAR(right->x, 0.02 * w - right->endingOffset - 1000 * right->tankSpeed, 1e-9);
    Conductor::songPosition = 5000;  // exactly on time: still running
    right->update(0.016);
    EXPECT_NEAR(right->x, 0.02 * w - right->endingOffset, 1e-9);
    EXPECT_EQ(playing(*right), "run");
    Conductor::songPosition = 5010;  // moved past its mark, then shot
    right->update(0.016);
    EXPECT_NEAR(right->x, 0.02 * w - right->endingOffset + 10 * right->tankSpeed, 1e-9);
    EXPECT_EQ(playing(*right), "shot");
    EXPECT_EQ(right->offset->x, 300);
    EXPECT_EQ(right->offset->y, 200);
    const double at = right->x;
    // The limit of 20 updates, one second, ends the loop even if the runner never dies. It must be
    // gone when the fall is over, without having moved.
    for (int i = 0; i < 20 && right->alive; ++i) right->update(0.05);
    EXPECT_FALSE(right->alive);
    EXPECT_EQ(right->x, at);

    // Leftward runners come from the other side: the distance still to go is added, so x is larger
    // before the strum time and shrinks toward 0.74 x 1280 = 947.2 plus the offset.
    auto left = make<TankmenBG>(0, 0, false);
    left->resetShit(0, 0, false);
    left->strumTime = 100;
    Conductor::songPosition = 0;
    left->update(0.016);
    EXPECT_NEAR(left->x, 0.74 * w + left->endingOffset + 100 * left->tankSpeed, 1e-9);
    const double ox = left->offset->x, oy = left->offset->y;
    Conductor::songPosition = 200;
    left->update(0.016);
    EXPECT_EQ(playing(*left), "shot");
    EXPECT_EQ(left->offset->x, ox);  // going left keeps its offset
    EXPECT_EQ(left->offset->y, oy);

    // Visible strictly inside -0.5 W .. 1.2 W, judged before the move of the frame.
    const struct {
        // At width 1280 the limits are -640 and 1536: exactly on them the runner is hidden, one
        // pixel inside it is shown.
        double x;
        bool visible;
    } edges[] = {{-0.5 * w, false}, {-0.5 * w + 1, true}, {1.2 * w, false}, {1.2 * w - 1, true}};
    for (const auto& e : edges) {
        auto r = make<TankmenBG>(0, 0, false);
        // A strum time this far off keeps the runner from being shot, and the same update sends x
        // far away. The visibility can then only match if it was judged on the x set here.
        r->strumTime = 1e9;
        r->x = e.x;
        r->update(0);
        EXPECT_EQ(r->visible, e.visible) << e.x;
    }
    lumen::LumG::width = savedWidth;
}

// The test needs a real window and the asset folder at once. The window fixture is the base and
// the folder fixture a member, set up after the window and taken down before it.
class IconPixels : public CameraWindow {
protected:
    void SetUp() override {
        CameraWindow::SetUp();
        // A skip in the base fixture only returns from its own SetUp, so it has to be asked for
        // here. TearDown asks the same, as the folder was then never made.
        if (IsSkipped()) return;
        tree.SetUpTree();
    }
    void TearDown() override {
        if (!IsSkipped()) tree.TearDownTree();
        CameraWindow::TearDown();
    }
    // TestBody is pure virtual in the test base class, so it needs a body before the fixture can
    // be a plain member. The two forwarding methods and the using line open up what the fixture
    // keeps protected.
    struct Tree : CharTest {
        void TestBody() override {}
        void SetUpTree() { CharTest::SetUp(); }
        void TearDownTree() { CharTest::TearDown(); }
        using CharTest::root;
    } tree;
};

TEST_F(IconPixels, TheOwnerPicksTheFaceAndThePlayersIsMirrored) {
    // Normal face: red with a green right edge; losing face: blue.
    auto sheet = runtime::make<platform::BitmapData>(300, 150, true, 0xFFFF0000);
    // The stripe makes the normal face lopsided, since one plain colour would look the same
    // mirrored. It covers x 120 to 149 of the first face; the second face starts at 150.
    sheet->fillRect(platform::Rect{120, 0, 30, 150}, 0xFF00FF00);
    sheet->fillRect(platform::Rect{150, 0, 150, 150}, 0xFF0000FF);
    std::filesystem::create_directories(tree.root / "assets/images/icons");
    sheet->savePng((tree.root / "assets/images/icons/bf.png").string());

    auto opponent = make<HealthIcon>("bf");
    auto player = make<HealthIcon>("bf", true);
    opponent->setPosition(10, 10);
    player->setPosition(170, 10);
    auto shot = frame([&] {
        opponent->draw();
        player->draw();
    });
    // The opponent stands at 10, so window x 20 and 150 are face pixels 10 and 140. The player
    // stands at 170: 175 and 300 are pixels 5 and 130, which mirrored show 144, in the stripe, and
    // 19, in the red.
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(20, 80), 0xFFFF0000));
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(150, 80), 0xFF00FF00));  // green on the right
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(175, 80), 0xFF00FF00));  // mirrored: on the left
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(300, 80), 0xFFFF0000));

    // Frame 1 is the losing face, and whoever owns the icon chooses it. Only the opponent's is
    // changed: its stripe is gone, while the player's icon keeps the normal face though both use
    // the same sheet.
    opponent->animation->get_curAnim()->set_curFrame(1);
    shot = frame([&] {
        opponent->draw();
        player->draw();
    });
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(20, 80), 0xFF0000FF));
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(150, 80), 0xFF0000FF));
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(175, 80), 0xFF00FF00));
}
