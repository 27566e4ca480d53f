#pragma once
// Digital action inputs: a key (read from the key manager) and a logical gamepad input (an
// own cell stepped once per evaluation from the chosen gamepad).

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

}  // namespace lumen
