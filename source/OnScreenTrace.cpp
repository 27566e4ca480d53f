#include "source/OnScreenTrace.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "platform/TextField.hpp"
#include "runtime/Trace.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/Main.hpp"
#include "source/MusicBeatState.hpp"
#include "source/MusicBeatSubstate.hpp"
#include "source/TambleLua.hpp"
#include "source/openfl/display/FPS.hpp"

using lumen::LumG;

namespace {

constexpr double kMargin = 10;         // from the screen's left edge and below the counter
constexpr double kBackingAlpha = 0.85;  // dark enough for red over white, light enough to see through
constexpr double kPadX = 4, kPadY = 1;

// The list of the screen the player is looking at.
OnScreenTrace* frontList() {
    if (!LumG::game) return nullptr;
    OnScreenTrace* front = nullptr;
    for (lumen::LumState* s = LumG::get_state(); s; s = s->subState.get()) {
        // A fade closes within a second: the line belongs to the screen under it.
        if (dynamic_cast<CustomFadeTransition*>(s)) break;
        if (OnScreenTrace* list = OnScreenTrace::of(s)) front = list;
    }
    return front;
}

}  // namespace

OnScreenTrace* OnScreenTrace::of(lumen::LumState* screen) {
    if (auto* m = dynamic_cast<MusicBeatState*>(screen)) return &m->onScreenTrace;
    if (auto* sub = dynamic_cast<MusicBeatSubstate*>(screen)) return &sub->onScreenTrace;
    return nullptr;
}

double OnScreenTrace::top() {
    const FPS* counter = Main::fpsVar.get();
    if (!counter || !counter->visible) return kMargin;
    // The counter stands on the window, the lines on the game's picture, which may be scaled.
    const lumen::BaseScaleMode* mode = LumG::scaleMode.get();
    const double scale = mode && mode->scale && mode->scale->y > 0 ? mode->scale->y : 1;
    const double offset = mode && mode->offset ? mode->offset->y : 0;
    const double bottom = (counter->y + counter->get_height() - offset) / scale;
    return std::max(kMargin, std::ceil(bottom) + kMargin / 2);
}

double OnScreenTrace::wrapWidth() {
    const double third = LumG::width / 3.0 - 2 * kMargin;
    return third >= 300 ? third : LumG::width - 2 * kMargin;
}

double OnScreenTrace::lettersWidth(const DebugLuaText& line) {
    return line.textField ? std::min(line.get_width(), line.textField->get_textWidth() + 4) : line.get_width();
}

OnScreenTrace::OnScreenTrace() = default;
OnScreenTrace::~OnScreenTrace() {
    // Each line holds its list (its parent group), so the list is destroyed, not just let go.
    if (lines_) lines_->destroy();
    if (backing_) backing_->destroy();
}

void OnScreenTrace::show(const std::string& text) {
    if (OnScreenTrace* list = frontList()) list->push(text);
}

void OnScreenTrace::trace(const std::string& text, const char* file, int line, const char* func) {
    runtime::traceAt(file, line, func, runtime::Dynamic(text));
    show(text);
}

OnScreenTrace::Showing::Showing() : previous_(runtime::traceHook()), thread_(std::this_thread::get_id()) {
    const runtime::Dynamic previous = previous_;
    const std::thread::id thread = thread_;
    own_ = runtime::Dynamic::function([previous, thread](runtime::Args args) {
        if (previous.isFunction()) previous.fn().call(args);
        // Game objects belong to the main thread; a line from elsewhere is only traced.
        if (std::this_thread::get_id() == thread && !args.empty()) show(args[0].toString());
        return runtime::Dynamic();
    });
    runtime::setTraceHook(own_);
}

OnScreenTrace::Showing::~Showing() {
    // A hook set meanwhile by someone else stays theirs.
    const runtime::Dynamic now = runtime::traceHook();
    if (now.isFunction() && &now.fn() == &own_.fn())
        runtime::setTraceHook(previous_);
}

void OnScreenTrace::push(const std::string& text) {
    if (!lines_) {
        lines_ = runtime::make<lumen::LumTypedGroup<DebugLuaText>>();
        laidTop_ = top();
    }
    followTop();
    // The same line again (a reader that refuses a file on each of its passes) restarts the
    // one shown instead of stacking a copy.
    if (!lines_->members.empty())
        if (DebugLuaText* newest = lines_->members.front().get(); newest && newest->text == text && newest->disableTime > 0) {
            newest->disableTime = DebugLuaText::kLifetime;
            newest->set_alpha(1);
            return;
        }
    // Paths and reasons make long lines: they wrap inside the screen.
    DebugLuaText::pushLine(*lines_, text, kColor, wrapWidth());
    if (DebugLuaText* newest = lines_->members.front().get()) newest->y = laidTop_;
}

void OnScreenTrace::passTo(OnScreenTrace& below) {
    if (!lines_ || &below == this) return;
    // Oldest first, so the newest stays on top there too.
    const std::vector<runtime::Ref<DebugLuaText>> shown = lines_->members;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        DebugLuaText* line = it->get();
        if (!line || !line->exists || line->disableTime <= 0) continue;
        below.push(line->text);
        DebugLuaText* moved = below.lines_->members.front().get();
        moved->disableTime = line->disableTime;
        moved->set_alpha(line->alpha);
    }
    lines_->destroy();
    lines_ = nullptr;
}

void OnScreenTrace::followTop() {
    const double now = top();
    if (now == laidTop_ || !lines_) return;
    for (const runtime::Ref<DebugLuaText>& line : lines_->members)
        if (line) line->y += now - laidTop_;
    laidTop_ = now;
}

void OnScreenTrace::update(double elapsed) {
    if (lines_ && lines_->length > 0) lines_->update(elapsed);
}

void OnScreenTrace::draw() {
    if (!lines_ || lines_->length == 0 || !LumG::cameras) return;
    const lumen::LumCameraListRef& all = LumG::cameras->list;
    if (!all || all->empty()) return;
    // Over everything the screen draws: its topmost camera, unscrolled.
    const lumen::LumCameraListRef& own = lines_->get_cameras();
    if (!own || own->size() != 1 || own->front() != all->back())
        lines_->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{all->back()}));
    followTop();
    if (!backing_) {
        backing_ = runtime::make<lumen::LumSprite>();
        backing_->makeGraphic(1, 1, int32_t(0xFF000000));
        backing_->origin.set(0, 0);
        backing_->scrollFactor.set(0, 0);
    }
    if (backing_->get_cameras() != lines_->get_cameras()) backing_->set_cameras(lines_->get_cameras());
    // Each line on its own dark box, as wide as its longest row: red reads over any screen.
    for (const runtime::Ref<DebugLuaText>& line : lines_->members) {
        if (!line || !line->exists || !line->visible || line->alpha <= 0) continue;
        backing_->x = line->x - kPadX;
        backing_->y = line->y - kPadY;
        backing_->scale.set(lettersWidth(*line) + 2 * kPadX, line->get_height() + 2 * kPadY);
        backing_->set_alpha(kBackingAlpha * line->alpha);
        backing_->draw();
    }
    lines_->draw();
}
