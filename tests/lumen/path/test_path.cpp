// Paths steering objects: driven by the engine's own update at a fixed 0.1 s step, so a speed
// of 100 moves 10 pixels a step and every position below is worked by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumen/EngineHarness.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumState.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/path/LumPath.hpp"
#include "lumen/util/LumAxes.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumAxes;
using lumen::LumObject;
using lumen::LumPath;
using lumen::LumPoint;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

struct XY {
    double x, y;
};

// The diagonal step of a speed of 100 over 0.1 s.
const double kD = 10 * std::sqrt(0.5);

// Runs each path inside a live state, so the object is moved by the ordinary frame update and the
// path steers it from there. The tests call nothing on the path between steps unless that call is
// what they check.
class PathFollowing : public lumen::test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        start(&lumen::LumState::staticClass(), 10, 60);  // steps of 100 ms
    }

    // A 10 x 10 object at `at`, a member of the running state, following `path`.
    Ref<LumObject> follower(XY at, LumPath& path) {
        auto o = make<LumObject>(at.x, at.y, 10, 10);
        // Membership in the state is what gets the object updated on each frame; without it step()
        // would leave the object where it is.
        current()->add(o.get());
        o->set_path(&path);
        return o;
    }
    void step() { frame(100); }

    static Ref<LumPath> pathThrough(const std::vector<XY>& nodes) {
        auto path = make<LumPath>();
        for (XY n : nodes) path->add(n.x, n.y);
        return path;
    }
};

// Compares the addresses of the underlying arrays, so two lists with equal points but separate
// storage count as different.
bool sameList(const LumPath::NodeList& a, const LumPath::NodeList& b) { return &a.items() == &b.items(); }

// A, B, C: right, then down.
const std::vector<XY> kCorner = {{0, 0}, {20, 0}, {20, 20}};

struct ModeCase {
    const char* what;
    int32_t mode;
    std::vector<XY> nodes;
    XY from;
    std::vector<XY> positions;      // after each step
    // Must be as long as positions: the loop reads both lists with one index, and a shorter one
    // would be read past its end.
    std::vector<int> completions;   // onComplete calls so far, after each step
    bool activeAtEnd;
};

