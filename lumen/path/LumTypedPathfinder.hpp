#pragma once
// Route search over a tilemap's cells, in waves: each wave relaxes the neighbours of every
// cell the previous wave improved, recording each improved cell's cost and the cell it came
// from; it stops after the wave in which the end is first reached (or, when asked, once a
// wave improves nothing). Which cells neighbour a cell and what a step costs are left to a
// derived class (the diagonal pathfinder); this class checks the ends, turns cells into
// world points and thins the route out.
//
// A search from a cell to itself is complete at once: its route is [start, start].

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "lumen/path/LumPathSimplifier.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumBaseTilemap;
class LumPoint;
class LumTypedPathfinderData;

class LumTypedPathfinder : public runtime::Object {
    RT_CLASS(LumTypedPathfinder)
public:
    using CreateData = std::function<runtime::Ref<LumTypedPathfinderData>(LumBaseTilemap*, int32_t, int32_t)>;

    explicit LumTypedPathfinder(CreateData createData = nullptr);
    ~LumTypedPathfinder() override;

    // Makes the record of a search; by default the plain record.
    CreateData createData;

    // The route between two world points: the exact start, the centres of the cells
    // between, the exact end, thinned out by the simplifier (LINE when none). Nothing when
    // either end is off the map or on a tile that collides, or the end cannot be reached;
    // weak start and end points are released only when a route is found.
    std::optional<LumPointList> findPath(LumBaseTilemap* map, const runtime::Ref<LumPoint>& start,
                                         const runtime::Ref<LumPoint>& end,
                                         std::optional<LumPathSimplifier> simplify = std::nullopt);
    std::optional<std::vector<int32_t>> findPathIndices(LumBaseTilemap* map, int32_t startIndex, int32_t endIndex);
    // The record after the search (the caller's to keep), or null when its ends are unusable.
    runtime::Ref<LumTypedPathfinderData> computePathData(LumBaseTilemap* map, int32_t startIndex, int32_t endIndex,
                                                         bool stopOnEnd = true);
    runtime::Ref<LumTypedPathfinderData> compute(const runtime::Ref<LumTypedPathfinderData>& data,
                                                 bool stopOnEnd = true);
    std::optional<std::vector<int32_t>> findPathIndicesHelper(LumTypedPathfinderData* data);
    LumPointList getPathPointsFromIndices(LumTypedPathfinderData* data, const std::vector<int32_t>& indices);
    // Both ends on the map, and neither on a tile that collides.
    bool hasValidInitialData(LumTypedPathfinderData* data);
    bool isComplete(LumTypedPathfinderData* data);
    bool isTileSolved(LumTypedPathfinderData*, int32_t) { return true; }

    // The cells a step may go to from `from`, appended to `out` in order.
    virtual void getNeighbors(LumTypedPathfinderData* data, int32_t from, std::vector<int32_t>& out);
    virtual int32_t getDistance(LumTypedPathfinderData* data, int32_t from, int32_t to);

    // ---- thinning out; every method keeps the first and the last point ----
    // The list after the simplifier; CUSTOM may replace it (nothing: no route).
    std::optional<LumPointList> simplifyPath(LumTypedPathfinderData* data, LumPointList points,
                                             const LumPathSimplifier& simplify);
    // Drops each point that lies on the straight line through its two neighbours. A point
    // off that line stays even when the neighbours share an x or a y: dropping it could
    // cut a corner of a wall.
    void simplifyLine(LumTypedPathfinderData* data, LumPointList& points);
    // Drops each point that the map's ray lets the path skip.
    void simplifyRay(LumTypedPathfinderData* data, LumPointList& points);
    void simplifyRayStep(LumTypedPathfinderData* data, LumPointList& points, double resolution);
    // Drops a point only when the four corners of a box of that size see across it.
    void simplifyRayBox(LumTypedPathfinderData* data, LumPointList& points, double width, double height);

private:
    // Scratch of the search, kept between searches so that a search allocates only its record.
    std::vector<int32_t> current_, next_, candidates_;
};

}  // namespace lumen
