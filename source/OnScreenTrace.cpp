#include "source/OnScreenTrace.hpp"

#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "runtime/Trace.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/MusicBeatState.hpp"
#include "source/MusicBeatSubstate.hpp"
#include "source/TambleLua.hpp"

using lumen::LumG;

namespace {

// The list of the screen the player is looking at.
OnScreenTrace* frontList() {
    if (!LumG::game) return nullptr;
    OnScreenTrace* front = nullptr;
    for (lumen::LumState* s = LumG::get_state(); s; s = s->subState.get()) {
        // A fade closes within a second: the line belongs to the screen under it.
        if (dynamic_cast<CustomFadeTransition*>(s)) break;
        if (auto* m = dynamic_cast<MusicBeatState*>(s)) front = &m->onScreenTrace;
        else if (auto* sub = dynamic_cast<MusicBeatSubstate*>(s)) front = &sub->onScreenTrace;
    }
    return front;
}

}  // namespace

OnScreenTrace::OnScreenTrace() = default;
OnScreenTrace::~OnScreenTrace() {
    // Each line holds its list (its parent group), so the list is destroyed, not just let go.
    if (lines_) lines_->destroy();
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
    if (!lines_) lines_ = runtime::make<lumen::LumTypedGroup<DebugLuaText>>();
    // The same line again (a reader that refuses a file on each of its passes) restarts the
    // one shown instead of stacking a copy.
    if (!lines_->members.empty())
        if (DebugLuaText* newest = lines_->members.front().get(); newest && newest->text == text && newest->disableTime > 0) {
            newest->disableTime = DebugLuaText::kLifetime;
            newest->set_alpha(1);
            return;
        }
    // Paths and reasons make long lines: they wrap inside the screen.
    DebugLuaText::pushLine(*lines_, text, kColor, LumG::width - 20);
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
    lines_->draw();
}
