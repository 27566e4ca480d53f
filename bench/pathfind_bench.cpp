// The tilemap's route search against a plain breadth-first search over the same grid, timed
// in the same run: shortest routes corner to corner across square maps with random walls.
// Prints both times and the ratio ours / plain at each size, edge steps only (the same problem
// for both), and ours with diagonal steps for reference.

#include "bench/BestOf.hpp"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "lumen/path/LumDiagonalPathfinder.hpp"
#include "tests/lumen/tile/GridMap.hpp"

using runtime::Ref;

namespace {


using bench::bestOf;

// The baseline: four neighbours, a flat queue, a predecessor per cell; the route start first.
std::optional<std::vector<int32_t>> plainSearch(const std::vector<uint8_t>& solid, int32_t w, int32_t h,
                                                int32_t start, int32_t end) {
    std::vector<int32_t> from(solid.size(), -1), queue;
    queue.reserve(solid.size());
    from[size_t(start)] = start;
    queue.push_back(start);
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t c = queue[head];
        if (c == end) break;
        const int32_t x = c % w, y = c / w;
        const int32_t next[4] = {y > 0 ? c - w : -1, y < h - 1 ? c + w : -1, x > 0 ? c - 1 : -1,
                                 x < w - 1 ? c + 1 : -1};
        for (int32_t n : next)
            if (n >= 0 && !solid[size_t(n)] && from[size_t(n)] == -1) {
                from[size_t(n)] = c;
                queue.push_back(n);
            }
    }
    if (from[size_t(end)] == -1) return std::nullopt;
    std::vector<int32_t> route;
    for (int32_t c = end; c != start; c = from[size_t(c)]) route.push_back(c);
    route.push_back(start);
    std::reverse(route.begin(), route.end());
    return route;
}

}  // namespace

int main() {
    for (int32_t side : {256, 1024}) {
        const int32_t cells = side * side, start = 0, end = cells - 1;
        std::vector<uint8_t> solid;
        std::optional<std::vector<int32_t>> plain;
        // Walls on a quarter of the cells; a new seed until the corners are joined.
        for (uint32_t seed = 1; !plain; ++seed) {
            std::mt19937 rng(seed);
            std::bernoulli_distribution wall(0.25);
            solid.assign(size_t(cells), 0);
            for (auto& s : solid) s = wall(rng) ? 1 : 0;
            solid[size_t(start)] = solid[size_t(end)] = 0;
            plain = plainSearch(solid, side, side, start, end);
        }
        lumen::LumBaseTilemap::IntList values;
        values.reserve(solid.size());
        for (uint8_t s : solid) values.push_back(s);
        auto map = runtime::make<tiletest::GridMap>();
        map->loadMapFromArray(values, side, side, runtime::Dynamic());

        lumen::LumDiagonalPathfinder edges(lumen::LumDiagonalPathfinder::ORTHOGONAL_ONLY);
        lumen::LumDiagonalPathfinder diagonal(lumen::LumDiagonalPathfinder::DIAGONAL_COST_TWO);
        const std::optional<std::vector<int32_t>> ours = edges.findPathIndices(map.get(), start, end);
        if (!ours || ours->size() != plain->size()) {
            std::printf("%d x %d: routes differ (%zu against %zu steps)\n", side, side, ours ? ours->size() : 0,
                        plain->size());
            return 1;
        }
        const int runs = side <= 256 ? 20 : 5;
        const double tPlain = bestOf(runs, [&] { plainSearch(solid, side, side, start, end); });
        const double tOurs = bestOf(runs, [&] { edges.findPathIndices(map.get(), start, end); });
        const double tDiagonal = bestOf(runs, [&] { diagonal.findPathIndices(map.get(), start, end); });
        std::printf("%4d x %-4d route %zu cells: plain %.3f ms, ours %.3f ms, ratio %.2f; diagonal %.3f ms\n", side,
                    side, plain->size(), tPlain * 1e3, tOurs * 1e3, tOurs / tPlain, tDiagonal * 1e3);
    }
    return 0;
}
