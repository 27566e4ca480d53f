#include "source/CustomSubstate.hpp"

#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraList.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"

using runtime::Dynamic;

Dynamic CustomSubstate::name = Dynamic("unnamed");
runtime::Ref<CustomSubstate> CustomSubstate::instance;

namespace {
// Every script of the play screen hears it; answers and stops are not looked at.
void tell(const char* event, std::vector<Dynamic> args) {
    if (PlayState::instance) PlayState::instance->callOnLuas(event, args, true);
}
}  // namespace

CustomSubstate::CustomSubstate(const Dynamic& givenName) : opener_(runtime::ScriptOwner::Link::toRunning()) {
    name = givenName;
    // Members without cameras of their own draw on the top-most camera.
    const auto& cameras = lumen::LumG::cameras;
    if (cameras && cameras->list && !cameras->list->empty())
        set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{cameras->list->back()}));
}

CustomSubstate::~CustomSubstate() = default;

bool CustomSubstate::openerEnded() const { return !opener_.empty() && !TambleLua::stillRuns(opener_); }

bool CustomSubstate::closeOpen() {
    PlayState* screen = PlayState::instance;
    // One asked for and not yet open counts: its close takes the request back, so an open and
    // a close in one callback leave the screen as it was (resumed, when the open paused it).
    // Held: the close's onResume may ask for another.
    const runtime::Ref<CustomSubstate> requested(screen ? dynamic_cast<CustomSubstate*>(screen->_requestedSubState.get())
                                                        : nullptr);
    if (!instance && !requested) return false;
    closeScreens(requested.get());
    return true;
}

void CustomSubstate::closeScreens(const CustomSubstate* withdrawn) {
    if (PlayState* screen = PlayState::instance) {
        screen->closeSubState();
        screen->withdrawSubStateRequest(withdrawn);
    }
    instance = nullptr;
}

void CustomSubstate::create() {
    instance = this;
    tell("onCustomSubstateCreate", {name});
    MusicBeatSubstate::create();
    tell("onCustomSubstateCreatePost", {name});
}

void CustomSubstate::closeInItsScriptsPlace() {
    PlayState* screen = PlayState::instance;
    if (screen && screen->subState.get() == this) {
        if (!screen->replacingSubState(this)) closeScreens(nullptr);
    } else {
        close();
    }
}

void CustomSubstate::update(double elapsed) {
    // Left open, it would hold the song paused under it for good: it closes as its script's
    // own close would have, once.
    if (openerEnded()) return closeInItsScriptsPlace();
    const uint64_t failedBefore = TambleLua::failedEvents(opener_);
    tell("onCustomSubstateUpdate", {name, Dynamic(elapsed)});
    MusicBeatSubstate::update(elapsed);
    tell("onCustomSubstateUpdatePost", {name, Dynamic(elapsed)});
    failedUpdates_ = TambleLua::failedEvents(opener_) > failedBefore ? failedUpdates_ + 1 : 0;
    if (failedUpdates_ < kFailedUpdatesToClose) return;
    RT_TRACE(Dynamic("CustomSubstate " + name.toString() + ": its script failed in " +
                     std::to_string(kFailedUpdatesToClose) + " updates in a row; closed"));
    failedUpdates_ = 0;
    closeInItsScriptsPlace();
}

void CustomSubstate::destroy() {
    tell("onCustomSubstateDestroy", {name});
    // Its script's screen went with it: no script is left to close what `instance` names.
    if (instance == this && openerEnded()) instance = nullptr;
    MusicBeatSubstate::destroy();
}

RT_REFLECT(CustomSubstate, "CustomSubstate", MusicBeatSubstate) {
    b.constructor<Dynamic>(runtime::arg("name"))
        .staticField("name", &CustomSubstate::name)
        .staticField("instance", &CustomSubstate::instance);
}
