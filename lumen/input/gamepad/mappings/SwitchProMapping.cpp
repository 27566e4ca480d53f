#include "lumen/input/gamepad/mappings/SwitchProMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/SwitchProID.hpp"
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
    {10, ID::BACK},
    {12, ID::START},
    {13, ID::LEFT_STICK_CLICK},
    {14, ID::RIGHT_STICK_CLICK},
    {11, ID::GUIDE},
    {17, ID::DPAD_UP},
    {18, ID::DPAD_DOWN},
    {19, ID::DPAD_LEFT},
    {20, ID::DPAD_RIGHT},
    {4, ID::LEFT_TRIGGER},
    {5, ID::RIGHT_TRIGGER},
    {21, ID::EXTRA_0},
};
constexpr auto kIDToRaw = mapping::idToRaw(kRawToID);
constexpr LumGamepadMapping::IdLabel kLabels[] = {
    {ID::A, "b"},
    {ID::B, "a"},
    {ID::X, "y"},
    {ID::Y, "x"},
    {ID::LEFT_SHOULDER, "l"},
    {ID::RIGHT_SHOULDER, "r"},
    {ID::BACK, "minus"},
    {ID::START, "plus"},
    {ID::GUIDE, "home"},
    {ID::LEFT_TRIGGER, "zl"},
    {ID::RIGHT_TRIGGER, "zr"},
    {ID::EXTRA_0, "capture"},
};
}  // namespace

SwitchProMapping::SwitchProMapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) { construct(attachment); }

void SwitchProMapping::initValues() {
    leftStick = SwitchProID::LEFT_ANALOG_STICK;
    rightStick = SwitchProID::RIGHT_ANALOG_STICK;
    supportsMotion = true;
}

int32_t SwitchProMapping::getID(int32_t rawID) const { return familyID(kRawToID, rawID); }

int32_t SwitchProMapping::getRawID(int32_t id) const {
    return familyRawID(kIDToRaw, id, SwitchProID::LEFT_ANALOG_STICK.get(), SwitchProID::RIGHT_ANALOG_STICK.get());
}

const char* SwitchProMapping::getInputLabel(int32_t id) const { return familyLabel(kLabels, id); }

}  // namespace lumen

using lumen::SwitchProMapping;

RT_REFLECT(SwitchProMapping, "lumen.input.gamepad.mappings.SwitchProMapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &SwitchProMapping::initValues)
        .method("getID", &SwitchProMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &SwitchProMapping::getRawID, runtime::arg("id"));
}
