#pragma once
// Digital action inputs. Keys, mouse buttons and input objects are read as they stand in the
// step; the wheel and gamepad inputs step a cell of their own once per evaluation.

#include "lumen/input/LumInput.hpp"
#include "lumen/input/actions/LumActionInput.hpp"

namespace lumen {

class LumActionInputDigital : public LumActionInput {
    RT_CLASS(LumActionInputDigital)
public:
    LumActionInputDigital(LumInputDevice device, int32_t inputID, int32_t trigger,
                          int32_t deviceID = LumInputDeviceID::FIRST_ACTIVE)
        : LumActionInput(LumInputType::DIGITAL, device, inputID, trigger, deviceID) {}
};

class LumActionInputDigitalKeyboard : public LumActionInputDigital {
    RT_CLASS(LumActionInputDigitalKeyboard)
public:
    LumActionInputDigitalKeyboard(int32_t key, int32_t trigger)
        : LumActionInputDigital(LumInputDevice::KEYBOARD, key, trigger) {}
    bool check(LumAction* action) override;
};

class LumActionInputDigitalMouse : public LumActionInputDigital {
    RT_CLASS(LumActionInputDigitalMouse)
public:
    // Button ids: -1 left, -2 middle, -3 right.
    LumActionInputDigitalMouse(int32_t button, int32_t trigger)
        : LumActionInputDigital(LumInputDevice::MOUSE, button, trigger) {}
    bool check(LumAction* action) override;
};

class LumActionInputDigitalMouseWheel : public LumActionInputDigital {
    RT_CLASS(LumActionInputDigitalMouseWheel)
public:
    LumActionInputDigitalMouseWheel(bool positive, int32_t trigger)
        : LumActionInputDigital(LumInputDevice::MOUSE_WHEEL, 0, trigger),
          input(runtime::make<LumInput>(0)),
          sign(positive ? 1 : -1) {}
    runtime::Ref<LumInput> input;
    int32_t sign;
    void update() override;
    bool check(LumAction* action) override;
};

// Reads any object with the four state getters; the object is not owned.
class LumActionInputDigitalILumInput : public LumActionInputDigital {
    RT_CLASS(LumActionInputDigitalILumInput)
public:
    LumActionInputDigitalILumInput(const ILumInput* input, int32_t trigger)
        : LumActionInputDigital(LumInputDevice::ILUMINPUT_OBJECT, 0, trigger), input(input) {}
    const ILumInput* input;
    bool check(LumAction* action) override;
    void destroy() override {
        input = nullptr;
        LumActionInputDigital::destroy();
    }
};

class LumActionInputDigitalGamepad : public LumActionInputDigital {
    RT_CLASS(LumActionInputDigitalGamepad)
public:
    LumActionInputDigitalGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID = LumInputDeviceID::FIRST_ACTIVE)
        : LumActionInputDigital(LumInputDevice::GAMEPAD, inputID, trigger, gamepadID),
          input(runtime::make<LumInput>(inputID)) {}
    runtime::Ref<LumInput> input;
    void update() override;
    bool check(LumAction* action) override;
    std::string toString() const override;
};

// A Steam digital action on one controller handle. Without a Steam input service its cell
// stays released.
class LumActionInputDigitalSteam : public LumActionInputDigital {
    RT_CLASS(LumActionInputDigitalSteam)
public:
    LumActionInputDigitalSteam(int32_t actionHandle, int32_t trigger,
                               int32_t deviceHandle = LumInputDeviceID::FIRST_ACTIVE)
        : LumActionInputDigital(LumInputDevice::STEAM_CONTROLLER, actionHandle, trigger, deviceHandle),
          steamInput(runtime::make<LumInput>(actionHandle)) {}
    runtime::Ref<LumInput> steamInput;
    void update() override;
    bool check(LumAction* action) override;
    // Whether the action is active and down on the controller (-2: the first active one).
    bool getSteamControllerData(int32_t controllerHandle) const;
};

}  // namespace lumen
