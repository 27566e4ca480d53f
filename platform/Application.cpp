/*
 * Owns the SDL window, its OpenGL context and the renderer, and drives the stage frame by frame.
 * run() paces step(), which turns queued SDL events into stage events, sends the three frame
 * events and draws. A drawn frame is only marked as pending; presentFrame() swaps it to the screen
 * later, once. Exit requests set a flag that the loops look at, and the exit hooks run one time,
 * at the end of run() or else in the destructor. Video, window, context and renderer are set up in
 * that order and taken down in reverse.
 */
#include "platform/Application.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/FileReference.hpp"
#include "platform/GameInput.hpp"
#include "platform/KeyMapping.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/TextEvent.hpp"
#include "platform/Mouse.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Renderer.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "platform/TouchEvent.hpp"
#include "runtime/Exception.hpp"
#include "runtime/ScriptBudget.hpp"

namespace platform {

namespace {

// The one live Application. It is set before the renderer is built, so code called from there can
// already use current().
Application* gCurrent = nullptr;

SDL_Window* sdlWindow(void* w) { return static_cast<SDL_Window*>(w); }

// An SDL event time (SDL_GetTicks when it was queued) on the platform timer's scale.
int arrivalTime(Uint32 sdlTimestamp) {
    // Unsigned subtraction stays right when the tick counter wraps: a stamp of 0xFFFFFFF0 read at
    // tick 0x10 gives an age of 32 ms.
    const Uint32 age = SDL_GetTicks() - sdlTimestamp;
    return getTimer() - static_cast<int>(age);
}

[[noreturn]] void fail(const std::string& what) {
    throw runtime::Exception("Cannot open the window: " + what + " (" + SDL_GetError() + ")");
}

bool isDisplayServer(const char* driver) {
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// A display server whose last client has just gone resets, and refuses connections until it
// is back; SDL would meanwhile start on its off-screen driver, where nothing is shown and a
// resized window keeps drawing at its old size. With a server named and no other driver
// asked for, it gets a moment to come back.
bool startVideo(Uint32 systems) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Waiting makes sense only if a display server is named and the driver hint is unset or names
    // x11 or wayland. A request for "dummy", for example, gets a single attempt.
    const bool serverNamed = (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) && (!asked || isDisplayServer(asked));
    for (int attempt = 1;; ++attempt) {
        // Forty attempts with 50 ms between them add up to 1.95 s of pauses at most. The last
        // attempt accepts whatever driver SDL started on.
        const bool last = !serverNamed || attempt == 40;
        if (SDL_InitSubSystem(systems) != 0) {
            if (last) return false;
        } else if (last || isDisplayServer(SDL_GetCurrentVideoDriver())) {
            return true;
        } else {
            // SDL is up, but on another driver. Without shutting it down, the next
            // SDL_InitSubSystem would only raise a use count and keep that driver.
            SDL_QuitSubSystem(systems);
        }
        SDL_Delay(50);
    }
}

}  // namespace

Application* Application::current() noexcept { return gCurrent; }

bool Application::displayAvailable() {
    // With video already running the answer is yes at once, and the displays are not counted.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!startVideo(SDL_INIT_VIDEO)) return false;
    const bool any = SDL_GetNumVideoDisplays() > 0;
    // Balances the start above, so the question leaves SDL's video as it was found.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

// When a constructor throws, its destructor does not run, so each failure below first undoes the
// steps that had succeeded before it.
Application::Application(const ApplicationConfig& config)
    : stage_(config.width, config.height, config.frameRate) {
    if (gCurrent) throw runtime::Exception("Cannot open the window: an Application already exists");
    keepLargeAllocations();  // before the GL driver and the sound start their threads
    askForDriverGlThread();  // the driver's work on a frame then overlaps the engine's next
    ignoreFileSizeSignal();  // a save past `ulimit -f` fails instead of ending the game
    if (!startVideo(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) fail("SDL video did not start");

    // SDL chooses the pixel format while creating the window, so the attributes must be set before
    // SDL_CreateWindow. The stencil buffer is asked for; a depth buffer is not.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        fail("SDL_CreateWindow failed");
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        fail("no OpenGL 2.1 context");
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);  // the loop paces itself
    Mouse::sync();
    // Typed text (any script, input-method commits) arrives as SDL text events.
    SDL_StartTextInput();

    window_ = window;
    context_ = context;
    windowId_ = SDL_GetWindowID(window);
    int w = config.width, h = config.height;
    // The window system may grant another size than the one asked for, so the stage takes the real
    // one.
    SDL_GetWindowSize(window, &w, &h);
    stage_.width_ = w;
    stage_.height_ = h;
    stage_.app_ = this;
    gCurrent = this;
    try {
        renderer_ = std::make_unique<Renderer>();
    } catch (...) {
        // Left set, this would point at an object that was never finished and make the next
        // constructor refuse to start.
        gCurrent = nullptr;
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
}

Application::~Application() {
    FileReference::closeAll();  // a chooser left open must not outlive the window
    // Does nothing if run() has already called the hooks. An exception leaving a destructor would
    // end the program, so it is reported and the teardown goes on.
    try {
        runExitHooks(exitCode_);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Exit hook failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Exit hook failed\n");
    }
    stage_.app_ = nullptr;
    // The renderer was made with the context in place, so it has to go before the context, and the
    // context before its window.
    renderer_.reset();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(sdlWindow(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    gCurrent = nullptr;
}

void Application::onExit(ExitHook hook) { exitHooks_.push_back(std::move(hook)); }

void Application::runExitHooks(int code) {
    if (exitHooksRan_) return;
    // Set before the first call, so a hook that throws or comes back here does not start a second
    // round. After a throw the remaining hooks are not called, not even by the destructor.
    exitHooksRan_ = true;
    for (size_t i = 0; i < exitHooks_.size(); ++i) exitHooks_[i](code);
}

// Stops nothing by itself: run(), step() and pumpEvents() check the flag. A later call replaces
// the exit code.
void Application::requestExit(int code) noexcept {
    exitRequested_ = true;
    exitCode_ = code;
}

void Application::setTitle(const std::string& title) {
    SDL_SetWindowTitle(sdlWindow(window_), title.c_str());
}

void Application::resizeWindow(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The stage's size is not touched here; it follows when SDL reports the change and
    // handleEvent() calls resize().
    SDL_SetWindowSize(sdlWindow(window_), width, height);
}

void Application::applyDisplayState(StageDisplayState state) {
    // Every state other than NORMAL becomes a borderless window at the desktop's own resolution,
    // without a change of video mode.
    const Uint32 mode = state == StageDisplayState::NORMAL ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(sdlWindow(window_), mode);
}

// A negative maxFrames runs until an exit is requested. With 3, three steps run and the loop
// leaves right after the third, without a last sleep; with 0 no step runs, but the hooks still do.
int Application::run(int maxFrames) {
    using Clock = std::chrono::steady_clock;
    running_ = true;
    // Clears running_ when an exception leaves the loop as well.
    struct NotRunning {
        bool& r;
        ~NotRunning() { r = false; }
    } notRunning{running_};

    auto next = Clock::now();
    for (int done = 0; !exitRequested_ && (maxFrames < 0 || done < maxFrames); ++done) {
        step();
        if (exitRequested_ || (maxFrames >= 0 && done + 1 >= maxFrames)) break;
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / stage_.frameRate()));
        // The deadline moves on from the previous deadline and not from the present time, so small
        // oversleeps do not add up. At a rate of 50 the period is 20 ms: a loop 15 ms late keeps
        // its deadline and catches up, one 30 ms late starts again from now.
        next += period;
        const auto now = Clock::now();
        // After a stall, start counting again instead of rushing frames to catch up.
        if (next < now - period) next = now;
        // With time to spare the frame is shown now; a loop running behind shows it at the
        // next frame's drawing, so the driver's rasterising overlaps the next update.
        if (now < next) presentFrame();
        std::this_thread::sleep_until(next);
    }
    // The last frame drawn may still be waiting, as the loop can leave before showing it.
    presentFrame();
    running_ = false;
    runExitHooks(exitCode_);
    return exitCode_;
}

void Application::step() {
    if (exitRequested_) return;
    try {
        {
            // Script calls the input sets off hold the game still as the frame's own do.
            const runtime::ScriptBudget::Frame scripts;
            // Input comes first, then file results, frame events and drawing, so a frame already
            // shows what its input changed. A quit found here ends the step undrawn and uncounted;
            // one requested later in the step lets the frame finish.
            pumpEvents();
            if (exitRequested_) return;
            FileReference::dispatchPending();
            for (Event* e : {&enterFrame_, &frameConstructed_, &exitFrame_}) {
                // The three event objects are members used again every frame, so what the last
                // dispatch left in their flags has to be reset.
                e->resetFlags();
                if (e == &enterFrame_) stage_.dispatchFrame(*e);
                else stage_.dispatchEvent(*e);
            }
            // Its drawing too: what a script's cameras and shaders cost to draw is its own.
            render();
        }
        // Runs after the script frame has closed. If the frame throws, the request stays set for a
        // later step.
        if (releaseAfterFrame_) {
            releaseAfterFrame_ = false;
            releaseFreeMemory();
        }
    } catch (...) {
        // An exception skips the rest of the step, drawing included. Once the stage has handled
        // it, the frame still counts.
        stage_.handleError(std::current_exception());
    }
    ++frames_;
}

void Application::render() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow(window_), &w, &h);
    const runtime::ScriptBudget::Drawing drawing;
    // A frame still waiting must be swapped out before the back buffer is drawn over, or it would
    // never be seen.
    presentFrame();
    renderer_->beginFrame(w, h);
    renderer_->clear(0xFF000000u);
    stage_.render(*renderer_);
    renderer_->endFrame();
    framePending_ = true;
}

void Application::presentFrame() {
    // Called from the pacing loop, from render() and at the end of run(); the flag lets one swap
    // through per drawn frame. After a swap the back buffer's content is undefined, so a second
    // one could show garbage.
    if (!framePending_) return;
    framePending_ = false;
    SDL_GL_SwapWindow(sdlWindow(window_));
    ++shown_;
}

void Application::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handleEvent(&e);
        // Events queued behind a quit stay unread.
        if (exitRequested_) break;
    }
}

