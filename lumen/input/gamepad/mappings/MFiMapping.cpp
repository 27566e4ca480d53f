#include "lumen/input/gamepad/mappings/MFiMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/MFiID.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;

constexpr LumGamepadMapping::IdPair kRawToID[] = {
    {6, ID::A},
    {7, ID::B},
    {8, ID::X},
    {9, ID::Y},
    {10, ID::BACK},
    {11, ID::GUIDE},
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
constexpr LumGamepadMapping::IdPair kIDToRaw[] = {
    {ID::A, 6},
    {ID::B, 7},
    {ID::X, 8},
    {ID::Y, 9},
    {ID::BACK, 10},
    {ID::GUIDE, 11},
    {ID::START, 12},
    {ID::LEFT_STICK_CLICK, 13},
    {ID::RIGHT_STICK_CLICK, 14},
    {ID::LEFT_SHOULDER, 15},
    {ID::RIGHT_SHOULDER, 16},
    {ID::DPAD_UP, 17},
    {ID::DPAD_DOWN, 18},
    {ID::DPAD_LEFT, 19},
    {ID::DPAD_RIGHT, 20},
    {ID::LEFT_TRIGGER, 4},
    {ID::RIGHT_TRIGGER, 5},
};
}  // namespace

MFiMapping::MFiMapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) { construct(attachment); }

void MFiMapping::initValues() {
    leftStick = MFiID::LEFT_ANALOG_STICK;
    rightStick = MFiID::RIGHT_ANALOG_STICK;
}

int32_t MFiMapping::getID(int32_t rawID) const { return familyID(kRawToID, rawID); }

int32_t MFiMapping::getRawID(int32_t id) const {
    return familyRawID(kIDToRaw, id, MFiID::LEFT_ANALOG_STICK.get(), MFiID::RIGHT_ANALOG_STICK.get());
}

}  // namespace lumen

using lumen::MFiMapping;

RT_REFLECT(MFiMapping, "lumen.input.gamepad.mappings.MFiMapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &MFiMapping::initValues)
        .method("getID", &MFiMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &MFiMapping::getRawID, runtime::arg("id"));
}
