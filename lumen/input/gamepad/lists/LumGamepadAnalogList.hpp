#pragma once
// A gamepad's analog queries: its axis values, and whether a stick just moved or was just
// released (its axis cells tested in one state).

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class LumGamepad;
class LumGamepadAnalogValueList;

class LumGamepadAnalogStateList : public runtime::Object {
    RT_CLASS(LumGamepadAnalogStateList)
public:
    LumGamepadAnalogStateList(int32_t status, LumGamepad* gamepad) : gamepad(gamepad), status(status) {}
    LumGamepad* gamepad = nullptr;
    int32_t status = 0;

    bool checkRaw(int32_t rawID, int32_t state) const;
    bool checkX(int32_t id) const;
    bool checkY(int32_t id) const;
    // Both axes in the state, or one in it while the other rests.
    bool checkXY(int32_t id) const;
    bool get_LEFT_STICK() const;
    bool get_LEFT_STICK_X() const;
    bool get_LEFT_STICK_Y() const;
    bool get_RIGHT_STICK() const;
    bool get_RIGHT_STICK_X() const;
    bool get_RIGHT_STICK_Y() const;
};

class LumGamepadAnalogList : public runtime::Object {
    RT_CLASS(LumGamepadAnalogList)
public:
    explicit LumGamepadAnalogList(LumGamepad* gamepad);
    ~LumGamepadAnalogList() override;
    runtime::Ref<LumGamepadAnalogValueList> value;
    runtime::Ref<LumGamepadAnalogStateList> justMoved;
    runtime::Ref<LumGamepadAnalogStateList> justReleased;
};

}  // namespace lumen
