#include "source/CustomSubstate.hpp"

#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraList.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/PlayState.hpp"

using runtime::Dynamic;

Dynamic CustomSubstate::name = Dynamic("unnamed");
runtime::Ref<CustomSubstate> CustomSubstate::instance;

namespace {
// Every script of the play screen hears it; answers and stops are not looked at.
void tell(const char* event, std::vector<Dynamic> args) {
    if (PlayState::instance) PlayState::instance->callOnLuas(event, args, true);
}
}  // namespace

CustomSubstate::CustomSubstate(const Dynamic& givenName) {
    name = givenName;
    // Members without cameras of their own draw on the top-most camera.
    const auto& cameras = lumen::LumG::cameras;
    if (cameras && cameras->list && !cameras->list->empty())
        set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{cameras->list->back()}));
}

CustomSubstate::~CustomSubstate() = default;

void CustomSubstate::create() {
    instance = this;
    tell("onCustomSubstateCreate", {name});
    MusicBeatSubstate::create();
    tell("onCustomSubstateCreatePost", {name});
}

void CustomSubstate::update(double elapsed) {
    tell("onCustomSubstateUpdate", {name, Dynamic(elapsed)});
    MusicBeatSubstate::update(elapsed);
    tell("onCustomSubstateUpdatePost", {name, Dynamic(elapsed)});
}

void CustomSubstate::destroy() {
    tell("onCustomSubstateDestroy", {name});
    MusicBeatSubstate::destroy();
}

RT_REFLECT(CustomSubstate, "CustomSubstate", MusicBeatSubstate) {
    b.constructor<Dynamic>(runtime::arg("name"))
        .staticField("name", &CustomSubstate::name)
        .staticField("instance", &CustomSubstate::instance);
}
