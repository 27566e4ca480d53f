// Routes over a tilemap: the search record wave by wave, the diagonal pathfinder's neighbour
// and cost rules under each policy, routes around walls, dead ends and no route, every way of
// thinning a route out, and the tilemap's own path queries through the shared pathfinder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/math/LumPoint.hpp"
#include "lumen/path/LumDiagonalPathfinder.hpp"
#include "lumen/path/LumPathSimplifier.hpp"
#include "lumen/path/LumTypedPathfinderData.hpp"
#include "lumen/tile/GridMap.hpp"
#include "runtime/Exception.hpp"

using lumen::LumBaseTilemap;
using lumen::LumDiagonalPathfinder;
using lumen::LumPathSimplifier;
using lumen::LumPoint;
using lumen::LumPointList;
using lumen::LumTypedPathfinder;
using lumen::LumTypedPathfinderData;
using runtime::Dynamic;
using runtime::Ref;
using tiletest::errorOf;
using tiletest::GridMap;

namespace {

using Cells = std::vector<int32_t>;
constexpr int32_t ORTHO = LumDiagonalPathfinder::ORTHOGONAL_ONLY, ONE = LumDiagonalPathfinder::DIAGONAL_COST_ONE,
                  TWO = LumDiagonalPathfinder::DIAGONAL_COST_TWO;

// Rows of '.' (open) and '#' (a wall); 16-pixel cells at (0, 0).
Ref<GridMap> mapOf(const std::vector<std::string>& rows) {
    Cells cells;
    for (const std::string& r : rows)
        for (char c : r) cells.push_back(c == '#' ? 1 : 0);
    return tiletest::gridOf(cells, int32_t(rows[0].size()), int32_t(rows.size()));
}

Ref<LumPoint> centre(int col, int row) { return LumPoint::get(col * 16 + 8, row * 16 + 8); }

std::vector<std::pair<double, double>> coords(const LumPointList& points) {
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points) out.emplace_back(p->x, p->y);
    return out;
}

LumPointList pointsOf(const std::vector<std::pair<double, double>>& xy) {
    LumPointList out;
    for (auto [x, y] : xy) out.push_back(LumPoint::get(x, y));
    return out;
}

Cells neighbours(LumDiagonalPathfinder& finder, LumTypedPathfinderData* data, int32_t from) {
    Cells out;
    finder.getNeighbors(data, from, out);
    return out;
}

// Left and right only, each step 1: the neighbour rule of a one-row map.
class RowFinder : public LumTypedPathfinder {
public:
    void getNeighbors(LumTypedPathfinderData* d, int32_t from, std::vector<int32_t>& out) override {
        for (int32_t n : {from - 1, from + 1})
            if (n >= 0 && n < d->map->totalTiles && !d->isExcluded(n)) out.push_back(n);
    }
    int32_t getDistance(LumTypedPathfinderData*, int32_t, int32_t) override { return 1; }
};

// All eight neighbours that are open, corners cut, each step 1.
class CornerCutter : public LumTypedPathfinder {
public:
    void getNeighbors(LumTypedPathfinderData* d, int32_t from, std::vector<int32_t>& out) override {
        const int32_t w = d->map->widthInTiles, x = from % w, y = from / w;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int32_t nx = x + dx, ny = y + dy, n = ny * w + nx;
                if ((dx || dy) && nx >= 0 && nx < w && ny >= 0 && ny < d->map->heightInTiles && !d->isExcluded(n) &&
                    d->getTileCollisionsByIndex(n) == 0)
                    out.push_back(n);
            }
    }
    int32_t getDistance(LumTypedPathfinderData*, int32_t, int32_t) override { return 1; }
};

}  // namespace

