// Reading and changing a tilemap's tiles, tile properties, overlaps of objects, groups and
// points, the ray entry and exit points, and an object falling onto a map under the engine's
// own motion and separation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/tile/GridMap.hpp"
#include "runtime/Exception.hpp"

using lumen::LumBaseTilemap;
using lumen::LumObject;
using lumen::LumPoint;
using lumen::LumTilemapAutoTiling;
using runtime::Dynamic;
using runtime::Ref;
using tiletest::errorOf;
using tiletest::GridMap;

namespace {

using IntList = LumBaseTilemap::IntList;
using Grid = std::vector<int32_t>;

Ref<GridMap> grid(const Grid& cells, int32_t w, int32_t h,
                  std::optional<LumTilemapAutoTiling> mode = std::nullopt) {
    Ref<GridMap> m = tiletest::gridOf(cells, w, h, mode);
    m->updatedTiles.clear();
    m->dirtyCalls = 0;
    return m;
}

}  // namespace

TEST(TilemapTiles, ReadingCells) {
    Ref<GridMap> m = grid({1, 2, 3, 4, 5, 6}, 3, 2);
    EXPECT_EQ(m->getTile(1, 1), 5);
    EXPECT_EQ(m->getTile(3, 0), 4);  // reads into the next row
    EXPECT_EQ(m->getTile(0, 2), 0);
    EXPECT_EQ(m->getTile(-1, 0), 0);
    EXPECT_EQ(m->getTileByIndex(6), 0);
    EXPECT_EQ(m->getTileByIndex(-1), 0);

    Ref<GridMap> four = grid({2, 0, 2, 1}, 2, 2);
    EXPECT_EQ(four->getTileInstances(2), (std::vector<int32_t>{0, 2}));
    EXPECT_FALSE(four->getTileInstances(9));
    // Dimensions larger than the grid: only the cells the map holds are reported.
    Ref<GridMap> loose = grid({0, 1}, 1000, 1000);
    EXPECT_EQ(loose->getTileInstances(0), (std::vector<int32_t>{0}));

    // The grid itself, and the collision grid as a new list.
    Ref<GridMap> three = grid({0, 1, 2}, 3, 1);
    three->setTileProperties(1, lumen::LumDirectionFlags::NONE);
    EXPECT_EQ(three->getCollisionData().toVector(), (Grid{0, 0, 1}));
    three->getData().dynamic().arr().items[0] = Dynamic(2);
    EXPECT_EQ(three->getTile(0, 0), 2);
    EXPECT_EQ(three->getTileCollisions(2), 0x1111);
    EXPECT_EQ(three->getTileCollisions(7), 0);  // a value without a tile object
    EXPECT_EQ(three->getTileCollisions(-1), 0);
}

