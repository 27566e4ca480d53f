#include "lumen/input/gamepad/mappings/WiiRemoteMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/id/WiiRemoteID.hpp"
#include "lumen/input/gamepad/mappings/IdTables.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
using ID = LumGamepadInputID;
using Pair = LumGamepadMapping::IdPair;
using Label = LumGamepadMapping::IdLabel;

constexpr Pair kRawDefault[] = {{9, ID::X},          {10, ID::Y},         {11, ID::A},         {12, ID::B},
                                {13, ID::START},     {14, ID::BACK},      {15, ID::GUIDE},     {22, ID::DPAD_UP},
                                {23, ID::DPAD_DOWN}, {24, ID::DPAD_LEFT}, {25, ID::DPAD_RIGHT}};
constexpr Pair kRawNunchuk[] = {{5, ID::DPAD_UP}, {6, ID::DPAD_DOWN},     {7, ID::DPAD_LEFT},     {8, ID::DPAD_RIGHT},
                                {9, ID::A},       {10, ID::B},            {11, ID::LEFT_SHOULDER}, {12, ID::LEFT_TRIGGER},
                                {13, ID::X},      {14, ID::Y},            {15, ID::START},        {16, ID::BACK},
                                {17, ID::GUIDE}};
constexpr Pair kRawClassic[] = {{5, ID::DPAD_UP},         {6, ID::DPAD_DOWN},       {7, ID::DPAD_LEFT},
                                {8, ID::DPAD_RIGHT},      {9, ID::B},               {10, ID::A},
                                {11, ID::X},              {12, ID::Y},              {13, ID::LEFT_TRIGGER},
                                {14, ID::RIGHT_TRIGGER},  {15, ID::LEFT_SHOULDER},  {16, ID::RIGHT_SHOULDER},
                                {17, ID::START},          {18, ID::BACK},           {19, ID::GUIDE},
                                {20, ID::EXTRA_0},        {21, ID::EXTRA_1}};

// The remote's tilt axes; with the Nunchuk the two trade places.
constexpr Pair kTiltAlone[] = {{ID::TILT_PITCH, 2}, {ID::TILT_ROLL, 3}};
constexpr Pair kTiltNunchuk[] = {{ID::TILT_PITCH, 3}, {ID::TILT_ROLL, 2}};
constexpr auto kIdDefault = mapping::idToRaw(kRawDefault, kTiltAlone);
constexpr auto kIdNunchuk = mapping::idToRaw(kRawNunchuk, kTiltNunchuk);
constexpr auto kIdClassic = mapping::idToRaw(kRawClassic);

constexpr Label kLabelNone[] = {{ID::X, "1"}, {ID::Y, "2"}};
constexpr Label kLabelNunchuk[] = {{ID::X, "1"}, {ID::Y, "2"}, {ID::LEFT_SHOULDER, "c"}, {ID::LEFT_TRIGGER, "z"}};
constexpr Label kLabelClassic[] = {{ID::A, "b"},           {ID::B, "a"},           {ID::X, "y"},
                                   {ID::Y, "x"},           {ID::LEFT_SHOULDER, "zl"}, {ID::RIGHT_SHOULDER, "zr"},
                                   {ID::LEFT_TRIGGER, "l"}, {ID::RIGHT_TRIGGER, "r"}, {ID::EXTRA_0, "1"},
                                   {ID::EXTRA_1, "2"}};

const char* find(std::span<const Label> labels, int32_t id) {
    for (const Label& l : labels)
        if (l.id == id) return l.label;
    return nullptr;
}

const char* commonLabel(int32_t id) {
    switch (id) {
        case ID::BACK: return "minus";
        case ID::START: return "plus";
        case ID::GUIDE: return "home";
        default: return nullptr;
    }
}
}  // namespace

WiiRemoteMapping::WiiRemoteMapping(std::optional<LumGamepadAttachment> attachment) : LumGamepadMapping(Deferred{}) {
    construct(attachment);
}

void WiiRemoteMapping::initValues() {
    supportsMotion = true;
    supportsPointer = false;
    // Made without an attachment, the remote is alone: without this its d-pad (read as a
    // stick) would never report.
    if (!leftStick && !rightStick) set_attachment(attachment);
}

LumGamepadAttachment WiiRemoteMapping::set_attachment(LumGamepadAttachment value) {
    switch (value) {
        case LumGamepadAttachment::WII_NUNCHUCK:
            leftStick = WiiRemoteID::LEFT_ANALOG_STICK;
            rightStick = nullptr;
            break;
        case LumGamepadAttachment::WII_CLASSIC_CONTROLLER:
            leftStick = WiiRemoteID::LEFT_ANALOG_STICK;
            rightStick = WiiRemoteID::RIGHT_ANALOG_STICK;
            break;
        default:
            leftStick = WiiRemoteID::REMOTE_DPAD;
            rightStick = nullptr;
            break;
    }
    return LumGamepadMapping::set_attachment(value);
}

