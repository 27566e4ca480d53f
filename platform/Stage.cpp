/*
 * Keeps the window's state and passes events and drawing on to the display list and the listeners.
 * Setters store the new value before they dispatch, so a listener reading the stage already sees
 * it. Render callbacks are kept as listeners of a private dispatcher, and the renderer reaches
 * them through a member that is set only while a render runs.
 */
#include "platform/Stage.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/Application.hpp"
#include "platform/Compositor.hpp"
#include "platform/DisplaySprite.hpp"
#include "platform/Event.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/UncaughtErrorEvent.hpp"
#include "runtime/CallStack.hpp"

namespace platform {

namespace {
constexpr const char* kRenderType = "render";
}

Stage::Stage(int width, int height, double frameRate)
    : width_(width), height_(height), frameRate_(std::clamp(frameRate, 0.01, 1000.0)) {}

Stage::~Stage() {
    // Other references may keep the root alive after the stage, so its back pointer is cleared.
    if (root_) root_->stage_ = nullptr;
}

void Stage::setFrameRate(double fps) {
    if (!(fps == fps)) return;  // NaN leaves the rate as it is
    frameRate_ = std::clamp(fps, 0.01, 1000.0);
}

void Stage::setDisplayState(StageDisplayState state) {
    if (app_) app_->applyDisplayState(state);
    displayState_ = state;
}

ListenerId Stage::addRenderCallback(RenderCallback callback) {
    // The wrapper dereferences rendering_, which is valid only because render() sets it before
    // dispatching.
    return renderCallbacks_.addEventListener(
        kRenderType, [this, cb = std::move(callback)](Event&) { cb(*rendering_); });
}

bool Stage::removeRenderCallback(ListenerId id) { return renderCallbacks_.removeEventListener(id); }

DisplaySprite& Stage::root() {
    if (!root_) {
        root_ = runtime::make<DisplaySprite>();
        root_->stage_ = this;
    }
    return *root_;
}

void Stage::dispatchMouse(MouseEvent& event) {
    trees_.clear();
    // The root goes in before the overlays to match drawing order; without a root none is made
    // here.
    if (root_) trees_.push_back(root_.get());
    if (overlayTrees_) overlayTrees_(trees_);
    // The stage's listeners see the object under the pointer as the target too.
    const runtime::Ref<DisplaySprite> target = DisplaySprite::dispatchPointer(trees_, event);
    trees_.clear();
    event.resetFlags();
    // The local reference keeps the target alive while listeners run; the event's plain pointer is
    // cleared before that reference goes.
    event.target = target.get();
    dispatchEvent(event);
    event.target = nullptr;
}

void Stage::dispatchFrame(Event& event) {
    dispatchEvent(event);
    DisplaySprite::broadcast(event);
}

void Stage::render(Renderer& renderer) {
    if (root_ && root_->numChildren() > 0) Compositor::render(renderer, *root_);
    // Restoring the previous renderer, also on a throw, lets render calls nest and leaves no
    // dangling pointer.
    Renderer* outer = rendering_;
    rendering_ = &renderer;
    Event event(kRenderType);
    try {
        renderCallbacks_.dispatchEvent(event);
    } catch (...) {
        rendering_ = outer;
        throw;
    }
    rendering_ = outer;
}

void Stage::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Event event(Event::RESIZE);
    dispatchEvent(event);
}

void Stage::setFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Event event(focused ? Event::ACTIVATE : Event::DEACTIVATE);
    dispatchEvent(event);
}

void Stage::handleError(std::exception_ptr error) {
    UncaughtErrorEvent event(error);
    if (!uncaughtErrorEvents_.dispatchEvent(event)) return;
    if (const auto stack = event.stack())
        for (const runtime::StackEntry& entry : stack->entries()) std::printf("%s\n", entry.text.c_str());
    std::printf("%s\n", event.errorValue().toString().c_str());
    // Flushed first, since the rethrown error may end the process with buffered output unwritten.
    std::fflush(stdout);
    std::rethrow_exception(error);
}

}  // namespace platform
