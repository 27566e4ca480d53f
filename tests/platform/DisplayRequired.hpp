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

// The video driver SDL settles on ("" when none starts).
inline std::string videoDriver() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
    const char* name = SDL_GetCurrentVideoDriver();
    std::string driver = name ? name : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return driver;
}

inline bool onDisplayServer() {
    const std::string driver = videoDriver();
    return (driver == "x11" || driver == "wayland") && platform::Application::displayAvailable();
}

}  // namespace bmtest

// In a test body or SetUp: returns from it, failed or skipped, when nothing can be drawn.
#define BM_REQUIRE_DISPLAY()                                                                         \
    do {                                                                                             \
        if (bmtest::underCI()) {                                                                     \
            if (!bmtest::onDisplayServer())                                                          \
                GTEST_FAIL() << "no display available under CI (video driver \"" << bmtest::videoDriver() \
                             << "\")";                                                               \
        } else if (!platform::Application::displayAvailable()) {                                    \
            GTEST_SKIP() << "no display available";                                                  \
        }                                                                                            \
    } while (0)
