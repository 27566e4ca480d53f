/*
 * Defines which cells a tile search may step to and what each step costs. The rules exist twice:
 * getNeighbors and getDistance answer for one cell at a time, while runWaves checks the record and
 * lets waves apply them to its flat arrays. Both forms try the edge cells first and use those
 * answers to decide on the corners. A change to the order, the corner rule or the costs has to be
 * made in both, or the two searches will find different paths.
 */
#include "lumen/path/LumDiagonalPathfinder.hpp"

#include "lumen/path/LumTypedPathfinderData.hpp"
#include "lumen/tile/LumBaseTilemap.hpp"
#include "lumen/util/LumDirectionFlags.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {
// Checks the map as well as the record, so callers can use d.map without a test of their own.
LumTypedPathfinderData& need(LumTypedPathfinderData* data) {
    if (!data || !data->map) runtime::throwNullObject();
    return *data;
}
}  // namespace

LumDiagonalPathfinder::LumDiagonalPathfinder(int32_t policy) : LumTypedPathfinder(nullptr), diagonalPolicy(policy) {}

void LumDiagonalPathfinder::nullRecord() { runtime::throwNullObject(); }

// On a map 10 wide and 8 high, cell 9 is x 9, y 0, which leaves only left and down.
int32_t LumDiagonalPathfinder::getInBoundDirections(LumTypedPathfinderData* data, int32_t from) {
    LumTypedPathfinderData& d = need(data);
    const int32_t x = d.getX(from), y = d.getY(from);
    return LumDirectionFlags::fromBools(x > 0, x < d.map->widthInTiles - 1, y > 0, y < d.map->heightInTiles - 1);
}

// Appends to out without clearing it, so the caller decides what it holds beforehand.
void LumDiagonalPathfinder::getNeighbors(LumTypedPathfinderData* data, int32_t from, std::vector<int32_t>& out) {
    LumTypedPathfinderData& d = need(data);
    const int32_t inBound = getInBoundDirections(data, from);
    // The width is 64-bit so that from - w and from + w cannot overflow; offer rejects a target
    // outside the 32-bit range before narrowing it.
    const int64_t w = d.map->widthInTiles;
    const bool held = d.holdsTileCollisions();
    // Returns whether the cell was taken, and the corner steps below depend on that answer.
    auto offer = [&](bool condition, int64_t target, int32_t direction) {
        if (!condition || target < INT32_MIN || target > INT32_MAX) return false;
        const int32_t t = int32_t(target);
        // During a search both checks are one read of the cell's state.
        if (held ? !d.isFreeStep(t) : d.isExcluded(t) || !canGo(data, t, direction)) return false;
        out.push_back(t);
        return true;
    };
    const int32_t L = LumDirectionFlags::LEFT, R = LumDirectionFlags::RIGHT, U = LumDirectionFlags::UP,
                  D = LumDirectionFlags::DOWN;
    const bool up = offer(inBound & U, from - w, U);
    const bool down = offer(inBound & D, from + w, D);
    const bool left = offer(inBound & L, from - 1, L);
    const bool right = offer(inBound & R, int64_t(from) + 1, R);
    if (diagonalPolicy == ORTHOGONAL_ONLY) return;
    // With width 10 and from 25, the up-left corner is 14 and is offered only if both 15 and 24
    // were taken.
    offer(up && left, from - w - 1, U | L);
    offer(up && right, from - w + 1, U | R);
    offer(down && left, from + w - 1, D | L);
    offer(down && right, from + w + 1, D | R);
}

bool LumDiagonalPathfinder::runWaves(LumTypedPathfinderData& d, bool stopOnEnd, std::vector<int32_t>& current,
                                     std::vector<int32_t>& next) {
    // waves indexes the three arrays through raw pointers with one shared bound, so their sizes
    // must agree before it starts.
    if (!d.map || d.map->widthInTiles <= 0 || !d.holdsTileCollisions() || d.moves.size() != d.distances.size() ||
        d.cellStates().size() != d.distances.size())
        return false;
    // A policy other than the two named here falls to corner cost 1, just as getDistance treats
    // it.
    if (diagonalPolicy == ORTHOGONAL_ONLY)
        waves<0>(d, stopOnEnd, current, next);
    else if (diagonalPolicy == DIAGONAL_COST_TWO)
        waves<2>(d, stopOnEnd, current, next);
    else
        waves<1>(d, stopOnEnd, current, next);
    return true;
}

