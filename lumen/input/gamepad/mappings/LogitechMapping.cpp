/*
 * Translates Logitech button numbers to logical input ids and back, and names the inputs. The
 * constructor hands over to construct, which calls initValues to set the two sticks. Lookups in
 * both directions try a fixed table first and the stick directions after it, so a table entry wins
 * over a direction.
 */
#include "lumen/input/gamepad/mappings/LogitechMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/LogitechID.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;

// A raw id may be negative, as -5 is for GUIDE, but not -1, which getRawID returns when there is
// no such input.
constexpr LumGamepadMapping::IdPair kRawToID[] = {
    {1, ID::A},
    {2, ID::B},
    {0, ID::X},
    {3, ID::Y},
    {4, ID::LEFT_SHOULDER},
    {5, ID::RIGHT_SHOULDER},
    {8, ID::BACK},
    {9, ID::START},
    {10, ID::LEFT_STICK_CLICK},
    {11, ID::RIGHT_STICK_CLICK},
    {-5, ID::GUIDE},
    {16, ID::DPAD_UP},
    {17, ID::DPAD_DOWN},
    {18, ID::DPAD_LEFT},
    {19, ID::DPAD_RIGHT},
    {6, ID::LEFT_TRIGGER},
    {7, ID::RIGHT_TRIGGER},
};
constexpr auto kIDToRaw = mapping::idToRaw(kRawToID);
// Each numeric label is the raw id plus one: X has raw id 0 and label 1, LEFT_TRIGGER has raw id 6
// and label 7. Ids left out, such as LEFT_STICK_CLICK, fall back to the shared label, here
// ls-click.
constexpr LumGamepadMapping::IdLabel kLabels[] = {
    {ID::A, "2"},
    {ID::B, "3"},
    {ID::X, "1"},
    {ID::Y, "4"},
    {ID::LEFT_SHOULDER, "5"},
    {ID::RIGHT_SHOULDER, "6"},
    {ID::BACK, "9"},
    {ID::START, "10"},
    {ID::GUIDE, "logitech"},
    {ID::LEFT_TRIGGER, "7"},
    {ID::RIGHT_TRIGGER, "8"},
};
}  // namespace

LogitechMapping::LogitechMapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) { construct(attachment); }

void LogitechMapping::initValues() {
    leftStick = LogitechID::LEFT_ANALOG_STICK;
    rightStick = LogitechID::RIGHT_ANALOG_STICK;
}

int32_t LogitechMapping::getID(int32_t rawID) const { return familyID(kRawToID, rawID); }

int32_t LogitechMapping::getRawID(int32_t id) const {
    return familyRawID(kIDToRaw, id, LogitechID::LEFT_ANALOG_STICK.get(), LogitechID::RIGHT_ANALOG_STICK.get());
}

const char* LogitechMapping::getInputLabel(int32_t id) const { return familyLabel(kLabels, id); }

}  // namespace lumen

using lumen::LogitechMapping;

RT_REFLECT(LogitechMapping, "lumen.input.gamepad.mappings.LogitechMapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &LogitechMapping::initValues)
        .method("getID", &LogitechMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &LogitechMapping::getRawID, runtime::arg("id"));
}