TEST(Pathfinder, TheRecordWaveByWave) {
    Ref<GridMap> m = mapOf({"..."});
    RowFinder finder;
    auto data = runtime::make<LumTypedPathfinderData>(m.get(), 0, 2);
    EXPECT_EQ(data->distances, (Cells{0, -1, -1}));
    EXPECT_EQ(data->moves, (Cells{-1, -1, -1}));
    EXPECT_EQ(data->excluded(), Cells{0});
    EXPECT_FALSE(data->foundEnd);
    EXPECT_EQ(data->getX(2), 2);
    EXPECT_EQ(data->getY(2), 0);

    finder.compute(data);
    EXPECT_EQ(data->distances, (Cells{0, 1, 2}));
    EXPECT_EQ(data->moves, (Cells{-1, 0, 1}));
    EXPECT_EQ(data->excluded(), (Cells{0, 1, 2}));
    EXPECT_TRUE(data->foundEnd);
    EXPECT_EQ(data->getPathIndices(), (Cells{0, 1, 2}));
    EXPECT_EQ(finder.findPathIndices(m.get(), 0, 2), (Cells{0, 1, 2}));

    // Destroying keeps only the indices and the flag.
    data->destroy();
    EXPECT_FALSE(data->map);
    EXPECT_TRUE(data->distances.empty());
    EXPECT_EQ(data->endIndex, 2);
    EXPECT_TRUE(data->foundEnd);

    // A record for a start off the map writes nothing outside its lists, and is refused.
    auto off = runtime::make<LumTypedPathfinderData>(m.get(), -1, 7);
    EXPECT_EQ(off->distances, (Cells{-1, -1, -1}));
    EXPECT_FALSE(off->hasValidStartEnd());
    EXPECT_FALSE(finder.compute(off));
    EXPECT_FALSE(off->getPathIndicesTo(7));
    EXPECT_FALSE(off->getPathIndicesTo(-5));

    // The base search has no neighbour rules.
    LumTypedPathfinder plain;
    EXPECT_EQ(errorOf([&] { plain.findPathIndices(m.get(), 0, 2); }),
              "LumTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes");
    EXPECT_EQ(errorOf([&] { plain.getDistance(nullptr, 0, 1); }),
              "LumTilemapPathPolicy.getDistance should not be called, It must be overriden in derived classes");
}

TEST(Pathfinder, NeighboursAndCostsOfTheDiagonalPathfinder) {
    Ref<GridMap> open = mapOf({"...", "...", "..."});
    LumDiagonalPathfinder finder(ONE);
    auto fromCentre = runtime::make<LumTypedPathfinderData>(open.get(), 4, 8);
    EXPECT_EQ(neighbours(finder, fromCentre.get(), 4), (Cells{1, 7, 3, 5, 0, 2, 6, 8}));
    finder.diagonalPolicy = 3;  // any other value acts as cost one
    EXPECT_EQ(neighbours(finder, fromCentre.get(), 4), (Cells{1, 7, 3, 5, 0, 2, 6, 8}));
    finder.diagonalPolicy = ORTHO;
    EXPECT_EQ(neighbours(finder, fromCentre.get(), 4), (Cells{1, 7, 3, 5}));

    finder.diagonalPolicy = ONE;
    auto fromCorner = runtime::make<LumTypedPathfinderData>(open.get(), 0, 8);
    EXPECT_EQ(finder.getInBoundDirections(fromCorner.get(), 0), 0x1010);
    EXPECT_EQ(neighbours(finder, fromCorner.get(), 0), (Cells{3, 1, 4}));
    // The last column offers nothing to its right: no wrapping into the next row.
    EXPECT_EQ(neighbours(finder, fromCorner.get(), 5), (Cells{2, 8, 4, 1, 7}));

    // A wall above the centre takes the up step and both upper diagonals.
    Ref<GridMap> capped = mapOf({".#.", "...", "..."});
    auto underWall = runtime::make<LumTypedPathfinderData>(capped.get(), 4, 8);
    EXPECT_EQ(neighbours(finder, underWall.get(), 4), (Cells{7, 3, 5, 6, 8}));
    // So does an upper neighbour already settled.
    fromCentre->exclude(1);
    EXPECT_EQ(neighbours(finder, fromCentre.get(), 4), (Cells{7, 3, 5, 6, 8}));

    struct Cost {
        int32_t policy, from, to, cost;
    };
    const Cost costs[] = {{TWO, 0, 4, 2}, {ONE, 0, 4, 1}, {ORTHO, 0, 4, 1}, {3, 0, 4, 1},
                          {TWO, 0, 1, 1}, {TWO, 0, 3, 1}, {ONE, 0, 1, 1},   {ORTHO, 0, 3, 1}};
    for (const Cost& c : costs) {
        finder.diagonalPolicy = c.policy;
        EXPECT_EQ(finder.getDistance(fromCentre.get(), c.from, c.to), c.cost) << c.policy << " " << c.to;
    }
}