void Application::handleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
        case SDL_QUIT: requestExit(0); break;

        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: requestExit(0); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: stage_.setFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: stage_.setFocus(false); break;
                case SDL_WINDOWEVENT_LEAVE: {
                    Event leave(Event::MOUSE_LEAVE);
                    leave.timestamp = arrivalTime(e.window.timestamp);
                    stage_.dispatchEvent(leave);
                    break;
                }
                case SDL_WINDOWEVENT_RESIZED:
                // SDL sends SIZE_CHANGED for any change and RESIZED in addition when it came from
                // outside the program, so the same size can arrive twice.
                case SDL_WINDOWEVENT_SIZE_CHANGED: stage_.resize(e.window.data1, e.window.data2); break;
                default: break;
            }
            break;

        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& k = e.key.keysym;
            KeyboardEvent event = KeyMapping::event(e.type == SDL_KEYDOWN, k.sym, k.scancode, k.mod);
            event.timestamp = arrivalTime(e.key.timestamp);
            // The stage's own key watcher sees the key before any listener does. Key repeats are
            // not filtered out here.
            stage_.watchKey(event);
            stage_.dispatchEvent(event);
            break;
        }

        case SDL_TEXTINPUT: {
            TextEvent event(TextEvent::TEXT_INPUT, e.text.text);
            event.timestamp = arrivalTime(e.text.timestamp);
            stage_.dispatchEvent(event);
            break;
        }

        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: {
            const char* type = nullptr;
            int delta = 0;
            if (e.type == SDL_MOUSEMOTION) {
                mouseX_ = e.motion.x;
                mouseY_ = e.motion.y;
                type = MouseEvent::MOUSE_MOVE;
            } else if (e.type == SDL_MOUSEWHEEL) {
                // Undoes the reversed sign of natural scrolling: a flipped y of -1 gives a delta
                // of 1. The wheel leaves the position alone, so its event carries the one from the
                // last move or button.
                delta = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                type = MouseEvent::MOUSE_WHEEL;
            } else {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                mouseX_ = e.button.x;
                mouseY_ = e.button.y;
                int bit = 0;
                switch (e.button.button) {
                    case SDL_BUTTON_LEFT:
                        bit = MouseEvent::LEFT_BUTTON;
                        type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
                        break;
                    case SDL_BUTTON_RIGHT:
                        bit = MouseEvent::RIGHT_BUTTON;
                        type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP;
                        break;
                    case SDL_BUTTON_MIDDLE:
                        bit = MouseEvent::MIDDLE_BUTTON;
                        type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP;
                        break;
                    default: return;  // extra buttons have no stage event
                }
                // The mask changes before the event is built, so a press counts its own button as
                // held and a release does not. With left held, pressing right gives both bits;
                // releasing left then leaves only right.
                mouseButtons_ = down ? (mouseButtons_ | bit) : (mouseButtons_ & ~bit);
            }
            const SDL_Keymod mod = SDL_GetModState();
            MouseEvent event(type, true, false, mouseX_, mouseY_, (mod & KMOD_CTRL) != 0,
                             (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0,
                             (mouseButtons_ & MouseEvent::LEFT_BUTTON) != 0, delta);
            event.buttons = mouseButtons_;
            event.timestamp = arrivalTime(e.common.timestamp);
            // The stage learns the position before dispatch, so a listener asking it gets the same
            // place as the event.
            stage_.setMousePosition(mouseX_, mouseY_);
            stage_.dispatchMouse(event);
            break;
        }

        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives positions as fractions of the window; ids are per finger and device.
            int w = stage_.stageWidth(), h = stage_.stageHeight();
            SDL_GetWindowSize(sdlWindow(window_), &w, &h);
            const char* type = e.type == SDL_FINGERDOWN ? TouchEvent::TOUCH_BEGIN
                               : e.type == SDL_FINGERUP ? TouchEvent::TOUCH_END
                                                        : TouchEvent::TOUCH_MOVE;
            // Fractions are scaled to window units: an x of 0.5 in a window 800 wide becomes 400.
            TouchEvent event(type, static_cast<int>(e.tfinger.fingerId), e.tfinger.x * w, e.tfinger.y * h,
                             e.tfinger.pressure);
            event.timestamp = arrivalTime(e.tfinger.timestamp);
            stage_.dispatchEvent(event);
            break;
        }

        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_JOYBUTTONDOWN:
        // Device changes and button presses are passed on; releases and axis moves fall through to
        // the default and are dropped.
        case SDL_CONTROLLERBUTTONDOWN: GameInput::handleSystemEvent(&e); break;

        default: break;
    }
}

}  // namespace platform
