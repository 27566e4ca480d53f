#pragma once
// Game controllers as the platform reports them: one game-input object that lists the
// connected devices and dispatches "deviceAdded" and "deviceRemoved", and per device its
// name and its controls, each read as a 64-bit float at the moment of the read.
//
// A device that SDL knows as a game controller has 21 controls in a fixed order: the axes
// left x, left y, right x, right y, left trigger, right trigger (sticks -1..1, triggers
// 0..1), then the buttons A, B, X, Y, back, guide, start, left stick, right stick, left
// shoulder, right shoulder, d-pad up, down, left, right (0 or 1). Any other joystick lists
// its axes and then its buttons.
//
// Device indexes are stable while a device stays: a removed device leaves a hole that the
// next added device fills.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Event.hpp"
#include "platform/EventDispatcher.hpp"
#include "runtime/Object.hpp"

namespace platform {

class GameInputDevice;

class GameInputControl {
public:
    double value() const;
    int index() const noexcept { return index_; }

private:
    friend class GameInputDevice;
    const GameInputDevice* device_ = nullptr;
    int index_ = 0;
};

class GameInputDevice : public runtime::Object {
public:
    ~GameInputDevice() override;

    bool enabled = false;

    const std::string& name() const noexcept { return name_; }
    // Zero once the device has gone.
    int numControls() const noexcept { return connected_ ? static_cast<int>(controls_.size()) : 0; }
    // Null outside 0..numControls-1.
    const GameInputControl* getControlAt(int index) const noexcept;
    // 0 for an index outside the controls and for a device that has gone.
    double controlValue(int index) const;
    bool connected() const noexcept { return connected_; }
    // Whether the button at that index went down since the last call, even when it is up
    // again by now: a press and release between two reads is still one press.
    bool takeWentDown(int index);

private:
    friend class GameInput;
    GameInputDevice() = default;
    bool open(int systemIndex);
    void close();
    void markDown(int index);

    std::string name_;
    void* joystick_ = nullptr;
    void* controller_ = nullptr;
    int32_t instanceId_ = -1;
    int axes_ = 0;
    bool connected_ = false;
    std::vector<GameInputControl> controls_;
    std::vector<bool> wentDown_;
};

class GameInputEvent : public Event {
public:
    static constexpr EventClass kClass = EventClass::GameInput;
    GameInputEvent(std::string type, GameInputDevice* device)
        : Event(std::move(type), false, false, kClass), device(device) {}
    GameInputDevice* device;
};

class GameInput : public EventDispatcher {
public:
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

    // The one game-input object; the first call starts SDL's controller support and lists
    // the devices already connected (without events for them).
    static GameInput& instance();

    int numDevices() const noexcept { return static_cast<int>(devices_.size()); }
    // Null for an index outside the list and for a hole.
    GameInputDevice* getDeviceAt(int index) const noexcept;

    // Device arrival and removal, and button presses, from the application's event loop.
    static void handleSystemEvent(const void* sdlEvent);
    // Reads pending device events and control changes when no application loop does.
    static void pumpEvents();

private:
    GameInput();
    void add(int systemIndex, bool announce);
    void remove(int32_t instanceId);
    int indexOfInstance(int32_t instanceId) const;
    void buttonDown(int32_t instanceId, int button, bool fromController);

    std::vector<runtime::Ref<GameInputDevice>> devices_;
};

}  // namespace platform
