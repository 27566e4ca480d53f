// The process entry: the build's configuration, the asset libraries, the window and its
// preloader, then the game (Main) and the platform's loop until the window closes.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "lumen/system/LumPreloader.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "platform/Application.hpp"
#include "platform/Event.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "runtime/CallStack.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "source/ApplicationMainExit.hpp"
#include "source/Main.hpp"
#include "source/ManifestResources.hpp"

namespace {

// A whole number from the environment: -1 when unset, -2 when not a number.
int envCount(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return -1;
    int n = -1;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, n);
    if (ec != std::errc() || ptr != end || n < 0) {
        std::fprintf(stderr, "%s must be a whole number of frames, not \"%s\"\n", name, text);
        return -2;
    }
    return n;
}

// BRIGHTMORROW_CRASH_AT_FRAME=N raises an error inside frame N (a test setting); 0 raises it
// in start, before the crash handler is there.
void injectErrorAt(platform::Stage& stage, int frame) {
    auto count = std::make_shared<int>(0);
    stage.addEventListener(platform::Event::ENTER_FRAME, [count, frame](platform::Event&) {
        if (++*count == frame) throw runtime::Exception("Injected error in frame " + std::to_string(frame));
    });
}

// After preloading: the game, then the stage hears its size.
void start(platform::Application& app, int crashFrame) {
    platform::Stage& stage = app.stage();
    try {
        if (crashFrame == 0) throw runtime::Exception("Injected error in frame 0");
        Main::main(stage);
        platform::Event resize(platform::Event::RESIZE);
        stage.dispatchEvent(resize);
        if (stage.displayState() != platform::StageDisplayState::NORMAL) {
            platform::Event fullScreen("fullScreen");
            stage.dispatchEvent(fullScreen);
        }
        if (crashFrame > 0) injectErrorAt(stage, crashFrame);
    } catch (...) {
        stage.handleError(std::current_exception());
    }
}

int create(int frames, int crashFrame) {
    Main::installSignalHandlers();
    ManifestResources::init(runtime::Dynamic());
    lumen::LumSharedObject::setApplicationMeta("Kestrelworks", "Brightmorrow");

    platform::ApplicationConfig window;
    window.width = 1280;
    window.height = 720;
    window.title = "Bright Morrow (Release)";
    window.resizable = false;
    platform::Application app(window);
    // An error that leaves the loop still ends the game before the window and its stage go:
    // the game's objects let go of the stage as they end.
    struct EndRun {
        bool done = false;
        ~EndRun() {
            if (done) return;
            try {
                endApplicationRun();
            } catch (...) {
            }
        }
    } endRun;

    // The preloader shows while the four libraries load, and says when the game may start.
    bool unloaded = false;
    {
        auto preloader = runtime::make<lumen::LumPreloader>();
        preloader->onUnload = [&unloaded] { unloaded = true; };
        preloader->showOn(app.stage());
        ManifestResources::loadLibraries();
        for (int i = 0; !unloaded && i < 600; ++i) app.step();
    }

    start(app, crashFrame);
    const int code = app.run(frames);
    endRun.done = true;
    endApplicationRun();
    return code;
}

}  // namespace

int main() {
    const int frames = envCount("BRIGHTMORROW_FRAMES");
    const int crashFrame = envCount("BRIGHTMORROW_CRASH_AT_FRAME");
    if (frames == -2 || crashFrame == -2) return 2;
    try {
        return create(frames, crashFrame);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        for (const runtime::StackEntry& entry : runtime::stackOf(error)->entries())
            std::printf("Called from %s\n", entry.text.c_str());
        std::string text = "Unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
        }
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        platform::alert(text, "Error");
        return -1;
    }
}
