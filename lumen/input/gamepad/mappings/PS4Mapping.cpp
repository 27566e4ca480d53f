/*
 * Maps the PlayStation 4 controller with the id tables it shares with MFiMapping, adding its own
 * labels and the motion and pointer flags. construct clears both flags and then calls initValues,
 * which turns them on. getID searches the table and then the sticks set there, and getRawID goes
 * the other way with the same stick records.
 */
#include "lumen/input/gamepad/mappings/PS4Mapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/PS4ID.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;

constexpr const auto& kRawToID = mapping::kPS4AndMFiRawToID;
constexpr const auto& kIDToRaw = mapping::kPS4AndMFiIDToRaw;
// ID::A is labelled x here, while the shared label x belongs to ID::X, so a label alone does not
// identify an input across families. Stick clicks and the d-pad are not listed and take the shared
// labels if they have a raw id.
constexpr LumGamepadMapping::IdLabel kLabels[] = {
    {ID::A, "x"},
    {ID::B, "circle"},
    {ID::X, "square"},
    {ID::Y, "triangle"},
    {ID::LEFT_SHOULDER, "l1"},
    {ID::RIGHT_SHOULDER, "r1"},
    {ID::BACK, "share"},
    {ID::START, "options"},
    {ID::GUIDE, "ps"},
    {ID::LEFT_TRIGGER, "l2"},
    {ID::RIGHT_TRIGGER, "r2"},
};
}  // namespace

PS4Mapping::PS4Mapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) { construct(attachment); }

void PS4Mapping::initValues() {
    leftStick = PS4ID::LEFT_ANALOG_STICK;
    rightStick = PS4ID::RIGHT_ANALOG_STICK;
    supportsMotion = true;
    supportsPointer = true;
}

int32_t PS4Mapping::getID(int32_t rawID) const { return familyID(kRawToID, rawID); }

int32_t PS4Mapping::getRawID(int32_t id) const {
    return familyRawID(kIDToRaw, id, PS4ID::LEFT_ANALOG_STICK.get(), PS4ID::RIGHT_ANALOG_STICK.get());
}

const char* PS4Mapping::getInputLabel(int32_t id) const { return familyLabel(kLabels, id); }

}  // namespace lumen

using lumen::PS4Mapping;

RT_REFLECT(PS4Mapping, "lumen.input.gamepad.mappings.PS4Mapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &PS4Mapping::initValues)
        .method("getID", &PS4Mapping::getID, runtime::arg("rawID"))
        .method("getRawID", &PS4Mapping::getRawID, runtime::arg("id"));
}
