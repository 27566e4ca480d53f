// The pointer base: one global position mapped to screen and world coordinates of a
// camera, and tested against objects and groups.

#include <gtest/gtest.h>

#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/camera/CameraFixture.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/LumPointer.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"

namespace {

using lumen::LumCamera;
using lumen::LumG;
using lumen::LumPoint;
using lumen::LumPointer;
using runtime::Ref;

class Pointer : public lumen::test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        // With zoom 1, no offset and no scroll, global, screen and world positions are all equal,
        // so each test changes just the one setting it is about.
        camera = runtime::make<LumCamera>(0, 0, 1280, 720, 1);
        LumG::camera = camera;
    }
    // Writes the global position directly, which bypasses the stage scale. The screen and world
    // fields are derived values, so updatePositions() must run after this and again after each
    // change to the camera.
    LumPointer at(int gx, int gy) {
        LumPointer p;
        p._globalScreenX = gx;
        p._globalScreenY = gy;
        p.updatePositions();
        return p;
    }
    Ref<LumCamera> camera;
};

TEST_F(Pointer, AFreshPointerReadsZero) { EXPECT_EQ(LumPointer().toString(), "(x: 0 | y: 0)"); }

TEST_F(Pointer, ScrollMovesTheWorldPositionOnly) {
    LumPointer p = at(100, 50);
    EXPECT_EQ(p.screenX, 100);
    EXPECT_EQ(p.screenY, 50);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
    camera->scroll->set(30.7, -10);
    p.updatePositions();
    EXPECT_EQ(p.x, 130);  // 130.7 cut toward zero
    EXPECT_EQ(p.y, 40);
    EXPECT_EQ(p.screenX, 100);
    EXPECT_EQ(p.toString(), "(x: 130 | y: 40)");
}

TEST_F(Pointer, ACameraPlacedToTheRightGivesNegativeScreenPositionsCutTowardZero) {
    camera->set_x(200);
    // 150 - 200 = -50. The next two cases tell cutting from rounding down: -0.5 gives 0 and -1.7
    // gives -1, where a floor would give -1 and -2.
    EXPECT_EQ(at(150, 0).screenX, -50);
    camera->set_x(150.5);
    EXPECT_EQ(at(150, 0).screenX, 0);  // -0.5
    camera->set_x(151.7);
    EXPECT_EQ(at(150, 0).screenX, -1);  // -1.7
}

TEST_F(Pointer, AZoomedCameraStaysCentred) {
    camera->set_zoom(2);
    // At zoom 2 the camera shows the middle 640 x 360 of its 1280 x 720, beginning at (320, 180).
    // Global 0 maps to 0 / 2 + 320 = 320, and global 1280 to 1280 / 2 + 320 = 960.
    LumPointer a = at(0, 0), b = at(1280, 720);
    EXPECT_EQ(a.screenX, 320);
    EXPECT_EQ(a.screenY, 180);
    EXPECT_EQ(b.screenX, 960);
    EXPECT_EQ(b.screenY, 540);
    Ref<LumPoint> view = a.getPositionInCameraView(camera.get());
    EXPECT_DOUBLE_EQ(view->x, 320);
    EXPECT_DOUBLE_EQ(view->y, 180);
    view->put();
    // The world point under it adds the scroll of the camera asked about.
    auto other = runtime::make<LumCamera>(0, 0, 1280, 720, 1);
    other->scroll->set(1000, 2000);
    Ref<LumPoint> world = b.getWorldPosition(other.get());
    // The other camera has zoom 1, so global (1280, 720) is kept and the scroll added: 1280 + 1000
    // and 720 + 2000. The default camera's zoom plays no part.
    EXPECT_DOUBLE_EQ(world->x, 2280);
    EXPECT_DOUBLE_EQ(world->y, 2720);
    world->put();
}

TEST_F(Pointer, PlatformPixelsAreDividedByTheStageScale) {
    LumG::scaleMode->scale->set(1.5, 1.5);
    LumPointer p;
    // 300 / 1.5 = 200 and 150 / 1.5 = 100. The setter also refreshes the derived positions, so no
    // updatePositions() call is needed before reading x.
    p.setGlobalScreenPositionUnsafe(300, 150);
    EXPECT_EQ(p._globalScreenX, 200);
    EXPECT_EQ(p._globalScreenY, 100);
    EXPECT_EQ(p.x, 200);
}

TEST_F(Pointer, AZeroStageScaleGivesTheEnginesIntegersNotUndefinedCasts) {
    LumG::scaleMode->scale->set(0, 0);  // a minimised window
    LumPointer p;
    p.setGlobalScreenPositionUnsafe(0, 10);  // 0 / 0 and 10 / 0
    // The divisions give NaN and infinity, and casting either to int is undefined in C++. The
    // expected values go through floatToInt too, so the test doesn't fix what those integers are.
    EXPECT_EQ(p._globalScreenX, lumen::floatToInt(std::nan("")));
    EXPECT_EQ(p._globalScreenY, lumen::floatToInt(HUGE_VAL));
}

