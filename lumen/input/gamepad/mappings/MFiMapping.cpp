/*
 * Maps MFi controllers with the same tables PS4Mapping uses, so a change to those tables affects
 * both families. initValues sets the two MFi sticks, which getID searches after the table, while
 * getRawID passes the same stick records itself. It has no labels of its own: getInputLabel stays
 * the base's, so an input shows the shared label if getRawID finds it.
 */
#include "lumen/input/gamepad/mappings/MFiMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/MFiID.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;

constexpr const auto& kRawToID = mapping::kPS4AndMFiRawToID;
constexpr const auto& kIDToRaw = mapping::kPS4AndMFiIDToRaw;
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
