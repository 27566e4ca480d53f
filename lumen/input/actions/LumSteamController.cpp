#include "lumen/input/actions/LumSteamController.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumSteamController;
using lumen::LumSteamControllerMetadata;

RT_REFLECT(LumSteamControllerMetadata, "lumen.input.actions.LumSteamControllerMetadata", void) {
    b.field("handle", &LumSteamControllerMetadata::handle)
        .field("actionSet", &LumSteamControllerMetadata::actionSet)
        .field("active", &LumSteamControllerMetadata::active)
        .field("connected", &LumSteamControllerMetadata::connected);
}

RT_REFLECT(LumSteamController, "lumen.input.actions.LumSteamController", void) {
    using S = LumSteamController;
    b.staticField("CONTROLLER_CONNECT_POLL_TIME", &S::CONTROLLER_CONNECT_POLL_TIME)
        .staticField("ORIGIN_DATA_POLL_TIME", &S::ORIGIN_DATA_POLL_TIME)
        .staticMethod("get_MAX_CONTROLLERS", &S::get_MAX_CONTROLLERS)
        .staticMethod("get_MAX_ORIGINS", &S::get_MAX_ORIGINS)
        .staticMethod("init", &S::init)
        .staticMethod("clear", &S::clear)
        .staticMethod("getActionSetHandle", &S::getActionSetHandle, runtime::arg("name"))
        .staticMethod("getCurrentActionSet", &S::getCurrentActionSet, runtime::arg("controller"))
        .staticMethod("activateActionSet", &S::activateActionSet, runtime::arg("controller"), runtime::arg("actionSet"))
        .staticMethod("getDigitalActionHandle", &S::getDigitalActionHandle, runtime::arg("name"))
        .staticMethod("getAnalogActionHandle", &S::getAnalogActionHandle, runtime::arg("name"))
        .staticMethod("getFirstActiveHandle", &S::getFirstActiveHandle);
}