TEST(Pathfinder, OppositeCornersUnderEachPolicy) {
    Ref<GridMap> open = mapOf({"...", "...", "..."});
    struct Case {
        int32_t policy;
        Cells route;
        int32_t centreDistance, endDistance;
    };
    const Case cases[] = {{ONE, {0, 4, 8}, 1, 2}, {TWO, {0, 4, 8}, 2, 4}, {ORTHO, {0, 3, 6, 7, 8}, 2, 4}};
    for (const Case& c : cases) {
        LumDiagonalPathfinder finder(c.policy);
        EXPECT_EQ(finder.findPathIndices(open.get(), 0, 8), c.route) << c.policy;
        Ref<LumTypedPathfinderData> data = finder.computePathData(open.get(), 0, 8);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->distances[4], c.centreDistance) << c.policy;
        EXPECT_EQ(data->distances[8], c.endDistance) << c.policy;
    }
    // Cost one: the first wave reaches 3, 1 and 4, the second the rest, and the search stops.
    LumDiagonalPathfinder finder(ONE);
    Ref<LumTypedPathfinderData> data = finder.computePathData(open.get(), 0, 8);
    EXPECT_EQ(data->excluded(), (Cells{0, 3, 1, 4, 6, 2, 7, 5, 8}));
}

TEST(Pathfinder, WallsDeadEndsAndNoRoute) {
    LumDiagonalPathfinder finder(TWO);
    // A wall with one gap at the bottom, and a dead-end pocket on the left.
    Ref<GridMap> walls = mapOf({
        "..#...",
        "#.#.#.",
        "..#.#.",
        "....#.",
    });
    const std::optional<Cells> route = finder.findPathIndices(walls.get(), 0, 5);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->front(), 0);
    EXPECT_EQ(route->back(), 5);
    for (size_t i = 1; i < route->size(); ++i) {
        const int32_t a = (*route)[i - 1], b = (*route)[i];
        EXPECT_EQ(walls->getTileByIndex(b), 0) << b;
        // Diagonals only where neither side beside it is a wall.
        const int dx = b % 6 - a % 6, dy = b / 6 - a / 6;
        if (dx != 0 && dy != 0) {
            EXPECT_EQ(walls->getTile(a % 6 + dx, a / 6), 0);
            EXPECT_EQ(walls->getTile(a % 6, a / 6 + dy), 0);
        }
    }
    EXPECT_EQ(*route, (Cells{0, 1, 7, 13, 19, 20, 21, 15, 9, 3, 4, 5}));

    // No route: the end is sealed off.
    Ref<GridMap> sealed = mapOf({"..#..", "..#..", "..#.."});
    EXPECT_FALSE(finder.findPathIndices(sealed.get(), 0, 4));
    EXPECT_FALSE(finder.findPath(sealed.get(), centre(0, 0), centre(4, 0)));
    Ref<LumTypedPathfinderData> reach = finder.computePathData(sealed.get(), 0, 4, false);
    ASSERT_TRUE(reach);
    EXPECT_FALSE(reach->foundEnd);
    EXPECT_EQ(reach->distances, (Cells{0, 1, -1, -1, -1, 1, 2, -1, -1, -1, 2, 3, -1, -1, -1}));

    // Ends on a wall or off the map: nothing, and the record is left as made.
    struct Bad {
        int32_t start, end;
    };
    for (const Bad& b : {Bad{2, 0}, Bad{0, 2}, Bad{-1, 0}, Bad{0, 15}, Bad{15, 0}}) {
        EXPECT_FALSE(finder.findPathIndices(sealed.get(), b.start, b.end)) << b.start << " " << b.end;
        auto data = runtime::make<LumTypedPathfinderData>(sealed.get(), b.start, b.end);
        EXPECT_FALSE(finder.compute(data));
        EXPECT_EQ(data->excluded(), Cells{b.start});
        EXPECT_FALSE(data->foundEnd);
    }
    EXPECT_FALSE(finder.findPath(sealed.get(), LumPoint::get(-3, 3), centre(0, 0)));
}

