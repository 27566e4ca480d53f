#pragma once
// What the windowed benchmarks share: CPU clocks, count arguments and a game on a window of
// its size whose clock the bench moves itself.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "platform/Application.hpp"
#include "platform/Timer.hpp"

namespace bench {

// CPU milliseconds of the clock: the main thread's by default, or the whole process's.
inline double cpuMs(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A whole, non-negative number and nothing else.
inline bool parseCount(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && out >= 0;
}

// The frame benchmarks' arguments, [frames] [warmup], read into the given defaults; then into
// `folder`, where the game's assets are. Nonzero is the exit code of a refusal.
inline int startFrameBench(const char* name, int argc, char** argv, int& frames, int& warmup, const char* folder) {
    if ((argc > 1 && !parseCount(argv[1], frames)) || (argc > 2 && !parseCount(argv[2], warmup)) || frames <= 0) {
        std::fprintf(stderr, "usage: %s [frames=%d] [warmup=%d]\n", name, frames, warmup);
        return 2;
    }
    if (chdir(folder) != 0) {
        std::fprintf(stderr, "%s: cannot enter %s\n", name, folder);
        return 1;
    }
    return 0;
}

// The median and the 99th percentile of frame times.
struct Spread {
    double median = 0, p99 = 0;
};

inline Spread spread(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return {};
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))]};
}

// A fixed-size window that is not held to a frame rate: frames run back to back.
inline platform::ApplicationConfig windowConfig(const char* title, int width, int height) {
    platform::ApplicationConfig config;
    config.width = width;
    config.height = height;
    config.title = title;
    config.frameRate = 1000;
    config.resizable = false;
    return config;
}

// A game filling its window, starting in `initialState`, whose every frame moves the clock on
// by exactly one update step. Xvfb may never give the window focus, so it never pauses.
class WindowGame {
public:
    WindowGame(const char* title, int width, int height, const runtime::ClassInfo* initialState, int stepMs)
        : app(windowConfig(title, width, height)), stepMs_(stepMs) {
        platform::setTimerSource([this] { return now; });
        lumen::LumG::staticInit();
        game = runtime::make<lumen::LumGame>(width, height, initialState, 1000 / stepMs, 1000 / stepMs, true, false);
        game->addToStage(app.stage());
        lumen::LumG::autoPause = false;
    }
    ~WindowGame() {
        game = nullptr;
        lumen::LumG::staticInit();
        platform::resetTimerSource();
    }
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // One frame, one update step later.
    void step() {
        now += stepMs_;
        app.step();
    }

    platform::Application app;
    int now = 0;
    runtime::Ref<lumen::LumGame> game;

private:
    int stepMs_;
};

}  // namespace bench
