/*
 * Finds routes between tiles of a tilemap by spreading waves from the start tile, then turns the
 * tile indices into points and thins them. findPath runs the whole chain: a record from
 * createData, compute, the indices, the points, then simplifyPath. The record holds distances,
 * moves and foundEnd, and compute leaves its results there; the pathfinder's own buffers only save
 * memory between searches. getNeighbors and getDistance are rules for a derived class to supply,
 * and the ones here throw. The lower part binds the same methods for scripts, with null standing
 * for no route.
 */
#include "lumen/path/LumTypedPathfinder.hpp"

#include <typeinfo>
#include <utility>

#include "lumen/math/LumPoint.hpp"
#include "lumen/path/LumDiagonalPathfinder.hpp"
#include "lumen/path/LumTypedPathfinderData.hpp"
#include "lumen/tile/LumBaseTilemap.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Need.hpp"

namespace lumen {

using runtime::Ref;

namespace {
Ref<LumTypedPathfinderData> plainRecord(LumBaseTilemap* map, int32_t start, int32_t end) {
    return runtime::make<LumTypedPathfinderData>(map, start, end);
}

using runtime::need;

// Removes the first entry that is this very point.
void removePoint(LumPointList& points, const LumPoint* p) {
    // Matches by object, not by coordinates, so a different point at the same place is not taken
    // for it. The erase invalidates the iterator, so the loop has to end there.
    for (auto it = points.begin(); it != points.end(); ++it)
        if (it->get() == p) {
            points.erase(it);
            return;
        }
}
}  // namespace

// An empty function selects the plain record.
LumTypedPathfinder::LumTypedPathfinder(CreateData make) : createData(make ? std::move(make) : plainRecord) {}

LumTypedPathfinder::~LumTypedPathfinder() = default;

std::optional<LumPointList> LumTypedPathfinder::findPath(LumBaseTilemap* map, const Ref<LumPoint>& start,
                                                         const Ref<LumPoint>& end,
                                                         std::optional<LumPathSimplifier> simplify) {
    if (!map || !start || !end) runtime::throwNullObject();
    const LumPathSimplifier method = simplify ? *simplify : LumPathSimplifier::of(LumPathSimplifier::LINE);
    const int32_t startIndex = map->getTileIndexByCoords(start);
    const int32_t endIndex = map->getTileIndexByCoords(end);
    Ref<LumTypedPathfinderData> data = createData(map, startIndex, endIndex);
    if (!data) runtime::throwNullObject();
    std::optional<std::vector<int32_t>> indices = findPathIndicesHelper(data.get());
    if (!indices) return std::nullopt;
    LumPointList path = getPathPointsFromIndices(data.get(), *indices);
    // The map's points for the first and last tile are overwritten with the exact positions asked
    // for. This comes before the thinning, so its slope and ray tests see the real ends. In a
    // route of one point both copies land on the same object and the end position stays.
    path.front()->copyFrom(start);
    path.back()->copyFrom(end);
    std::optional<LumPointList> simplified = simplifyPath(data.get(), std::move(path), method);
    // Has to follow simplifyPath, which still reads the map from the record and hands the record
    // to a custom function.
    data->destroy();
    return simplified;
}

std::optional<std::vector<int32_t>> LumTypedPathfinder::findPathIndices(LumBaseTilemap* map, int32_t startIndex,
                                                                        int32_t endIndex) {
    Ref<LumTypedPathfinderData> data = createData(map, startIndex, endIndex);
    if (!data) runtime::throwNullObject();
    std::optional<std::vector<int32_t>> indices = findPathIndicesHelper(data.get());
    data->destroy();
    return indices;
}

std::optional<std::vector<int32_t>> LumTypedPathfinder::findPathIndicesHelper(LumTypedPathfinderData* data) {
    // The return value is not needed, since compute works on this same record and leaves its
    // answer there. If it refuses the start or end tile, foundEnd keeps the value the record came
    // with.
    compute(Ref<LumTypedPathfinderData>(data), true);
    if (!need(data).foundEnd) return std::nullopt;
    return data->getPathIndicesTo(data->endIndex);
}

Ref<LumTypedPathfinderData> LumTypedPathfinder::computePathData(LumBaseTilemap* map, int32_t startIndex,
                                                                int32_t endIndex, bool stopOnEnd) {
    Ref<LumTypedPathfinderData> data = createData(map, startIndex, endIndex);
    if (!data) runtime::throwNullObject();
    // The caller gets the record undestroyed, with distances and moves to read, or null when
    // compute refuses the start or end tile. With stopOnEnd false the waves go on until one
    // improves nothing.
    return compute(data, stopOnEnd);
}

bool LumTypedPathfinder::hasValidInitialData(LumTypedPathfinderData* data) {
    LumTypedPathfinderData& d = need(data);
    // The validity test comes first because the lookups after it use both indices. A tile with a
    // non-zero collision value can be neither start nor end.
    return d.hasValidStartEnd() && d.getTileCollisionsByIndex(d.startIndex) == 0 &&
           d.getTileCollisionsByIndex(d.endIndex) == 0;
}

bool LumTypedPathfinder::isComplete(LumTypedPathfinderData* data) {
    LumTypedPathfinderData& d = need(data);
    // A search that starts on its end tile needs no move, so the test on moves below could not
    // recognise it as done.
    if (d.endIndex == d.startIndex) return true;
    return d.endIndex >= 0 && size_t(d.endIndex) < d.moves.size() && d.moves[size_t(d.endIndex)] != -1;
}

Ref<LumTypedPathfinderData> LumTypedPathfinder::compute(const Ref<LumTypedPathfinderData>& dataRef, bool stopOnEnd) {
    LumTypedPathfinderData& data = need(dataRef.get());
    if (!hasValidInitialData(&data)) return nullptr;
    // Taken out of the members so that a search started from a neighbour rule gets its own.
    std::vector<int32_t> current = std::move(current_), next = std::move(next_), candidates = std::move(candidates_);
    // assign also drops what an earlier search left in the buffer, as one stopped on the end tile
    // does. The start tile's distance is not set here; the loop below reads it from the record.
    current.assign(1, data.startIndex);
    data.holdTileCollisions();
    std::vector<int32_t>& distances = data.distances;
    const size_t cells = distances.size();
    data.foundEnd = isComplete(&data);
    // The diagonal pathfinder's own rules run inline; a class deriving from it may change them.
    const bool inlineRules = typeid(*this) == typeid(LumDiagonalPathfinder);
    // Two cases skip the general loop: an end already reached with stopOnEnd set, and a true
    // return from runWaves, which has then done the search on the same record. After a false
    // return the loop starts from what current holds.
    if (!(stopOnEnd && data.foundEnd) &&
        !(inlineRules && static_cast<LumDiagonalPathfinder*>(this)->runWaves(data, stopOnEnd, current, next))) {
        // Each pass handles one wave, the tiles whose distance the pass before set or lowered. A
        // tile reached again by a cheaper way joins a later wave, so without stopOnEnd the loop
        // ends only when a pass improves nothing.
        while (!current.empty()) {
            next.clear();
            for (const int32_t tile : current) {
                candidates.clear();
                getNeighbors(&data, tile, candidates);
                const int32_t here = distances[size_t(tile)];
                for (const int32_t n : candidates) {
                    // A neighbour rule may name tiles outside the map; they are dropped here,
                    // before they are used as an index.
                    if (n < 0 || size_t(n) >= cells) continue;
                    const int32_t known = distances[size_t(n)];
                    if (known != -1 && known <= here) continue;
                    const int32_t cost = here + getDistance(&data, tile, n);
                    // An equal cost keeps the earlier move. With here at 10 and a step of 14 the
                    // cost is 24: a neighbour known at 28 drops to 24, takes this tile as its move
                    // and joins next, while one known at 20 stays as it is.
                    if (known != -1 && cost >= known) continue;
                    distances[size_t(n)] = cost;
                    data.moves[size_t(n)] = tile;
                    next.push_back(n);
                }
            }
            // Asked after the whole wave, when each of its tiles has had the chance to lower these
            // distances. A tile lowered twice in one wave stands in next twice and is asked about
            // twice.
            for (const int32_t n : next)
                if (isTileSolved(&data, n)) data.exclude(n);
            data.foundEnd = isComplete(&data);
            // Waves count steps, not cost: the search stops after the first wave that reaches the
            // end tile, with the lowest cost found up to then.
            if (stopOnEnd && data.foundEnd) break;
            std::swap(current, next);
        }
    }
    // Pairs with holdTileCollisions above; an early stop on the end tile comes through here too.
    data.releaseTileCollisions();
    current_ = std::move(current);
    next_ = std::move(next);
    candidates_ = std::move(candidates);
    return dataRef;
}

LumPointList LumTypedPathfinder::getPathPointsFromIndices(LumTypedPathfinderData* data,
                                                          const std::vector<int32_t>& indices) {
    LumTypedPathfinderData& d = need(data);
    if (!d.map) runtime::throwNullObject();
    LumPointList points;
    points.reserve(indices.size());
    for (const int32_t i : indices) {
        Ref<LumPoint> p = d.map->getTileCoordsByIndex(i, true);
        if (!p) runtime::throwNullObject();  // a map whose hook gives no point
        points.push_back(std::move(p));
    }
    return points;
}

// An override appends tile indices to the last argument, which compute has cleared. compute checks
// only their range, so leaving out tiles that may not be entered is up to the rule.
void LumTypedPathfinder::getNeighbors(LumTypedPathfinderData*, int32_t, std::vector<int32_t>&) {
    throw runtime::Exception(
        "LumTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes");
}

// An override gives the cost of the step from the first tile to the second, which compute adds to
// the first tile's distance.
int32_t LumTypedPathfinder::getDistance(LumTypedPathfinderData*, int32_t, int32_t) {
    throw runtime::Exception(
        "LumTilemapPathPolicy.getDistance should not be called, It must be overriden in derived classes");
}

// The list is taken by value, so the caller's own list keeps its entries, though the point objects
// are shared. For a custom function only the returned list counts, and when it gives none,
// findPath reports no route.
std::optional<LumPointList> LumTypedPathfinder::simplifyPath(LumTypedPathfinderData* data, LumPointList points,
                                                             const LumPathSimplifier& simplify) {
    switch (simplify.kind) {
        case LumPathSimplifier::NONE: break;
        case LumPathSimplifier::LINE: simplifyLine(data, points); break;
        case LumPathSimplifier::RAY: simplifyRay(data, points); break;
        case LumPathSimplifier::RAY_STEP: simplifyRayStep(data, points, simplify.resolution); break;
        case LumPathSimplifier::RAY_BOX: simplifyRayBox(data, points, simplify.width, simplify.height); break;
        case LumPathSimplifier::CUSTOM:
            if (!simplify.custom) runtime::throwNullFunction();
            return simplify.custom(data, points);
    }
    return points;
}

void LumTypedPathfinder::simplifyLine(LumTypedPathfinderData*, LumPointList& points) {
    // Runs from the back so that a removal leaves the indices still to visit unchanged. The signed
    // index lets short lists skip the loop: one point starts at -1, two points at 0. The first and
    // last points are not tested.
    for (int64_t i = int64_t(points.size()) - 2; i > 0; --i) {
        const LumPoint& cur = *points[size_t(i)];
        const LumPoint& next = *points[size_t(i) + 1];
        const LumPoint& prev = *points[size_t(i) - 1];
        // The slopes are x over y, so a level run divides by zero: (0,0), (10,0), (20,0) gives
        // plus and minus infinity, which differ, hence the horizontal test. For (0,0), (10,10),
        // (20,20) both slopes are 1 and the middle point goes; with (30,20) last, the second slope
        // is 2 and it stays.
        const double slopePrev = (cur.x - prev.x) / (cur.y - prev.y);
        const double slopeNext = (cur.x - next.x) / (cur.y - next.y);
        const bool vertical = prev.x == cur.x && cur.x == next.x;
        const bool horizontal = prev.y == cur.y && cur.y == next.y;
        if (vertical || horizontal || slopePrev == slopeNext) removePoint(points, &cur);
    }
}

void LumTypedPathfinder::simplifyRay(LumTypedPathfinderData* data, LumPointList& points) {
    LumTypedPathfinderData& d = need(data);
    if (!d.map) runtime::throwNullObject();
    Ref<LumPoint> hit = LumPoint::get();
    // When the ray between the two neighbours is clear, the middle point goes and i stays, as the
    // next point has moved into its place. With A, B, C, D, a clear ray from A to C removes B,
    // then A to D is tested; if that is blocked, C is kept and the loop ends. Writing the bound as
    // i + 1 keeps the unsigned size from wrapping on an empty list.
    for (size_t i = 1; i + 1 < points.size();) {
        if (d.map->ray(points[i - 1], points[i + 1], hit))
            removePoint(points, points[i].get());
        else
            ++i;
    }
    hit->put();
}

void LumTypedPathfinder::simplifyRayStep(LumTypedPathfinderData* data, LumPointList& points, double resolution) {
    LumTypedPathfinderData& d = need(data);
    if (!d.map) runtime::throwNullObject();
    Ref<LumPoint> hit = LumPoint::get();
    for (size_t i = 1; i + 1 < points.size();) {
        // The same walk as in simplifyRay, with the resolution handed on to the map's test.
        if (d.map->rayStep(points[i - 1], points[i + 1], hit, resolution))
            removePoint(points, points[i].get());
        else
            ++i;
    }
    hit->put();
}

void LumTypedPathfinder::simplifyRayBox(LumTypedPathfinderData* data, LumPointList& points, double width,
                                        double height) {
    LumTypedPathfinderData& d = need(data);
    if (!d.map) runtime::throwNullObject();
    // The box is centred on each point, with its corners one less than its size apart. A 16 by 16
    // box at (100, 50) gives w and h of 15, so the corners run from 92.5 to 107.5 in x and from
    // 42.5 to 57.5 in y.
    const double w = width - 1, h = height - 1;
    Ref<LumPoint> a = LumPoint::get(), b = LumPoint::get();
    for (size_t i = 1; i + 1 < points.size();) {
        // The ends are copied afresh for each test, because the moves below are relative and would
        // otherwise add up. Copies also leave the route's own points where they are.
        a->copyFrom(points[i - 1]);
        a->subtract(w * 0.5, h * 0.5);
        b->copyFrom(points[i + 1]);
        b->subtract(w * 0.5, h * 0.5);
        bool clear = d.map->ray(a, b, nullptr);
        // Both ends move together round the box, from the corner with the lowest x and y by way of
        // +w, +h and -w. The middle point goes only if all four lines are clear; the first blocked
        // one skips the rest.
        if (clear) {
            a->add(w, 0);
            b->add(w, 0);
            clear = d.map->ray(a, b, nullptr);
        }
        if (clear) {
            a->add(0, h);
            b->add(0, h);
            clear = d.map->ray(a, b, nullptr);
        }
        if (clear) {
            a->subtract(w, 0);
            b->subtract(w, 0);
            clear = d.map->ray(a, b, nullptr);
        }
        if (clear)
            removePoint(points, points[i].get());
        else
            ++i;
    }
    a->put();
    b->put();
}

}  // namespace lumen

