#pragma once
// The pathfinder tilemaps use: steps to the four edge neighbours and, unless the policy
// forbids it, to the four corner neighbours, never onto a tile that collides and never
// cutting a corner (a corner step needs both edge cells beside it open and unsettled).
// Edge steps cost 1; corner steps 2 under DIAGONAL_COST_TWO, else 1.

#include <cstdint>
#include <vector>

#include "lumen/path/LumTypedPathfinder.hpp"
#include "lumen/path/LumTypedPathfinderData.hpp"

namespace lumen {

class LumDiagonalPathfinder : public LumTypedPathfinder {
    RT_CLASS(LumDiagonalPathfinder)
public:
    static constexpr int32_t ORTHOGONAL_ONLY = 0, DIAGONAL_COST_ONE = 1, DIAGONAL_COST_TWO = 2;

    explicit LumDiagonalPathfinder(int32_t diagonalPolicy = ORTHOGONAL_ONLY);

    int32_t diagonalPolicy = ORTHOGONAL_ONLY;

    // Up, down, left, right, then up-left, up-right, down-left, down-right.
    void getNeighbors(LumTypedPathfinderData* data, int32_t from, std::vector<int32_t>& out) override;
    int32_t getDistance(LumTypedPathfinderData* data, int32_t from, int32_t to) override;
    // Whether the target's tile does not collide; the direction is not consulted.
    bool canGo(LumTypedPathfinderData* data, int32_t to, int32_t direction = 0) {
        if (!data) nullRecord();
        return data->getTileCollisionsByIndex(to) == 0;
    }
    // The directions in which the map has a cell next to `from`.
    int32_t getInBoundDirections(LumTypedPathfinderData* data, int32_t from);

private:
    friend class LumTypedPathfinder;
    // The search's waves with these very rules read inline, cell states from the record's
    // flat arrays; same record, same order as the waves through getNeighbors/getDistance.
    // False (nothing done) when the record's map cannot be walked that way.
    bool runWaves(LumTypedPathfinderData& data, bool stopOnEnd, std::vector<int32_t>& current,
                  std::vector<int32_t>& next);
    template <int32_t DiagonalCost>
    void waves(LumTypedPathfinderData& data, bool stopOnEnd, std::vector<int32_t>& current,
               std::vector<int32_t>& next);

    [[noreturn]] static void nullRecord();
};

}  // namespace lumen
