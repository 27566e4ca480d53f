#pragma once
// Drawn tests skip on a machine where nothing can be drawn. Under CI (CI set and not
// "false" or "0") they need a real display server, so that a broken virtual X server fails
// the run instead of giving a green one: there a missing server fails the test, and so does
// SDL's quiet fall-back to drawing off screen.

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

// Whether SDL reaches a real display server (x11 or wayland with a display), with a few
// tries for a busy one; *driver is the video driver SDL settled on ("" when none starts).
bool onDisplayServer(std::string* driver);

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
