#include "lumen/input/gamepad/mappings/SwitchJoyconLeftMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/SwitchJoyconLeftID.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;

constexpr LumGamepadMapping::IdPair kRawToID[] = {
    {4, ID::LEFT_TRIGGER},
    {6, ID::A},
    {7, ID::B},
    {8, ID::X},
    {9, ID::Y},
    {10, ID::EXTRA_0},
    {12, ID::START},
    {13, ID::LEFT_STICK_CLICK},
    {15, ID::LEFT_SHOULDER},
    {16, ID::RIGHT_SHOULDER},
};
constexpr auto kIDToRaw = mapping::idToRaw(kRawToID);
constexpr LumGamepadMapping::IdLabel kLabels[] = {
    {ID::A, "down"},
    {ID::B, "right"},
    {ID::X, "left"},
    {ID::Y, "up"},
    {ID::START, "minus"},
    {ID::LEFT_SHOULDER, "sl"},
    {ID::RIGHT_SHOULDER, "sr"},
    {ID::LEFT_TRIGGER, "zl"},
    {ID::EXTRA_0, "l"},
};
}  // namespace

SwitchJoyconLeftMapping::SwitchJoyconLeftMapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) { construct(attachment); }

void SwitchJoyconLeftMapping::initValues() {
    leftStick = SwitchJoyconLeftID::LEFT_ANALOG_STICK;
    supportsMotion = true;
}

int32_t SwitchJoyconLeftMapping::getID(int32_t rawID) const { return familyID(kRawToID, rawID, false); }

int32_t SwitchJoyconLeftMapping::getRawID(int32_t id) const {
    return familyRawID(kIDToRaw, id, SwitchJoyconLeftID::LEFT_ANALOG_STICK.get(), nullptr);
}

const char* SwitchJoyconLeftMapping::getInputLabel(int32_t id) const { return familyLabel(kLabels, id); }

}  // namespace lumen

using lumen::SwitchJoyconLeftMapping;

RT_REFLECT(SwitchJoyconLeftMapping, "lumen.input.gamepad.mappings.SwitchJoyconLeftMapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &SwitchJoyconLeftMapping::initValues)
        .method("getID", &SwitchJoyconLeftMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &SwitchJoyconLeftMapping::getRawID, runtime::arg("id"));
}
