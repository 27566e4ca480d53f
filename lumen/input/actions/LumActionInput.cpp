/*
 * Gives the input devices and input types their script enumerations and printable names, and
 * supplies the base behaviour of an action input. The enumerations are defined on first request
 * and shared afterwards, so the registrar and the script converters work with the same
 * description. The base input answers false to check, and compareState hands the comparison of a
 * button state to LumInput. The registrations at the end open these classes to scripts.
 */
#include "lumen/input/actions/LumActionInput.hpp"

#include "lumen/input/LumInput.hpp"
#include "lumen/input/actions/ActionReflect.hpp"
#include "lumen/input/actions/LumAction.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen {

// The static is set on the first call only, so the enumeration is defined once however many
// callers ask for it.
const runtime::EnumInfo* lumInputDeviceEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.input.actions.LumInputDevice",
        {{"UNKNOWN", 0}, {"MOUSE", 0}, {"MOUSE_WHEEL", 0}, {"KEYBOARD", 0}, {"GAMEPAD", 0}, {"STEAM_CONTROLLER", 0},
         {"ILUMINPUT_OBJECT", 0}, {"OTHER", 0}, {"ANDROID", 0}, {"ALL", 0}, {"NONE", 0}});
    return info;
}

const char* nameOf(LumInputDevice d) noexcept {
    // Indexed by the enumerator's value, so the order must follow LumInputDevice; a new device
    // needs its name at the matching place here and an entry in the definition above.
    static const char* const names[] = {"UNKNOWN",          "MOUSE", "MOUSE_WHEEL", "KEYBOARD", "GAMEPAD", "STEAM_CONTROLLER",
                                        "ILUMINPUT_OBJECT", "OTHER", "ANDROID",     "ALL",      "NONE"};
    const auto i = static_cast<size_t>(d);
    // Eleven names cover 0 to 10, so 1 gives MOUSE and 11 gives an empty text. A negative value
    // turns into a very large size_t and ends up there too.
    return i < std::size(names) ? names[i] : "";
}

const runtime::EnumInfo* lumInputTypeEnum() {
    static const runtime::EnumInfo* info =
        runtime::registry::defineEnum("lumen.input.actions.LumInputType", {{"DIGITAL", 0}, {"ANALOG", 0}});
    return info;
}

// Any value other than ANALOG reads as DIGITAL.
const char* nameOf(LumInputType t) noexcept { return t == LumInputType::ANALOG ? "ANALOG" : "DIGITAL"; }

// An absent device prints as null, which differs from the device named NONE.
std::string LumInputDeviceObject::toString() const {
    return std::string("{device:") + (device ? nameOf(*device) : "null") + ",id:" + std::to_string(id) +
           ",model:" + model + "}";
}

// An input of this plain class does not trigger its action; LumAction::check gets false from it on
// every evaluation.
bool LumActionInput::check(LumAction*) { return false; }

bool LumActionInput::compareState(int32_t condition, int32_t current) {
    // The two arguments change places here: this class takes the condition first, stateMatches
    // takes the current state first.
    return LumInput::stateMatches(current, condition);
}

}  // namespace lumen

namespace {
// Asks for both enumerations so that they get defined even if no C++ code has needed them yet.
const runtime::Registrar enumRegistrar([] {
    lumen::lumInputDeviceEnum();
    lumen::lumInputTypeEnum();
});
}  // namespace

using lumen::LumActionInput;
using lumen::LumInputDevice;
using lumen::LumInputDeviceID;
using lumen::LumInputDeviceObject;
using lumen::LumInputType;

// Registers the constants by address, so the id values are not written a second time here.
RT_REFLECT(LumInputDeviceID, "lumen.input.actions.LumInputDeviceID", void) {
    b.staticField("ALL", &LumInputDeviceID::ALL)
        .staticField("FIRST_ACTIVE", &LumInputDeviceID::FIRST_ACTIVE)
        .staticField("NONE", &LumInputDeviceID::NONE);
}

RT_REFLECT(LumInputDeviceObject, "lumen.input.actions.LumInputDeviceObject", void) {
    b.constructor<std::optional<LumInputDevice>, int32_t, std::optional<std::string>>(
         runtime::opt("device"), runtime::arg("id", 0), runtime::opt("model"))
        .field("device", &LumInputDeviceObject::device)
        .field("id", &LumInputDeviceObject::id)
        .field("model", &LumInputDeviceObject::model)
        .method("toString", &LumInputDeviceObject::toString);
}

RT_REFLECT(LumActionInput, "lumen.input.actions.LumActionInput", void) {
    b.constructor<LumInputType, LumInputDevice, int32_t, int32_t, int32_t>(
         runtime::arg("type"), runtime::arg("device"), runtime::arg("inputID"), runtime::arg("trigger"),
         runtime::arg("deviceID", LumInputDeviceID::FIRST_ACTIVE))
        .field("type", &LumActionInput::type)
        .field("device", &LumActionInput::device)
        .field("deviceID", &LumActionInput::deviceID)
        .field("destroyed", &LumActionInput::destroyed)
        .field("inputID", &LumActionInput::inputID)
        .field("trigger", &LumActionInput::trigger)
        .method("update", &LumActionInput::update)
        .method("destroy", &LumActionInput::destroy)
        .method("check", &LumActionInput::check, runtime::arg("action"))
        .rawMethod("compareState",
                   [](LumActionInput&, runtime::Args a) {
                       // The instance form ignores its object and gives the same result as the
                       // static one below, with the condition first in both.
                       return runtime::Dynamic(
                           LumActionInput::compareState(lumen::scriptArg(a, 0).toInt(), lumen::scriptArg(a, 1).toInt()));
                   })
        .staticMethod("compareState", &LumActionInput::compareState, runtime::arg("condition"), runtime::arg("current"));
}