using lumen::LumPointList;
using lumen::LumTypedPathfinder;
using lumen::LumTypedPathfinderData;
using runtime::Dynamic;

namespace {

// Keeps no route (null) apart from an empty list.
Dynamic indicesOrNull(const std::optional<std::vector<int32_t>>& v) {
    return v ? runtime::Conv<std::vector<int32_t>>::to(*v) : Dynamic();
}

Dynamic pointsOrNull(const std::optional<LumPointList>& v) { return v ? lumen::pointListToDynamic(*v) : Dynamic(); }

// A script's list of points, changed in place by one of the thinning methods.
template <class Thin>
Dynamic thinInPlace(const Dynamic& list, Thin&& thin) {
    std::optional<LumPointList> points = lumen::pointListFromDynamic(list);
    if (!points) runtime::throwNullObject();
    thin(*points);
    // The same list is refilled, so the script sees the result in the list it passed; the call
    // itself returns null. points holds references of its own, which keep the objects through the
    // clear.
    std::vector<Dynamic>& items = list.arr().items;
    items.clear();
    for (const auto& p : *points) items.push_back(Dynamic::instance(p.get()));
    return Dynamic();
}

LumTypedPathfinder::CreateData scriptCreateData(const Dynamic& fn) {
    // Anything but a function gives an empty CreateData. The constructor replaces that with
    // plainRecord, while the field setter below stores it as it is.
    if (!fn.isFunction()) return nullptr;
    return [fn](lumen::LumBaseTilemap* map, int32_t start, int32_t end) {
        const Dynamic args[] = {Dynamic::instance(map), Dynamic(start), Dynamic(end)};
        // A result that is no record becomes a null reference, which findPath, findPathIndices and
        // computePathData answer with an exception.
        return runtime::Ref<LumTypedPathfinderData>(runtime::callFunction(fn, args).as<LumTypedPathfinderData>());
    };
}

}  // namespace

