#pragma once
// Drawn tests skip on a machine where nothing can be drawn. Under CI (CI set and not
// "false" or "0") they need a real display server, so that a broken virtual X server fails
// the run instead of giving a green one: there a missing server fails the test, and so does
// SDL's quiet fall-back to drawing off screen.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Application.hpp"

namespace bmtest {

inline bool underCI() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

// The video driver SDL settles on ("" when none starts) and whether it has a display.
struct VideoProbe {
    std::string driver;
    bool displays = false;
};

inline VideoProbe probeVideo() {
    VideoProbe probe;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return probe;
    const char* name = SDL_GetCurrentVideoDriver();
    probe.driver = name ? name : "";
    probe.displays = SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return probe;
}

// A broken server stays broken; one busy with other test processes may refuse a connection
// now and then, so a few tries are given before the test fails.
inline bool onDisplayServer(std::string* driver) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) SDL_Delay(100);
        const VideoProbe probe = probeVideo();
        *driver = probe.driver;
        if ((probe.driver == "x11" || probe.driver == "wayland") && probe.displays) return true;
    }
    return false;
}

}  // namespace bmtest

// In a test body or SetUp: returns from it, failed or skipped, when nothing can be drawn.
#define BM_REQUIRE_DISPLAY()                                                                       \
    do {                                                                                           \
        if (bmtest::underCI()) {                                                                   \
            std::string bmDriver;                                                                  \
            if (!bmtest::onDisplayServer(&bmDriver))                                               \
                GTEST_FAIL() << "no display available under CI (video driver \"" << bmDriver << "\")"; \
        } else if (!platform::Application::displayAvailable()) {                                  \
            GTEST_SKIP() << "no display available";                                                \
        }                                                                                          \
    } while (0)
