// The game executable: opens the window and presents frames until it is closed.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/Application.hpp"
#include "platform/System.hpp"

namespace {

// BRIGHTMORROW_FRAMES=N runs N frames and exits (a test setting). -1: no limit, -2: bad value.
int frameLimit() {
    const char* text = std::getenv("BRIGHTMORROW_FRAMES");
    if (!text || !*text) return -1;
    int n = -1;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, n);
    if (ec != std::errc() || ptr != end || n < 0) {
        std::fprintf(stderr, "BRIGHTMORROW_FRAMES must be a whole number of frames, not \"%s\"\n", text);
        return -2;
    }
    return n;
}

}  // namespace

int main() {
    const int frames = frameLimit();
    if (frames == -2) return 2;
    try {
        platform::ApplicationConfig config;
        config.width = 1280;
        config.height = 720;
        config.title = "Bright Morrow (Release)";
        config.frameRate = 60.0;
        config.resizable = true;
        platform::Application app(config);
        return app.run(frames);
    } catch (const std::exception& e) {
        platform::alert(e.what(), "Error");
        return 1;
    }
}
