/*
 * Maps a Wii Remote behind a Mayflash adapter, where the meaning of a button number depends on
 * what is plugged into the remote. The attachment field picks the tables for getID and getRawID,
 * and set_attachment keeps the two sticks in step with it, so change the attachment through that
 * method and not by writing the field. Each attachment has a raw-to-logical table and a reverse
 * one, the latter with extra entries for inputs that the forward table does not name.
 */
#include "lumen/input/gamepad/mappings/MayflashWiiRemoteMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/MayflashWiiRemoteID.hpp"
#include "lumen/input/gamepad/mappings/WiiRemoteMapping.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;
using Pair = LumGamepadMapping::IdPair;
using MID = MayflashWiiRemoteID;

constexpr Pair kRawDefault[] = {{8, ID::X},      {9, ID::Y},          {10, ID::A},         {11, ID::B},
                                {12, ID::BACK},  {13, ID::START},     {19, ID::GUIDE},     {22, ID::DPAD_UP},
                                {23, ID::DPAD_DOWN}, {24, ID::DPAD_LEFT}, {25, ID::DPAD_RIGHT}};
constexpr Pair kRawNunchuk[] = {{4, ID::DPAD_UP}, {5, ID::DPAD_DOWN}, {6, ID::DPAD_LEFT},     {7, ID::DPAD_RIGHT},
                                {8, ID::X},       {9, ID::Y},         {10, ID::A},            {11, ID::B},
                                {12, ID::BACK},   {13, ID::START},    {14, ID::LEFT_TRIGGER}, {15, ID::LEFT_SHOULDER},
                                {19, ID::GUIDE}};
// Raw ids are reused between attachments: 12 is BACK on the remote alone and with a Nunchuk but
// LEFT_TRIGGER here, where BACK is 16.
constexpr Pair kRawClassic[] = {{4, ID::DPAD_UP},         {5, ID::DPAD_DOWN},      {6, ID::DPAD_LEFT},
                                {7, ID::DPAD_RIGHT},      {8, ID::X},              {9, ID::Y},
                                {10, ID::A},              {11, ID::B},             {12, ID::LEFT_TRIGGER},
                                {13, ID::RIGHT_TRIGGER},  {14, ID::LEFT_SHOULDER}, {15, ID::RIGHT_SHOULDER},
                                {16, ID::BACK},           {17, ID::START},         {19, ID::GUIDE}};

// The Nunchuk's pointer axes and the Classic Controller's buttons 1 and 2, which have no
// raw-to-logical entry.
constexpr Pair kPointer[] = {{ID::POINTER_X, 2}, {ID::POINTER_Y, 3}};
constexpr Pair kClassicExtras[] = {{ID::EXTRA_0, MID::CLASSIC_ONE}, {ID::EXTRA_1, MID::CLASSIC_TWO}};
constexpr auto kIdDefault = mapping::idToRaw(kRawDefault);
// The extra pairs already run from id to raw, unlike the table beside them, so they are passed
// separately as a second argument.
constexpr auto kIdNunchuk = mapping::idToRaw(kRawNunchuk, kPointer);
constexpr auto kIdClassic = mapping::idToRaw(kRawClassic, kClassicExtras);
}  // namespace

MayflashWiiRemoteMapping::MayflashWiiRemoteMapping(std::optional<LumGamepadAttachment> attachment)
    : LumGamepadMapping(Deferred{}) {
    construct(attachment);
}

// During construction both sticks are still null only if no attachment was given, as each case of
// set_attachment sets leftStick. A later call that finds a stick in place leaves the sticks alone.
void MayflashWiiRemoteMapping::initValues() {
    supportsPointer = true;
    // Made without an attachment, the remote is alone and its d-pad is read as a stick.
    if (!leftStick && !rightStick) set_attachment(attachment);
}

// Both sticks are assigned in each case, so none lingers from an earlier attachment: going from
// Classic Controller to Nunchuk clears rightStick, and getAnalogStick then gives null for
// RIGHT_ANALOG_STICK. Values other than the two named ones are treated as the remote alone.
LumGamepadAttachment MayflashWiiRemoteMapping::set_attachment(LumGamepadAttachment value) {
    switch (value) {
        case LumGamepadAttachment::WII_NUNCHUCK:
            leftStick = MID::LEFT_ANALOG_STICK;
            rightStick = nullptr;
            break;
        case LumGamepadAttachment::WII_CLASSIC_CONTROLLER:
            leftStick = MID::LEFT_ANALOG_STICK;
            rightStick = MID::RIGHT_ANALOG_STICK;
            break;
        default:
            leftStick = MID::REMOTE_DPAD;
            rightStick = nullptr;
            break;
    }
    return LumGamepadMapping::set_attachment(value);
}