// DiagonalCost 0: edge steps only.
template <int32_t DiagonalCost>
void LumDiagonalPathfinder::waves(LumTypedPathfinderData& d, bool stopOnEnd, std::vector<int32_t>& current,
                                  std::vector<int32_t>& next) {
    const int64_t w = d.map->widthInTiles, h = d.map->heightInTiles;
    const int64_t cells = int64_t(d.distances.size());
    // These pointers are kept for the whole search, so nothing called inside the loop may resize
    // the arrays.
    int32_t* const distances = d.distances.data();
    int32_t* const moves = d.moves.data();
    // 0: on the map, not settled, does not collide. Settling happens between waves only.
    const uint8_t* const state = d.cellStates().data();
    // Each pass expands the cells in current and gathers those it reaches in next; the search ends
    // when a pass reaches nothing new.
    while (!current.empty()) {
        next.clear();
        for (const int32_t tile : current) {
            const int64_t x = tile % w, y = tile / w;
            const int32_t here = distances[tile];
            auto offer = [&](bool condition, int64_t target, int32_t step) {
                // The result says whether the cell is open, not whether it was improved. An open
                // cell with a better distance still returns true, or it would wrongly block the
                // corner beside it.
                if (!condition || target < 0 || target >= cells || state[target]) return false;
                const int32_t known = distances[target];
                if (known != -1 && known <= here) return true;
                const int32_t cost = here + step;
                // A cheaper way replaces the earlier one. With corner cost 2, a cell reached at 4
                // by a corner can be reached at 3 by an edge later in the same wave, and is then
                // listed in next twice.
                if (known != -1 && cost >= known) return true;
                distances[target] = cost;
                moves[target] = tile;
                next.push_back(int32_t(target));
                return true;
            };
            const bool up = offer(y > 0, tile - w, 1);
            const bool down = offer(y < h - 1, tile + w, 1);
            const bool left = offer(x > 0, tile - 1, 1);
            const bool right = offer(x < w - 1, int64_t(tile) + 1, 1);
            if constexpr (DiagonalCost != 0) {
                offer(up && left, tile - w - 1, DiagonalCost);
                offer(up && right, tile - w + 1, DiagonalCost);
                offer(down && left, tile + w - 1, DiagonalCost);
                offer(down && right, tile + w + 1, DiagonalCost);
            }
        }
        // Cells are settled only after the whole wave, so its tiles can still compete for the same
        // cell and judge corners against the same state.
        for (const int32_t n : next) d.exclude(n);
        d.foundEnd = isComplete(&d);
        // Leaving here skips the swap, so the last cells reached stay in next.
        if (stopOnEnd && d.foundEnd) break;
        std::swap(current, next);
    }
}

// Meant for neighbouring cells: a shared column or row means an edge step. With width 10, 25 to 24
// share row 2 and cost 1; 25 to 14 share neither and cost 2 under DIAGONAL_COST_TWO. The
// orthogonal policy answers before the record is looked at.
int32_t LumDiagonalPathfinder::getDistance(LumTypedPathfinderData* data, int32_t from, int32_t to) {
    if (diagonalPolicy == ORTHOGONAL_ONLY) return 1;
    const int32_t w = need(data).map->widthInTiles;
    if (LumBaseTilemap::remainder(from, w) == LumBaseTilemap::remainder(to, w)) return 1;
    if (LumBaseTilemap::quotient(from, w) == LumBaseTilemap::quotient(to, w)) return 1;
    return diagonalPolicy == DIAGONAL_COST_TWO ? 2 : 1;
}

}  // namespace lumen

using lumen::LumDiagonalPathfinder;

// Scripts can write diagonalPolicy as a plain integer, so values outside the three constants can
// reach the search.
RT_REFLECT(LumDiagonalPathfinder, "lumen.path.LumDiagonalPathfinder", lumen::LumTypedPathfinder) {
    using runtime::arg;
    b.constructor<int32_t>(arg("diagonalPolicy", 0))
        .field("diagonalPolicy", &LumDiagonalPathfinder::diagonalPolicy)
        .method("canGo", &LumDiagonalPathfinder::canGo, arg("data"), arg("to"), arg("direction", 0))
        .method("getInBoundDirections", &LumDiagonalPathfinder::getInBoundDirections, arg("data"), arg("from"))
        .staticField("ORTHOGONAL_ONLY", &LumDiagonalPathfinder::ORTHOGONAL_ONLY)
        .staticField("DIAGONAL_COST_ONE", &LumDiagonalPathfinder::DIAGONAL_COST_ONE)
        .staticField("DIAGONAL_COST_TWO", &LumDiagonalPathfinder::DIAGONAL_COST_TWO);
}
