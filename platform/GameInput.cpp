/*
 * Opens the joysticks and game controllers SDL reports, keeps them in a list of slots and turns
 * SDL events into device events and press flags. Values take two paths: an axis or button state is
 * asked of SDL at the moment of the read, while a press is recorded from its event and held until
 * takeWentDown collects it. Events name a device by its SDL instance id, which indexOfInstance
 * maps to a slot. Presses are seen only if events reach handleSystemEvent, from the application's
 * loop or through pumpEvents.
 */
#include "platform/GameInput.hpp"

#include <SDL.h>

#include <algorithm>

namespace platform {

namespace {

constexpr int kControllerAxes = SDL_CONTROLLER_AXIS_MAX;      // 6
// SDL numbers the buttons from 0 and d-pad right is 14, hence the 1 added; buttons SDL numbers
// after it get no control.
constexpr int kControllerButtons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;  // 15

// SDL axes run from -32768 to 32767, so dividing by 32767 makes the lowest about -1.00003; the
// clamp brings it back to -1.
double axisValue(Sint16 raw) { return std::max(-1.0, raw / 32767.0); }

}  // namespace

double GameInputControl::value() const { return device_ ? device_->controlValue(index_) : 0.0; }

GameInputDevice::~GameInputDevice() { close(); }

bool GameInputDevice::open(int systemIndex) {
    if (SDL_IsGameController(systemIndex)) {
        auto* gc = SDL_GameControllerOpen(systemIndex);
        if (!gc) return false;
        controller_ = gc;
        joystick_ = SDL_GameControllerGetJoystick(gc);
        axes_ = kControllerAxes;
        controls_.resize(kControllerAxes + kControllerButtons);
    } else {
        auto* js = SDL_JoystickOpen(systemIndex);
        if (!js) return false;
        joystick_ = js;
        // SDL answers a negative count on failure, which resize() would take as a huge size.
        axes_ = std::max(0, SDL_JoystickNumAxes(js));
        controls_.resize(axes_ + std::max(0, SDL_JoystickNumButtons(js)));
    }
    // The device's own name: controller mappings may rename it, and model detection wants
    // what the hardware calls itself.
    const char* name = SDL_JoystickName(static_cast<SDL_Joystick*>(joystick_));
    name_ = name ? name : "";
    instanceId_ = SDL_JoystickInstanceID(static_cast<SDL_Joystick*>(joystick_));
    wentDown_.assign(controls_.size(), false);
    // Each control points back to its device; controls_ is not resized after this, so pointers
    // from getControlAt hold as long as the device object does.
    for (size_t i = 0; i < controls_.size(); ++i) {
        controls_[i].device_ = this;
        controls_[i].index_ = static_cast<int>(i);
    }
    connected_ = true;
    return true;
}

void GameInputDevice::close() {
    // The joystick of a game controller belongs to the controller handle, so closing the
    // controller is enough and joystick_ must not be closed as well.
    if (controller_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    else if (joystick_)
        SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
    controller_ = joystick_ = nullptr;
    connected_ = false;
}

bool GameInputDevice::takeWentDown(int index) {
    if (index < 0 || index >= numControls()) return false;
    const bool was = wentDown_[static_cast<size_t>(index)];
    wentDown_[static_cast<size_t>(index)] = false;
    return was;
}

void GameInputDevice::markDown(int index) {
    if (index >= 0 && index < numControls()) wentDown_[static_cast<size_t>(index)] = true;
}

const GameInputControl* GameInputDevice::getControlAt(int index) const noexcept {
    if (index < 0 || index >= numControls()) return nullptr;
    return &controls_[static_cast<size_t>(index)];
}

// Axes come first, then buttons: on a controller index 6 is button 0 and index 20 is button 14.
// After close() numControls() is 0, so the cleared handles are not used.
double GameInputDevice::controlValue(int index) const {
    if (index < 0 || index >= numControls()) return 0.0;
    if (controller_) {
        auto* gc = static_cast<SDL_GameController*>(controller_);
        if (index < axes_) return axisValue(SDL_GameControllerGetAxis(gc, SDL_GameControllerAxis(index)));
        return SDL_GameControllerGetButton(gc, SDL_GameControllerButton(index - axes_)) ? 1.0 : 0.0;
    }
    auto* js = static_cast<SDL_Joystick*>(joystick_);
    if (index < axes_) return axisValue(SDL_JoystickGetAxis(js, index));
    return SDL_JoystickGetButton(js, index - axes_) ? 1.0 : 0.0;
}

GameInput::GameInput() {
    // Controllers keep reporting while the window is in the background; the engine drops
    // input states itself when focus goes.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) add(i, false);
}

GameInput& GameInput::instance() {
    static GameInput* input = new GameInput();  // lives to the end of the process
    return *input;
}

GameInputDevice* GameInput::getDeviceAt(int index) const noexcept {
    if (index < 0 || index >= numDevices()) return nullptr;
    return devices_[static_cast<size_t>(index)].get();
}

int GameInput::indexOfInstance(int32_t instanceId) const {
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i] && devices_[i]->instanceId_ == instanceId) return static_cast<int>(i);
    return -1;
}

