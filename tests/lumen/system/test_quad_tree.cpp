// The quad tree's list cells, its filing rules and its pairs against a brute-force check.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/LumLinkedList.hpp"
#include "lumen/system/LumQuadTree.hpp"

using lumen::LumG;
using lumen::LumGroup;
using lumen::LumLinkedList;
using lumen::LumObject;
using lumen::LumQuadTree;
using lumen::LumRect;
using runtime::Ref;

namespace {

// The cell cache is static and shared by the whole process. Clearing it before each test makes the
// counts start at zero, and clearing it afterwards leaves no cells for the next one.
struct ListCache : testing::Test {
    void SetUp() override { LumLinkedList::clearCache(); }
    void TearDown() override { LumLinkedList::clearCache(); }
};

using PairSet = std::set<std::pair<const LumObject*, const LumObject*>>;

// Gives a pair one fixed form for the sets. With two groups the order carries meaning and is kept;
// within one group (a, b) and (b, a) are the same meeting, so the lower address goes first.
std::pair<const LumObject*, const LumObject*> ordered(const LumObject* a, const LumObject* b, bool twoSets) {
    if (twoSets || a < b) return {a, b};
    return {b, a};
}

// Compares the boxes that cover each object's last and present place. An object 10 wide that went
// from x 100 to 110 covers 100 to 120. The comparisons are strict, so boxes that only touch do not
// overlap.
bool sweptOverlap(const LumObject& a, const LumObject& b) {
    auto hull = [](const LumObject& o) {
        return std::array<double, 4>{std::min(o.x, o.last->x), std::min(o.y, o.last->y),
                                     o.width + std::abs(o.x - o.last->x), o.height + std::abs(o.y - o.last->y)};
    };
    auto h1 = hull(a), h2 = hull(b);
    return h1[0] + h1[2] > h2[0] && h2[0] + h2[2] > h1[0] && h1[1] + h1[3] > h2[1] && h2[1] + h2[3] > h1[1];
}

// Decides by the present position alone, with strict edges. The alive flag is not asked, so dead
// objects still take part.
bool takesPart(const LumObject& o, const LumRect& world) {
    // Filed only when it exists, collides and lies partly inside the world.
    return o.exists && o.allowCollisions != 0 && o.x + o.width > world.x && o.x < world.x + world.width &&
           o.y + o.height > world.y && o.y < world.y + world.height;
}

// A scene of objects at rest, seeded: some dead, some not existing, some not colliding,
// some partly or wholly outside the world, some huge.
std::vector<Ref<LumObject>> scene(unsigned seed, int count) {
    std::mt19937 rng(seed);
    // Positions reach past the world, which runs from -10 to 1290 across and -10 to 730 down, so
    // some objects land on its edges or outside.
    std::uniform_real_distribution<double> px(-60, 1340), py(-60, 780), size(1, 60), roll(0, 1);
    std::vector<Ref<LumObject>> out;
    for (int i = 0; i < count; ++i) {
        double w = size(rng), h = size(rng);
        // About one object in fifty is made twelve times as wide, up to 720, so that it spans
        // several nodes.
        if (roll(rng) < 0.02) w *= 12;
        auto o = runtime::make<LumObject>(px(rng), py(rng), w, h);
        // With last equal to the position the swept box is the object's own box.
        o->last->set(o->x, o->y);
        // One roll picks at most one state: 5% do not exist, 5% do not collide and 5% are dead.
        // The rest stay ordinary.
        const double r = roll(rng);
        if (r < 0.05) o->exists = false;
        else if (r < 0.1) o->allowCollisions = 0;
        else if (r < 0.15) o->alive = false;
        out.push_back(o);
    }
    return out;
}

// Sets a known world for each test. The old bounds and divisions are read when the fixture is
// constructed, before SetUp replaces them, and TearDown puts them back.
struct WorldFixture : testing::Test {
    Ref<LumRect> savedBounds = LumG::worldBounds;
    int32_t savedDivisions = LumG::worldDivisions;
    void SetUp() override {
        LumG::worldBounds = runtime::make<LumRect>(-10, -10, 1300, 740);
        LumG::worldDivisions = 6;
    }
    void TearDown() override {
        LumG::worldBounds = savedBounds;
        LumG::worldDivisions = savedDivisions;
    }
};

}  // namespace

TEST_F(ListCache, DestroyingAHeadCachesTheChainInListOrder) {
    Ref<LumLinkedList> a = LumLinkedList::recycle(), b = LumLinkedList::recycle(), c = LumLinkedList::recycle();
    // With an empty cache recycle makes new cells, and the counter stays at zero.
    EXPECT_EQ(LumLinkedList::_NUM_CACHED_LUM_LIST, 0);
    Ref<LumObject> held = runtime::make<LumObject>();
    a->object = held;
    a->next = b;
    b->next = c;
    a->destroy();
    EXPECT_EQ(LumLinkedList::_NUM_CACHED_LUM_LIST, 3);
    // Only the local reference is left, so the cached cell does not keep the object alive.
    EXPECT_EQ(held->refCount(), 1);  // the cell let go; the object lives on
    c->destroy();  // already cached: nothing more
    EXPECT_EQ(LumLinkedList::_NUM_CACHED_LUM_LIST, 3);
    // Cells come back from the head of the cache. Getting a, b, c in turn shows that the chain
    // went in whole and in order, and each cell must come out with next and object emptied.
    for (const Ref<LumLinkedList>& expected : {a, b, c}) {
        Ref<LumLinkedList> got = LumLinkedList::recycle();
        EXPECT_EQ(got.get(), expected.get());
        EXPECT_TRUE(got->exists);
        EXPECT_FALSE(got->next);
        EXPECT_FALSE(got->object);
    }
    EXPECT_EQ(LumLinkedList::_NUM_CACHED_LUM_LIST, 0);
}

