#pragma once
// The application: one SDL window with an OpenGL 2.1 compatibility context, the stage,
// the renderer, and the native loop. One exists per process at a time.
//
// A frame (step): pump the SDL events and translate them into stage events; deliver the
// outcomes of file dialogs that ended (FileReference::dispatchPending); dispatch
// "enterFrame", "frameConstructed", "exitFrame"; show the frame before (swap); clear the
// window to black, run the stage's render callbacks and hand the frame to the driver.
// run() paces frames at the stage's frame rate by sleeping (vsync is off); step() runs one
// frame without waiting.
//
// A frame is shown at the start of the next one's drawing, not at the end of its own: a
// software driver rasterises it on its own threads meanwhile, while this thread runs the
// next frame's events and updates. run() shows it at once when it has time to sleep.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.hpp"
#include "platform/EventDispatcher.hpp"
#include "platform/Stage.hpp"

namespace platform {

class Renderer;

struct ApplicationConfig {
    int width = 1280;
    int height = 720;
    std::string title = "Brightmorrow";
    double frameRate = 60.0;
    bool resizable = true;
};

class Application {
public:
    using ExitHook = std::function<void(int code)>;

    // Opens the window. Throws runtime::Exception when SDL, the window or the GL context
    // cannot be had, or when another Application exists.
    explicit Application(const ApplicationConfig& config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* current() noexcept;
    // Whether a window can be opened here (tests skip without one). Opens no window.
    static bool displayAvailable();

    Stage& stage() noexcept { return stage_; }
    Renderer& renderer() noexcept { return *renderer_; }

    // Runs frames until the window closes, exit is requested, or `maxFrames` frames ran
    // (negative: no limit). Then runs the exit hooks and returns the exit code.
    int run(int maxFrames = -1);
    int runFrames(int frames) { return run(frames); }
    // One frame now, without pacing. Does nothing once exit is requested. The frame is
    // drawn but not yet shown: the next step, presentFrame() or run() shows it.
    void step();
    // Shows the frame drawn last, if it is not shown yet.
    void presentFrame();
    uint64_t frameCount() const noexcept { return frames_; }
    uint64_t framesShown() const noexcept { return shown_; }

    bool running() const noexcept { return running_; }
    void requestExit(int code) noexcept;
    bool exitRequested() const noexcept { return exitRequested_; }
    int exitCode() const noexcept { return exitCode_; }

    // Hooks run once, in the order added, when run() ends or the application closes.
    void onExit(ExitHook hook);
    void runExitHooks(int code);

    void setTitle(const std::string& title);
    // The window's client area in screen pixels; the stage hears of it as a "resize".
    void resizeWindow(int width, int height);
    uint32_t windowId() const noexcept { return windowId_; }

    // Gives the heap's free pages back (releaseFreeMemory) once the frame under way is drawn.
    void releaseFreeMemoryAfterFrame() noexcept { releaseAfterFrame_ = true; }

private:
    friend class Stage;
    void applyDisplayState(StageDisplayState state);
    void pumpEvents();
    void handleEvent(const void* sdlEvent);
    void render();

    void* window_ = nullptr;
    void* context_ = nullptr;
    uint32_t windowId_ = 0;
    Stage stage_;
    std::unique_ptr<Renderer> renderer_;

    bool running_ = false;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    bool exitHooksRan_ = false;
    std::vector<ExitHook> exitHooks_;
    uint64_t frames_ = 0;
    bool releaseAfterFrame_ = false;
    bool framePending_ = false;  // drawn, not yet swapped to the window
    uint64_t shown_ = 0;

    int mouseButtons_ = 0;
    double mouseX_ = 0;
    double mouseY_ = 0;

    // Reused every frame so the loop does not allocate.
    Event enterFrame_{Event::ENTER_FRAME};
    Event frameConstructed_{Event::FRAME_CONSTRUCTED};
    Event exitFrame_{Event::EXIT_FRAME};
};

}  // namespace platform