TEST(Pathfinder, ARouteFromATileToItselfEndsAtOnce) {
    Ref<GridMap> open = mapOf({"...", "...", "..."});
    LumDiagonalPathfinder finder(TWO);
    EXPECT_EQ(finder.findPathIndices(open.get(), 4, 4), (Cells{4, 4}));
    Ref<LumTypedPathfinderData> data = finder.computePathData(open.get(), 4, 4);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->foundEnd);
    EXPECT_EQ(data->excluded(), Cells{4});  // no wave ran
    EXPECT_EQ(data->getPathIndicesTo(4), (Cells{4, 4}));
    // Two points inside the one tile: the route is those two points.
    const std::optional<LumPointList> route = finder.findPath(open.get(), LumPoint::get(20, 21), LumPoint::get(27, 30));
    ASSERT_TRUE(route);
    EXPECT_EQ(coords(*route), (std::vector<std::pair<double, double>>{{20, 21}, {27, 30}}));
    // Asked for every distance, it still fills the map.
    Ref<LumTypedPathfinderData> all = finder.computePathData(open.get(), 4, 4, false);
    EXPECT_EQ(all->distances, (Cells{2, 1, 2, 1, 0, 1, 2, 1, 2}));
}

TEST(Pathfinder, RoutesAsPointsAndWeakEnds) {
    Ref<GridMap> open = mapOf({"..", ".."});
    LumDiagonalPathfinder finder(ORTHO);
    // Adjacent tiles: the exact requested points, no centre left.
    Ref<LumPoint> a = LumPoint::weak(3, 4), b = LumPoint::weak(20, 5);
    const std::optional<LumPointList> route = finder.findPath(open.get(), a, b);
    ASSERT_TRUE(route);
    EXPECT_EQ(coords(*route), (std::vector<std::pair<double, double>>{{3, 4}, {20, 5}}));
    EXPECT_TRUE(a->_inPool);  // released once copied
    EXPECT_TRUE(b->_inPool);

    // No route: the weak ends are not released.
    Ref<GridMap> walled = mapOf({".#", "#."});
    Ref<LumPoint> c = LumPoint::weak(3, 4), d = LumPoint::weak(20, 20);
    EXPECT_FALSE(finder.findPath(walled.get(), c, d));
    EXPECT_FALSE(c->_inPool);
    EXPECT_FALSE(d->_inPool);
}