TEST_F(ListCache, ACellWhoseNextIsCachedGoesOnTopAlone) {
    Ref<LumLinkedList> top = LumLinkedList::recycle(), x = LumLinkedList::recycle();
    top->destroy();
    // Following next from x would reach a cell that is already cached. Counting it again would
    // give 3, so only x may be added.
    x->next = top;  // points at a cached cell
    x->destroy();
    EXPECT_EQ(LumLinkedList::_NUM_CACHED_LUM_LIST, 2);
    EXPECT_EQ(LumLinkedList::_cachedListsHead.get(), x.get());
    EXPECT_EQ(x->next.get(), top.get());
    LumLinkedList::clearCache();
    EXPECT_EQ(LumLinkedList::_NUM_CACHED_LUM_LIST, 0);
    // The local x still holds the old cell, so its address cannot be reused; a different pointer
    // proves that the cache was really let go.
    EXPECT_NE(LumLinkedList::recycle().get(), x.get());
}

TEST_F(ListCache, ALongListIsDestroyedWithoutDeepRecursion) {
    Ref<LumLinkedList> head = LumLinkedList::recycle(), tail = head;
    // One stack frame per cell could exhaust the stack at this length. The same holds when
    // TearDown clears the cached chain.
    for (int i = 0; i < 200000; ++i) {
        tail->next = LumLinkedList::recycle();
        tail = tail->next;
    }
    head->destroy();
    EXPECT_EQ(LumLinkedList::_NUM_CACHED_LUM_LIST, 200001);
}

TEST_F(WorldFixture, MinimumNodeSizeAndFilingAtTheMidline) {
    // Set before the root is made, because making a root works out _min from it: (1300 + 740) / (2
    // * 6) = 170.
    LumQuadTree::divisions = 6;
    Ref<LumQuadTree> root = LumQuadTree::recycle(0, 0, 1300, 740);
    EXPECT_EQ(LumQuadTree::_min, 170);
    EXPECT_TRUE(root->_canSubdivide);
    // Right edge exactly on the midline: western children only.
    auto west = runtime::make<LumObject>(600, 100, 50, 10);
    root->load(west.get());
    EXPECT_TRUE(root->_northWestTree);
    EXPECT_FALSE(root->_northEastTree);
    // Hands the root back before divisions changes for the second tree.
    root->destroy();
    LumQuadTree::divisions = 1;
    Ref<LumQuadTree> small = LumQuadTree::recycle(0, 0, 170, 170);
    EXPECT_EQ(LumQuadTree::_min, 170);
    EXPECT_FALSE(small->_canSubdivide);  // exactly _min on both sides
    small->destroy();
}

TEST_F(WorldFixture, GroupAgainstGroupGivesTheBruteForcePairs) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::vector<Ref<LumObject>> objects = scene(seed, 400);
        auto groupA = runtime::make<LumGroup>(), groupB = runtime::make<LumGroup>(), nested = runtime::make<LumGroup>();
        // Odd indices go to groupB, every fourth to groupA and the rest to nested. Since nested is
        // added to groupA, the overlap has to go down into it to find all pairs.
        for (size_t i = 0; i < objects.size(); ++i) {
            if (i % 2) groupB->add(objects[i].get());
            else if (i % 4) nested->add(objects[i].get());
            else groupA->add(objects[i].get());
        }
        groupA->add(nested.get());

        PairSet expected, got;
        for (const auto& a : objects) {
            for (const auto& b : objects) {
                // Not being in groupB is enough to mean the first set, which covers groupA and
                // nested alike.
                const bool inA = groupB->indexOf(a.get()) < 0, inB = groupB->indexOf(b.get()) >= 0;
                if (inA && inB && takesPart(*a, *LumG::worldBounds) && takesPart(*b, *LumG::worldBounds) &&
                    sweptOverlap(*a, *b))
                    expected.insert(ordered(a.get(), b.get(), true));
            }
        }
        // Pairs go into a set, so a pair reported twice would not fail here; missing or extra
        // pairs would.
        const bool any = LumG::overlap(groupA.get(), groupB.get(), [&](LumObject* a, LumObject* b) {
            EXPECT_LT(groupB->indexOf(a), 0);  // the first argument always comes from the first set
            got.insert(ordered(a, b, true));
        });
        EXPECT_EQ(any, !expected.empty());
        EXPECT_EQ(got, expected);
        // Makes sure the scene holds real overlaps, as two empty sets would also compare equal.
        EXPECT_GT(expected.size(), 10u);
    }
}