TEST(TilemapTiles, WritingCells) {
    Ref<GridMap> m = grid({1, 0, 1, 0, 1, 0, 1, 0, 1}, 3, 3);
    EXPECT_FALSE(m->setTile(3, 0, 1));
    EXPECT_FALSE(m->setTileByIndex(9, 1));
    EXPECT_FALSE(m->setTileByIndex(-1, 1));
    EXPECT_EQ(m->_data.size(), 9u);

    EXPECT_TRUE(m->setTileByIndex(1, 5, false));
    EXPECT_EQ(m->getTileByIndex(1), 5);
    EXPECT_EQ(m->dirtyCalls, 0);
    EXPECT_TRUE(m->updatedTiles.empty());

    EXPECT_TRUE(m->setTile(2, 1, 5));
    EXPECT_EQ(m->getTileByIndex(5), 5);
    EXPECT_EQ(m->dirtyCalls, 1);
    EXPECT_EQ(m->updatedTiles, Grid{5});
    EXPECT_TRUE(m->setTileByIndex(3, -2));  // written as given
    EXPECT_EQ(m->getTileByIndex(3), -2);

    // With auto-tiling the block around the cell is redone, in row order.
    Ref<GridMap> a = grid(Grid(9, 0), 3, 3, LumTilemapAutoTiling::AUTO);
    EXPECT_TRUE(a->setTileByIndex(4, 1));
    // Alone, away from the edges: no side solid, value 0 + 1; the eight others stay empty.
    EXPECT_EQ(a->updatedTiles, (Grid{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    a->updatedTiles.clear();
    a->setTileByIndex(0, 1);
    // Only cells 0, 1, 3 and 4: the corner has the top and left edges (1 + 8, plus 1).
    EXPECT_EQ(a->updatedTiles, (Grid{10, 0, 0, 1}));
    // Writing 0 leaves the cell empty and updates its neighbours' edges.
    Ref<GridMap> full = grid(Grid(9, 1), 3, 3, LumTilemapAutoTiling::AUTO);
    full->setTileByIndex(5, 0);
    EXPECT_EQ(full->_data.toVector(), (Grid{16, 16, 12, 16, 14, 0, 16, 16, 15}));

    // Width 0 cannot place a cell.
    Ref<GridMap> flat = grid({0}, 0, 1, LumTilemapAutoTiling::AUTO);
    EXPECT_EQ(errorOf([&] { flat->setTileByIndex(0, 1); }), "Mod by 0 Error.");
    EXPECT_EQ(flat->getTileByIndex(0), 1);  // the write came first
}

TEST(TilemapTiles, TileProperties) {
    Ref<GridMap> m = grid({0, 1, 2, 3, 4}, 5, 1);
    ASSERT_EQ(m->_tileObjects.size(), 5u);
    const Dynamic fn = Dynamic::function([](runtime::Args) { return Dynamic(); });
    m->setTileProperties(2, lumen::LumDirectionFlags::NONE, fn, Dynamic(), 0);
    EXPECT_EQ(m->getTileCollisions(2), 0);
    EXPECT_EQ(m->getTileCollisions(3), 0x1111);
    auto* two = static_cast<tiletest::GridTile*>(m->_tileObjects[2].get());
    EXPECT_TRUE(two->callbackFunction.isFunction());

    EXPECT_EQ(errorOf([&] { m->setTileProperties(4, lumen::LumDirectionFlags::ANY, Dynamic(), Dynamic(), 2); }),
              "Index 6 exceeds the maximum tile index of 5. Please verify the Tile (4) and Range (2) parameters.");
    m->setTileProperties(3, lumen::LumDirectionFlags::UP, Dynamic(), Dynamic(), 2);
    EXPECT_EQ(m->getTileCollisions(3), 0x0100);
    EXPECT_EQ(m->getTileCollisions(4), 0x0100);
}

TEST(TilemapTiles, OverlapsOfObjectsGroupsAndPoints) {
    // Solid cell (0, 0) only; 16-pixel cells.
    Ref<GridMap> m = grid({1, 0, 0, 0}, 2, 2);
    auto inside = runtime::make<LumObject>(2, 2, 4, 4);
    inside->last->set(2, 2);
    auto outside = runtime::make<LumObject>(20, 20, 4, 4);
    outside->last->set(20, 20);
    EXPECT_TRUE(m->overlaps(inside.get()));
    EXPECT_FALSE(m->overlaps(outside.get()));
    // At another position of the map: the map at (16, 16) puts the solid cell under `outside`.
    EXPECT_TRUE(m->overlapsAt(16, 16, outside.get()));
    EXPECT_FALSE(m->overlapsAt(16, 16, inside.get()));

    auto group = runtime::make<lumen::LumGroup>();
    EXPECT_FALSE(m->overlaps(group.get()));  // empty
    group->add(outside);
    EXPECT_FALSE(m->overlaps(group.get()));
    group->add(inside);
    EXPECT_TRUE(m->overlaps(group.get()));
    // A nested group is walked in turn.
    auto outer = runtime::make<lumen::LumGroup>();
    outer->add(group);
    EXPECT_TRUE(m->overlaps(outer.get()));
    EXPECT_TRUE(m->overlapsAt(16, 16, outer.get()));
    // A plain basic has no box: false, and no endless asking.
    auto basic = runtime::make<lumen::LumBasic>();
    EXPECT_FALSE(m->overlaps(basic.get()));
    EXPECT_FALSE(m->overlapsAt(0, 0, basic.get()));

    // Points: world space, and screen space through a scrolled camera.
    EXPECT_TRUE(m->overlapsPoint(LumPoint::get(5, 5)));
    EXPECT_FALSE(m->overlapsPoint(LumPoint::get(20, 5)));
    EXPECT_FALSE(m->overlapsPoint(LumPoint::get(-5, 5)));   // index -1
    EXPECT_FALSE(m->overlapsPoint(LumPoint::get(5, 40)));   // past the grid
    auto camera = runtime::make<lumen::LumCamera>(0, 0, 100, 100);
    camera->scroll->set(100, 50);
    Ref<LumPoint> p = LumPoint::get(105, 55);
    EXPECT_TRUE(m->overlapsPoint(p, true, camera.get()));
    EXPECT_DOUBLE_EQ(p->x, 5);  // the caller's point keeps the change
    EXPECT_DOUBLE_EQ(p->y, 5);

    // A tile value with collisions 0 does not count.
    m->setTileProperties(1, lumen::LumDirectionFlags::NONE);
    EXPECT_FALSE(m->tileAtPointAllowsCollisions(LumPoint::get(5, 5)));
}

TEST(TilemapTiles, RayEntryAndExitPoints) {
    Ref<GridMap> m = grid(Grid(8, 0), 4, 2);  // 64 x 32 at (0, 0)
    Ref<lumen::LumRect> bounds = m->getBounds();
    EXPECT_DOUBLE_EQ(bounds->width, 64);
    EXPECT_DOUBLE_EQ(bounds->height, 32);

    struct Case {
        const char* name;
        double sx, sy, ex, ey;
        bool entry;  // else exit
        bool hits;
        double x, y;
    };
    const Case cases[] = {
        {"enters from the left", -10, 10, 30, 10, true, true, 0, 10},
        {"enters from above on a diagonal", 10, -10, 30, 10, true, true, 20, 0},
        {"starts inside", 10, 10, 100, 10, true, true, 10, 10},
        {"leaves at the shrunk right edge", 10, 10, 100, 10, false, true, 63, 10},
        {"leaves at the shrunk bottom edge", 10, 10, 10, 100, false, true, 10, 31},
        {"never near", 100, 100, 200, 100, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        Ref<LumPoint> s = LumPoint::get(c.sx, c.sy), e = LumPoint::get(c.ex, c.ey);
        Ref<LumPoint> at = c.entry ? m->calcRayEntry(s, e) : m->calcRayExit(s, e);
        ASSERT_EQ(bool(at), c.hits) << c.name;
        if (!at) continue;
        EXPECT_NEAR(at->x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(at->y, c.y, 1e-9) << c.name;
        // The exit is the entry of the reversed line.
        Ref<LumPoint> other = c.entry ? m->calcRayExit(e, s) : m->calcRayEntry(e, s);
        ASSERT_TRUE(other) << c.name;
        EXPECT_NEAR(other->x, at->x, 1e-9) << c.name;
    }
}

TEST(TilemapTiles, AFallingObjectLandsOnTheFirstSolidRow) {
    auto saved = runtime::make<lumen::LumRect>();
    saved->copyFrom(lumen::LumG::worldBounds);
    lumen::LumG::worldBounds->set(-100, -100, 1000, 1000);
    // Rows 0 to 3 open, rows 4 and 5 solid: the first solid row's top is at y 64.
    Grid cells(24, 0);
    for (size_t i = 16; i < 24; ++i) cells[i] = 1;
    Ref<GridMap> m = grid(cells, 4, 6);
    auto o = runtime::make<LumObject>(20, 0, 10, 10);
    o->acceleration()->set(0, 600);
    lumen::LumG::elapsed = 1.0 / 60;
    int landedAt = -1;
    for (int frame = 0; frame < 120; ++frame) {
        o->update(1.0 / 60);
        if (lumen::LumG::collide(o.get(), m.get()) && landedAt < 0) landedAt = frame;
    }
    ASSERT_GE(landedAt, 0);
    EXPECT_DOUBLE_EQ(o->y, 54);  // resting on row 4, not sunk into row 5
    EXPECT_DOUBLE_EQ(o->velocity->y, 0);
    EXPECT_TRUE(o->isTouching(lumen::LumDirectionFlags::DOWN));
    EXPECT_DOUBLE_EQ(o->x, 20);

    // The hook also answers with a callback, in the caller's order, or flipped.
    std::vector<std::pair<LumObject*, LumObject*>> pairs;
    LumBaseTilemap::OverlapCallback record = [&](LumObject* a, LumObject* b) {
        pairs.push_back({a, b});
        return true;
    };
    o->y = 60;
    o->last->set(o->x, 60);
    EXPECT_TRUE(m->overlapsWithCallback(o.get(), record, false, nullptr));
    ASSERT_FALSE(pairs.empty());
    EXPECT_EQ(pairs[0].second, o.get());
    pairs.clear();
    EXPECT_TRUE(m->overlapsWithCallback(o.get(), record, true, nullptr));
    EXPECT_EQ(pairs[0].first, o.get());
    lumen::LumG::worldBounds->copyFrom(saved);
}
