#pragma once
// Analog action inputs: two values per evaluation and one movement cell per axis; the
// trigger is tested on the cells of the chosen axis.

#include "lumen/input/LumInput.hpp"
#include "lumen/input/actions/LumActionInput.hpp"

namespace lumen {

class LumActionInputAnalog : public LumActionInput {
    RT_CLASS(LumActionInputAnalog)
public:
    static constexpr int32_t X = 0, Y = 1, BOTH = 2, EITHER = 3;
    // The first argument of checkAxis.
    static constexpr bool A_X = true, A_Y = false;
    LumActionInputAnalog(LumInputDevice device, int32_t inputID, int32_t trigger, int32_t axis = EITHER,
                         int32_t deviceID = LumInputDeviceID::FIRST_ACTIVE);

    int32_t axis;
    double x = 0, y = 0;
    runtime::Ref<LumInput> xMoved, yMoved;

    virtual void updateValues(double X, double Y);
    bool check(LumAction* action) override;
    bool checkAxis(bool xAxis, int32_t state) const;
};

class LumActionInputAnalogGamepad : public LumActionInputAnalog {
    RT_CLASS(LumActionInputAnalogGamepad)
public:
    LumActionInputAnalogGamepad(int32_t inputID, int32_t trigger, int32_t axis = EITHER,
                                int32_t gamepadID = LumInputDeviceID::FIRST_ACTIVE)
        : LumActionInputAnalog(LumInputDevice::GAMEPAD, inputID, trigger, axis, gamepadID) {}
    void update() override;
};

// Mouse travel since the previous update, in units of pixelsPerUnit pixels.
class LumActionInputAnalogMouseMotion : public LumActionInputAnalog {
    RT_CLASS(LumActionInputAnalogMouseMotion)
public:
    LumActionInputAnalogMouseMotion(int32_t trigger, int32_t axis = EITHER, int32_t pixelsPerUnit = 10,
                                    double deadZone = 0.1, bool invertY = false, bool invertX = false);

    double lastX = 0;
    double lastY = 0;
    int32_t pixelsPerUnit;
    double deadZone;
    bool invertX;
    bool invertY;

    void update() override;
    void updateXYPosition(double X, double Y);
};

// Mouse travel in the updates in which the button is held; (0, 0) otherwise.
class LumActionInputAnalogClickAndDragMouseMotion : public LumActionInputAnalogMouseMotion {
    RT_CLASS(LumActionInputAnalogClickAndDragMouseMotion)
public:
    LumActionInputAnalogClickAndDragMouseMotion(int32_t button, int32_t trigger, int32_t axis = EITHER,
                                                int32_t pixelsPerUnit = 10, double deadZone = 0.1, bool invertY = false,
                                                bool invertX = false)
        : LumActionInputAnalogMouseMotion(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX), button(button) {}

    // -1 left, -2 middle, -3 right.
    int32_t button;

    void updateValues(double X, double Y) override;
};

// The mouse position itself; an axis moves when its coordinate changed since the last update.
class LumActionInputAnalogMousePosition : public LumActionInputAnalog {
    RT_CLASS(LumActionInputAnalogMousePosition)
public:
    explicit LumActionInputAnalogMousePosition(int32_t trigger, int32_t axis = EITHER)
        : LumActionInputAnalog(LumInputDevice::MOUSE, -1, trigger, axis) {}
    void update() override;
    void updateValues(double X, double Y) override;
};

// A Steam analog action. Without a Steam input service it never moves.
class LumActionInputAnalogSteam : public LumActionInputAnalog {
    RT_CLASS(LumActionInputAnalogSteam)
public:
    LumActionInputAnalogSteam(int32_t actionHandle, int32_t trigger, int32_t axis = EITHER,
                              int32_t deviceID = LumInputDeviceID::ALL)
        : LumActionInputAnalog(LumInputDevice::STEAM_CONTROLLER, actionHandle, trigger, axis, deviceID) {}
};

}  // namespace lumen