TEST(Pathfinder, ThinningARoute) {
    using XY = std::vector<std::pair<double, double>>;
    LumTypedPathfinder finder;
    struct Case {
        const char* name;
        XY points, kept;
    };
    const Case lines[] = {
        {"turn", {{8, 8}, {24, 8}, {40, 8}, {40, 24}, {40, 40}}, {{8, 8}, {40, 8}, {40, 40}}},
        {"diagonal", {{8, 8}, {24, 24}, {40, 40}}, {{8, 8}, {40, 40}}},
        {"two points", {{8, 8}, {24, 8}}, {{8, 8}, {24, 8}}},
        // A point off its neighbours' line stays, even when they share an x.
        {"bend", {{0, 0}, {1, 1}, {0, 2}}, {{0, 0}, {1, 1}, {0, 2}}},
        {"knight step", {{8, 8}, {24, 8}, {40, 24}}, {{8, 8}, {24, 8}, {40, 24}}},
    };
    for (const Case& c : lines) {
        LumPointList points = pointsOf(c.points);
        finder.simplifyLine(nullptr, points);
        EXPECT_EQ(coords(points), c.kept) << c.name;
    }

    // A caller's pathfinder that cuts corners gives (0, 0), (1, 1), (0, 2) past a wall at
    // (0, 1): thinning keeps the middle point, so the route does not go through the wall.
    Ref<GridMap> corner = mapOf({"...", "#..", "..."});
    CornerCutter cutter;
    const std::optional<LumPointList> around = corner->findPathCustom(&cutter, centre(0, 0), centre(0, 2));
    ASSERT_TRUE(around);
    EXPECT_EQ(coords(*around), (XY{{8, 8}, {24, 24}, {8, 40}}));
    for (size_t i = 1; i < around->size(); ++i)
        EXPECT_TRUE(corner->ray((*around)[i - 1], (*around)[i], nullptr, 1)) << i;
    LumDiagonalPathfinder diag(ONE);

    // RAY keeps the corner point when the segment past it is blocked, and drops open runs.
    Ref<GridMap> bend = mapOf({
        ".....",
        "####.",
        ".....",
    });
    const std::optional<LumPointList> rayRoute =
        diag.findPath(bend.get(), centre(0, 0), centre(0, 2), LumPathSimplifier::of(LumPathSimplifier::RAY));
    ASSERT_TRUE(rayRoute);
    EXPECT_EQ(coords(*rayRoute), (XY{{8, 8}, {72, 8}, {72, 40}, {8, 40}}));
    const std::optional<LumPointList> noneRoute =
        diag.findPath(bend.get(), centre(0, 0), centre(0, 2), LumPathSimplifier::of(LumPathSimplifier::NONE));
    ASSERT_TRUE(noneRoute);
    EXPECT_EQ(noneRoute->size(), 11u);  // every tile: 5 along, 1 down, 5 back
    const std::optional<LumPointList> lineRoute = diag.findPath(bend.get(), centre(0, 0), centre(0, 2));
    ASSERT_TRUE(lineRoute);
    EXPECT_EQ(coords(*lineRoute), (XY{{8, 8}, {72, 8}, {72, 40}, {8, 40}}));

    // RAY_STEP hands its resolution to the stepped test.
    bend->rayStepCalls = 0;
    const std::optional<LumPointList> stepped =
        diag.findPath(bend.get(), centre(0, 0), centre(0, 2), LumPathSimplifier::rayStep(4));
    ASSERT_TRUE(stepped);
    EXPECT_GT(bend->rayStepCalls, 0);
    EXPECT_DOUBLE_EQ(bend->lastResolution, 4);
    EXPECT_EQ(coords(*stepped), (XY{{8, 8}, {72, 8}, {72, 40}, {8, 40}}));

    // RAY_BOX of size 1 x 1 tests the same segment four times; a wider box keeps more points.
    Ref<GridMap> open = mapOf({"....", "....", "...."});
    auto record = runtime::make<LumTypedPathfinderData>(open.get(), 0, 3);
    LumPointList run = pointsOf({{8, 8}, {24, 8}, {40, 8}});
    open->rayCalls = 0;
    finder.simplifyRayBox(record.get(), run, 1, 1);
    EXPECT_EQ(open->rayCalls, 4);
    EXPECT_EQ(coords(run), (XY{{8, 8}, {40, 8}}));
    const std::optional<LumPointList> boxed =
        diag.findPath(bend.get(), centre(0, 0), centre(0, 2), LumPathSimplifier::rayBox(15, 15));
    ASSERT_TRUE(boxed);
    EXPECT_EQ(coords(*boxed), (XY{{8, 8}, {72, 8}, {72, 40}, {8, 40}}));
    const std::optional<LumPointList> fat =
        diag.findPath(bend.get(), centre(0, 0), centre(0, 2), LumPathSimplifier::rayBox(17, 17));
    ASSERT_TRUE(fat);
    EXPECT_GT(fat->size(), 4u);  // a box wider than a cell grazes the walls beside the run

    // CUSTOM sees the live record and its list replaces the route.
    bool sawMap = false;
    const std::optional<LumPointList> custom = diag.findPath(
        bend.get(), centre(0, 0), centre(0, 2),
        LumPathSimplifier::customFn([&](LumTypedPathfinderData* data, LumPointList& points) {
            sawMap = data && data->map.get() == bend.get() && points.size() == 11;
            return std::optional<LumPointList>(LumPointList{points.front()});
        }));
    EXPECT_TRUE(sawMap);
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->size(), 1u);
}

TEST(Pathfinder, TheTilemapsQueriesShareOnePathfinder) {
    Ref<GridMap> open = mapOf({"...", "...", "..."});
    LumDiagonalPathfinder* shared = LumBaseTilemap::diagonalPathfinder().get();
    ASSERT_TRUE(shared);

    const std::optional<LumPointList> route = open->findPath(centre(0, 0), centre(2, 2));
    EXPECT_EQ(shared->diagonalPolicy, TWO);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->size(), 2u);  // the diagonal, thinned to its ends
    open->findPath(centre(0, 0), centre(2, 2), std::nullopt, ORTHO);
    EXPECT_EQ(shared->diagonalPolicy, ORTHO);

    LumDiagonalPathfinder own(ONE);
    EXPECT_TRUE(open->findPathCustom(&own, centre(0, 0), centre(2, 2)));
    EXPECT_EQ(shared->diagonalPolicy, ORTHO);  // untouched

    EXPECT_EQ(LumBaseTilemap::getDiagonalPathfinder(ONE), shared);
    EXPECT_EQ(LumBaseTilemap::getDiagonalPathfinder(ONE), shared);
    EXPECT_EQ(shared->diagonalPolicy, ONE);

    Ref<LumTypedPathfinderData> data = open->computePathData(0, 8);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->distances[8], 4);
    EXPECT_EQ(open->computePathDistance(0, 8, ONE).value()[8], 2);
    EXPECT_FALSE(open->computePathData(0, 9));
    EXPECT_FALSE(open->computePathDistance(0, 9));
}

