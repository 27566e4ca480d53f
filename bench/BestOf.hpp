// The quickest of several timed runs: the least disturbed by the rest of the machine.
#pragma once

#include <algorithm>
#include <chrono>

namespace bench {

// Seconds taken by the quickest of `runs` calls of f.
template <class F>
double bestOf(int runs, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace bench
