/*
 * Supplies the lookups that controller families build on, and a base mapping that knows no input.
 * A family passes its own tables to familyID, familyRawID and familyLabel; the first two try the
 * table, then the stick directions. Shared labels depend on the raw lookup, as an input without a
 * raw id gets none. The sticks set by set_attachment or initValues feed getAnalogStick and the
 * raw-to-logical direction search, so they must be set before either can find anything.
 */
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using ID = LumGamepadInputID;

const runtime::EnumInfo* manufacturerEnum() {
    // The local static runs defineEnum once, on the first call; later calls get the same pointer.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.input.gamepad.mappings.Manufacturer", {{"GooglePepper", 0}, {"AdobeWindows", 0}, {"Unknown", 0}},
                                      runtime::EnumText::Qualified);
    return info;
}

LumGamepadMapping::LumGamepadMapping(std::optional<LumGamepadAttachment> attachment) { construct(attachment); }

// The defaults go first so that initValues can raise the flags afterwards, as PS4Mapping does.
// set_attachment comes before initValues because MayflashWiiRemoteMapping's initValues checks
// whether the sticks are already set. Without an attachment, set_attachment is not called from
// here and the field starts as NONE.
void LumGamepadMapping::construct(std::optional<LumGamepadAttachment> a) {
    attachment = LumGamepadAttachment::NONE;
    supportsMotion = false;
    supportsPointer = false;
    if (a) set_attachment(*a);
    initValues();
}

int32_t LumGamepadMapping::getID(int32_t) const { return ID::NONE; }
int32_t LumGamepadMapping::getRawID(int32_t) const { return -1; }
bool LumGamepadMapping::isAxisFlipped(int32_t) const { return false; }
bool LumGamepadMapping::isAxisForMotion(int32_t) const { return false; }

LumGamepadAttachment LumGamepadMapping::set_attachment(LumGamepadAttachment value) {
    attachment = value;
    return value;
}

const char* LumGamepadMapping::baseLabel(int32_t id) noexcept {
    switch (id) {
        case ID::A: return "a";
        case ID::B: return "b";
        case ID::X: return "x";
        case ID::Y: return "y";
        case ID::LEFT_SHOULDER: return "lb";
        case ID::RIGHT_SHOULDER: return "rb";
        case ID::BACK: return "back";
        case ID::START: return "start";
        case ID::LEFT_STICK_CLICK: return "ls-click";
        case ID::RIGHT_STICK_CLICK: return "rs-click";
        case ID::GUIDE: return "guide";
        case ID::DPAD_UP: return "up";
        case ID::DPAD_DOWN: return "down";
        case ID::DPAD_LEFT: return "left";
        case ID::DPAD_RIGHT: return "right";
        case ID::LEFT_TRIGGER_BUTTON: return "l2-click";
        case ID::RIGHT_TRIGGER_BUTTON: return "r2-click";
        case ID::LEFT_TRIGGER: return "lt";
        case ID::RIGHT_TRIGGER: return "rt";
        case ID::LEFT_ANALOG_STICK: return "ls";
        case ID::RIGHT_ANALOG_STICK: return "rs";
        case ID::DPAD: return "dpad";
        case ID::LEFT_STICK_DIGITAL_UP: return "ls-up";
        case ID::LEFT_STICK_DIGITAL_RIGHT: return "ls-right";
        case ID::LEFT_STICK_DIGITAL_DOWN: return "ls-down";
        case ID::LEFT_STICK_DIGITAL_LEFT: return "ls-left";
        case ID::RIGHT_STICK_DIGITAL_UP: return "rs-up";
        case ID::RIGHT_STICK_DIGITAL_RIGHT: return "rs-right";
        case ID::RIGHT_STICK_DIGITAL_DOWN: return "rs-down";
        case ID::RIGHT_STICK_DIGITAL_LEFT: return "rs-left";
        default: return nullptr;
    }
}

const char* LumGamepadMapping::getInputLabel(int32_t id) const {
    // getRawID is virtual, so the family decides here whether the input exists; in a plain base
    // mapping it is -1 and every label is null.
    if (getRawID(id) == -1) return nullptr;
    return baseLabel(id);
}

LumGamepadAnalogStick* LumGamepadMapping::getAnalogStick(int32_t id) const {
    if (id == ID::LEFT_ANALOG_STICK) return leftStick.get();
    if (id == ID::RIGHT_ANALOG_STICK) return rightStick.get();
    return nullptr;
}

// Scans in order, so the first of two entries with the same from wins. The result points into the
// caller's table and lives only as long as that table.
const LumGamepadMapping::IdPair* LumGamepadMapping::findPair(std::span<const IdPair> table, int32_t from) noexcept {
    for (const IdPair& p : table)
        if (p.from == from) return &p;
    return nullptr;
}