namespace {
// A diagonal pathfinder whose rules come through the virtual calls, one neighbour at a time.
class ForwardingFinder : public LumDiagonalPathfinder {
public:
    using LumDiagonalPathfinder::LumDiagonalPathfinder;
    void getNeighbors(LumTypedPathfinderData* d, int32_t from, std::vector<int32_t>& out) override {
        LumDiagonalPathfinder::getNeighbors(d, from, out);
    }
};
}  // namespace

// The diagonal pathfinder's own rules run inline: records wave for wave the same as through
// the virtual rules, on maps with walls, a cell improved twice in one wave, an unreachable end.
TEST(Pathfinder, InlineRulesLeaveTheSameRecord) {
    const std::vector<std::vector<std::string>> maps = {
        {"....#...", ".##.#.#.", ".#..#.#.", ".#.##.#.", "...#..#.", "#.....#."},
        {".....", ".....", ".....", "....."},
        {"..#..", "..#..", "..#.."},
        {"."},
    };
    for (const auto& rows : maps) {
        const Ref<GridMap> m = mapOf(rows);
        const int32_t last = m->totalTiles - 1;
        for (int32_t policy : {ORTHO, ONE, TWO, 3})
            for (bool stop : {true, false})
                for (int32_t end : {last, last / 2, 0}) {
                    LumDiagonalPathfinder own(policy);
                    ForwardingFinder virtualRules(policy);
                    Ref<LumTypedPathfinderData> a = own.computePathData(m.get(), 0, end, stop);
                    Ref<LumTypedPathfinderData> b = virtualRules.computePathData(m.get(), 0, end, stop);
                    const std::string what = rows[0] + " policy " + std::to_string(policy) + " end " +
                                             std::to_string(end) + (stop ? " stop" : "");
                    ASSERT_EQ(bool(a), bool(b)) << what;
                    if (!a) continue;
                    EXPECT_EQ(a->distances, b->distances) << what;
                    EXPECT_EQ(a->moves, b->moves) << what;
                    EXPECT_EQ(a->excluded(), b->excluded()) << what;
                    EXPECT_EQ(a->foundEnd, b->foundEnd) << what;
                    EXPECT_EQ(own.findPathIndices(m.get(), 0, end), virtualRules.findPathIndices(m.get(), 0, end))
                        << what;
                }
    }
}

// A destroyed record lends its per-cell lists to the map's next record: repeated searches on
// one map reuse that memory, and a new record still starts from unknown cells.
TEST(Pathfinder, RecordsReuseTheMapsLists) {
    const Ref<GridMap> m = mapOf({"....", ".##.", "...."});
    Ref<LumTypedPathfinderData> first = runtime::make<LumTypedPathfinderData>(m.get(), 0, 11);
    LumDiagonalPathfinder finder(ORTHO);
    finder.compute(first);
    const int32_t* lists = first->distances.data();
    first->destroy();
    EXPECT_TRUE(first->distances.empty());
    Ref<LumTypedPathfinderData> second = runtime::make<LumTypedPathfinderData>(m.get(), 4, 11);
    EXPECT_EQ(second->distances.data(), lists);
    EXPECT_EQ(second->distances, (Cells{-1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(second->moves, Cells(12, -1));
    EXPECT_EQ(second->excluded(), (Cells{4}));
    EXPECT_FALSE(second->isExcluded(0));
    // A record alive at the same time gets lists of its own.
    Ref<LumTypedPathfinderData> third = runtime::make<LumTypedPathfinderData>(m.get(), 0, 11);
    EXPECT_NE(third->distances.data(), second->distances.data());
    EXPECT_EQ(finder.findPathIndices(m.get(), 4, 11), (Cells{4, 8, 9, 10, 11}));
}
