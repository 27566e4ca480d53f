// The quad tree's overlap query against a brute-force pair check over the same objects,
// timed in the same run. Prints the ratio quad tree / brute force at each scene size.

#include "bench/BestOf.hpp"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"

using lumen::LumG;
using lumen::LumObject;
using runtime::Ref;

namespace {


// Puts the same randomly placed objects in a group and a vector, times LumG::overlap on the group
// and a double loop using this test on the vector, and prints both counts beside the times. The
// test boxes an object's path from last to its current position: x 10, last x 8 and width 5 span 8
// to 15. Strict comparisons leave out boxes that only touch.
bool swept(const LumObject& a, const LumObject& b) {
    const double ax = std::min(a.x, a.last->x), ay = std::min(a.y, a.last->y);
    const double aw = a.get_width() + std::abs(a.x - a.last->x), ah = a.get_height() + std::abs(a.y - a.last->y);
    const double bx = std::min(b.x, b.last->x), by = std::min(b.y, b.last->y);
    const double bw = b.get_width() + std::abs(b.x - b.last->x), bh = b.get_height() + std::abs(b.y - b.last->y);
    return ax + aw > bx && bx + bw > ax && ay + ah > by && by + bh > ay;
}

using bench::bestOf;

}  // namespace

int main() {
    // Swept boxes stay within about -2 to 1284 across and -2 to 724 down, so these bounds hold
    // every object.
    LumG::worldBounds = runtime::make<lumen::LumRect>(-10, -10, 1300, 740);
    LumG::worldDivisions = 6;
    for (int count : {2000, 20000}) {
        // Seeding inside the loop starts each scene size from the same random sequence.
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> px(0, 1270), py(0, 710), size(2, 12), step(-2, 2);
        std::vector<Ref<LumObject>> objects;
        auto group = runtime::make<lumen::LumGroup>();
        for (int i = 0; i < count; ++i) {
            auto o = runtime::make<LumObject>(px(rng), py(rng), size(rng), size(rng));
            o->last->set(o->x - step(rng), o->y - step(rng));
            objects.push_back(o);
            group->add(o.get());
        }
        long treePairs = 0, brutePairs = 0;
        const int runs = count > 5000 ? 3 : 10;
        const double tree = bestOf(runs, [&] {
            // Zeroed in each run, so the count isn't a sum over repeats.
            treePairs = 0;
            LumG::overlap(group.get(), nullptr, [&](LumObject*, LumObject*) { ++treePairs; });
        });
        // 20000 objects make 199,990,000 pairs, hence a single pass.
        const double brute = bestOf(count > 5000 ? 1 : runs, [&] {
            brutePairs = 0;
            for (size_t i = 0; i < objects.size(); ++i)
                for (size_t j = i + 1; j < objects.size(); ++j)
                    if (swept(*objects[i], *objects[j])) ++brutePairs;
        });
        std::printf("objects %d: quad tree %.3f ms (%ld notifications), brute force %.3f ms (%ld pairs), ratio %.4f\n",
                    count, tree * 1e3, treePairs, brute * 1e3, brutePairs, tree / brute);
    }
    return 0;
}