// Compares with the sticks set at the time, so the answer can change with the attachment. The left
// stick is tested first and wins if both share a raw id; a null stick is passed over.
int32_t LumGamepadMapping::stickDirectionID(int32_t raw, bool withRightStick) const noexcept {
    if (const LumGamepadAnalogStick* s = leftStick.get()) {
        if (raw == s->rawUp) return ID::LEFT_STICK_DIGITAL_UP;
        if (raw == s->rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
        if (raw == s->rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
        if (raw == s->rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
    }
    if (!withRightStick) return ID::NONE;
    if (const LumGamepadAnalogStick* s = rightStick.get()) {
        if (raw == s->rawUp) return ID::RIGHT_STICK_DIGITAL_UP;
        if (raw == s->rawDown) return ID::RIGHT_STICK_DIGITAL_DOWN;
        if (raw == s->rawLeft) return ID::RIGHT_STICK_DIGITAL_LEFT;
        if (raw == s->rawRight) return ID::RIGHT_STICK_DIGITAL_RIGHT;
    }
    return ID::NONE;
}

// The arithmetic relies on the order of the ids: each stick's four run up, right, down, left, and
// the right stick's block starts a multiple of four after the left's. LEFT_STICK_DIGITAL_DOWN is
// two past LEFT_STICK_DIGITAL_UP, 2 % 4 is 2, and the result is rawDown. Reordering the ids would
// swap directions without a compile error. An id outside both ranges, or a null stick, gives -1.
int32_t LumGamepadMapping::stickDirectionRawID(int32_t id, const LumGamepadAnalogStick* left,
                                               const LumGamepadAnalogStick* right) noexcept {
    const LumGamepadAnalogStick* s = id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::LEFT_STICK_DIGITAL_LEFT ? left
                                     : id >= ID::RIGHT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT
                                         ? right
                                         : nullptr;
    if (!s) return -1;
    switch ((id - ID::LEFT_STICK_DIGITAL_UP) % 4) {
        case 0: return s->rawUp;
        case 1: return s->rawRight;
        case 2: return s->rawDown;
        default: return s->rawLeft;
    }
}

int32_t LumGamepadMapping::familyID(std::span<const IdPair> table, int32_t raw, bool withRightStick) const noexcept {
    if (const IdPair* p = findPair(table, raw)) return p->to;
    return stickDirectionID(raw, withRightStick);
}

// Takes the sticks as arguments instead of reading leftStick and rightStick, so the result does
// not depend on the mapping's state.
int32_t LumGamepadMapping::familyRawID(std::span<const IdPair> table, int32_t id, const LumGamepadAnalogStick* left,
                                       const LumGamepadAnalogStick* right) noexcept {
    if (const IdPair* p = findPair(table, id)) return p->to;
    return stickDirectionRawID(id, left, right);
}

const char* LumGamepadMapping::familyLabel(std::span<const IdLabel> labels, int32_t id) const {
    for (const IdLabel& l : labels)
        if (l.id == id) return l.label;
    // The call is qualified to skip virtual dispatch: an unqualified one would reach the family's
    // getInputLabel, which calls familyLabel again without end.
    return LumGamepadMapping::getInputLabel(id);
}

}  // namespace lumen

namespace {
// Requests the enum's definition through a static registrar, so it does not depend on other code
// calling manufacturerEnum first.
const runtime::Registrar manufacturerRegistrar([] { lumen::manufacturerEnum(); });

}  // namespace

template <>
struct runtime::Conv<lumen::Manufacturer>
    : lumen::detail::EnumConv<lumen::Manufacturer, &lumen::manufacturerEnum> {};

using lumen::LumGamepadMapping;

// The method pointers name virtual methods, so a call through them runs the override of the
// object's own class.
RT_REFLECT(LumGamepadMapping, "lumen.input.gamepad.mappings.LumGamepadMapping", void) {
    b.constructor<std::optional<lumen::LumGamepadAttachment>>(runtime::opt("attachment"))
        .field("supportsMotion", &LumGamepadMapping::supportsMotion)
        .field("supportsPointer", &LumGamepadMapping::supportsPointer)
        .field("leftStick", &LumGamepadMapping::leftStick)
        .field("rightStick", &LumGamepadMapping::rightStick)
        .field("attachment", &LumGamepadMapping::attachment)
        .field("manufacturer", &LumGamepadMapping::manufacturer)
        .property("attachment", nullptr, &LumGamepadMapping::set_attachment)
        .method("initValues", &LumGamepadMapping::initValues)
        .method("getID", &LumGamepadMapping::getID, runtime::arg("rawID"))
        .method("getRawID", &LumGamepadMapping::getRawID, runtime::arg("id"))
        .method("isAxisFlipped", &LumGamepadMapping::isAxisFlipped, runtime::arg("axisID"))
        .method("isAxisForMotion", &LumGamepadMapping::isAxisForMotion, runtime::arg("axisID"))
        .method("set_attachment", &LumGamepadMapping::set_attachment, runtime::arg("attachment"))
        .rawMethod("getInputLabel",
                   [](LumGamepadMapping& m, runtime::Args a) {
                       // A missing argument counts as id -1. A null label becomes a default
                       // Dynamic, since building a std::string from null is undefined.
                       const char* l = m.getInputLabel(a.empty() ? -1 : a[0].toInt());
                       return l ? runtime::Dynamic(std::string(l)) : runtime::Dynamic();
                   })
        .rawMethod("getAnalogStick", [](LumGamepadMapping& m, runtime::Args a) {
            return runtime::Conv<runtime::Ref<lumen::LumGamepadAnalogStick>>::to(
                m.getAnalogStick(a.empty() ? -1 : a[0].toInt()));
        });
}
