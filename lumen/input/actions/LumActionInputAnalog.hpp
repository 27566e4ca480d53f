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

}  // namespace lumen
