/*
 * Gives game objects their ID, their combined life-cycle steps and their camera lookup, then
 * registers these members so script code can reach them by name. Stops pass mayStop before a flag
 * falls, while turning a flag on asks nothing. Camera getters read the object's own list and fall
 * back to LumCamera::_defaultCameras. The registration ends by replacing some entries with
 * versions that call LumDestroyUtil::refuseStopping before the member itself runs.
 */
#include "lumen/LumBasic.hpp"

#include <string_view>
#include <utility>

#include "lumen/LumCamera.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "lumen/LumBasicReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

int32_t LumBasic::idEnumerator = 0;

// The ID is the counter's value before it advances, so the first object gets 0 and the next 1.
LumBasic::LumBasic() : ID(idEnumerator) {
    idEnumerator = int32_t(uint32_t(idEnumerator) + 1u);  // wraps like the script integers
}

LumBasic::~LumBasic() = default;

void LumBasic::destroy() {
    set_exists(false);
    _cameras = nullptr;
}

void LumBasic::kill() {
    // Asked once for both flags: set_alive refuses on narrower grounds than set_exists, so without
    // this a refused kill could leave the object existing but no longer alive.
    if (!mayStop("kill")) return;
    set_alive(false);
    set_exists(false);
}

void LumBasic::revive() {
    set_alive(true);
    set_exists(true);
}

bool LumBasic::mayStop(const char* member, bool screensOnly) const {
    return LumDestroyUtil::mayStop(*this, member, true, screensOnly);
}

// Replaces only the first entry of an existing list and keeps the rest. The list is changed in
// place, so whoever shares it sees the new camera. A null camera is stored as a null entry, and
// get_camera then returns null instead of a default.
LumCamera* LumBasic::set_camera(LumCamera* camera) {
    if (!_cameras) {
        _cameras = std::make_shared<LumCameraList>(1, runtime::Ref<LumCamera>(camera));
    } else {
        if (_cameras->empty()) _cameras->resize(1);
        (*_cameras)[0] = camera;
    }
    return camera;
}

LumCameraListRef LumBasic::set_cameras(LumCameraListRef list) {
    _cameras = list;
    return list;
}

LumCamera* LumBasic::get_camera() const {
    // An empty own list also falls back to the defaults here, whereas get_cameras returns that
    // empty list as it is.
    if (!_cameras || _cameras->empty()) {
        const LumCameraListRef& defaults = LumCamera::_defaultCameras;
        return defaults && !defaults->empty() ? (*defaults)[0].get() : nullptr;
    }
    return (*_cameras)[0].get();
}

const LumCameraListRef& LumBasic::get_cameras() const { return _cameras ? _cameras.ref() : LumCamera::_defaultCameras; }

std::string LumBasic::toString() const {
    return LumStringUtil::getDebugString({LabelValuePair::weak("active", active), LabelValuePair::weak("visible", visible),
                                        LabelValuePair::weak("alive", alive), LabelValuePair::weak("exists", exists)});
}

}  // namespace lumen

using lumen::LumBasic;
using runtime::Dynamic;

RT_REFLECT(LumBasic, "lumen.LumBasic", void) {
    using namespace lumen;
    using runtime::arg;
    b.field("ID", &LumBasic::ID)
        .field("active", &LumBasic::active)
        .field("visible", &LumBasic::visible)
        .field("alive", &LumBasic::alive)
        .field("exists", &LumBasic::exists)
        .field("lumenType", &LumBasic::lumenType)
        .field(
            "_cameras", [](LumBasic& o) { return LumCamera::listToDynamic(o._cameras); },
            [](LumBasic& o, const Dynamic& v) { o._cameras = LumCamera::listFromDynamic(v, "LumBasic._cameras"); })
        .property("visible", nullptr, &LumBasic::set_visible)
        .property("alive", nullptr, &LumBasic::set_alive)
        .property("camera", &LumBasic::get_camera, &LumBasic::set_camera)
        .method("destroy", &LumBasic::destroy)
        .method("kill", &LumBasic::kill)
        .method("revive", &LumBasic::revive)
        .method("update", &LumBasic::update, arg("elapsed"))
        .method("draw", &LumBasic::draw)
        .method("set_visible", &LumBasic::set_visible, arg("value"))
        .method("set_active", &LumBasic::set_active, arg("value"))
        .method("set_exists", &LumBasic::set_exists, arg("value"))
        .method("set_alive", &LumBasic::set_alive, arg("value"))
        .method("get_camera", &LumBasic::get_camera)
        .method("set_camera", &LumBasic::set_camera, arg("value"))
        .rawMethod("get_cameras", [](LumBasic& o, runtime::Args) { return LumCamera::listToDynamic(o.get_cameras()); })
        .rawMethod("set_cameras",
                   [](LumBasic& o, runtime::Args a) {
                       // No argument counts as null, which listFromDynamic turns into a null list,
                       // so the defaults apply again.
                       Dynamic v = a.empty() ? Dynamic() : a[0];
                       o.set_cameras(LumCamera::listFromDynamic(v, "LumBasic.set_cameras"));
                       return v;
                   })
        .method("toString", &LumBasic::toString)
        .staticField("idEnumerator", &LumBasic::idEnumerator);
    runtime::ClassInfo& info = LumBasic::staticClass();
    // What stops an object the game runs it by (see LumDestroyUtil::refuseStopping), called or
    // written by name.
    for (const char* name : {"kill", "set_active", "set_exists"}) {
        runtime::MethodInfo m = *info.findMethod(name);
        const bool kills = std::string_view(name) == "kill";
        m.invoke = [name, kills, call = std::move(m.invoke)](runtime::Object* o, runtime::Args a) {
            // The refusal comes before the real call. A kill is a stop whatever its arguments; a
            // setter is one when its argument is false or left out, so set_active(true) passes.
            LumDestroyUtil::refuseStopping(*o, name, kills || a.empty() || !a[0].toBool());
            return call(o, a);
        };
        info.addMethod(std::move(m));
    }
    using Setter = bool (LumBasic::*)(bool);
    for (const auto& setter : {std::pair<const char*, Setter>{"active", &LumBasic::set_active},
                               std::pair<const char*, Setter>{"exists", &LumBasic::set_exists}}) {
        const char* const name = setter.first;
        const Setter set = setter.second;
        // The setter is called through a pointer to a virtual member, so a subclass override runs.
        // The result is the flag as the setter left it, which may differ from the value written.
        reflect::property<LumBasic>(
            info, name, {},
            [name, set](LumBasic& o, const Dynamic& v) {
                LumDestroyUtil::refuseStopping(o, name, !v.toBool());
                return Dynamic((o.*set)(v.toBool()));
            },
            runtime::detail::checkOf<bool>({&info, name}, {}));
    }
    // Reading builds a new script array, so changing that array does not touch the object until it
    // is written back.
    reflect::property<LumBasic>(
        info, "cameras", [](LumBasic& o) { return LumCamera::listToDynamic(o.get_cameras()); },
        [](LumBasic& o, const Dynamic& v) {
            o.set_cameras(LumCamera::listFromDynamic(v, "LumBasic.cameras"));
            return v;
        });
}
