/*
 * Exercises LumObject through direct C++ calls and through runtime::Reflect by name, so that both
 * routes must give the same state. Motion tests set velocity, acceleration, drag and limits, run
 * updateMotion or update, and compare the result with hand-worked numbers. Tests that depend on
 * the game-wide camera, size or world bounds use ObjectFixture, which swaps those LumG values in
 * and out; the others build an object that needs none of them. CountingPath and WatchedObject
 * override virtual methods to make calls visible. The last groups check the lazily made extras
 * block: which reads leave it unmade, which uses make it, and what destroy, reset and initVars do
 * to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/path/LumPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumCamera;
using lumen::LumDirectionFlags;
using lumen::LumG;
using lumen::LumObject;
using lumen::LumPath;
using lumen::LumPoint;
using lumen::LumRect;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

// A default camera and game size of our own, put back afterwards.
struct ObjectFixture : testing::Test {
    // These initialisers run when the fixture is constructed, before SetUp assigns anything, so
    // they capture the values LumG had before the test. Saving them after the assignments in SetUp
    // would make TearDown put the test's own camera back.
    Ref<LumCamera> savedCamera = LumG::camera;
    int32_t savedWidth = LumG::width, savedHeight = LumG::height;
    Ref<LumRect> savedBounds = LumG::worldBounds;
    Ref<LumCamera> camera;
    void SetUp() override {
        LumG::width = 640;
        LumG::height = 480;
        camera = runtime::make<LumCamera>(0, 0, 640, 480);
        // With the camera's setting off, an object without a setting of its own is not pixel
        // perfect. The bounding box test relies on this to see the unfloored width 3.5 first.
        camera->pixelPerfectRender = false;
        LumG::camera = camera;
        // The inWorldBounds cases are worked out against these edges, 0 and 100 on both axes.
        LumG::worldBounds = LumRect::get(0, 0, 100, 100);
    }
    // googletest runs TearDown even after a fatal assertion in the test body, so the globals are
    // restored for failing tests too.
    void TearDown() override {
        LumG::camera = savedCamera;
        LumG::width = savedWidth;
        LumG::height = savedHeight;
        LumG::worldBounds = savedBounds;
    }
};

// The override does not call LumPath::update, so a path without any nodes can be marked active and
// merely count how often its object runs it.
struct CountingPath : LumPath {
    int updates = 0;
    void update(double) override { ++updates; }
};

// Sees every position write and computes its own width.
struct WatchedObject : LumObject {
    int xWrites = 0;
    // Counts first, then forwards, so the position is still stored. The base constructor cannot
    // reach this override, so the count covers only writes made after construction.
    double set_x(double v) override {
        ++xWrites;
        return LumObject::set_x(v);
    }
    // Differs on purpose from the stored width, which stays 0. A test can therefore tell a read
    // through the getter (42) from a read of the field (0).
    double get_width() const override { return 42; }
};

}  // namespace

// The step changes the velocity, limits it, then moves by the mean of the old and new velocity
// times the elapsed time. With velocity 30, drag 100 and 0.5 s, drag could take 50, so the
// velocity stops at 0 and the object moves (30 + 0) / 2 * 0.5 = 7.5. With velocity 80 and limit 50
// over 1 s it moves (80 + 50) / 2 = 65.
TEST(ObjectMotion, EachAxisMovesByTheMeanVelocityOfTheStep) {
    struct Case {
        const char* what;
        // These are the inputs of one step. The drag is given as a positive size and works against
        // the sign of the velocity: -30 with drag 10 becomes -20 after one second.
        double velocity, acceleration, drag, max, elapsed;
        double endVelocity, moved;
    } cases[] = {
        {"drag stops at zero without turning", 30, 0, 100, 10000, 0.5, 0, 7.5},
        {"drag on a negative velocity", -30, 0, 10, 10000, 1, -20, -25},
        {"from rest, acceleration moves by the mean", 0, 10, 0, 10000, 1, 10, 5},
        {"acceleration makes drag irrelevant", 0, 10, 100, 10000, 1, 10, 5},
        {"limited to max", 80, 0, 0, 50, 1, 50, 65},
        {"limited to minus max", -80, 0, 0, 50, 1, -50, -65},
        {"max 0 means no limit", 80, 0, 0, 0, 1, 80, 80},
        {"acceleration to exactly zero", 10, -20, 0, 15, 0.5, 0, 2.5},
        {"acceleration past max", 0, 100, 0, 30, 1, 30, 15},
        {"no step", 12, 3, 4, 10000, 0, 12, 0},
    };
    for (const Case& c : cases) {
        // Every row runs once per axis on a new object. The start values 100 and 200 differ, so a
        // result written to the wrong axis shows up.
        for (int axis = 0; axis < 2; ++axis) {
            auto o = runtime::make<LumObject>(100, 200);
            LumPoint* v = o->velocity.get();
            // Writes go through set_x and set_y rather than the raw fields, and only the axis
            // under test is touched; the other keeps its defaults.
            auto set = [axis](LumPoint* p, double value) {
                if (axis == 0) p->set_x(value);
                else p->set_y(value);
            };
            set(v, c.velocity);
            set(o->acceleration().get(), c.acceleration);
            set(o->drag().get(), c.drag);
            set(o->maxVelocity().get(), c.max);
            o->updateMotion(c.elapsed);
            const double endV = axis == 0 ? v->x : v->y;
            const double moved = axis == 0 ? o->x - 100 : o->y - 200;
            EXPECT_DOUBLE_EQ(endV, c.endVelocity) << c.what << " axis " << axis;
            EXPECT_DOUBLE_EQ(moved, c.moved) << c.what << " axis " << axis;
            // The other axis has no velocity, so its coordinate has to stay exactly where it
            // started.
            EXPECT_DOUBLE_EQ(axis == 0 ? o->y : o->x, axis == 0 ? 200 : 100) << c.what << " other axis";
        }
    }
}

// Motion that changes no velocity (the common case, which takes a shorter path) still moves
// through the setters every step, spins, and matches the general rule exactly; a velocity the
// general rule would change (over its limit, infinite, held by a point that watches its
// writes) still gets it.
TEST(ObjectMotion, SteadyMotionMovesThroughTheSettersEveryStep) {
    // Four steps of 0.25 s make one second, so the totals equal the velocities: 12.5, -3 and an
    // angle of 45. The step and the products are exact in binary, so no rounding error builds up.
    // One x write per step gives the count of 4.
    auto o = runtime::make<WatchedObject>();
    o->velocity->set(12.5, -3);
    o->angularVelocity = 45;
    for (int i = 0; i < 4; ++i) o->updateMotion(0.25);
    EXPECT_EQ(o->xWrites, 4);
    EXPECT_DOUBLE_EQ(o->x, 12.5);
    EXPECT_DOUBLE_EQ(o->y, -3);
    EXPECT_DOUBLE_EQ(o->angle, 45);
    EXPECT_DOUBLE_EQ(o->velocity->x, 12.5);

    auto still = runtime::make<WatchedObject>();
    still->updateMotion(1);
    EXPECT_EQ(still->xWrites, 1);  // written even when nothing moves

    // The limit cuts 80 to 50 on x, and the move is the mean, 65. A shorter path that ignored the
    // limit would move 80. The 0 given for y means no limit there.
    auto fast = runtime::make<LumObject>();
    fast->velocity->set(80, 0);
    fast->maxVelocity()->set(50, 0);
    fast->updateMotion(1);
    EXPECT_DOUBLE_EQ(fast->velocity->x, 50);
    EXPECT_DOUBLE_EQ(fast->x, 65);

    // Infinity minus infinity is NaN in floating point, so the general rule ends with NaN here. If
    // the shorter path took this case, the velocity would stay infinite and the two would
    // disagree.
    auto endless = runtime::make<LumObject>();
    endless->velocity->set(std::numeric_limits<double>::infinity(), 0);
    endless->updateMotion(1);
    // NaN compares unequal to everything, itself included, so it has to be tested with isnan
    // instead of an equality check.
    EXPECT_TRUE(std::isnan(endless->velocity->x));  // as the general rule makes it

    // The angular limit alone must bring in the general rule: 100 is cut to 60 and the angle grows
    // by the mean, (100 + 60) / 2 = 80.
    auto spinning = runtime::make<LumObject>();
    spinning->angularVelocity = 100;
    spinning->extras().maxAngular = 60;
    spinning->updateMotion(1);
    EXPECT_DOUBLE_EQ(spinning->angularVelocity, 60);
    EXPECT_DOUBLE_EQ(spinning->angle, 80);
}

// The first step accelerates from 0 to 90, which is limited to 60, so the angle moves by (0 + 60)
// / 2 = 30. In the second, drag 100 exceeds the remaining 60 and stops the spin at 0, adding (60 +
// 0) / 2 = 30 more for a total of 60.
TEST(ObjectMotion, AngleFollowsTheSameRule) {
    auto o = runtime::make<LumObject>();
    o->extras().angularAcceleration = 90;
    o->extras().maxAngular = 60;
    o->updateMotion(1);
    EXPECT_DOUBLE_EQ(o->angularVelocity, 60);
    EXPECT_DOUBLE_EQ(o->angle, 30);
    // Acceleration has to be cleared first, because drag is ignored on an axis that accelerates.
    o->extras().angularAcceleration = 0;
    o->extras().angularDrag = 100;
    o->updateMotion(1);
    EXPECT_DOUBLE_EQ(o->angularVelocity, 0);
    EXPECT_DOUBLE_EQ(o->angle, 60);
}

// Within one update the position is copied to last before any motion, and the touching flags move
// to wasTouching and are cleared. The path and the motion each depend on their own switch,
// path->active and moves, so the two halves of the test flip both.
TEST(ObjectUpdate, RefreshesLastAndTouchingAndRunsAnActivePath) {
    auto o = runtime::make<LumObject>(5, 6);
    auto path = runtime::make<CountingPath>();
    path->active = true;
    o->set_path(path.get());
    o->moves = false;
    o->velocity->set(10, 10);
    // Moves the object between frames without update, so last still holds 5. The next update must
    // record 7, the place where the new frame starts.
    o->x = 7;
    o->touching = LumDirectionFlags::LEFT;
    o->update(1);
    EXPECT_DOUBLE_EQ(o->last->x, 7);
    EXPECT_DOUBLE_EQ(o->x, 7);  // no motion
    EXPECT_DOUBLE_EQ(o->velocity->x, 10);
    EXPECT_EQ(o->wasTouching, LumDirectionFlags::LEFT);
    EXPECT_EQ(o->touching, LumDirectionFlags::NONE);
    EXPECT_EQ(path->updates, 1);
    // The second update swaps the switches. The path is not run again, and x goes from 7 to 7 + 10
    // * 1 = 17. wasTouching becomes NONE because the previous update had already cleared touching.
    path->active = false;
    o->moves = true;
    o->update(1);
    EXPECT_EQ(path->updates, 1);
    EXPECT_DOUBLE_EQ(o->x, 17);
    EXPECT_EQ(o->wasTouching, LumDirectionFlags::NONE);
}

// Reset covers the state tied to being somewhere: position, last, touch flags, velocity and the
// alive and exists flags. Acceleration and angle are left alone, so a caller that reuses objects
// has to clear those itself.
TEST(Object, ResetClearsTouchAndVelocityAndRevives) {
    auto o = runtime::make<LumObject>();
    o->touching = o->wasTouching = LumDirectionFlags::ANY;
    o->velocity->set(3, 4);
    o->acceleration()->set(1, 1);
    o->angle = 30;
    o->kill();
    o->reset(12, 13);
    EXPECT_EQ(o->touching, LumDirectionFlags::NONE);
    EXPECT_EQ(o->wasTouching, LumDirectionFlags::NONE);
    // last follows the new position. Collision code takes the movement from the difference between
    // the two, so an old last would look like a jump across the world.
    EXPECT_DOUBLE_EQ(o->last->x, 12);
    EXPECT_DOUBLE_EQ(o->last->y, 13);
    EXPECT_DOUBLE_EQ(o->velocity->x, 0);
    EXPECT_DOUBLE_EQ(o->acceleration()->x, 1);
    EXPECT_DOUBLE_EQ(o->angle, 30);
    EXPECT_TRUE(o->alive && o->exists);
}

// The world position is floored first and the scroll subtracted afterwards: floor(10.7) - 0.5 =
// 9.5, whereas rounding at the end would give 10. Negative values go down too, not toward zero, so
// -3.2 becomes -4.
TEST_F(ObjectFixture, ScreenPositionRoundsTheWorldPositionBeforeTheScroll) {
    auto o = runtime::make<LumObject>(10.7, -3.2);
    o->pixelPerfectPosition = true;
    camera->scroll->set(0.5, 0);
    Ref<LumPoint> p = o->getScreenPosition();
    EXPECT_DOUBLE_EQ(p->x, 9.5);
    EXPECT_DOUBLE_EQ(p->y, -4);
    // The point came from the pool, and the caller hands it back once it has read it.
    p->put();

    // With a scroll factor of 0 the camera's scroll of 300 has no effect, leaving just the floored
    // position. A point passed in is filled and returned, so no new one is taken from the pool.
    o->scrollFactor->set(0, 0);
    camera->scroll->set(300, 300);
    Ref<LumPoint> mine = LumPoint::get();
    EXPECT_EQ(o->getScreenPosition(mine, camera.get()), mine);
    EXPECT_DOUBLE_EQ(mine->x, 10);
    EXPECT_DOUBLE_EQ(mine->y, -4);
}

// The view spans 0 to 640 and 0 to 480, and an object counts as on screen only when it reaches
// past an edge. At x = -9.5 with width 10 its right edge is at 0.5, so it shows; at x = 640 its
// left edge just meets the border, so it does not. An object of zero size inside the view still
// counts.
TEST_F(ObjectFixture, OnScreenIsStrictAtTheEdges) {
    struct Case {
        double x, y, w, h;
        bool onScreen;
    } cases[] = {
        {-10, 0, 10, 10, false},  // right edge on the view's left edge
        {-9.5, 0, 10, 10, true},   {640, 0, 10, 10, false}, {639, 0, 10, 10, true},
        {0, -10, 10, 10, false},   {0, 480, 10, 10, false}, {100, 100, 0, 0, true},
    };
    for (const Case& c : cases) {
        auto o = runtime::make<LumObject>(c.x, c.y, c.w, c.h);
        EXPECT_EQ(o->isOnScreen(), c.onScreen) << c.x << "," << c.y;
    }
}

TEST_F(ObjectFixture, BoundingBoxIsTheScratchRectangleFlooredWhenPixelPerfect) {
    auto o = runtime::make<LumObject>(1.5, 2.5, 3.5, 4.5);
    EXPECT_EQ(o->extrasIfMade(), nullptr);  // the scratch objects are made on first use
    // The result is the object's own scratch rectangle, not one taken for the caller. Copy
    // whatever has to last, since further use of the scratch rectangle can overwrite it.
    LumRect* r = o->getBoundingBox(camera.get());
    EXPECT_EQ(r, o->extrasIfMade()->_rect.get());
    // The scratch objects are made one by one: asking for the rectangle does not make the point.
    EXPECT_EQ(o->extrasIfMade()->_point, nullptr);
    EXPECT_DOUBLE_EQ(r->width, 3.5);
    EXPECT_FALSE(o->isPixelPerfectRender());
    // The object's own setting wins over the camera's, which is still false. Position and size are
    // each floored: 1.5, 2.5, 3.5 and 4.5 become 1, 2, 3 and 4.
    o->set_pixelPerfectRender(true);
    EXPECT_TRUE(o->isPixelPerfectRender(camera.get()));
    r = o->getBoundingBox(camera.get());
    EXPECT_DOUBLE_EQ(r->x, 1);
    EXPECT_DOUBLE_EQ(r->y, 2);
    EXPECT_DOUBLE_EQ(r->width, 3);
    EXPECT_DOUBLE_EQ(r->height, 4);
    camera->pixelPerfectRender = true;
    // Emptying the optional hands the decision back to the camera. The call without an argument
    // uses the default camera, which the fixture has set.
    o->pixelPerfectRender.reset();
    EXPECT_TRUE(o->isPixelPerfectRender());
}

// The value 0x10 centres only vertically: (480 - 20) / 2 = 230 with x left at 1. The value 0 moves
// neither axis, and the default argument covers both, giving x = (640 - 40) / 2 = 300.
TEST_F(ObjectFixture, ScreenCenterAndWorldBounds) {
    auto o = runtime::make<LumObject>(1, 2, 40, 20);
    EXPECT_EQ(o->screenCenter(0x10), o.get());
    EXPECT_DOUBLE_EQ(o->x, 1);
    EXPECT_DOUBLE_EQ(o->y, 230);
    EXPECT_EQ(o->screenCenter(0), o.get());
    EXPECT_DOUBLE_EQ(o->y, 230);
    o->screenCenter();
    EXPECT_DOUBLE_EQ(o->x, 300);

    // The object is 40 by 20, so at x = -40 its right edge lies on the world's left edge and it is
    // outside, while at -39 one unit reaches in. Bounds are strict, as with the screen test.
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{-40, 0, false}, {-39, 0, true}, {100, 0, false}, {99.9, 99.9, true}, {0, -20, false}};
    for (const Case& c : cases) {
        o->setPosition(c.x, c.y);
        EXPECT_EQ(o->inWorldBounds(), c.inside) << c.x << "," << c.y;
    }
}

// The midpoint is the position plus half the size: 10 + 15 = 25 and 20 + 20 = 40. A rectangle
// passed to getHitbox comes back as the same object.
TEST(Object, GeometryHelpersFillOrTakeFromThePool) {
    auto o = runtime::make<LumObject>(10, 20, 30, 40);
    Ref<LumPoint> mid = o->getMidpoint();
    EXPECT_DOUBLE_EQ(mid->x, 25);
    EXPECT_DOUBLE_EQ(mid->y, 40);
    Ref<LumRect> hit = LumRect::get();
    EXPECT_EQ(o->getHitbox(hit), hit);
    EXPECT_DOUBLE_EQ(hit->height, 40);
    // The 30 by 40 box turns about its top left corner at (10, 20). A quarter turn swings the
    // height to the left, so it spans x from -30 to 10 and y from 20 to 50.
    o->angle = 90;
    Ref<LumRect> turned = o->getRotatedBounds();
    // The sine and cosine of 90 degrees are not exact in floating point, hence the tolerance.
    EXPECT_NEAR(turned->x, -30, 1e-9);
    EXPECT_NEAR(turned->y, 20, 1e-9);
    EXPECT_NEAR(turned->width, 40, 1e-9);
    EXPECT_NEAR(turned->height, 30, 1e-9);
    Ref<LumPoint> pos = o->getPosition();
    EXPECT_DOUBLE_EQ(pos->y, 20);
}

TEST(Object, HealthSolidityAndDragFlags) {
    auto o = runtime::make<LumObject>();
    // Health starts at 1, so negative damage heals to 2. The following 2 brings it to exactly 0,
    // which already kills the object.
    o->hurt(-1);
    EXPECT_DOUBLE_EQ(o->health(), 2);
    o->hurt(2);
    EXPECT_DOUBLE_EQ(o->health(), 0);
    EXPECT_FALSE(o->alive);
    EXPECT_FALSE(o->exists);

    // Solidity is not stored but read from allowCollisions: clearing it sets 0, and a single
    // allowed side is enough to be solid again.
    EXPECT_TRUE(o->get_solid());
    o->set_solid(false);
    EXPECT_EQ(o->allowCollisions, 0);
    o->set_allowCollisions(LumDirectionFlags::UP);
    EXPECT_TRUE(o->get_solid());

    // The boolean property is a narrow view of an integer kind: false stores 0 and true stores 2,
    // the default. Kind 3 reads back as false, so writing back what was read would lose it.
    o->set_collisonXDrag(false);
    EXPECT_EQ(o->collisionXDrag(), 0);
    o->set_collisonXDrag(true);
    EXPECT_EQ(o->collisionXDrag(), 2);
    o->extras().collisionXDrag = 3;
    EXPECT_FALSE(o->get_collisonXDrag());
}

TEST(Object, PathAssignmentAttachesAndDetaches) {
    auto o = runtime::make<LumObject>();
    auto first = runtime::make<LumPath>(), second = runtime::make<LumPath>();
    // Assigning the same path twice must not detach it. Assigning another one clears the first
    // path's link, so a path left behind does not go on steering the object.
    o->set_path(first.get());
    o->set_path(first.get());
    EXPECT_EQ(first->object, o.get());
    o->set_path(second.get());
    EXPECT_EQ(first->object, nullptr);
    EXPECT_EQ(second->object, o.get());
    o->destroy();  // destroy leaves the path alone
    EXPECT_EQ(o->path(), second.get());
    EXPECT_EQ(second->object, o.get());
    o = nullptr;  // but a path never points at a freed object
    EXPECT_EQ(second->object, nullptr);
}

TEST(Object, DestroyGivesThePointsBack) {
    auto o = runtime::make<LumObject>();
    // These references are taken before destroy, which nulls the object's fields. They make it
    // possible to see where each one went: the scratch point and rectangle to the pool, the
    // velocity point not.
    Ref<LumPoint> v = o->velocity, scratch = o->scratchPoint();
    Ref<LumRect> rect = o->scratchRect();
    o->destroy();
    EXPECT_FALSE(o->exists);
    EXPECT_EQ(o->velocity, nullptr);
    EXPECT_EQ(o->maxVelocity(), nullptr);
    EXPECT_EQ(o->last, nullptr);
    // The extras block itself survives destroy; only what it holds is given up.
    EXPECT_EQ(o->extrasIfMade()->_rect, nullptr);
    EXPECT_FALSE(v->_inPool);  // the object's own point stays with it, valid for whoever holds it
    EXPECT_TRUE(scratch->_inPool);
    EXPECT_TRUE(rect->_inPool);
    EXPECT_THROW(o->update(1), runtime::Exception);  // a destroyed object is refused, not crashed into
}

TEST(Object, DebugText) {
    // The mix of 1 and 2.5 pins the number format: whole values print without a decimal part.
    auto o = runtime::make<LumObject>(1, 2.5, 3, 4);
    EXPECT_EQ(o->toString(), "(x: 1 | y: 2.5 | w: 3 | h: 4 | visible: true | velocity: (x: 0 | y: 0))");
}

TEST_F(ObjectFixture, ByNameAccessRunsTheAccessors) {
    // setProperty and getProperty go through the accessors, while setField and field reach the
    // stored value. The watched object makes the difference visible: its setter counts and its
    // getter answers 42.
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.LumObject");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->superClass(), runtime::Type::resolveClass("lumen.LumBasic"));
    Dynamic args[] = {1.0, 2.0, 3.0, 4.0};
    Dynamic made = runtime::Type::createInstance(cls, args);
    ASSERT_NE(made.as<LumObject>(), nullptr);
    EXPECT_DOUBLE_EQ(made.as<LumObject>()->height, 4);
    EXPECT_EQ(made.as<LumObject>()->lumenType, 1);

    auto watched = runtime::make<WatchedObject>();
    Dynamic o(watched);
    // A baseline for the count, so the checks measure only what the two reflective writes add: one
    // for the property, none for the field.
    const int before = watched->xWrites;
    Reflect::setProperty(o, "x", 33);
    EXPECT_EQ(watched->xWrites, before + 1);
    Reflect::setField(o, "x", 34);
    EXPECT_EQ(watched->xWrites, before + 1);
    EXPECT_DOUBLE_EQ(watched->x, 34);
    EXPECT_EQ(Reflect::getProperty(o, "width").toInt(), 42);  // through the getter
    EXPECT_EQ(Reflect::field(o, "width").toInt(), 0);           // the stored size

    Reflect::setPath(o, "velocity.x", 12.5);
    EXPECT_DOUBLE_EQ(watched->velocity->x, 12.5);
    EXPECT_DOUBLE_EQ(Reflect::getPath(o, "scrollFactor.y").toFloat(), 1);

    Reflect::setProperty(o, "solid", false);
    EXPECT_EQ(watched->allowCollisions, 0);
    // The bits 0x0011 are not one of the single sides, yet any allowed side makes the object
    // solid.
    Reflect::setProperty(o, "allowCollisions", 0x0011);
    EXPECT_TRUE(Reflect::getProperty(o, "solid").toBool());
    EXPECT_EQ(Reflect::field(o, "allowCollisions").toInt(), 0x0011);
    Reflect::setProperty(o, "collisonXDrag", false);
    EXPECT_EQ(watched->collisionXDrag(), 0);

    // The empty optional reads as null by name, and writing a null Dynamic empties it again, so a
    // script can restore the camera's choice.
    EXPECT_TRUE(Reflect::field(o, "pixelPerfectRender").isNull());
    Reflect::setProperty(o, "pixelPerfectRender", true);
    EXPECT_EQ(watched->pixelPerfectRender, std::optional<bool>(true));
    Reflect::setField(o, "pixelPerfectRender", Dynamic());
    EXPECT_FALSE(watched->pixelPerfectRender.has_value());

    auto path = runtime::make<LumPath>();
    Reflect::setProperty(o, "path", Dynamic(path));
    EXPECT_EQ(path->object, watched.get());

    Dynamic pos[] = {5.0, 6.0};
    Reflect::callMethod(o, "setPosition", pos);
    EXPECT_DOUBLE_EQ(watched->y, 6);
    // Centring asks for the width through the virtual getter, so the override's 42 counts rather
    // than the stored 0: (640 - 42) * 0.5 = 299.
    Dynamic centred = Reflect::callMethod(o, "screenCenter", {});
    EXPECT_EQ(centred.object(), watched.get());
    EXPECT_DOUBLE_EQ(watched->x, (640 - 42) * 0.5);

    // Damage 5 against the starting health of 1 goes below zero and kills.
    Dynamic damage[] = {5.0};
    Reflect::callMethod(o, "hurt", damage);
    EXPECT_FALSE(Reflect::getProperty(o, "alive").toBool());
    Dynamic statics = Dynamic::classValue(cls);
    EXPECT_FALSE(Reflect::field(statics, "defaultPixelPerfectPosition").toBool());
}

// The direction-flag fields are two bytes, yet any integer a script stores there reads back
// as it was written, and the wide ones keep working through update and the bit tests.
TEST(ObjectFlags, ScriptWritesOfAnyIntegerReadBack) {
    // The rows surround the limits of a two-byte value. 0xFFFF must read back as 65535 and not -1,
    // and 0x10001 must not shrink to its low half, 1. A double beyond the int32 range reads as the
    // smallest int32, and a numeric string is parsed.
    struct Case {
        Dynamic written;
        int32_t read;
    } cases[] = {
        {int32_t{0}, 0},
        {0x1111, 0x1111},
        {-1, -1},
        {32767, 32767},
        {-32767, -32767},
        {-32768, -32768},
        {32768, 32768},
        {0xFFFF, 0xFFFF},
        {0x10001, 0x10001},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
        {-32768.9, -32768},  // truncated
        {1e10, std::numeric_limits<int32_t>::min()},
        {Dynamic("70000"), 70000},
    };
    using Write = void (*)(Dynamic&, const char*, const Dynamic&);
    // Both routes are checked because they are separate ways in: one stores directly, the other
    // goes through the setter.
    const struct {
        const char* how;
        Write write;
    } writes[] = {
        {"field", [](Dynamic& d, const char* f, const Dynamic& v) { Reflect::setField(d, f, v); }},
        {"property", [](Dynamic& d, const char* f, const Dynamic& v) { Reflect::setProperty(d, f, v); }},
    };
    for (const char* field : {"touching", "wasTouching", "allowCollisions"}) {
        for (const auto& w : writes) {
            // One object takes all rows in turn, so a narrow value written after a wide one has to
            // replace it fully. Leftovers of the wide value would show in the next read.
            auto o = runtime::make<LumObject>();
            Dynamic d(o);
            for (const Case& c : cases) {
                w.write(d, field, c.written);
                const Dynamic got = Reflect::field(d, field);
                EXPECT_TRUE(got.isInt()) << field << " " << w.how;
                EXPECT_EQ(got.toInt(), c.read) << field << " " << w.how << " " << c.written.toString();
                EXPECT_EQ(Reflect::getProperty(d, field).toInt(), c.read) << field << " " << w.how;
            }
        }
    }

    auto o = runtime::make<LumObject>();
    Dynamic d(o);
    // This value has one bit above the low two bytes and the left side bit. It must come back
    // whole from the setter, and the low bit still makes the object solid.
    Dynamic wide[] = {Dynamic(0x10000 | 0x0001)};
    EXPECT_EQ(Reflect::callMethod(d, "set_allowCollisions", wide).toInt(), 0x10001);
    EXPECT_EQ(int32_t(o->allowCollisions), 0x10001);
    EXPECT_TRUE(o->get_solid());
    Reflect::setField(d, "touching", 0x20000);
    // The bit 0x20000 lies outside the two bytes, so these calls show that the tests look at the
    // full value. It is just touched because touching has it and wasTouching does not.
    Dynamic high[] = {Dynamic(0x20000)};
    EXPECT_TRUE(Reflect::callMethod(d, "isTouching", high).toBool());
    EXPECT_TRUE(Reflect::callMethod(d, "justTouched", high).toBool());
    // An update hands the wide set on and clears it; each field keeps its own.
    o->moves = false;
    o->update(1);
    EXPECT_EQ(Reflect::field(d, "wasTouching").toInt(), 0x20000);
    EXPECT_EQ(Reflect::field(d, "touching").toInt(), 0);
    EXPECT_FALSE(Reflect::callMethod(d, "justTouched", high).toBool());
    // Writing a new wide value to touching must not disturb the one held for wasTouching. The next
    // update then replaces 0x20000 with -0x40000.
    Reflect::setField(d, "touching", -0x40000);
    EXPECT_EQ(Reflect::field(d, "wasTouching").toInt(), 0x20000);
    EXPECT_FALSE(o->isTouching(-0x40000));  // a negative common part is not a touch, as before
    o->update(1);
    EXPECT_EQ(int32_t(o->wasTouching), -0x40000);
    // Reset clears a wide touch value like a narrow one, but leaves allowCollisions, which is a
    // setting and not a record of the last frame.
    o->reset(0, 0);
    EXPECT_EQ(int32_t(o->wasTouching), 0);
    EXPECT_EQ(int32_t(o->allowCollisions), 0x10001);
}

// The rarely set fields keep their defaults in no block at all: reading one, by name or in
// C++, makes none; a write makes it and stays through reset and initVars.
TEST(ObjectExtras, ReadsGiveTheDefaultsAndWritesMakeTheBlock) {
    // Each row pairs the name a script uses with the C++ reader, so both must agree on the default
    // and on the written value.
    struct Case {
        const char* field;
        double defaultValue, written;
        double (*read)(const LumObject&);
    } cases[] = {
        {"mass", 1, 3, [](const LumObject& o) { return o.mass(); }},
        {"elasticity", 0, 0.5, [](const LumObject& o) { return o.elasticity(); }},
        {"health", 1, -2, [](const LumObject& o) { return o.health(); }},
        {"angularAcceleration", 0, 90, [](const LumObject& o) { return o.angularAcceleration(); }},
        {"angularDrag", 0, 40, [](const LumObject& o) { return o.angularDrag(); }},
        {"maxAngular", 10000, 60, [](const LumObject& o) { return o.maxAngular(); }},
        {"collisionXDrag", 2, 3, [](const LumObject& o) { return double(o.collisionXDrag()); }},
        {"collisionYDrag", 0, 1, [](const LumObject& o) { return double(o.collisionYDrag()); }},
    };
    for (const Case& c : cases) {
        auto o = runtime::make<LumObject>();
        Dynamic d(o);
        EXPECT_DOUBLE_EQ(Reflect::field(d, c.field).toFloat(), c.defaultValue) << c.field;
        EXPECT_DOUBLE_EQ(c.read(*o), c.defaultValue) << c.field;
        // This check has to follow both reads and precede the write, since it proves that reading
        // did not allocate.
        EXPECT_EQ(o->extrasIfMade(), nullptr) << c.field;
        Reflect::setField(d, c.field, c.written);
        EXPECT_NE(o->extrasIfMade(), nullptr) << c.field;
        EXPECT_DOUBLE_EQ(c.read(*o), c.written) << c.field;
        // Health -2 is among the values that survive, so reviving an object through reset does not
        // refill its health.
        o->reset(1, 2);
        o->initVars();
        EXPECT_DOUBLE_EQ(Reflect::field(d, c.field).toFloat(), c.written) << c.field;
    }

    auto o = runtime::make<LumObject>();
    Dynamic d(o);
    EXPECT_TRUE(Reflect::field(d, "path").isNull());
    o->set_path(nullptr);
    o->hurt(0.5);  // a living object's first hurt makes the block
    EXPECT_EQ(o->extrasIfMade()->path, nullptr);
    EXPECT_DOUBLE_EQ(o->health(), 0.5);
    EXPECT_TRUE(o->alive);
}

// The motion points are made when asked for; whoever holds one writes through, and
// initMotionVars gives the held point its values back.
TEST(ObjectExtras, MotionPointsAreMadeWhenAskedForAndWriteThrough) {
    // The member function pointer picks the slot, so one loop covers the three points. Only
    // maxVelocity has a default other than 0.
    struct Case {
        const char* field;
        lumen::LumPointSlot& (LumObject::*slot)();
        double defaultValue;
    } cases[] = {
        {"acceleration", &LumObject::acceleration, 0},
        {"drag", &LumObject::drag, 0},
        {"maxVelocity", &LumObject::maxVelocity, 10000},
    };
    for (const Case& c : cases) {
        auto o = runtime::make<LumObject>();
        Dynamic d(o);
        // Unlike the plain numbers, a point has to exist before a script can walk into it, so this
        // read makes the block, as the next line checks.
        EXPECT_DOUBLE_EQ(Reflect::getPath(d, std::string(c.field) + ".y").toFloat(), c.defaultValue) << c.field;
        ASSERT_NE(o->extrasIfMade(), nullptr) << c.field;
        Ref<LumPoint> held(Reflect::field(d, c.field).as<LumPoint>());
        ASSERT_NE(held, nullptr);
        held->set(30, 40);
        EXPECT_DOUBLE_EQ(((*o).*c.slot)().x(), 30) << c.field;
        Reflect::setPath(d, std::string(c.field) + ".y", 7.0);
        EXPECT_DOUBLE_EQ(held->y, 7) << c.field;
        // The point stays the same object and gets its default values back, so a script that holds
        // it keeps a live link to the motion.
        o->initMotionVars();
        EXPECT_EQ(((*o).*c.slot)().get(), held.get()) << c.field;
        EXPECT_DOUBLE_EQ(held->x, c.defaultValue) << c.field;

        auto given = LumPoint::get(1, 2);  // a script may point the field elsewhere
        Reflect::setField(d, c.field, Dynamic(given));
        EXPECT_DOUBLE_EQ(((*o).*c.slot)().y(), 2) << c.field;
        EXPECT_EQ(((*o).*c.slot)().get(), given.get()) << c.field;
        o->initVars();  // lets it go for the plain values
        EXPECT_NE(((*o).*c.slot)().get(), given.get()) << c.field;
        EXPECT_DOUBLE_EQ(((*o).*c.slot)().x(), c.defaultValue) << c.field;
        // Puts the foreign point in once more so that destroy meets it. It goes to the pool, while
        // the object's own point, still held here, does not.
        Reflect::setField(d, c.field, Dynamic(given));
        o->destroy();  // a given point goes back to the pool
        EXPECT_EQ(((*o).*c.slot)(), nullptr) << c.field;
        EXPECT_TRUE(given->_inPool) << c.field;
        EXPECT_FALSE(held->_inPool) << c.field;
    }
}

// Destroying an object that never made the block leaves its motion points null all the same,
// until initVars gives them back; the other fields keep their values.
TEST(ObjectExtras, DestroyWithoutTheBlock) {
    auto o = runtime::make<LumObject>();
    o->destroy();
    EXPECT_EQ(o->extrasIfMade(), nullptr);
    Dynamic d(o);
    EXPECT_TRUE(Reflect::field(d, "drag").isNull());
    EXPECT_EQ(o->acceleration(), nullptr);
    EXPECT_EQ(o->maxVelocity(), nullptr);
    EXPECT_DOUBLE_EQ(o->mass(), 1);
    // The motion points are null after destroy, and the step refuses to run with an exception.
    // initVars brings the points back with their defaults, 10000 and 0.
    EXPECT_THROW(o->updateMotion(1), runtime::Exception);
    o->initVars();
    EXPECT_DOUBLE_EQ(o->maxVelocity().x(), 10000);
    EXPECT_DOUBLE_EQ(o->drag().y(), 0);

    auto again = runtime::make<LumObject>();
    again->destroy();
    again->initVars();  // before anything made the block
    // Set through the slot itself. The default limit cuts 20000 to 10000, and the object moves by
    // the mean, 15000, in one second.
    again->velocity.set(20000, -5);
    again->updateMotion(1);
    EXPECT_DOUBLE_EQ(again->velocity.x(), 10000);  // the default limit, with no block made
    EXPECT_DOUBLE_EQ(again->x, 15000);
    EXPECT_EQ(again->extrasIfMade(), nullptr);
    // Comes last because asking for a motion point can make the block, which would spoil the null
    // check above.
    EXPECT_DOUBLE_EQ(again->acceleration().x(), 0);
}

// What every object carries: the fields an update and a draw read, and a pointer to the rest.
TEST(ObjectExtras, TheObjectStaysSmall) {
    // Prints the real sizes, so the log shows how much room is left under the limit.
    std::printf("object %zu bytes, its block of rarely set fields %zu\n", sizeof(LumObject),
                sizeof(lumen::LumObjectExtras));
    // A field added to LumObject is paid for by every object. One that is rarely set belongs in
    // LumObjectExtras, where it costs nothing until it is written.
    EXPECT_LE(sizeof(LumObject), 208u);
}
