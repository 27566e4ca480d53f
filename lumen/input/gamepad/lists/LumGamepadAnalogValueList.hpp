#pragma once
// Axis values of a gamepad by logical id, read at the moment of the query.

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class LumGamepad;

class LumGamepadAnalogValueList : public runtime::Object {
    RT_CLASS(LumGamepadAnalogValueList)
public:
    explicit LumGamepadAnalogValueList(LumGamepad* gamepad) : gamepad(gamepad) {}
    LumGamepad* gamepad = nullptr;

    double getAxis(int32_t id) const;
    double getXAxis(int32_t id) const;
    double getYAxis(int32_t id) const;
    double get_LEFT_STICK_X() const;
    double get_LEFT_STICK_Y() const;
    double get_RIGHT_STICK_X() const;
    double get_RIGHT_STICK_Y() const;
    double get_LEFT_TRIGGER() const;
    double get_RIGHT_TRIGGER() const;
    double get_POINTER_X() const;
    double get_POINTER_Y() const;
};

// Tilt values; 0 while the mapping has no motion sensing.
class LumGamepadMotionValueList : public runtime::Object {
    RT_CLASS(LumGamepadMotionValueList)
public:
    explicit LumGamepadMotionValueList(LumGamepad* gamepad) : gamepad(gamepad) {}
    LumGamepad* gamepad = nullptr;
    bool get_isSupported() const;
    double getAxis(int32_t id) const;
    double get_TILT_PITCH() const;
    double get_TILT_ROLL() const;
};

// Pointer position; 0 while the mapping has no pointer.
class LumGamepadPointerValueList : public runtime::Object {
    RT_CLASS(LumGamepadPointerValueList)
public:
    explicit LumGamepadPointerValueList(LumGamepad* gamepad) : gamepad(gamepad) {}
    LumGamepad* gamepad = nullptr;
    bool get_isSupported() const;
    double getAxis(int32_t id) const;
    double get_X() const;
    double get_Y() const;
};

}  // namespace lumen
