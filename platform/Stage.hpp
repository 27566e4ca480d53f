#pragma once
// The stage: the window's size, frame rate, scale and alignment settings, display state,
// the root of the display list, and the listeners of the frame, focus, resize, keyboard and
// mouse events.
// A stage without an application (logic tests) keeps its values and dispatches normally.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Event.hpp"

#include "platform/EventDispatcher.hpp"
#include "runtime/Object.hpp"

namespace platform {

class Application;
class DisplaySprite;
class KeyboardEvent;
class MouseEvent;
class Renderer;

enum class StageScaleMode { EXACT_FIT, NO_BORDER, NO_SCALE, SHOW_ALL };
enum class StageAlign { TOP, TOP_LEFT, TOP_RIGHT, LEFT, RIGHT, BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT };
enum class StageDisplayState { NORMAL, FULL_SCREEN, FULL_SCREEN_INTERACTIVE };

class Stage : public EventDispatcher {
public:
    using RenderCallback = std::function<void(Renderer&)>;

    explicit Stage(int width = 0, int height = 0, double frameRate = 60.0);
    ~Stage() override;

    int stageWidth() const noexcept { return width_; }
    int stageHeight() const noexcept { return height_; }

    double frameRate() const noexcept { return frameRate_; }
    // Clamped to 0.01 .. 1000 frames per second.
    void setFrameRate(double fps);

    StageScaleMode scaleMode() const noexcept { return scaleMode_; }
    void setScaleMode(StageScaleMode m) noexcept { scaleMode_ = m; }
    StageAlign align() const noexcept { return align_; }
    void setAlign(StageAlign a) noexcept { align_ = a; }

    StageDisplayState displayState() const noexcept { return displayState_; }
    // Switches the window between windowed and full screen (desktop resolution).
    void setDisplayState(StageDisplayState state);

    bool focused() const noexcept { return focused_; }

    // The display list shown on the stage, made on first use. Each frame the compositor
    // draws it first; the render callbacks draw over it.
    DisplaySprite& root();

    // The pointer's last reported position, stage pixels.
    double mouseX() const noexcept { return mouseX_; }
    double mouseY() const noexcept { return mouseY_; }
    void setMousePosition(double x, double y) noexcept {
        mouseX_ = x;
        mouseY_ = y;
    }

    // A mouse event of the pointer: first to the display list (the object under the pointer and
    // its parents, see DisplaySprite), then to the stage's own listeners.
    void dispatchMouse(MouseEvent& event);
    // Adds the top-level trees that render callbacks draw over the root, in drawing order,
    // so that pointer events reach them as well.
    using OverlayTrees = std::function<void(std::vector<DisplaySprite*>&)>;
    void setOverlayTrees(OverlayTrees trees) { overlayTrees_ = std::move(trees); }
    // Sees each key event the window reports before any listener does, so what a listener
    // stops or a manager ignores still reaches it.
    using KeyWatcher = std::function<void(const KeyboardEvent&)>;
    void setKeyWatcher(KeyWatcher watcher) { keyWatcher_ = std::move(watcher); }
    void watchKey(const KeyboardEvent& event) const {
        if (keyWatcher_) keyWatcher_(event);
    }
    // A frame event: to the stage's listeners, then to every display object listening for it.
    void dispatchFrame(Event& event);

    // Drawing callbacks, run each frame after the frame events, in the order added.
    ListenerId addRenderCallback(RenderCallback callback);
    bool removeRenderCallback(ListenerId id);
    void render(Renderer& renderer);

    // Stores the new size and dispatches "resize" when it differs from the current one.
    void resize(int width, int height);
    // Dispatches "activate" / "deactivate" when the focus actually changes.
    void setFocus(bool focused);

    // Where "uncaughtError" listeners go: the application hands them every error raised
    // while the stage dispatches its events or draws.
    EventDispatcher& uncaughtErrorEvents() noexcept { return uncaughtErrorEvents_; }
    // Sends the error to those listeners; unless one cancels it, prints its call stack and the
    // error to the standard output and raises it again.
    void handleError(std::exception_ptr error);

    // Expires when the stage goes: a listener's owner that outlives it (a video still
    // playing as a test's window closes) can tell before it reaches back.
    std::weak_ptr<const void> lifetime() const noexcept { return life_; }

private:
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
    friend class Application;

    int width_;
    int height_;
    double frameRate_;
    StageScaleMode scaleMode_ = StageScaleMode::SHOW_ALL;
    StageAlign align_ = StageAlign::TOP;
    StageDisplayState displayState_ = StageDisplayState::NORMAL;
    bool focused_ = true;
    double mouseX_ = 0;
    double mouseY_ = 0;
    Application* app_ = nullptr;
    // Render callbacks share the dispatcher's rules for removal while running.
    EventDispatcher renderCallbacks_;
    Renderer* rendering_ = nullptr;
    runtime::Ref<DisplaySprite> root_;
    OverlayTrees overlayTrees_;
    KeyWatcher keyWatcher_;
    std::vector<DisplaySprite*> trees_;
    EventDispatcher uncaughtErrorEvents_;
};

}  // namespace platform
