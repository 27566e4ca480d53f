// Overlap tests and collision response of objects.

#include <gtest/gtest.h>

#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumDirectionFlags;
using lumen::LumObject;
using runtime::Ref;

namespace {

// An object that moved from (lastX, lastY) to (x, y) during the frame.
Ref<LumObject> moved(double lastX, double lastY, double x, double y, double w = 10, double h = 10) {
    // The object is built at its final position and last is set afterwards. The difference between
    // the two is all the collision code learns about the movement, so no update has to run.
    auto o = runtime::make<LumObject>(x, y, w, h);
    o->last->set(lastX, lastY);
    return o;
}

// One hex digit per side, so 0x1111 allows all four and a single U makes a platform solid only
// from above.
constexpr int32_t L = 0x0001, R = 0x0010, U = 0x0100, D = 0x1000;

}  // namespace

TEST(ObjectSeparate, PairsMoveApartExchangeVelocityAndRecordSides) {
    struct Side {
        // The first four values give the movement of this frame, from last to the current place;
        // the rest is set on the object before the pair is separated.
        double lastX, lastY, x, y, vx, vy, mass, elasticity;
        bool immovable;
        int32_t allow;
    };
    struct Case {
        const char* name;
        Side a, b;
        bool separated;
        double ax, ay, avx, avy, bx, by, bvx, bvy;
        int32_t aTouch, bTouch;
    };
    // In the first row a spans 10 to 20 and b 15 to 25, so each gives way by half of the overlap
    // of 5, to 7.5 and 17.5. With masses 3 and 1 and no elasticity both end at (3 * 100 + 1 * 0) /
    // 4 = 75. In the row that is let through, the overlap is 9 but the movements plus 4 allow only
    // 1 + 0 + 4 = 5. The falling object has its bottom at 20 against a platform top of 15, so it
    // goes back 5, to y = 5.
    const Case cases[] = {
        {"equal masses, elastic: velocities swap, half the overlap each",
         {0, 0, 10, 0, 100, 0, 1, 1, false, 0x1111}, {15, 0, 15, 0, 0, 0, 1, 1, false, 0x1111},
         true, 7.5, 0, 0, 0, 17.5, 0, 100, 0, R, L},
        {"heavier object keeps going, inelastic",
         {0, 0, 10, 0, 100, 0, 3, 0, false, 0x1111}, {15, 0, 15, 0, 0, 0, 1, 0, false, 0x1111},
         true, 7.5, 0, 75, 0, 17.5, 0, 75, 0, R, L},
        {"wall at rest, elasticity 0: takes the wall's velocity",
         {0, 0, 10, 0, 100, 0, 1, 0, false, 0x1111}, {15, 0, 15, 0, 0, 0, 1, 0, true, 0x1111},
         true, 5, 0, 0, 0, 15, 0, 0, 0, R, L},
        {"wall at rest, elasticity 1: bounces back",
         {0, 0, 10, 0, 100, 0, 1, 1, false, 0x1111}, {15, 0, 15, 0, 0, 0, 1, 0, true, 0x1111},
         true, 5, 0, -100, 0, 15, 0, 0, 0, R, L},
        {"the first object immovable: the second is pushed",
         {15, 0, 15, 0, 0, 0, 1, 0, true, 0x1111}, {0, 0, 10, 0, 100, 0, 1, 0.5, false, 0x1111},
         true, 15, 0, 0, 0, 5, 0, -50, 0, L, R},
        {"both immovable: nothing",
         {0, 0, 10, 0, 100, 0, 1, 1, true, 0x1111}, {15, 0, 15, 0, 0, 0, 1, 1, true, 0x1111},
         false, 10, 0, 100, 0, 15, 0, 0, 0, 0, 0},
        {"no relative movement: nothing",
         {5, 0, 5, 0, 0, 0, 1, 1, false, 0x1111}, {10, 0, 10, 0, 0, 0, 1, 1, false, 0x1111},
         false, 5, 0, 0, 0, 10, 0, 0, 0, 0, 0},
        {"overlap deeper than both movements plus 4: let through",
         {9, 0, 10, 0, 100, 0, 1, 1, false, 0x1111}, {11, 0, 11, 0, 0, 0, 1, 1, true, 0x1111},
         false, 10, 0, 100, 0, 11, 0, 0, 0, 0, 0},
        {"falling onto a one-way platform from above: stopped, vertical step only",
         {0, 0, 0, 10, 0, 200, 1, 0, false, 0x1111}, {0, 15, 0, 15, 0, 0, 1, 0, true, U},
         true, 0, 5, 0, 0, 0, 15, 0, 0, D, U},
        {"rising through a one-way platform from below: passes",
         {0, 30, 0, 20, 0, -200, 1, 0, false, 0x1111}, {0, 15, 0, 15, 0, 0, 1, 0, true, U},
         false, 0, 20, 0, -200, 0, 15, 0, 0, 0, 0},
        {"the right side not allowed: no horizontal push",
         {0, 0, 10, 0, 100, 0, 1, 1, false, L | U | D}, {15, 0, 15, 0, 0, 0, 1, 1, false, 0x1111},
         false, 10, 0, 100, 0, 15, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a fresh object per side, since separate changes position, velocity and touch
        // flags of both.
        auto make = [](const Side& s) {
            Ref<LumObject> o = moved(s.lastX, s.lastY, s.x, s.y);
            o->velocity->set(s.vx, s.vy);
            o->extras().mass = s.mass;
            o->extras().elasticity = s.elasticity;
            o->immovable = s.immovable;
            o->allowCollisions = s.allow;
            return o;
        };
        Ref<LumObject> a = make(c.a), b = make(c.b);
        // The return value tells whether anything was pushed on either axis. Where it is false,
        // the row expects positions and velocities untouched and no sides recorded.
        EXPECT_EQ(LumObject::separate(a.get(), b.get()), c.separated);
        EXPECT_DOUBLE_EQ(a->x, c.ax);
        EXPECT_DOUBLE_EQ(a->y, c.ay);
        EXPECT_DOUBLE_EQ(a->velocity->x, c.avx);
        EXPECT_DOUBLE_EQ(a->velocity->y, c.avy);
        EXPECT_DOUBLE_EQ(b->x, c.bx);
        EXPECT_DOUBLE_EQ(b->y, c.by);
        EXPECT_DOUBLE_EQ(b->velocity->x, c.bvx);
        EXPECT_DOUBLE_EQ(b->velocity->y, c.bvy);
        // Compares the raw bits, so an extra side recorded by mistake fails as well as a missing
        // one.
        EXPECT_EQ(a->touching.value, c.aTouch);
        EXPECT_EQ(b->touching.value, c.bTouch);
    }
}

TEST(ObjectSeparate, AMovingPlatformCarriesWhatLandsOnItByItsDrag) {
    for (int32_t drag : {lumen::LUM_COLLISION_DRAG_IMMOVABLE, lumen::LUM_COLLISION_DRAG_NEVER}) {
        SCOPED_TRACE(drag);
        // The body falls from 0 to 12 and its bottom at 22 is 2 below the platform's top at 20, so
        // it is lifted to y = 10. The platform also moved 5 to the right, which an allowed drag
        // adds to the body: 2 + 5 = 7.
        Ref<LumObject> body = moved(2, 0, 2, 12);
        body->extras().collisionXDrag = drag;
        Ref<LumObject> platform = moved(0, 20, 5, 20, 40, 10);
        platform->immovable = true;
        EXPECT_TRUE(LumObject::separate(body.get(), platform.get()));
        EXPECT_DOUBLE_EQ(body->y, 10);
        EXPECT_DOUBLE_EQ(body->x, drag == lumen::LUM_COLLISION_DRAG_NEVER ? 2 : 7);
        EXPECT_TRUE(body->isTouching(LumDirectionFlags::DOWN));
        // A platform that does not move carries nothing.
        Ref<LumObject> body2 = moved(2, 0, 2, 12);
        Ref<LumObject> still = moved(0, 20, 5, 20, 40, 10);
        still->immovable = true;
        // The platform's last still differs from its position by 5, so the difference alone does
        // not carry: the moves flag has to be on too.
        still->moves = false;
        LumObject::separate(body2.get(), still.get());
        EXPECT_DOUBLE_EQ(body2->x, 2);
    }
}

TEST(ObjectSeparate, TouchingFlagsWithoutMovingAndJustTouched) {
    // Here a reaches down to 20 and b starts at 15, an overlap that separate would resolve. This
    // call records the sides and leaves both positions alone.
    Ref<LumObject> a = moved(0, 0, 0, 10), b = moved(0, 15, 0, 15);
    EXPECT_TRUE(LumObject::updateTouchingFlags(a.get(), b.get()));
    EXPECT_DOUBLE_EQ(a->y, 10);
    EXPECT_TRUE(a->justTouched(LumDirectionFlags::DOWN));
    EXPECT_TRUE(b->isTouching(LumDirectionFlags::UP));
    // Next frame, still resting: touching again, but not just touched.
    a->update(0);
    EXPECT_EQ(a->wasTouching.value, D);
    // Stands in for the collision step of the next frame, which would set the flag again. As
    // wasTouching already has that side, it is a touch but not a new one.
    a->touching = LumDirectionFlags::DOWN;
    EXPECT_FALSE(a->justTouched(LumDirectionFlags::DOWN));
    EXPECT_TRUE(a->isTouching(LumDirectionFlags::DOWN));
}

TEST(ObjectSeparate, CarryRulesByDragKind) {
    // The drag kind is judged for the first object, and the second is the one that would carry it.
    // With masses 1 and 2, HEAVIER holds only when b carries a. Neither object is immovable, so
    // IMMOVABLE refuses.
    Ref<LumObject> a = moved(0, 0, 0, 0), b = moved(0, 0, 0, 0);
    b->extras().mass = 2;
    EXPECT_FALSE(LumObject::allowCollisionDrag(lumen::LUM_COLLISION_DRAG_NEVER, a.get(), b.get()));
    EXPECT_TRUE(LumObject::allowCollisionDrag(lumen::LUM_COLLISION_DRAG_ALWAYS, a.get(), b.get()));
    EXPECT_FALSE(LumObject::allowCollisionDrag(lumen::LUM_COLLISION_DRAG_IMMOVABLE, a.get(), b.get()));
    EXPECT_TRUE(LumObject::allowCollisionDrag(lumen::LUM_COLLISION_DRAG_HEAVIER, a.get(), b.get()));
    EXPECT_FALSE(LumObject::allowCollisionDrag(lumen::LUM_COLLISION_DRAG_HEAVIER, b.get(), a.get()));
    // An unknown kind counts as no drag rather than as an error.
    EXPECT_FALSE(LumObject::allowCollisionDrag(7, a.get(), b.get()));
    // An inactive object carries nothing, even under ALWAYS.
    b->active = false;
    EXPECT_FALSE(LumObject::allowCollisionDrag(lumen::LUM_COLLISION_DRAG_ALWAYS, a.get(), b.get()));
}

TEST(ObjectOverlap, ObjectsGroupsAndPositions) {
    // Here a spans 0 to 10, b starts at 9 and edge starts exactly at 10. Testing a at x = 1 makes
    // it reach 11, which overlaps edge by one unit without moving a itself.
    Ref<LumObject> a = runtime::make<LumObject>(0, 0, 10, 10);
    Ref<LumObject> b = runtime::make<LumObject>(9, 9, 10, 10);
    Ref<LumObject> edge = runtime::make<LumObject>(10, 0, 10, 10);
    EXPECT_TRUE(a->overlaps(b.get()));
    EXPECT_FALSE(a->overlaps(edge.get()));  // touching edges do not overlap
    EXPECT_TRUE(a->overlapsAt(1, 0, edge.get()));
    EXPECT_FALSE(a->overlapsAt(-50, 0, b.get()));

    // A group overlaps when at least one member does. An empty group gives false, and so does one
    // holding only the touching neighbour and a distant object, until b joins.
    auto group = runtime::make<lumen::LumGroup>();
    EXPECT_FALSE(a->overlaps(group.get()));
    group->add(edge.get());
    group->add(runtime::make<LumObject>(100, 100, 5, 5).get());
    EXPECT_FALSE(a->overlaps(group.get()));
    group->add(b.get());
    EXPECT_TRUE(a->overlaps(group.get()));
    group->remove(edge.get());  // leaves an empty slot, which is skipped
    EXPECT_TRUE(a->overlaps(group.get()));

    // By name, as scripts call it.
    const runtime::Dynamic args[] = {runtime::Dynamic::instance(b.get())};
    EXPECT_TRUE(runtime::Reflect::callMethod(runtime::Dynamic::instance(a.get()), "overlaps", args).toBool());
}