int32_t WiiRemoteMapping::getID(int32_t raw) const {
    switch (attachment) {
        case LumGamepadAttachment::WII_NUNCHUCK: return getIDNunchuk(raw);
        case LumGamepadAttachment::WII_CLASSIC_CONTROLLER: return getIDClassicController(raw);
        default: return getIDDefault(raw);
    }
}

int32_t WiiRemoteMapping::getRawID(int32_t id) const {
    switch (attachment) {
        case LumGamepadAttachment::WII_NUNCHUCK: return getRawNunchuk(id);
        case LumGamepadAttachment::WII_CLASSIC_CONTROLLER: return getRawClassicController(id);
        default: return getRawDefault(id);
    }
}

int32_t WiiRemoteMapping::getIDDefault(int32_t raw) const {
    const Pair* p = findPair(kRawDefault, raw);
    return p ? p->to : ID::NONE;
}

int32_t WiiRemoteMapping::getIDNunchuk(int32_t raw) const {
    if (const Pair* p = findPair(kRawNunchuk, raw)) return p->to;
    const LumGamepadAnalogStick& s = *WiiRemoteID::LEFT_ANALOG_STICK;
    if (raw == s.rawUp) return ID::LEFT_STICK_DIGITAL_UP;
    if (raw == s.rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
    if (raw == s.rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
    if (raw == s.rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
    return ID::NONE;
}

int32_t WiiRemoteMapping::getIDClassicController(int32_t raw) const { return familyID(kRawClassic, raw); }

int32_t WiiRemoteMapping::getRawDefault(int32_t id) const {
    const Pair* p = findPair(kIdDefault, id);
    return p ? p->to : -1;
}

int32_t WiiRemoteMapping::getRawNunchuk(int32_t id) const {
    return familyRawID(kIdNunchuk, id, WiiRemoteID::LEFT_ANALOG_STICK.get(), nullptr);
}

int32_t WiiRemoteMapping::getRawClassicController(int32_t id) const {
    return familyRawID(kIdClassic, id, WiiRemoteID::LEFT_ANALOG_STICK.get(), WiiRemoteID::RIGHT_ANALOG_STICK.get());
}

bool WiiRemoteMapping::isAxisFlipped(int32_t axisID) const { return axisID == WiiRemoteID::REMOTE_NULL_AXIS; }

bool WiiRemoteMapping::isAxisForMotion(int32_t axisID) const {
    if (attachment == LumGamepadAttachment::WII_CLASSIC_CONTROLLER) return false;
    return axisID == WiiRemoteID::REMOTE_TILT_PITCH || axisID == WiiRemoteID::REMOTE_TILT_ROLL;
}

const char* WiiRemoteMapping::getWiiInputLabel(int32_t id, LumGamepadAttachment attachment) {
    if (const char* c = commonLabel(id)) return c;
    switch (attachment) {
        case LumGamepadAttachment::WII_NUNCHUCK: return find(kLabelNunchuk, id);
        case LumGamepadAttachment::WII_CLASSIC_CONTROLLER: return find(kLabelClassic, id);
        default: return find(kLabelNone, id);
    }
}

const char* WiiRemoteMapping::getLabelDefault(int32_t id) {
    if (const char* c = commonLabel(id)) return c;
    return find(kLabelNone, id);
}
const char* WiiRemoteMapping::getLabelNunchuk(int32_t id) { return find(kLabelNunchuk, id); }
const char* WiiRemoteMapping::getLabelClassicController(int32_t id) { return find(kLabelClassic, id); }

const char* WiiRemoteMapping::getInputLabel(int32_t id) const {
    if (const char* l = getWiiInputLabel(id, attachment)) return l;
    return LumGamepadMapping::getInputLabel(id);
}

}  // namespace lumen

using lumen::WiiRemoteMapping;

RT_REFLECT(WiiRemoteMapping, "lumen.input.gamepad.mappings.WiiRemoteMapping", lumen::LumGamepadMapping) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .method("initValues", &WiiRemoteMapping::initValues)
        .method("getID", &WiiRemoteMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &WiiRemoteMapping::getRawID, runtime::arg("id"))
        .method("getIDDefault", &WiiRemoteMapping::getIDDefault, runtime::arg("rawID"))
        .method("getIDNunchuk", &WiiRemoteMapping::getIDNunchuk, runtime::arg("rawID"))
        .method("getIDClassicController", &WiiRemoteMapping::getIDClassicController, runtime::arg("rawID"))
        .method("getRawDefault", &WiiRemoteMapping::getRawDefault, runtime::arg("id"))
        .method("getRawNunchuk", &WiiRemoteMapping::getRawNunchuk, runtime::arg("id"))
        .method("getRawClassicController", &WiiRemoteMapping::getRawClassicController, runtime::arg("id"));
}
