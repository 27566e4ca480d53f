/*
 * Reads axis values from a gamepad by logical id, through three lists with different conditions.
 * The analog list needs only a gamepad: stick ids go to getXAxis or getYAxis, trigger and pointer
 * ids to getAxis. The motion and pointer lists first ask the gamepad's mapping whether the input
 * is supported. When a condition fails the answer is 0.0. Each list keeps a plain pointer to the
 * gamepad, which has to outlive its use.
 */
#include "lumen/input/gamepad/lists/LumGamepadAnalogValueList.hpp"

#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using ID = LumGamepadInputID;

// For ids that stand for a single axis, such as LEFT_TRIGGER; a stick has two axes, so its id goes
// to getXAxis or getYAxis.
double LumGamepadAnalogValueList::getAxis(int32_t id) const { return gamepad ? gamepad->getAxis(id) : 0.0; }
double LumGamepadAnalogValueList::getXAxis(int32_t id) const { return gamepad ? gamepad->getXAxis(id) : 0.0; }
double LumGamepadAnalogValueList::getYAxis(int32_t id) const { return gamepad ? gamepad->getYAxis(id) : 0.0; }
double LumGamepadAnalogValueList::get_LEFT_STICK_X() const { return getXAxis(ID::LEFT_ANALOG_STICK); }
double LumGamepadAnalogValueList::get_LEFT_STICK_Y() const { return getYAxis(ID::LEFT_ANALOG_STICK); }
double LumGamepadAnalogValueList::get_RIGHT_STICK_X() const { return getXAxis(ID::RIGHT_ANALOG_STICK); }
double LumGamepadAnalogValueList::get_RIGHT_STICK_Y() const { return getYAxis(ID::RIGHT_ANALOG_STICK); }
double LumGamepadAnalogValueList::get_LEFT_TRIGGER() const { return getAxis(ID::LEFT_TRIGGER); }
double LumGamepadAnalogValueList::get_RIGHT_TRIGGER() const { return getAxis(ID::RIGHT_TRIGGER); }
// Does not ask supportsPointer, unlike LumGamepadPointerValueList::get_X, which reads the same
// POINTER_X id.
double LumGamepadAnalogValueList::get_POINTER_X() const { return getAxis(ID::POINTER_X); }
double LumGamepadAnalogValueList::get_POINTER_Y() const { return getAxis(ID::POINTER_Y); }

// The null test has to come first, since mapping is reached through the gamepad. The flag is read
// on each call, so the answer follows the mapping that the gamepad has at that moment.
bool LumGamepadMotionValueList::get_isSupported() const { return gamepad && gamepad->mapping->supportsMotion; }
double LumGamepadMotionValueList::getAxis(int32_t id) const { return get_isSupported() ? gamepad->getAxis(id) : 0.0; }
double LumGamepadMotionValueList::get_TILT_PITCH() const { return getAxis(ID::TILT_PITCH); }
double LumGamepadMotionValueList::get_TILT_ROLL() const { return getAxis(ID::TILT_ROLL); }

bool LumGamepadPointerValueList::get_isSupported() const { return gamepad && gamepad->mapping->supportsPointer; }
// Depends on supportsPointer in the same way. A 0.0 alone does not tell a missing pointer from one
// at position 0, so a caller that needs the difference asks isSupported.
double LumGamepadPointerValueList::getAxis(int32_t id) const { return get_isSupported() ? gamepad->getAxis(id) : 0.0; }
double LumGamepadPointerValueList::get_X() const { return getAxis(ID::POINTER_X); }
double LumGamepadPointerValueList::get_Y() const { return getAxis(ID::POINTER_Y); }

}  // namespace lumen

using lumen::LumGamepadAnalogValueList;
using lumen::LumGamepadMotionValueList;
using lumen::LumGamepadPointerValueList;

// The gamepad pointer is left out of this registration and of the two below, so reflection reaches
// the values but not the gamepad.
RT_REFLECT(LumGamepadAnalogValueList, "lumen.input.gamepad.lists.LumGamepadAnalogValueList", void) {
    using L = LumGamepadAnalogValueList;
    b.method("getAxis", &L::getAxis, runtime::arg("id"))
        .method("getXAxis", &L::getXAxis, runtime::arg("id"))
        .method("getYAxis", &L::getYAxis, runtime::arg("id"))
        .property("LEFT_STICK_X", &L::get_LEFT_STICK_X)
        .property("LEFT_STICK_Y", &L::get_LEFT_STICK_Y)
        .property("RIGHT_STICK_X", &L::get_RIGHT_STICK_X)
        .property("RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y)
        .property("LEFT_TRIGGER", &L::get_LEFT_TRIGGER)
        .property("RIGHT_TRIGGER", &L::get_RIGHT_TRIGGER)
        .property("POINTER_X", &L::get_POINTER_X)
        .property("POINTER_Y", &L::get_POINTER_Y);
}

RT_REFLECT(LumGamepadMotionValueList, "lumen.input.gamepad.lists.LumGamepadMotionValueList", void) {
    using L = LumGamepadMotionValueList;
    b.method("getAxis", &L::getAxis, runtime::arg("id"))
        .property("isSupported", &L::get_isSupported)
        .property("TILT_PITCH", &L::get_TILT_PITCH)
        .property("TILT_ROLL", &L::get_TILT_ROLL);
}

RT_REFLECT(LumGamepadPointerValueList, "lumen.input.gamepad.lists.LumGamepadPointerValueList", void) {
    using L = LumGamepadPointerValueList;
    b.method("getAxis", &L::getAxis, runtime::arg("id"))
        .property("isSupported", &L::get_isSupported)
        .property("X", &L::get_X)
        .property("Y", &L::get_Y);
}