TEST_F(Pointer, ResultPointsArePooledOrTheOnesGiven) {
    LumPointer p = at(5, 6);
    Ref<LumPoint> pooled = p.getWorldPosition();
    EXPECT_DOUBLE_EQ(pooled->x, 5);
    pooled->put();
    Ref<LumPoint>& cached = LumPointer::_cachedPoint();
    // A point passed in is filled and returned itself. It is the shared cached point, so unlike
    // the pooled one above it isn't put back.
    EXPECT_EQ(p.getWorldPosition(nullptr, cached).get(), cached.get());
    EXPECT_DOUBLE_EQ(cached->y, 6);
}

TEST_F(Pointer, OverlapsObjectsAndEveryExistingMemberOfNestedGroups) {
    LumPointer p = at(15, 15);
    auto inside = runtime::make<lumen::LumObject>(10, 10, 10, 10);
    auto outside = runtime::make<lumen::LumObject>(100, 100, 10, 10);
    EXPECT_TRUE(p.overlaps(inside.get()));
    EXPECT_FALSE(p.overlaps(outside.get()));
    // Right and bottom edges are outside.
    EXPECT_FALSE(at(20, 15).overlaps(inside.get()));
    EXPECT_TRUE(at(10, 10).overlaps(inside.get()));

    auto group = runtime::make<lumen::LumGroup>();
    // An empty group overlaps nothing, and a member whose exists is false is skipped even though
    // the pointer is inside its box.
    EXPECT_FALSE(p.overlaps(group.get()));
    group->add(inside.get());
    inside->exists = false;
    EXPECT_FALSE(p.overlaps(group.get()));
    inside->exists = true;
    auto outer = runtime::make<lumen::LumGroup>();
    // The member that misses is added first, so the search has to go on past it and down into the
    // nested group.
    outer->add(outside.get());
    outer->add(group.get());
    EXPECT_TRUE(p.overlaps(outer.get()));
}

TEST_F(Pointer, OverlapsUsesTheWorldPositionUnderTheDefaultCameraWhateverCameraIsGiven) {
    camera->scroll->set(100, 0);
    auto other = runtime::make<LumCamera>(0, 0, 1280, 720, 1);  // not scrolled
    auto box = runtime::make<lumen::LumObject>(110, 10, 10, 10);
    LumPointer p = at(15, 15);  // world (115, 15) under the default camera
    // The pointer's world x is 15 + 100 = 115, inside the box's 110 to 120. Through the other
    // camera it would be 15 and miss, so a hit shows that the camera argument doesn't change the
    // result.
    EXPECT_TRUE(p.overlaps(box.get(), other.get()));
    EXPECT_TRUE(p.overlaps(box.get()));
    box->set_x(10);  // where the pointer is on `other`'s screen
    EXPECT_FALSE(p.overlaps(box.get(), other.get()));
}

// Start point, end point, and the length and direction in degrees expected from them.
struct SwipeCase {
    double sx, sy, ex, ey;
    double distance, degrees;
};

TEST(Swipe, DistanceDirectionAndDuration) {
    // Directions run from -180 to 180: an end with a larger y gives 90, one with a smaller y gives
    // -90. A swipe that doesn't move has distance 0 and angle 0.
    const SwipeCase cases[] = {
        {0, 0, 3, 4, 5, 53.13010235415598}, {10, 10, 0, 10, 10, 180}, {0, 10, 0, 0, 10, -90},
        {0, 0, 0, 7, 7, 90},                {2, 2, 2, 2, 0, 0},
    };
    for (const SwipeCase& c : cases) {
        lumen::LumSwipe s(-1, LumPoint::_new(c.sx, c.sy), LumPoint::_new(c.ex, c.ey), 1000);
        EXPECT_DOUBLE_EQ(s.get_distance(), c.distance);
        EXPECT_DOUBLE_EQ(s.get_degrees(), c.degrees);
        EXPECT_DOUBLE_EQ(s.get_angle(), c.degrees);
    }
    lumen::LumSwipe s(3, LumPoint::_new(0, 0), LumPoint::_new(3, 4), 1000);
    EXPECT_DOUBLE_EQ(s.get_radians(), 0.9272952180016122);
    // Start and end are ticks in milliseconds, so (1250 - 1000) / 1000 = 0.25 seconds. Setting the
    // end by hand fixes the duration that toString() prints below.
    s._endTimeInTicks = 1250;
    EXPECT_DOUBLE_EQ(s.get_duration(), 0.25);
    EXPECT_EQ(s.toString(),
              "(ID: 3 | start: (x: 0 | y: 0) | end: (x: 3 | y: 4) | distance: 5 | degrees: 53.13 | duration: 0.25)");
}

}  // namespace
