// Scrolling, following, dead zones and scroll bounds.

#include <gtest/gtest.h>

#include "CameraFixture.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"

using lumen::LumCamera;
using lumen::LumCameraFollowStyle;
using lumen::LumG;
using lumen::LumObject;
using lumen::LumRect;
using lumen::LumSprite;
using runtime::Ref;

namespace {

using CameraFollow = lumen::test::CameraTest;

// One row per follow style: the target's size, whether follow() is handed the target or null, and
// the dead zone expected in view coordinates of a 1280 by 720 camera.
struct DeadZoneCase {
    const char* what;
    LumCameraFollowStyle style;
    double targetW, targetH;
    bool nullTarget;
    double x, y, w, h;
};

// Each row runs as a test of its own, named after its what text, so those texts must be unique and
// valid as test names.
class DeadZones : public lumen::test::CameraTest, public ::testing::WithParamInterface<DeadZoneCase> {};

TEST_P(DeadZones, EachStyleGetsItsDeadZone) {
    const DeadZoneCase& k = GetParam();
    auto c = runtime::make<LumCamera>();
    auto target = runtime::make<LumObject>(0, 0, k.targetW, k.targetH);
    // With nullTarget the 100 by 50 object still exists but is not passed on. Lock-on then has no
    // size to use, and its dead zone shrinks to a point at the view centre, (640, 360).
    c->follow(k.nullTarget ? nullptr : target.get(), k.style);
    ASSERT_NE(c->deadzone.get(), nullptr);
    // The platformer row gives 1280 / 8 = 160 wide and 720 / 3 = 240 high. It is centred across,
    // (1280 - 160) / 2 = 560, but sits a quarter of its height above the middle, 240 - 60 = 180.
    // Lock-on is raised in the same way: 335 - 12.5 = 322.5. The topdown zones are centred both
    // ways.
    EXPECT_DOUBLE_EQ(c->deadzone->x, k.x);
    EXPECT_DOUBLE_EQ(c->deadzone->y, k.y);
    EXPECT_DOUBLE_EQ(c->deadzone->width, k.w);
    EXPECT_DOUBLE_EQ(c->deadzone->height, k.h);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, DeadZones,
    ::testing::Values(
        DeadZoneCase{"platformer", LumCameraFollowStyle::PLATFORMER, 0, 0, false, 560, 180, 160, 240},
        DeadZoneCase{"topdown", LumCameraFollowStyle::TOPDOWN, 0, 0, false, 480, 200, 320, 320},
        DeadZoneCase{"topdown_tight", LumCameraFollowStyle::TOPDOWN_TIGHT, 0, 0, false, 560, 280, 160, 160},
        DeadZoneCase{"lockon", LumCameraFollowStyle::LOCKON, 100, 50, false, 590, 322.5, 100, 50},
        DeadZoneCase{"lockon_without_target", LumCameraFollowStyle::LOCKON, 100, 50, true, 640, 360, 0, 0},
        DeadZoneCase{"screen_by_screen", LumCameraFollowStyle::SCREEN_BY_SCREEN, 0, 0, false, 0, 0, 1280, 720}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraFollow, FollowDefaultsToLockOnAndSnaps) {
    auto c = runtime::make<LumCamera>();
    auto target = runtime::make<LumObject>(1000, 500, 20, 20);
    c->follow(target.get());
    EXPECT_EQ(c->style, LumCameraFollowStyle::LOCKON);
    EXPECT_EQ(c->followLerp, 1.0);
    // One update covers the whole distance because a followLerp of 1 does not ease.
    c->update(1.0 / 60);
    // The target's box inside the lock-on dead zone: x = 1000 - 630, y = 500 - (350 - 5).
    EXPECT_DOUBLE_EQ(c->scroll->x, 370);
    EXPECT_DOUBLE_EQ(c->scroll->y, 155);

    // The test holds no reference to this target after the statement, so only the dead zone is
    // looked at: this style must clear the one left by the earlier call.
    c->follow(runtime::make<LumObject>().get(), LumCameraFollowStyle::NO_DEAD_ZONE);
    EXPECT_EQ(c->deadzone.get(), nullptr);
}

// The part of the remaining distance covered per update is lerp * rate / 60. A quarter at 120
// updates a second therefore moves as far in one step as a half at 60, and a half at 120 reaches
// the target at once.
struct LerpCase {
    const char* what;
    int32_t rate;
    double lerp;
    // The value followLerp holds after follow(): negative input becomes 0, which never moves the
    // scroll, and 5 is cut to 1 at 60 updates a second.
    double stored;
    std::vector<double> scrolls;  // after each update, target held at 100
};

class LerpTable : public lumen::test::CameraTest, public ::testing::WithParamInterface<LerpCase> {};

TEST_P(LerpTable, EasingDependsOnTheUpdateRate) {
    const LerpCase& k = GetParam();
    // The rate is shared by all cameras and enters both the limit on followLerp and the easing
    // step, so it is set before follow() stores the factor.
    LumG::updateFramerate = k.rate;
    auto c = runtime::make<LumCamera>();
    // A dead zone of one point at the view's left edge keeps the scroll target on the target.
    auto target = runtime::make<LumObject>(100, 0, 0, 0);
    c->follow(target.get(), LumCameraFollowStyle::PLATFORMER, k.lerp);
    // follow() builds its own platformer dead zone, so this override has to come after it. With
    // the zone at x 0 and no width, the scroll heads for exactly 100.
    c->deadzone->set(0, 0, 0, 720);
    EXPECT_DOUBLE_EQ(c->followLerp, k.stored);
    // The updates build on each other: a half at 60 goes from 0 to 50, then covers half of the
    // remaining 50 to reach 75.
    for (double expected : k.scrolls) {
        c->updateFollow();
        EXPECT_DOUBLE_EQ(c->scroll->x, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Camera, LerpTable,
                         ::testing::Values(LerpCase{"half_at_60", 60, 0.5, 0.5, {50, 75}},
                                           LerpCase{"quarter_at_120", 120, 0.25, 0.25, {50}},
                                           LerpCase{"half_at_120_snaps", 120, 0.5, 0.5, {100}},
                                           LerpCase{"negative_stores_zero", 60, -1, 0, {0, 0}},
                                           LerpCase{"above_limit_stores_limit", 60, 5, 1, {100}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraFollow, ScreenByScreenMovesOneScreenPerStep) {
    auto c = runtime::make<LumCamera>();
    auto target = runtime::make<LumObject>(1279, 100, 1, 1);
    c->follow(target.get(), LumCameraFollowStyle::SCREEN_BY_SCREEN);
    c->updateFollow();
    // At 1279 the target is still inside the first screen, which ends at 1280.
    EXPECT_EQ(c->scroll->x, 0);
    target->x = 1281;
    c->updateFollow();
    EXPECT_EQ(c->scroll->x, 1280);
    // The target is now several screens away, yet a single update adds just one screen width: 1280
    // + 1280 = 2560.
    target->x = 10000;
    c->updateFollow();
    EXPECT_EQ(c->scroll->x, 2560);
    target->y = -5;
    c->updateFollow();
    // Leaving by the top moves the scroll up by one screen height. Only y is read, as the target
    // is also still beyond the right edge.
    EXPECT_EQ(c->scroll->y, -720);
}

TEST_F(CameraFollow, NoDeadZoneCentresOnTheMidpointPlusOffset) {
    auto c = runtime::make<LumCamera>();
    auto target = runtime::make<LumObject>(1000, 1000, 40, 20);
    // The tiny factor has no effect here: without a dead zone the camera is centred in one update
    // instead of easing.
    c->follow(target.get(), LumCameraFollowStyle::NO_DEAD_ZONE, 0.01);
    c->targetOffset->set(10, 0);
    c->updateFollow();
    // The midpoint is 1000 + 40 / 2 = 1020. Adding the offset and taking off half the view width
    // leaves 390.
    EXPECT_EQ(c->scroll->x, 1020 + 10 - 640);
    EXPECT_EQ(c->scroll->y, 1010 - 360);
}

TEST_F(CameraFollow, OnlySpritesGetLead) {
    for (bool sprite : {false, true}) {
        auto c = runtime::make<LumCamera>();
        Ref<LumObject> target = sprite ? Ref<LumObject>(runtime::make<LumSprite>(0, 0)) : runtime::make<LumObject>();
        c->follow(target.get(), LumCameraFollowStyle::PLATFORMER);
        // Lead is a multiple of the target's movement since the previous update, so a step of 10
        // pixels shifts the scroll by 2 * 10 = 20.
        c->followLead->set(2, 0);
        // This first update settles the scroll and gives lead a position to measure from. Without
        // it the later difference would include the initial jump to the target.
        c->updateFollow();
        const double rest = c->scroll->x;
        target->x += 10;
        c->updateFollow();
        // The dead zone does not move the scroll for a 10-pixel step; only lead does.
        EXPECT_EQ(c->scroll->x - rest, sprite ? 20 : 0) << (sprite ? "sprite" : "object");
    }
}

TEST_F(CameraFollow, ScrollBoundsWidenWithTheZoom) {
    auto c = runtime::make<LumCamera>();
    // The order is min x, max x, min y, max y, and an empty value leaves that side open.
    c->setScrollBounds(0, 2000, std::nullopt, std::nullopt);
    for (double x : {-1000.0, 5000.0}) {
        c->scroll->set(x, 0);
        c->set_zoom(2);
        c->updateScroll();
        // At zoom 2 the view is inset by 320 on each side, so the limits move out by as much: 0 -
        // 320 = -320, and 2000 + 320 - 1280 = 1040. At zoom 1 they are 0 and 2000 - 1280 = 720.
        EXPECT_EQ(c->scroll->x, x < 0 ? -320 : 1040);
        c->set_zoom(1);
        // The previous clamp changed the scroll, so the out-of-range value is put back first.
        c->scroll->set(x, 0);
        c->updateScroll();
        EXPECT_EQ(c->scroll->x, x < 0 ? 0 : 720);
    }
    // A camera that follows nothing is still kept inside its bounds.
    c->scroll->set(-50, -50);
    c->update(0.016);
    EXPECT_EQ(c->scroll->x, 0);
    // The vertical bounds are empty, so y keeps its value.
    EXPECT_EQ(c->scroll->y, -50);
}

TEST_F(CameraFollow, BoundsOfACameraMadeZoomedFollowItsVisibleArea) {
    // Made at zoom 2, the whole surface shows: the bounds are not widened.
    auto c = runtime::make<LumCamera>(0, 0, 0, 0, 2);
    c->setScrollBounds(0, 2000, 0, 1000);
    c->scroll->set(-100, 5000);
    c->updateScroll();
    EXPECT_EQ(c->scroll->x, 0);
    EXPECT_EQ(c->scroll->y, 1000 - 720);
}

TEST_F(CameraFollow, BoundsFromARectangleCanSetTheWorld) {
    auto c = runtime::make<LumCamera>();
    c->setScrollBoundsRect(0, 0, 1000, 500, true);
    EXPECT_EQ(c->minScrollX, 0);
    EXPECT_EQ(c->maxScrollX, 1000);
    EXPECT_EQ(c->maxScrollY, 500);
    EXPECT_EQ(LumG::worldBounds->width, 1000);
    EXPECT_EQ(LumG::worldBounds->height, 500);
    // Passing four empty values removes the bounds again, so the far-off scroll below is left
    // alone.
    c->setScrollBounds(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    c->scroll->set(-9999, 9999);
    c->updateScroll();
    EXPECT_EQ(c->scroll->x, -9999);
}

TEST_F(CameraFollow, CopyFromTakesBoundsTargetAndAnEqualDeadZone) {
    auto from = runtime::make<LumCamera>();
    auto to = runtime::make<LumCamera>();
    auto target = runtime::make<LumObject>();
    from->follow(target.get(), LumCameraFollowStyle::PLATFORMER, 0.3);
    from->setScrollBounds(1, 2, 3, 4);
    // The receiver gets a different style, factor and dead zone first, to tell copied values from
    // kept ones.
    to->follow(nullptr, LumCameraFollowStyle::TOPDOWN, 0.7);
    EXPECT_EQ(to->copyFrom(from.get()), to.get());
    EXPECT_EQ(to->target.get(), target.get());
    ASSERT_NE(to->deadzone.get(), nullptr);
    // The dead zone is copied by value into a separate rectangle, so changing one camera's zone
    // later does not move the other's.
    EXPECT_NE(to->deadzone.get(), from->deadzone.get());
    EXPECT_EQ(to->deadzone->x, 560);
    EXPECT_EQ(to->deadzone->width, 160);
    // Style and followLerp are not part of the copy: the receiver ends up with the platformer zone
    // while still naming TOPDOWN.
    EXPECT_EQ(to->style, LumCameraFollowStyle::TOPDOWN);
    EXPECT_DOUBLE_EQ(to->followLerp, 0.7);
    EXPECT_EQ(to->maxScrollY, 4);
}

TEST_F(CameraFollow, SnapAndFocus) {
    auto c = runtime::make<LumCamera>();
    auto p = lumen::LumPoint::weak(1000, 1000);
    // Counted after the weak point is taken, since taking it can itself shrink the pool. The rise
    // by one shows that focusOn() hands the point back, so p must not be used afterwards.
    const int32_t before = lumen::LumPoint::poolSize();
    c->focusOn(p.get());
    EXPECT_EQ(c->scroll->x, 360);
    EXPECT_EQ(c->scroll->y, 640);
    EXPECT_EQ(lumen::LumPoint::poolSize(), before + 1);

    auto target = runtime::make<LumObject>(5000, 0, 10, 10);
    c->follow(target.get(), LumCameraFollowStyle::TOPDOWN, 0.1);
    // Snapping ignores the 0.1 easing: the scroll equals its target at once.
    c->snapToTarget();
    EXPECT_EQ(c->scroll->x, c->_scrollTarget->x);
}

}  // namespace
