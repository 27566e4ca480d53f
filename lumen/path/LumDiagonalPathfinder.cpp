#include "lumen/path/LumDiagonalPathfinder.hpp"

#include "lumen/path/LumTypedPathfinderData.hpp"
#include "lumen/tile/LumBaseTilemap.hpp"
#include "lumen/util/LumDirectionFlags.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {
LumTypedPathfinderData& need(LumTypedPathfinderData* data) {
    if (!data || !data->map) runtime::throwNullObject();
    return *data;
}
}  // namespace

LumDiagonalPathfinder::LumDiagonalPathfinder(int32_t policy) : LumTypedPathfinder(nullptr), diagonalPolicy(policy) {}

void LumDiagonalPathfinder::nullRecord() { runtime::throwNullObject(); }

int32_t LumDiagonalPathfinder::getInBoundDirections(LumTypedPathfinderData* data, int32_t from) {
    LumTypedPathfinderData& d = need(data);
    const int32_t x = d.getX(from), y = d.getY(from);
    return LumDirectionFlags::fromBools(x > 0, x < d.map->widthInTiles - 1, y > 0, y < d.map->heightInTiles - 1);
}

void LumDiagonalPathfinder::getNeighbors(LumTypedPathfinderData* data, int32_t from, std::vector<int32_t>& out) {
    LumTypedPathfinderData& d = need(data);
    const int32_t inBound = getInBoundDirections(data, from);
    const int64_t w = d.map->widthInTiles;
    const bool held = d.holdsTileCollisions();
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
    offer(up && left, from - w - 1, U | L);
    offer(up && right, from - w + 1, U | R);
    offer(down && left, from + w - 1, D | L);
    offer(down && right, from + w + 1, D | R);
}

int32_t LumDiagonalPathfinder::getDistance(LumTypedPathfinderData* data, int32_t from, int32_t to) {
    if (diagonalPolicy == ORTHOGONAL_ONLY) return 1;
    const int32_t w = need(data).map->widthInTiles;
    if (LumBaseTilemap::remainder(from, w) == LumBaseTilemap::remainder(to, w)) return 1;
    if (LumBaseTilemap::quotient(from, w) == LumBaseTilemap::quotient(to, w)) return 1;
    return diagonalPolicy == DIAGONAL_COST_TWO ? 2 : 1;
}

}  // namespace lumen

using lumen::LumDiagonalPathfinder;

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
