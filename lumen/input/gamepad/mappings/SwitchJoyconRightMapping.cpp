#include "lumen/input/gamepad/mappings/SwitchJoyconRightMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/SwitchJoyconRightID.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;

constexpr LumGamepadMapping::IdPair kRawToID[] = {
    {6, ID::A},
    {7, ID::B},
    {8, ID::X},
    {9, ID::Y},
    {15, ID::LEFT_SHOULDER},
    {16, ID::RIGHT_SHOULDER},
    {12, ID::START},
    {13, ID::LEFT_STICK_CLICK},
    {11, ID::GUIDE},
    {5, ID::RIGHT_TRIGGER},
    {10, ID::EXTRA_0},
};
constexpr auto kIDToRaw = mapping::idToRaw(kRawToID);
constexpr LumGamepadMapping::IdLabel kLabels[] = {
    {ID::A, "a"},
    {ID::B, "x"},
    {ID::X, "b"},
    {ID::Y, "y"},
    {ID::LEFT_SHOULDER, "sl"},
    {ID::RIGHT_SHOULDER, "sr"},
    {ID::START, "plus"},
    {ID::GUIDE, "home"},
    {ID::RIGHT_TRIGGER, "zr"},
    {ID::EXTRA_0, "r"},
};
}  // namespace

SwitchJoyconRightMapping::SwitchJoyconRightMapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) { construct(attachment); }

void SwitchJoyconRightMapping::initValues() {
    leftStick = SwitchJoyconRightID::LEFT_ANALOG_STICK;
    supportsMotion = true;
}

int32_t SwitchJoyconRightMapping::getID(int32_t rawID) const { return familyID(kRawToID, rawID, false); }

int32_t SwitchJoyconRightMapping::getRawID(int32_t id) const {
    return familyRawID(kIDToRaw, id, SwitchJoyconRightID::LEFT_ANALOG_STICK.get(), nullptr);
}

const char* SwitchJoyconRightMapping::getInputLabel(int32_t id) const { return familyLabel(kLabels, id); }

}  // namespace lumen

using lumen::SwitchJoyconRightMapping;

RT_REFLECT(SwitchJoyconRightMapping, "lumen.input.gamepad.mappings.SwitchJoyconRightMapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &SwitchJoyconRightMapping::initValues)
        .method("getID", &SwitchJoyconRightMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &SwitchJoyconRightMapping::getRawID, runtime::arg("id"));
}