TEST_F(WorldFixture, AGroupAgainstItselfGivesTheBruteForcePairs) {
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        std::vector<Ref<LumObject>> objects = scene(seed, 500);
        auto group = runtime::make<LumGroup>();
        for (const auto& o : objects) group->add(o.get());
        PairSet expected, got;
        // Starting j after i gives each pair once and never an object with itself. The callback
        // may name the two in either order, which is why ordered sorts them.
        for (size_t i = 0; i < objects.size(); ++i)
            for (size_t j = i + 1; j < objects.size(); ++j)
                if (takesPart(*objects[i], *LumG::worldBounds) && takesPart(*objects[j], *LumG::worldBounds) &&
                    sweptOverlap(*objects[i], *objects[j]))
                    expected.insert(ordered(objects[i].get(), objects[j].get(), false));
        int selfPairs = 0;
        // Given twice, the group is tested against itself.
        LumG::overlap(group.get(), group.get(), [&](LumObject* a, LumObject* b) {
            if (a == b) ++selfPairs;
            got.insert(ordered(a, b, false));
        });
        EXPECT_EQ(selfPairs, 0);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(WorldFixture, ProcessingDecidesWhatCountsAndNodesAreReused) {
    auto a = runtime::make<LumObject>(100, 100, 20, 20), b = runtime::make<LumObject>(110, 110, 20, 20);
    auto group = runtime::make<LumGroup>();
    group->add(a.get());
    group->add(b.get());
    int notified = 0;
    // The last callback refuses the pair, so it is not notified and does not count: the result is
    // false although the boxes overlap.
    EXPECT_FALSE(LumG::overlap(group.get(), nullptr, [&](LumObject*, LumObject*) { ++notified; },
                               [](LumObject*, LumObject*) { return false; }));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(LumG::overlap(group.get(), nullptr, [&](LumObject*, LumObject*) { ++notified; }));
    EXPECT_GE(notified, 1);
    // Taken after two runs, when the nodes they needed are back in the cache. A third run over the
    // same scene must borrow from these and return them all.
    const int32_t cached = LumQuadTree::_NUM_CACHED_QUAD_TREES;
    EXPECT_GT(cached, 0);
    EXPECT_TRUE(LumG::overlap(group.get()));
    EXPECT_EQ(LumQuadTree::_NUM_CACHED_QUAD_TREES, cached);  // no new nodes once warm
    // The tree's static working reference must be empty between runs, so that it keeps no game
    // object alive.
    EXPECT_FALSE(LumQuadTree::_object);

    b->allowCollisions = 0;
    EXPECT_FALSE(LumG::overlap(a.get(), b.get()));
    b->allowCollisions = 0x1111;
    // Wholly left of the world: never overlaps.
    a->x = -40;
    b->x = -35;
    // Moved along with the position; otherwise the swept box would still stretch back to x 100,
    // inside the world.
    a->last->set(a->x, a->y);
    b->last->set(b->x, b->y);
    EXPECT_FALSE(LumG::overlap(a.get(), b.get()));
}

// The mover went from x 100 to 110, so its right edge at 120 is 5 inside the wall at 115. The wall
// is immovable and the mover takes the whole correction, ending at 105 with its speed gone.
TEST_F(WorldFixture, CollideSeparatesThePairsItFinds) {
    auto mover = runtime::make<LumObject>(110, 100, 10, 10);
    mover->last->set(100, 100);
    mover->velocity->set(50, 0);
    auto wall = runtime::make<LumObject>(115, 90, 10, 40);
    wall->immovable = true;
    auto group = runtime::make<LumGroup>();
    group->add(mover.get());
    group->add(wall.get());
    int notified = 0;
    EXPECT_TRUE(LumG::collide(group.get(), group.get(), [&](LumObject*, LumObject*) { ++notified; }));
    EXPECT_GE(notified, 1);
    EXPECT_DOUBLE_EQ(mover->x, 105);
    EXPECT_DOUBLE_EQ(mover->velocity->x, 0);
    EXPECT_TRUE(mover->isTouching(lumen::LumDirectionFlags::RIGHT));
}

TEST_F(WorldFixture, AThrowingCallbackStillReturnsTheNodes) {
    auto a = runtime::make<LumObject>(100, 100, 20, 20), b = runtime::make<LumObject>(110, 110, 20, 20);
    // A first run fills the cache, so the count taken next already includes each node the throwing
    // run will borrow.
    LumG::overlap(a.get(), b.get());
    const int32_t cached = LumQuadTree::_NUM_CACHED_QUAD_TREES;
    EXPECT_THROW(LumG::overlap(a.get(), b.get(), [](LumObject*, LumObject*) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    // The nodes must be returned while the exception passes through. An equal count and an empty
    // _object show that the cleanup ran, and the last call shows that the tree still works.
    EXPECT_EQ(LumQuadTree::_NUM_CACHED_QUAD_TREES, cached);
    EXPECT_FALSE(LumQuadTree::_object);
    EXPECT_TRUE(LumG::overlap(a.get(), b.get()));
}
