#pragma once
// The most the test process held resident at once, read from the kernel, and its reset: what a
// case grew the process by, whatever it freed before the end. And the threads it runs.
#include <cstdint>
#include <cstdio>

namespace bmtest {

inline int64_t peakResident() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
        std::fclose(f);
    }
    return int64_t(kb) << 10;
}

// The threads the process runs now.
inline int processThreads() {
    long n = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Threads: %ld", &n) == 1) break;
        std::fclose(f);
    }
    return int(n);
}

inline void resetPeakResident() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

}  // namespace bmtest
