// The game executable: opens the window and runs the engine on it until it is closed.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/system/LumPreloader.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "platform/Application.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "runtime/Dynamic.hpp"
#include "source/ManifestResources.hpp"

namespace {

constexpr int kGameWidth = 1280;
constexpr int kGameHeight = 720;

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
        lumen::LumSharedObject::setApplicationMeta("Kestrelworks", "Brightmorrow");
        // The four asset libraries from their manifests; one that fails is reported and
        // its assets are missing.
        ManifestResources::init(runtime::Dynamic());
        ManifestResources::loadLibraries();
        platform::ApplicationConfig config;
        config.width = kGameWidth;
        config.height = kGameHeight;
        config.title = "Bright Morrow (Release)";
        config.frameRate = 60.0;
        config.resizable = true;
        platform::Application app(config);

        // The preloader shows first and says when the game may start: with no minimum time,
        // after its first frame.
        bool unloaded = false;
        {
            auto preloader = runtime::make<lumen::LumPreloader>();
            preloader->onUnload = [&unloaded] { unloaded = true; };
            preloader->showOn(app.stage());
            for (int i = 0; !unloaded && i < 600; ++i) app.step();
        }

        // Zoom -1: fit the stage, the game size being the stage size over the zoom, rounded up.
        const double sw = app.stage().stageWidth(), sh = app.stage().stageHeight();
        const double zoom = std::min(sw / kGameWidth, sh / kGameHeight);
        auto game = runtime::make<lumen::LumGame>(int(std::ceil(sw / zoom)), int(std::ceil(sh / zoom)),
                                                  &lumen::LumState::staticClass(), 60, 60, true, false);
        game->addToStage(app.stage());
        const int code = app.run(frames);
        // The states go before the static pools do at exit.
        game = nullptr;
        lumen::LumG::game = nullptr;
        return code;
    } catch (const std::exception& e) {
        platform::alert(e.what(), "Error");
        return 1;
    }
}
