#include "lumen/input/gamepad/mappings/XInputMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/XInputID.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;

constexpr LumGamepadMapping::IdPair kRawToID[] = {
    {-1, ID::GUIDE},
    {4, ID::LEFT_TRIGGER},
    {5, ID::RIGHT_TRIGGER},
    {6, ID::A},
    {7, ID::B},
    {8, ID::X},
    {9, ID::Y},
    {10, ID::BACK},
    {12, ID::START},
    {13, ID::LEFT_STICK_CLICK},
    {14, ID::RIGHT_STICK_CLICK},
    {15, ID::LEFT_SHOULDER},
    {16, ID::RIGHT_SHOULDER},
    {17, ID::DPAD_UP},
    {18, ID::DPAD_DOWN},
    {19, ID::DPAD_LEFT},
    {20, ID::DPAD_RIGHT},
};
constexpr auto kIDToRaw = mapping::idToRaw(kRawToID);
}  // namespace

XInputMapping::XInputMapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) { construct(attachment); }

void XInputMapping::initValues() {
    leftStick = XInputID::LEFT_ANALOG_STICK;
    rightStick = XInputID::RIGHT_ANALOG_STICK;
}

int32_t XInputMapping::getID(int32_t rawID) const { return familyID(kRawToID, rawID); }

int32_t XInputMapping::getRawID(int32_t id) const {
    return familyRawID(kIDToRaw, id, XInputID::LEFT_ANALOG_STICK.get(), XInputID::RIGHT_ANALOG_STICK.get());
}

}  // namespace lumen

using lumen::XInputMapping;

RT_REFLECT(XInputMapping, "lumen.input.gamepad.mappings.XInputMapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &XInputMapping::initValues)
        .method("getID", &XInputMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &XInputMapping::getRawID, runtime::arg("id"));
}
