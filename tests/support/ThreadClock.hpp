#pragma once
// What the calling thread ran, in seconds: a game thread's frames timed by it are not stretched
// by the other tests a loaded machine runs beside them.

#include <ctime>

namespace bmtest {

inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace bmtest
