/*
 * Tells whether a stick has just moved or just come to rest by testing the raw cells of its two
 * axes. A logical stick id goes through the gamepad's mapping to a stick object, whose x and y are
 * raw ids that checkRaw hands to the gamepad with a state. The lists hold the gamepad by plain
 * pointer, so it has to outlive their use.
 */
#include "lumen/input/gamepad/lists/LumGamepadAnalogList.hpp"

#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/lists/LumGamepadAnalogValueList.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using ID = LumGamepadInputID;

// Both state lists are one class and differ only in status: an axis that leaves rest shows up as
// JUST_PRESSED on its cell.
LumGamepadAnalogList::LumGamepadAnalogList(LumGamepad* gamepad)
    : value(runtime::make<LumGamepadAnalogValueList>(gamepad)),
      justMoved(runtime::make<LumGamepadAnalogStateList>(LumInputStatus::JUST_PRESSED, gamepad)),
      justReleased(runtime::make<LumGamepadAnalogStateList>(LumInputStatus::JUST_RELEASED, gamepad)) {}

// Defined here because LumGamepadAnalogValueList is a complete type in this file, while the header
// only declares it.
LumGamepadAnalogList::~LumGamepadAnalogList() = default;

// Takes the state as an argument instead of using status, because checkXY also has to ask whether
// the other axis is RELEASED.
bool LumGamepadAnalogStateList::checkRaw(int32_t rawID, int32_t state) const {
    return gamepad && gamepad->checkStatusRaw(rawID, state);
}

// False without a gamepad or when the mapping has no stick for the id. A gamepad that is present
// must have its mapping set.
bool LumGamepadAnalogStateList::checkX(int32_t id) const {
    const LumGamepadAnalogStick* s = gamepad ? gamepad->mapping->getAnalogStick(id) : nullptr;
    return s && checkRaw(s->x, status);
}

bool LumGamepadAnalogStateList::checkY(int32_t id) const {
    const LumGamepadAnalogStick* s = gamepad ? gamepad->mapping->getAnalogStick(id) : nullptr;
    return s && checkRaw(s->y, status);
}

// Treats the stick as one control, so a second axis joining a push is not a new move. For
// justMoved, x JUST_PRESSED with y RELEASED gives true, but with y already held gives false. For
// justReleased, x let go while y is held gives false; when y is let go later, x is RELEASED and
// the result is true.
bool LumGamepadAnalogStateList::checkXY(int32_t id) const {
    const LumGamepadAnalogStick* s = gamepad ? gamepad->mapping->getAnalogStick(id) : nullptr;
    if (!s) return false;
    const bool x = checkRaw(s->x, status), y = checkRaw(s->y, status);
    // Needed for a diagonal push: when both axes are JUST_PRESSED neither is RELEASED, so the
    // tests below would miss it.
    if (x && y) return true;
    // Released includes just released.
    if (x && checkRaw(s->y, LumInputStatus::RELEASED)) return true;
    if (y && checkRaw(s->x, LumInputStatus::RELEASED)) return true;
    return false;
}

bool LumGamepadAnalogStateList::get_LEFT_STICK() const { return checkXY(ID::LEFT_ANALOG_STICK); }
bool LumGamepadAnalogStateList::get_LEFT_STICK_X() const { return checkX(ID::LEFT_ANALOG_STICK); }
bool LumGamepadAnalogStateList::get_LEFT_STICK_Y() const { return checkY(ID::LEFT_ANALOG_STICK); }
bool LumGamepadAnalogStateList::get_RIGHT_STICK() const { return checkXY(ID::RIGHT_ANALOG_STICK); }
bool LumGamepadAnalogStateList::get_RIGHT_STICK_X() const { return checkX(ID::RIGHT_ANALOG_STICK); }
bool LumGamepadAnalogStateList::get_RIGHT_STICK_Y() const { return checkY(ID::RIGHT_ANALOG_STICK); }

}  // namespace lumen

using lumen::LumGamepadAnalogList;
using lumen::LumGamepadAnalogStateList;

RT_REFLECT(LumGamepadAnalogList, "lumen.input.gamepad.lists.LumGamepadAnalogList", void) {
    b.field("value", &LumGamepadAnalogList::value)
        .field("justMoved", &LumGamepadAnalogList::justMoved)
        .field("justReleased", &LumGamepadAnalogList::justReleased);
}

RT_REFLECT(LumGamepadAnalogStateList, "lumen.input.gamepad.lists.LumGamepadAnalogStateList", void) {
    using L = LumGamepadAnalogStateList;
    b.field("status", &L::status)
        .method("checkRaw", &L::checkRaw, runtime::arg("rawID"), runtime::arg("state"))
        .method("checkX", &L::checkX, runtime::arg("id"))
        .method("checkY", &L::checkY, runtime::arg("id"))
        .method("checkXY", &L::checkXY, runtime::arg("id"))
        .property("LEFT_STICK", &L::get_LEFT_STICK)
        .property("LEFT_STICK_X", &L::get_LEFT_STICK_X)
        .property("LEFT_STICK_Y", &L::get_LEFT_STICK_Y)
        .property("RIGHT_STICK", &L::get_RIGHT_STICK)
        .property("RIGHT_STICK_X", &L::get_RIGHT_STICK_X)
        .property("RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y);
}