// Completion comes one step after the object stands on the last node. With 10 pixels left a full
// step is still taken, and the next update finds the object there and ends or turns the pass. In
// the forward case the position is (20, 20) after step 4, while the count rises at step 5.
TEST_F(PathFollowing, EveryModeVisitsItsNodesInOrder) {
    // The closing diagonal of the forward loop is 28.28 long. Two steps cover 20 of it, and the
    // 8.28 left is less than one step, so at step 7 the object is put on (0, 0) and in the same
    // update travels its full 10 pixels towards the next node, ending at (10, 0). The backward
    // loop does the same at (20, 20) and ends at (20, 10).
    const ModeCase cases[] = {
        {"forward",
         LumPath::FORWARD,
         kCorner,
         {0, 0},
         {{10, 0}, {20, 0}, {20, 10}, {20, 20}, {20, 20}, {20, 20}},
         {0, 0, 0, 0, 1, 1},
         false},
        {"backward starts at the last node",
         LumPath::BACKWARD,
         kCorner,
         {20, 20},
         {{20, 10}, {20, 0}, {10, 0}, {0, 0}, {0, 0}, {0, 0}},
         {0, 0, 0, 0, 1, 1},
         false},
        {"loop forward heads straight back to the first node",
         LumPath::LOOP_FORWARD,
         kCorner,
         {0, 0},
         {{10, 0}, {20, 0}, {20, 10}, {20, 20}, {20 - kD, 20 - kD}, {20 - 2 * kD, 20 - 2 * kD}, {10, 0}, {20, 0}},
         {0, 0, 0, 0, 1, 1, 1, 1},
         true},
        {"loop backward goes from the first node straight to the last",
         LumPath::LOOP_BACKWARD,
         kCorner,
         {20, 20},
         {{20, 10}, {20, 0}, {10, 0}, {0, 0}, {kD, kD}, {2 * kD, 2 * kD}, {20, 10}},
         {0, 0, 0, 0, 1, 1, 1},
         true},
        {"yoyo turns on the end nodes without visiting them twice",
         LumPath::YOYO,
         kCorner,
         {0, 0},
         {{10, 0}, {20, 0}, {20, 10}, {20, 20}, {20, 10}, {20, 0}, {10, 0}, {0, 0}, {10, 0}},
         {0, 0, 0, 0, 1, 1, 1, 1, 2},
         true},
        {"yoyo between two nodes",
         LumPath::YOYO,
         {{0, 0}, {20, 0}},
         {0, 0},
         {{10, 0}, {20, 0}, {10, 0}, {0, 0}, {10, 0}},
         {0, 0, 1, 1, 2},
         true},
        {"a mode of no name runs as forward",
         0x7,
         kCorner,
         {0, 0},
         {{10, 0}, {20, 0}, {20, 10}, {20, 20}, {20, 20}},
         {0, 0, 0, 0, 1},
         false},
        {"forward to a single node ends on it",
         LumPath::FORWARD,
         {{20, 0}},
         {0, 0},
         {{10, 0}, {20, 0}, {20, 0}, {20, 0}},
         {0, 0, 1, 1},
         false},
        {"a looping single node completes every step once reached",
         LumPath::LOOP_FORWARD,
         {{20, 0}},
         {0, 0},
         {{10, 0}, {20, 0}, {20, 0}, {20, 0}},
         {0, 0, 1, 2},
         true},
        {"yoyo on a single node",
         LumPath::YOYO,
         {{20, 0}},
         {0, 0},
         {{10, 0}, {20, 0}, {20, 0}},
         {0, 0, 1},
         true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = pathThrough(c.nodes);
        // With centring on, the middle of the 10 x 10 object would be led onto the nodes and the
        // positions would be off by 5 on both axes.
        path->autoCenter = false;
        int completions = 0;
        // The path is captured by reference: a counted copy inside its own callback would make the
        // path hold itself alive.
        path->onComplete = LumPath::Callback([&completions, &path](LumPath* p) {
            EXPECT_EQ(p, path.get());
            ++completions;
        });
        auto o = follower(c.from, *path);
        path->start(nullptr, 100, c.mode);
        ASSERT_TRUE(path->active);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            step();
            EXPECT_NEAR(o->x, c.positions[i].x, 1e-9) << "step " << i + 1;
            EXPECT_NEAR(o->y, c.positions[i].y, 1e-9) << "step " << i + 1;
            EXPECT_EQ(completions, c.completions[i]) << "step " << i + 1;
        }
        EXPECT_EQ(path->active, c.activeAtEnd);
        EXPECT_EQ(path->finished, !c.activeAtEnd);
        // The end of a pass must also stop the object, or it would drift on with its last
        // velocity.
        if (!c.activeAtEnd) {
            EXPECT_EQ(o->velocity->x, 0);
            EXPECT_EQ(o->velocity->y, 0);
        }
        // Taken out of the state so that the frames of the next case no longer update this object.
        current()->remove(o.get(), true);
    }
}

