#pragma once
// The vocabulary of input actions: device kinds, device numbers, action types, and the base
// of every action input (one binding of an action to one control, tested against a trigger
// state once per evaluation).

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class EnumInfo;
}

namespace lumen {

class LumAction;

enum class LumInputDevice : int32_t {
    UNKNOWN,
    MOUSE,
    MOUSE_WHEEL,
    KEYBOARD,
    GAMEPAD,
    STEAM_CONTROLLER,
    ILUMINPUT_OBJECT,
    OTHER,
    ANDROID,
    ALL,
    NONE
};
const runtime::EnumInfo* lumInputDeviceEnum();
const char* nameOf(LumInputDevice d) noexcept;

enum class LumInputType : int32_t { DIGITAL, ANALOG };
const runtime::EnumInfo* lumInputTypeEnum();
const char* nameOf(LumInputType t) noexcept;

// Device numbers that stand for every device of a kind, its first active one, or none.
class LumInputDeviceID : public runtime::Object {
    RT_CLASS(LumInputDeviceID)
public:
    static constexpr int32_t ALL = -1;
    static constexpr int32_t FIRST_ACTIVE = -2;
    static constexpr int32_t NONE = -3;
};

class LumInputDeviceObject : public runtime::Object {
    RT_CLASS(LumInputDeviceObject)
public:
    LumInputDeviceObject(std::optional<LumInputDevice> device = std::nullopt, int32_t id = 0,
                         std::optional<std::string> model = std::nullopt)
        : device(device), id(id), model(model.value_or("")) {}
    std::optional<LumInputDevice> device;
    int32_t id = 0;
    std::string model;
    std::string toString() const override;
};

class LumActionInput : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumActionInput)
public:
    LumActionInput(LumInputType type, LumInputDevice device, int32_t inputID, int32_t trigger,
                   int32_t deviceID = LumInputDeviceID::FIRST_ACTIVE)
        : type(type), device(device), deviceID(deviceID), inputID(inputID), trigger(trigger) {}

    LumInputType type;
    LumInputDevice device;
    int32_t deviceID;
    bool destroyed = false;
    int32_t inputID;
    int32_t trigger;

    virtual void update() {}
    void destroy() override { destroyed = true; }
    virtual bool check(LumAction* action);

    // Whether the current state satisfies the wanted one (pressed includes just pressed,
    // released includes just released).
    static bool compareState(int32_t condition, int32_t current);
};

}  // namespace lumen
