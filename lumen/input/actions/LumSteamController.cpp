/*
 * Registers the Steam controller types with the reflection system, so that scripts can reach their
 * fields and methods by name. Most members are bound directly. The controller list and the
 * connected handles go through small converters, because they are held as C++ containers and
 * scripts need dynamic values.
 */
#include "lumen/input/actions/LumSteamController.hpp"

#include "lumen/input/actions/ActionReflect.hpp"

using lumen::DigitalActionData;
using lumen::LumSteamController;
using lumen::LumSteamControllerMetadata;
using lumen::LumSteamUpdater;

// Both constructor arguments may be left out by a script and then count as false.
RT_REFLECT(DigitalActionData, "lumen.input.actions.DigitalActionData", void) {
    b.constructor<bool, bool>(runtime::arg("bActive", false), runtime::arg("bState", false))
        .field("bActive", &DigitalActionData::bActive)
        .field("bState", &DigitalActionData::bState);
}

// Only the fields are bound here, with no constructor beside them.
RT_REFLECT(LumSteamControllerMetadata, "lumen.input.actions.LumSteamControllerMetadata", void) {
    b.field("handle", &LumSteamControllerMetadata::handle)
        .field("actionSet", &LumSteamControllerMetadata::actionSet)
        .field("active", &LumSteamControllerMetadata::active)
        .field("connected", &LumSteamControllerMetadata::connected);
}

// Exposes the two time fields next to the update and focus methods, so a script can read the
// timers as well as drive the updater.
RT_REFLECT(LumSteamUpdater, "lumen.input.actions.LumSteamUpdater", void) {
    b.field("controllerTime", &LumSteamUpdater::controllerTime)
        .field("originTime", &LumSteamUpdater::originTime)
        .method("destroy", &LumSteamUpdater::destroy)
        .method("reset", &LumSteamUpdater::reset)
        .method("update", &LumSteamUpdater::update)
        .method("onFocus", &LumSteamUpdater::onFocus)
        .method("onFocusLost", &LumSteamUpdater::onFocusLost);
}

namespace {
// An unset list is given to scripts as an empty dynamic value, which keeps it distinct from a list
// that is set but has no entries.
runtime::Dynamic controllerList() {
    if (!LumSteamController::controllers) return {};
    return lumen::detail::toList(*LumSteamController::controllers);
}
// The counterpart of the getter: null unsets the list, while any other value is converted to typed
// metadata entries and replaces the whole list.
void setControllerList(const runtime::Dynamic& v) {
    if (v.isNull())
        LumSteamController::controllers.reset();
    else
        LumSteamController::controllers = lumen::detail::fromList<LumSteamControllerMetadata>(v);
}
// Wraps each integer handle as a dynamic value, in the order received. With no controllers
// connected the script gets an empty array, not null.
runtime::Dynamic connectedControllers() {
    std::vector<runtime::Dynamic> out;
    for (int32_t h : LumSteamController::getConnectedControllers()) out.emplace_back(h);
    return runtime::Dynamic::array(std::move(out));
}
}  // namespace

RT_REFLECT(LumSteamController, "lumen.input.actions.LumSteamController", void) {
    using S = LumSteamController;
    // The two signals are marked as nullable, so null is an accepted value for them. The MAX
    // properties have a null setter and are therefore read-only; their getters are also registered
    // as plain methods, so both spellings reach the same function. The data argument of
    // getAnalogActionData is optional. getConnectedControllers is bound to the wrapper above
    // instead of the class method, so that scripts receive a dynamic array.
    b.staticField("CONTROLLER_CONNECT_POLL_TIME", &S::CONTROLLER_CONNECT_POLL_TIME)
        .staticField("ORIGIN_DATA_POLL_TIME", &S::ORIGIN_DATA_POLL_TIME)
        .staticField("onControllerConnect", &S::onControllerConnect, runtime::mayBeNull)
        .staticField("onOriginUpdate", &S::onOriginUpdate, runtime::mayBeNull)
        .staticProperty("controllers", &controllerList, &setControllerList)
        .staticProperty("MAX_CONTROLLERS", &S::get_MAX_CONTROLLERS, nullptr)
        .staticProperty("MAX_ORIGINS", &S::get_MAX_ORIGINS, nullptr)
        .staticMethod("get_MAX_CONTROLLERS", &S::get_MAX_CONTROLLERS)
        .staticMethod("get_MAX_ORIGINS", &S::get_MAX_ORIGINS)
        .staticMethod("init", &S::init)
        .staticMethod("clear", &S::clear)
        .staticMethod("getActionSetHandle", &S::getActionSetHandle, runtime::arg("name"))
        .staticMethod("getCurrentActionSet", &S::getCurrentActionSet, runtime::arg("controller"))
        .staticMethod("activateActionSet", &S::activateActionSet, runtime::arg("controller"), runtime::arg("actionSet"))
        .staticMethod("getDigitalActionHandle", &S::getDigitalActionHandle, runtime::arg("name"))
        .staticMethod("getAnalogActionHandle", &S::getAnalogActionHandle, runtime::arg("name"))
        .staticMethod("getDigitalActionData", &S::getDigitalActionData, runtime::arg("controller"), runtime::arg("action"))
        .staticMethod("getAnalogActionData", &S::getAnalogActionData, runtime::arg("controller"), runtime::arg("action"),
                      runtime::opt("data"))
        .staticMethod("getConnectedControllers", &connectedControllers)
        .staticMethod("getFirstActiveHandle", &S::getFirstActiveHandle);
}