TEST_F(PathFollowing, SpeedAxesAndCentringShapeEachStep) {
    struct Case {
        const char* what;
        double speed;
        LumAxes axes;
        bool autoCenter;
        std::vector<XY> nodes;
        double startVelocityY;
        std::vector<XY> positions;
    };
    // How far the object is from the node decides when the pass ends. With exactly one step left
    // it moves normally and arrival is noticed on the next update. With less, as at x = 10 before
    // a node at 15, arrival is taken at once: the second step places it on 15, or leaves it at 10
    // when no axis is followed. In the case that follows x alone, the object's y velocity of 5
    // adds 0.5 a step, and the third step stops it at 1.
    const Case cases[] = {
        // A negative speed counts as its size: 5 pixels a step.
        {"half speed", -50, LumAxes::XY, false, {{0, 0}, {10, 0}}, 0, {{5, 0}, {10, 0}, {10, 0}}},
        // The centre (x + 5, y + 5) is steered onto the nodes.
        {"centred", 100, LumAxes::XY, true, {{5, 5}, {25, 5}}, 0, {{10, 0}, {20, 0}, {20, 0}}},
        // The last step is shorter than the speed: the arrival snaps onto the node.
        {"snapped on arrival", 100, LumAxes::XY, false, {{0, 0}, {15, 0}}, 0, {{10, 0}, {15, 0}, {15, 0}}},
        // No snapping: the object stops where the arrival test let it off.
        {"no axes", 100, LumAxes::NONE, false, {{0, 0}, {15, 0}}, 0, {{10, 0}, {10, 0}, {10, 0}}},
        // x alone is followed: the y velocity is the object's own until the end stops it.
        {"x only", 100, LumAxes::X, false, {{0, 0}, {20, 30}}, 5, {{10, 0.5}, {20, 1}, {20, 1}}},
        {"y only", 100, LumAxes::Y, false, {{0, 0}, {30, 20}}, 0, {{0, 10}, {0, 20}, {0, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = pathThrough(c.nodes);
        path->autoCenter = c.autoCenter;
        path->axes = c.axes;
        auto o = follower({0, 0}, *path);
        o->velocity->y = c.startVelocityY;
        // Started after axes, centring and velocity are set, so the first update already works
        // with the values of the case.
        path->start(nullptr, c.speed);
        EXPECT_EQ(path->speed, std::abs(c.speed));
        for (size_t i = 0; i < c.positions.size(); ++i) {
            step();
            EXPECT_NEAR(o->x, c.positions[i].x, 1e-9) << "step " << i + 1;
            EXPECT_NEAR(o->y, c.positions[i].y, 1e-9) << "step " << i + 1;
        }
        EXPECT_TRUE(path->finished);
        current()->remove(o.get(), true);
    }
}

TEST_F(PathFollowing, AutoRotationTurnsTheObjectToItsDirectionOfTravel) {
    auto path = pathThrough(kCorner);
    path->autoCenter = false;
    path->angleOffset = 90;
    auto o = follower({0, 0}, *path);
    o->angularVelocity = 30;  // taken over by the path
    path->start(nullptr, 100, LumPath::LOOP_FORWARD, true);
    // Directions for the steps of the forward loop: right is 0, down is 90 because y grows
    // downwards, and the diagonal back up and left is -135. The offset is added to the object's
    // angle and never to the path's own, so at -135 the object shows -45.
    const double angles[] = {0, 0, 90, 90, -135, -135, 0};
    for (double a : angles) {
        step();
        EXPECT_DOUBLE_EQ(path->angle, a);
        EXPECT_DOUBLE_EQ(o->angle, a + 90);
        EXPECT_EQ(o->angularVelocity, 0);
    }

    // Without it the object keeps its own angle.
    auto still = pathThrough(kCorner);
    auto other = follower({0, 0}, *still);
    other->angle = 12;
    still->start(nullptr, 100, LumPath::FORWARD, false);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(other->angle, 12);
}

TEST_F(PathFollowing, SpeedZeroOnlyTakesOverImmovability) {
    auto path = pathThrough(kCorner);
    auto o = follower({3, 4}, *path);
    o->velocity->set(1, 0);
    path->start(nullptr, 100);
    // Set after start(), which stores a speed of its own. A zero speed keeps the path active but
    // leaves out steering, so the node index stays at 0.
    path->speed = 0;
    path->set_immovable(true);  // before the first step: only stored
    EXPECT_FALSE(o->immovable);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_TRUE(o->immovable);
    EXPECT_EQ(path->nodeIndex, 0);
    // The object's velocity of 1 over three steps of 0.1 s adds 0.3 to the starting 3.
    EXPECT_NEAR(o->x, 3.3, 1e-9);  // the object's own velocity, never steered
    EXPECT_EQ(o->velocity->x, 1);
    path->set_immovable(false);  // while following: given back at once
    EXPECT_FALSE(o->immovable);
}

// While the path is in charge, _wasObjectImmovable holds the object's own flag; the empty optional
// means nothing has been borrowed. It is filled on the first step, so a flag set between start()
// and that step has not touched the object yet. The end writes the stored value back and empties
// the optional, which keeps a later pass from restoring an old value.
TEST_F(PathFollowing, TheObjectsImmovabilityIsGivenBackAtTheEnd) {
    auto path = pathThrough({{0, 0}, {20, 0}});
    path->autoCenter = false;
    auto o = follower({0, 0}, *path);
    path->start(nullptr, 100);
    path->set_immovable(true);
    EXPECT_FALSE(o->immovable);
    EXPECT_EQ(path->_wasObjectImmovable, std::nullopt);
    step();
    EXPECT_TRUE(o->immovable);
    EXPECT_EQ(path->_wasObjectImmovable, std::optional<bool>(false));
    // Two more steps: one brings the object to the second node 20 pixels away, the next finds it
    // there and ends the pass.
    step();
    step();
    EXPECT_TRUE(path->finished);
    EXPECT_FALSE(o->immovable);
    EXPECT_EQ(path->_wasObjectImmovable, std::nullopt);
}

TEST_F(PathFollowing, SetNodeJumpsAndCanEndThePassAtOnce) {
    auto path = pathThrough(kCorner);
    path->autoCenter = false;
    int completions = 0;
    path->onComplete = LumPath::Callback([&completions](LumPath*) { ++completions; });
    auto o = follower({50, 50}, *path);
    path->start(nullptr, 100);
    o->velocity->set(3, 4);
    // Index 5 is past the three nodes and is taken as the last one, 2. The object is placed there
    // at once, and since a forward pass has no node after it, the pass completes inside this call,
    // without an update.
    path->setNode(5);
    EXPECT_EQ(path->nodeIndex, 2);
    EXPECT_EQ(o->x, 20);
    EXPECT_EQ(o->y, 20);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(path->active);
    step();  // inactive: nothing steers the object any more
    // Ending through setNode leaves the velocity alone, unlike an end reached while following,
    // which sets it to zero.
    EXPECT_EQ(o->velocity->x, 3);
    EXPECT_EQ(completions, 1);

    // A negative index is the first node; the next one becomes the target.
    path->restart();
    path->setNode(-4);
    EXPECT_EQ(path->nodeIndex, 1);
    EXPECT_EQ(o->x, 0);
    EXPECT_EQ(o->y, 0);
}

TEST_F(PathFollowing, APathWithNowhereToGoStopsItsObject) {
    auto path = pathThrough(kCorner);
    auto o = follower({0, 0}, *path);
    path->start(nullptr, 100);
    step();
    EXPECT_NE(o->velocity->x, 0);
    // The list is emptied behind the path's back in the middle of a pass. The next update finds no
    // node to head for and must end the pass and stop the object, not go on with the old velocity.
    path->_nodes.clear();
    step();
    EXPECT_FALSE(path->active);
    EXPECT_TRUE(path->finished);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->velocity->y, 0);

    // A mode changed on the way back: the index leaves the list and the path ends.
    auto yoyo = pathThrough({{0, 0}, {20, 0}});
    yoyo->autoCenter = false;
    auto p = follower({0, 0}, *yoyo);
    yoyo->start(nullptr, 100, LumPath::YOYO);
    for (int i = 0; i < 3; ++i) step();  // turned: now heading back to node 0
    // setProperties keeps the direction, so _inc is still -1. Arriving at node 0 takes the index
    // to -1, which a forward pass does not see as its end; the missing target is what ends it.
    yoyo->setProperties(100, LumPath::FORWARD);  // whose end rule only looks past the last node
    for (int i = 0; i < 3; ++i) step();
    EXPECT_TRUE(yoyo->finished);
    EXPECT_EQ(p->velocity->x, 0);
}

// These checks need no state or frames: start() alone settles the properties, the first index and
// the direction, and moves nothing.
TEST(Path, StartAndRestartPickTheFirstNodeOfTheMode) {
    auto path = make<LumPath>();
    EXPECT_FALSE(path->active);
    EXPECT_EQ(path->speed, 0);
    EXPECT_EQ(path->axes, LumAxes::XY);
    EXPECT_TRUE(path->autoCenter);

    // An empty list: properties only.
    path->nodeIndex = 7;
    path->start(nullptr, -30, LumPath::BACKWARD, true);
    EXPECT_FALSE(path->active);
    EXPECT_EQ(path->nodeIndex, 7);
    EXPECT_EQ(path->speed, 30);
    EXPECT_TRUE(path->autoRotate);

    LumPath::NodeList nodes{LumPoint::get(1, 1), LumPoint::get(2, 2), LumPoint::get(3, 3)};
    path->start(&nodes, 100, LumPath::LOOP_BACKWARD);
    EXPECT_TRUE(path->active);
    EXPECT_TRUE(path->_firstUpdate);
    // A backward mode begins at the last of the three nodes, index 2, and counts down.
    EXPECT_EQ(path->nodeIndex, 2);
    EXPECT_EQ(path->_inc, -1);
    EXPECT_FALSE(sameList(path->_nodes, nodes));  // a copy of the list...
    EXPECT_EQ(path->head(), nodes[0]);            // ...holding the same points

    // No list: the current one, restarted from the mode's first node.
    path->nodeIndex = 1;
    path->finished = true;
    path->start(nullptr, 100, LumPath::YOYO);
    EXPECT_EQ(path->nodeIndex, 0);
    EXPECT_EQ(path->_inc, 1);
    EXPECT_FALSE(path->finished);
    EXPECT_EQ(path->tail(), nodes[2]);

    // setProperties leaves the index and the direction alone.
    path->nodeIndex = 2;
    path->_inc = -1;
    // Called with no arguments, it sets the mode back to FORWARD while the pass goes on from node
    // 2 in direction -1.
    path->setProperties();
    EXPECT_EQ(path->_mode, LumPath::FORWARD);
    EXPECT_EQ(path->nodeIndex, 2);
    EXPECT_EQ(path->_inc, -1);

    // By reference: the caller's list itself.
    path->start(&nodes, 100, LumPath::FORWARD, false, true);
    EXPECT_TRUE(sameList(path->_nodes, nodes));
    path->reset();
    path->autoCenter = false;
    path->reset();
    EXPECT_TRUE(path->autoCenter);
    path->destroy();
    EXPECT_TRUE(nodes.empty());  // emptied by the path's destroy
}

TEST(Path, NodeListEdits) {
    auto path = make<LumPath>();
    path->add(0, 0)->add(1, 1);
    // An index past the end appends, so the point lands at position 2 and no gap appears.
    path->addAt(9, 9, 99);
    ASSERT_EQ(path->_nodes.size(), 3u);
    EXPECT_EQ(path->_nodes[2]->x, 9);
    path->addAt(5, 5, -1);  // ignored
    path->addAt(4, 4, 1);
    EXPECT_EQ(path->_nodes[1]->x, 4);

    Ref<LumPoint> mine = LumPoint::get(7, 7);
    // Without the third argument used below, the path stores a copy: same coordinates, another
    // object. With true it stores the very point it is given.
    path->addPoint(mine.get());
    EXPECT_NE(path->tail(), mine);
    EXPECT_EQ(path->tail()->x, 7);
    path->addPointAt(mine.get(), 0, true);
    EXPECT_EQ(path->head(), mine);
    // A negative index is ignored here as well, so the size stays at 6.
    path->addPointAt(mine.get(), -2, true);
    EXPECT_EQ(path->_nodes.size(), 6u);

    // Identity, not equal coordinates.
    EXPECT_EQ(path->remove(LumPoint::get(7, 7).get()), nullptr);
    EXPECT_EQ(path->remove(mine.get()), mine);
    EXPECT_EQ(path->_nodes.size(), 5u);  // (0,0) (4,4) (1,1) (9,9) (7,7)

    struct Case {
        int32_t index;
        double removedX;
    };
    // Each removal works on what the last one left, so the order counts. From x values 0, 4, 1, 9,
    // 7: index 3 takes 9; 40 is past the end and takes the last, 7; -1 counts from the end and
    // takes 1; -9 reaches beyond the front and takes 0; index 0 takes the remaining 4.
    const Case cases[] = {{3, 9}, {40, 7}, {-1, 1}, {-9, 0}, {0, 4}};
    for (const Case& c : cases) {
        Ref<LumPoint> removed = path->removeAt(c.index);
        ASSERT_NE(removed, nullptr) << c.index;
        EXPECT_EQ(removed->x, c.removedX) << c.index;
    }
    EXPECT_TRUE(path->_nodes.empty());
    EXPECT_EQ(path->removeAt(0), nullptr);
    EXPECT_EQ(path->head(), nullptr);
    EXPECT_EQ(path->tail(), nullptr);

    // The nodes property: the list itself; null leaves it.
    LumPath::NodeList other{LumPoint::get(1, 2)};
    path->set_nodes(other);
    EXPECT_TRUE(sameList(path->get_nodes(), other));
    // A list wrapped around a null value stands for no list, and the setter must keep the one it
    // has.
    path->set_nodes(LumPath::NodeList::share(Dynamic()));
    EXPECT_TRUE(sameList(path->get_nodes(), other));
}

// The test holds its own references to the points so that their pool marks can be read after
// destroy(). Copying the list does not protect the points: the caller's two entries remain, but
// they now refer to points in the pool, which a later get may hand out again.
TEST(Path, DestroyGivesEveryNodeBackToThePool) {
    Ref<LumPoint> a = LumPoint::get(1, 1), b = LumPoint::get(2, 2);
    LumPath::NodeList callers{a, b};
    auto path = make<LumPath>(callers);  // copied: the same points
    path->add(3, 3);
    Ref<LumPoint> own = path->tail();
    auto o = make<LumObject>();
    o->set_path(path.get());
    path->onComplete = LumPath::Callback([](LumPath*) {});
    path->destroy();
    EXPECT_TRUE(a->_inPool);
    EXPECT_TRUE(b->_inPool);
    EXPECT_TRUE(own->_inPool);
    EXPECT_EQ(callers.size(), 2u);  // the caller's list keeps its entries
    EXPECT_EQ(path->object, nullptr);
    EXPECT_FALSE(bool(path->onComplete));
    EXPECT_TRUE(path->get_nodes().empty());
}

TEST(Path, CancelStopsTheObjectAndEndsThePass) {
    auto path = make<LumPath>();
    path->add(10, 0);
    path->start();
    // Cancelling with no object attached must still end the pass and must not reach for a
    // velocity.
    path->cancel();  // no object: only the end
    EXPECT_FALSE(path->active);
    EXPECT_TRUE(path->finished);

    auto o = make<LumObject>();
    o->set_path(path.get());
    o->velocity->set(4, 5);
    // The pass ended above, so restart() makes it active again and cancel() has a running pass to
    // end, this time with an object to stop.
    path->restart();
    path->cancel();
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->velocity->y, 0);
}

// Creates the classes by name and reaches members through reflection, as a script would. The names
// in the strings are therefore part of the contract: renaming a member without keeping its
// registered name breaks this test, though the C++ code still compiles.
TEST(Path, ScriptsMakeAPathAndAttachItByName) {
    Dynamic path = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.path.LumPath"), {});
    ASSERT_NE(path.as<lumen::LumPath>(), nullptr);
    EXPECT_FALSE(Reflect::field(path, "active").toBool());
    EXPECT_TRUE(Reflect::field(path, "object").isNull());

    Dynamic object = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.LumObject"), {});
    Reflect::setProperty(object, "path", path);
    EXPECT_EQ(Reflect::field(path, "object").object(), object.object());
    Reflect::setField(path, "active", false);
    Dynamic step[] = {0.5};
    Reflect::callMethod(object, "update", step);  // an inactive path is passed over
    // A script's write goes through the setter: the object is made immovable at once.
    Reflect::setProperty(path, "immovable", true);
    EXPECT_TRUE(Reflect::field(object, "immovable").toBool());
    EXPECT_TRUE(Reflect::field(path, "immovable").toBool());
    Reflect::setProperty(path, "immovable", false);
    EXPECT_FALSE(Reflect::field(object, "immovable").toBool());
    // Writing null detaches the path, and the path's own link back to the object must be cleared
    // with it.
    Reflect::setProperty(object, "path", Dynamic());
    EXPECT_TRUE(Reflect::field(path, "object").isNull());
}

TEST(Path, ScriptsReadTheNodeListItselfAndTheStatics) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.path.LumPath");
    const Dynamic statics = Dynamic::classValue(cls);
    // The values look like separate bits but are compared whole: mode 0x7 contains the bit of
    // BACKWARD, and the mode cases above show it running forward. Scripts may hold these numbers,
    // so changing one changes what they ask for.
    EXPECT_EQ(Reflect::field(statics, "FORWARD").toInt(), 0);
    EXPECT_EQ(Reflect::field(statics, "BACKWARD").toInt(), 1);
    EXPECT_EQ(Reflect::field(statics, "LOOP_FORWARD").toInt(), 16);
    EXPECT_EQ(Reflect::field(statics, "LOOP_BACKWARD").toInt(), 256);
    EXPECT_EQ(Reflect::field(statics, "YOYO").toInt(), 4096);
    EXPECT_NE(Reflect::getProperty(statics, "_point").as<LumPoint>(), nullptr);

    const Dynamic list = Dynamic::array({Dynamic::instance(LumPoint::get(1, 2).get())});
    const Dynamic args[] = {list};
    Dynamic path = runtime::Type::createInstance(cls, args);
    Dynamic nodes = Reflect::getProperty(path, "nodes");
    ASSERT_TRUE(nodes.isArray());
    // The constructor copies the list it is given, while the nodes property hands out the path's
    // live array. A script that edits that array edits the path.
    EXPECT_NE(&nodes.arr(), &list.arr());
    EXPECT_EQ(nodes.arr().length(), 1);
    const Dynamic at[] = {3.0, 4.0};
    Reflect::callMethod(path, "add", at);
    EXPECT_EQ(nodes.arr().length(), 2);  // the same array the path writes to

    // Nulls for the nodes and the speed mean the path's current list and the default speed of 100;
    // the third argument is YOYO.
    const Dynamic start[] = {Dynamic(), Dynamic(), Dynamic(4096)};
    Reflect::callMethod(path, "start", start);
    EXPECT_EQ(Reflect::field(path, "speed").toFloat(), 100);
    EXPECT_EQ(Reflect::field(path, "_mode").toInt(), 4096);
    EXPECT_TRUE(Reflect::field(path, "active").toBool());

    const Dynamic colour[] = {Dynamic(0x11223344)};
    Dynamic data = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.path.LumPathDrawData"), colour);
    EXPECT_EQ(Reflect::field(data, "lineColor").toInt(), 0x11223344);
    // Colours with a full alpha byte have the top bit set and come back from toInt() as negative
    // numbers, so they are compared unsigned. The line colour 0x11223344 fits a signed integer and
    // needs no cast.
    EXPECT_EQ(uint32_t(Reflect::field(data, "nodeColor").toInt()), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(Reflect::field(data, "startColor").toInt()), 0xFF008000u);
    EXPECT_EQ(uint32_t(Reflect::field(data, "endColor").toInt()), 0xFFFF0000u);
    EXPECT_EQ(Reflect::field(data, "nodeSize").toInt(), 3);
    EXPECT_EQ(Reflect::field(data, "endSize").toInt(), 5);
}

}  // namespace
