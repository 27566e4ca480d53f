#pragma once
// What the windowed benchmarks share: CPU clocks, count arguments and a game on a window of
// its size whose clock the bench moves itself.

#include <charconv>
#include <cstring>
#include <ctime>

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
