#pragma once
// The most the test process held resident at once, read from the kernel, and its reset: what a
// case grew the process by, whatever it freed before the end. And the threads it runs.
#include <cstdint>
#include <cstdio>

namespace bmtest {

// One number of the kernel's status of this process ("VmHWM: %ld", …); 0 when it is not there.
inline long processStatus(const char* format) {
    long n = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, format, &n) == 1) break;
        std::fclose(f);
    }
    return n;
}

inline int64_t peakResident() { return int64_t(processStatus("VmHWM: %ld")) << 10; }

// What the process holds resident now.
inline int64_t resident() { return int64_t(processStatus("VmRSS: %ld")) << 10; }

// The threads the process runs now.
inline int processThreads() { return int(processStatus("Threads: %ld")); }

inline void resetPeakResident() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

}  // namespace bmtest
