// The display probe of the drawn tests, kept here so that their headers need no SDL.

#include <SDL.h>

#include <string>

#include "platform/DisplayRequired.hpp"

namespace bmtest {

namespace {

// The video driver SDL settles on ("" when none starts) and whether it has a display.
struct VideoProbe {
    std::string driver;
    bool displays = false;
};

VideoProbe probeVideo() {
    VideoProbe probe;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return probe;
    const char* name = SDL_GetCurrentVideoDriver();
    probe.driver = name ? name : "";
    probe.displays = SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return probe;
}

}  // namespace

// A broken server stays broken; one busy with other test processes may refuse a connection
// now and then, so a few tries are given before the test fails.
bool onDisplayServer(std::string* driver) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) SDL_Delay(100);
        const VideoProbe probe = probeVideo();
        *driver = probe.driver;
        if ((probe.driver == "x11" || probe.driver == "wayland") && probe.displays) return true;
    }
    return false;
}

}  // namespace bmtest
