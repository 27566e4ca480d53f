/*
 * Maps OUYA controllers through one fixed table, its reverse and two sticks. construct runs
 * initValues, which sets the sticks that getID searches when the table has no match; getRawID goes
 * the other way with the same stick records. Labels come from a short list first and from the base
 * after it.
 */
#include "lumen/input/gamepad/mappings/OUYAMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/OUYAID.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;

// BACK and START have no entry, so getRawID gives -1 for them and their label is null.
constexpr LumGamepadMapping::IdPair kRawToID[] = {
    {6, ID::A},
    {7, ID::B},
    {8, ID::X},
    {9, ID::Y},
    {15, ID::LEFT_SHOULDER},
    {16, ID::RIGHT_SHOULDER},
    {13, ID::LEFT_STICK_CLICK},
    {14, ID::RIGHT_STICK_CLICK},
    {16777234, ID::GUIDE},
    {17, ID::DPAD_UP},
    {18, ID::DPAD_DOWN},
    {19, ID::DPAD_LEFT},
    {20, ID::DPAD_RIGHT},
    {4, ID::LEFT_TRIGGER},
    {5, ID::RIGHT_TRIGGER},
};
constexpr auto kIDToRaw = mapping::idToRaw(kRawToID);
// The label a belongs to ID::B here, while the shared label a belongs to ID::A, so dropping the
// entry for A would give both the same label. LEFT_SHOULDER is not listed: its raw id 15 is found
// and the shared lb is used.
constexpr LumGamepadMapping::IdLabel kLabels[] = {
    {ID::A, "o"},
    {ID::B, "a"},
    {ID::X, "u"},
    {ID::Y, "y"},
    {ID::GUIDE, "home"},
};
}  // namespace

OUYAMapping::OUYAMapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) { construct(attachment); }

void OUYAMapping::initValues() {
    leftStick = OUYAID::LEFT_ANALOG_STICK;
    rightStick = OUYAID::RIGHT_ANALOG_STICK;
}

int32_t OUYAMapping::getID(int32_t rawID) const { return familyID(kRawToID, rawID); }

int32_t OUYAMapping::getRawID(int32_t id) const {
    return familyRawID(kIDToRaw, id, OUYAID::LEFT_ANALOG_STICK.get(), OUYAID::RIGHT_ANALOG_STICK.get());
}

const char* OUYAMapping::getInputLabel(int32_t id) const { return familyLabel(kLabels, id); }

}  // namespace lumen

using lumen::OUYAMapping;

RT_REFLECT(OUYAMapping, "lumen.input.gamepad.mappings.OUYAMapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &OUYAMapping::initValues)
        .method("getID", &OUYAMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &OUYAMapping::getRawID, runtime::arg("id"));
}
