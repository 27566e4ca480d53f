#pragma once
// What the calling thread ran, in seconds: a game thread's frames timed by it are not stretched
// by the other tests a loaded machine runs beside them.

#include <algorithm>
#include <ctime>

namespace bmtest {

inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A drawn frame's time as the game counts it: what the thread ran, and what it waited on the
// driver's threads, at most what they ran meanwhile (so time the machine gave others is left out).
template <class Frame>
double drawnFrameSeconds(Frame&& frame) {
    const auto read = [](clockid_t c) {
        timespec t{};
        clock_gettime(c, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    const double wall = read(CLOCK_MONOTONIC), process = read(CLOCK_PROCESS_CPUTIME_ID), ran = threadSeconds();
    frame();
    const double took = threadSeconds() - ran;
    const double waited = std::min(read(CLOCK_MONOTONIC) - wall - took, read(CLOCK_PROCESS_CPUTIME_ID) - process - took);
    return took + std::max(0.0, waited);
}

}  // namespace bmtest