int32_t MayflashWiiRemoteMapping::getID(int32_t raw) const {
    switch (attachment) {
        case LumGamepadAttachment::WII_NUNCHUCK: return getIDNunchuk(raw);
        case LumGamepadAttachment::WII_CLASSIC_CONTROLLER: return getIDClassicController(raw);
        default: return getIDDefault(raw);
    }
}

int32_t MayflashWiiRemoteMapping::getRawID(int32_t id) const {
    switch (attachment) {
        case LumGamepadAttachment::WII_NUNCHUCK: return getRawNunchuk(id);
        case LumGamepadAttachment::WII_CLASSIC_CONTROLLER: return getRawClassicController(id);
        default: return getRawDefault(id);
    }
}

// The table alone decides. Although leftStick is REMOTE_DPAD for a lone remote, its directions are
// not searched, so raw id 22 is reported as DPAD_UP and not as a stick direction.
int32_t MayflashWiiRemoteMapping::getIDDefault(int32_t raw) const {
    const Pair* p = findPair(kRawDefault, raw);
    return p ? p->to : ID::NONE;
}

int32_t MayflashWiiRemoteMapping::getIDNunchuk(int32_t raw) const {
    if (const Pair* p = findPair(kRawNunchuk, raw)) return p->to;
    // Compares with the stick record itself and not with leftStick, so a direct call gives the
    // same result whatever attachment is set.
    const LumGamepadAnalogStick& s = *MID::LEFT_ANALOG_STICK;
    if (raw == s.rawUp) return ID::LEFT_STICK_DIGITAL_UP;
    if (raw == s.rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
    if (raw == s.rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
    if (raw == s.rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
    return ID::NONE;
}

// familyID reads leftStick and rightStick, so the stick directions found here depend on the
// current attachment; the button table does not.
int32_t MayflashWiiRemoteMapping::getIDClassicController(int32_t raw) const { return familyID(kRawClassic, raw); }

int32_t MayflashWiiRemoteMapping::getRawDefault(int32_t id) const {
    const Pair* p = findPair(kIdDefault, id);
    return p ? p->to : -1;
}

int32_t MayflashWiiRemoteMapping::getRawNunchuk(int32_t id) const {
    return familyRawID(kIdNunchuk, id, MID::LEFT_ANALOG_STICK.get(), nullptr);
}

int32_t MayflashWiiRemoteMapping::getRawClassicController(int32_t id) const {
    // What the Classic table does not name, the remote-alone table answers.
    if (const Pair* p = findPair(kIdClassic, id)) return p->to;
    // A result of -1 means the id is no stick direction, and only then is the remote-alone table
    // asked.
    const int32_t stick = stickDirectionRawID(id, MID::LEFT_ANALOG_STICK.get(), MID::RIGHT_ANALOG_STICK.get());
    return stick != -1 ? stick : getRawDefault(id);
}

const char* MayflashWiiRemoteMapping::getInputLabel(int32_t id) const {
    // The Wii label is chosen by attachment too. Only when it is null does the base's rule apply,
    // which needs a raw id under the current attachment.
    if (const char* l = WiiRemoteMapping::getWiiInputLabel(id, attachment)) return l;
    return LumGamepadMapping::getInputLabel(id);
}

}  // namespace lumen

using lumen::MayflashWiiRemoteMapping;

RT_REFLECT(MayflashWiiRemoteMapping, "lumen.input.gamepad.mappings.MayflashWiiRemoteMapping", lumen::LumGamepadMapping) {
    using M = MayflashWiiRemoteMapping;
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &M::initValues)
        .method("getID", &M::getID, runtime::arg("rawID"))
        .method("getRawID", &M::getRawID, runtime::arg("id"))
        .method("getIDDefault", &M::getIDDefault, runtime::arg("rawID"))
        .method("getIDNunchuk", &M::getIDNunchuk, runtime::arg("rawID"))
        .method("getIDClassicController", &M::getIDClassicController, runtime::arg("rawID"))
        .method("getRawDefault", &M::getRawDefault, runtime::arg("id"))
        .method("getRawNunchuk", &M::getRawNunchuk, runtime::arg("id"))
        .method("getRawClassicController", &M::getRawClassicController, runtime::arg("id"));
}