RT_REFLECT(LumTypedPathfinder, "lumen.path.LumTypedPathfinder", void) {
    using lumen::scriptArg;
    using runtime::arg;
    using Self = LumTypedPathfinder;
    auto data = [](runtime::Args a, size_t i) { return scriptArg(a, i).as<LumTypedPathfinderData>(); };
    auto map = [](runtime::Args a, size_t i) { return scriptArg(a, i).as<lumen::LumBaseTilemap>(); };
    auto point = [](runtime::Args a, size_t i) {
        return runtime::Ref<lumen::LumPoint>(scriptArg(a, i).as<lumen::LumPoint>());
    };
    // A null argument takes the fallback, which is true for stopOnEnd in the calls below.
    auto flag = [](runtime::Args a, size_t i, bool fallback) {
        return scriptArg(a, i).isNull() ? fallback : scriptArg(a, i).toBool();
    };
    // Made with the function that makes its records (the plain record when none).
    LumTypedPathfinder::staticClass().setConstructor([](runtime::Args a) {
        return runtime::Ref<runtime::Object>(runtime::make<LumTypedPathfinder>(scriptCreateData(scriptArg(a, 0))));
    });
    b.field(
            "createData",
            [](Self& p) {
                // Copied, so a function already handed out does not change when createData is
                // replaced. An empty one throws when called, not when the field is read.
                LumTypedPathfinder::CreateData make = p.createData;
                return Dynamic::function([make](runtime::Args a) {
                    if (!make) runtime::throwNullFunction();
                    return Dynamic::instance(
                        make(scriptArg(a, 0).as<lumen::LumBaseTilemap>(), scriptArg(a, 1).toInt(), scriptArg(a, 2).toInt())
                            .get());
                });
            },
            [](Self& p, const Dynamic& v) { p.createData = scriptCreateData(v); })
        .rawMethod("findPath",
                   [=](Self& p, runtime::Args a) {
                       // A null fourth argument becomes LINE in fromDynamic, the same default
                       // findPath has in C++.
                       return pointsOrNull(p.findPath(map(a, 0), point(a, 1), point(a, 2),
                                                      lumen::LumPathSimplifier::fromDynamic(scriptArg(a, 3))));
                   })
        .rawMethod("findPathIndices",
                   [=](Self& p, runtime::Args a) {
                       return indicesOrNull(p.findPathIndices(map(a, 0), scriptArg(a, 1).toInt(), scriptArg(a, 2).toInt()));
                   })
        .rawMethod("computePathData",
                   [=](Self& p, runtime::Args a) {
                       return Dynamic::instance(
                           p.computePathData(map(a, 0), scriptArg(a, 1).toInt(), scriptArg(a, 2).toInt(), flag(a, 3, true))
                               .get());
                   })
        .rawMethod("compute",
                   [=](Self& p, runtime::Args a) {
                       return Dynamic::instance(
                           p.compute(runtime::Ref<LumTypedPathfinderData>(data(a, 0)), flag(a, 1, true)).get());
                   })
        .rawMethod("findPathIndicesHelper",
                   [=](Self& p, runtime::Args a) { return indicesOrNull(p.findPathIndicesHelper(data(a, 0))); })
        .rawMethod("getPathPointsFromIndices",
                   [=](Self& p, runtime::Args a) {
                       return lumen::pointListToDynamic(p.getPathPointsFromIndices(
                           data(a, 0), runtime::Conv<std::vector<int32_t>>::from(scriptArg(a, 1))));
                   })
        .rawMethod("hasValidInitialData", [=](Self& p, runtime::Args a) { return Dynamic(p.hasValidInitialData(data(a, 0))); })
        .rawMethod("isComplete", [=](Self& p, runtime::Args a) { return Dynamic(p.isComplete(data(a, 0))); })
        .rawMethod("isTileSolved",
                   [=](Self& p, runtime::Args a) { return Dynamic(p.isTileSolved(data(a, 0), scriptArg(a, 1).toInt())); })
        .rawMethod("getNeighbors",
                   [=](Self& p, runtime::Args a) {
                       // Scripts get the neighbours as a returned list instead of an argument to
                       // fill.
                       std::vector<int32_t> out;
                       p.getNeighbors(data(a, 0), scriptArg(a, 1).toInt(), out);
                       return runtime::Conv<std::vector<int32_t>>::to(out);
                   })
        .rawMethod("getDistance",
                   [=](Self& p, runtime::Args a) {
                       return Dynamic(p.getDistance(data(a, 0), scriptArg(a, 1).toInt(), scriptArg(a, 2).toInt()));
                   })
        .rawMethod("simplifyPath",
                   [=](Self& p, runtime::Args a) {
                       std::optional<LumPointList> points = lumen::pointListFromDynamic(scriptArg(a, 1));
                       if (!points) runtime::throwNullObject();
                       return pointsOrNull(p.simplifyPath(data(a, 0), std::move(*points),
                                                          lumen::LumPathSimplifier::fromDynamic(scriptArg(a, 2))));
                   })
        .rawMethod("simplifyLine",
                   [=](Self& p, runtime::Args a) {
                       // The list is converted before the lambda runs, so one that holds anything
                       // but points throws before the thinning starts and is left unchanged. The
                       // other thinning methods below work the same way.
                       return thinInPlace(scriptArg(a, 1), [&](LumPointList& pts) { p.simplifyLine(data(a, 0), pts); });
                   })
        .rawMethod("simplifyRay",
                   [=](Self& p, runtime::Args a) {
                       return thinInPlace(scriptArg(a, 1), [&](LumPointList& pts) { p.simplifyRay(data(a, 0), pts); });
                   })
        .rawMethod("simplifyRayStep",
                   [=](Self& p, runtime::Args a) {
                       return thinInPlace(scriptArg(a, 1), [&](LumPointList& pts) {
                           p.simplifyRayStep(data(a, 0), pts, scriptArg(a, 2).toFloat());
                       });
                   })
        .rawMethod("simplifyRayBox", [=](Self& p, runtime::Args a) {
            return thinInPlace(scriptArg(a, 1), [&](LumPointList& pts) {
                p.simplifyRayBox(data(a, 0), pts, scriptArg(a, 2).toFloat(), scriptArg(a, 3).toFloat());
            });
        });
}