void GameInput::add(int systemIndex, bool announce) {
    // Devices present at start are listed at once and announced again by SDL; skip those.
    if (indexOfInstance(SDL_JoystickGetDeviceInstanceID(systemIndex)) >= 0) return;
    runtime::Ref<GameInputDevice> device(new GameInputDevice());
    if (!device->open(systemIndex)) return;
    auto hole = std::find(devices_.begin(), devices_.end(), nullptr);
    if (hole != devices_.end())
        *hole = device;
    else
        devices_.push_back(device);
    if (!announce) return;
    GameInputEvent event(DEVICE_ADDED, device.get());
    dispatchEvent(event);
}

void GameInput::remove(int32_t instanceId) {
    const int index = indexOfInstance(instanceId);
    if (index < 0) return;
    // This reference keeps the device alive through the event once its slot is cleared; it is
    // closed only afterwards, so listeners can still read its controls.
    runtime::Ref<GameInputDevice> device = devices_[static_cast<size_t>(index)];
    // Only holes at the end are trimmed, so other indexes stay: with A, B, C, removing B leaves A,
    // null, C, and removing C then leaves A alone.
    devices_[static_cast<size_t>(index)] = nullptr;
    while (!devices_.empty() && !devices_.back()) devices_.pop_back();
    GameInputEvent event(DEVICE_REMOVED, device.get());
    dispatchEvent(event);
    device->close();
}

void GameInput::buttonDown(int32_t instanceId, int button, bool fromController) {
    const int index = indexOfInstance(instanceId);
    if (index < 0) return;
    GameInputDevice& device = *devices_[static_cast<size_t>(index)];
    // A game controller reports each press twice, as its own button and as the joystick's
    // raw one; only the form that matches the device's control layout counts.
    if ((device.controller_ != nullptr) != fromController) return;
    // Controller button 0 marks control 6; markDown drops a button past the last control, such as
    // 15, which would be 21.
    device.markDown(device.axes_ + button);
}

void GameInput::handleSystemEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    GameInput& input = instance();
    switch (e.type) {
        // Here the event's id field is a device index; in the removal and button events it is an
        // instance id.
        case SDL_JOYDEVICEADDED: input.add(e.jdevice.which, true); break;
        case SDL_JOYDEVICEREMOVED: input.remove(e.jdevice.which); break;
        case SDL_JOYBUTTONDOWN: input.buttonDown(e.jbutton.which, e.jbutton.button, false); break;
        case SDL_CONTROLLERBUTTONDOWN: input.buttonDown(e.cbutton.which, e.cbutton.button, true); break;
        default: break;
    }
}

void GameInput::pumpEvents() {
    // Creating the object first starts SDL's controller support, so that the pump below has
    // controllers to report on.
    instance();
    SDL_PumpEvents();
    SDL_Event events[16];
    int n;
    // Device and button-down events; motion is read as states, so the rest is dropped to keep
    // the queue short.
    while ((n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED)) > 0)
        for (int i = 0; i < n; ++i) handleSystemEvent(&events[i]);
}

}  // namespace platform
