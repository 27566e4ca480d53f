/*
 * Maps the PlayStation Vita's buttons and sticks through a fixed table and its reverse, with stick
 * directions as the second step of both lookups. construct calls initValues to set the sticks that
 * getID needs. The vertical stick axes are reported as flipped, where the base says no for every
 * axis.
 */
#include "lumen/input/gamepad/mappings/PSVitaMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/PSVitaID.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;

// GUIDE and the stick clicks have no entry, so getRawID answers -1 and their label is null.
constexpr LumGamepadMapping::IdPair kRawToID[] = {
    {6, ID::A},
    {7, ID::B},
    {8, ID::X},
    {9, ID::Y},
    {10, ID::BACK},
    {12, ID::START},
    {15, ID::LEFT_SHOULDER},
    {16, ID::RIGHT_SHOULDER},
    {17, ID::DPAD_UP},
    {18, ID::DPAD_DOWN},
    {19, ID::DPAD_LEFT},
    {20, ID::DPAD_RIGHT},
};
constexpr auto kIDToRaw = mapping::idToRaw(kRawToID);
constexpr LumGamepadMapping::IdLabel kLabels[] = {
    {ID::A, "x"},
    {ID::B, "circle"},
    {ID::X, "square"},
    {ID::Y, "triangle"},
    {ID::LEFT_SHOULDER, "l1"},
    {ID::RIGHT_SHOULDER, "r1"},
    {ID::BACK, "select"},
    {ID::LEFT_TRIGGER, "l2"},
    {ID::RIGHT_TRIGGER, "r2"},
};
}  // namespace

PSVitaMapping::PSVitaMapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) { construct(attachment); }

void PSVitaMapping::initValues() {
    leftStick = PSVitaID::LEFT_ANALOG_STICK;
    rightStick = PSVitaID::RIGHT_ANALOG_STICK;
}

int32_t PSVitaMapping::getID(int32_t rawID) const { return familyID(kRawToID, rawID); }

int32_t PSVitaMapping::getRawID(int32_t id) const {
    return familyRawID(kIDToRaw, id, PSVitaID::LEFT_ANALOG_STICK.get(), PSVitaID::RIGHT_ANALOG_STICK.get());
}

const char* PSVitaMapping::getInputLabel(int32_t id) const { return familyLabel(kLabels, id); }

// Reads y from the shared stick records, not from leftStick and rightStick, so the answer does not
// depend on initValues having run.
bool PSVitaMapping::isAxisFlipped(int32_t axisID) const {
    return axisID == PSVitaID::LEFT_ANALOG_STICK->y || axisID == PSVitaID::RIGHT_ANALOG_STICK->y;
}

}  // namespace lumen

using lumen::PSVitaMapping;

// isAxisFlipped and getInputLabel are not registered here; the base registers them and calls them
// virtually, so those calls reach the versions above.
RT_REFLECT(PSVitaMapping, "lumen.input.gamepad.mappings.PSVitaMapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &PSVitaMapping::initValues)
        .method("getID", &PSVitaMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &PSVitaMapping::getRawID, runtime::arg("id"));
}
