/*
 * Attaches a joystick that exists only inside SDL and moves its controls on request. The
 * constructor attaches and opens it, then opens it as a game controller too when SDL has a mapping
 * for it. With a mapping, setAxis and setButton turn a layout number into the joystick's own axis,
 * button or hat; without one the number is used raw. While joystick_ is null, the setters and
 * detach do nothing.
 */
#include "support/VirtualPad.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/GameInput.hpp"

namespace bmtest {

VirtualPad::VirtualPad(const std::string& name, int axes, int buttons) {
    platform::GameInput::instance();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    // SDL's mappings for some names read the d-pad from a hat.
    desc.nhats = 1;
    desc.name = name.c_str();
    // Every control in the controller layout, so SDL's mapping covers the d-pad too.
    desc.button_mask = buttons >= 32 ? 0xFFFFFFFFu : (1u << buttons) - 1;
    // Six axes give (1 << 6) - 1 = 0x3F, one bit each. 32 is handled apart because shifting a
    // 32-bit value by 32 is undefined.
    desc.axis_mask = axes >= 32 ? 0xFFFFFFFFu : (1u << axes) - 1;
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) {
        ADD_FAILURE() << "virtual joystick refused: " << SDL_GetError();
        return;
    }
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (!joystick_) ADD_FAILURE() << "virtual joystick did not open: " << SDL_GetError();
    if (SDL_IsGameController(deviceIndex_)) controller_ = SDL_GameControllerOpen(deviceIndex_);
    // At rest: sticks centred, triggers released.
    for (int a = 0; a < axes; ++a) setAxis(a, 0.0);
}

VirtualPad::~VirtualPad() { detach(); }

void VirtualPad::setAxis(int axis, double value) {
    if (!joystick_) return;
    int rawAxis = axis;
    bool trigger = false;
    if (controller_) {
        // The controller layout's axis, wherever SDL's mapping put it on the joystick.
        const SDL_GameControllerButtonBind bind =
            SDL_GameControllerGetBindForAxis(static_cast<SDL_GameController*>(controller_), SDL_GameControllerAxis(axis));
        if (bind.bindType != SDL_CONTROLLER_BINDTYPE_AXIS) return;
        rawAxis = bind.value.axis;
        trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    }
    // Triggers span the whole joystick range for 0..1.
    const double scaled = trigger ? std::clamp(value, 0.0, 1.0) * 65535.0 - 32768.0 : std::clamp(value, -1.0, 1.0) * 32767.0;
    // A trigger at 0 becomes -32768 and at 1 becomes 32767, so its rest is the bottom of the
    // range, not the middle. Sticks reach -32767 to 32767; the clamps keep the cast in range.
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), rawAxis, static_cast<Sint16>(std::lround(scaled)));
}

void VirtualPad::setButton(int button, bool down) {
    if (!joystick_) return;
    int rawButton = button;
    if (controller_) {
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(
            static_cast<SDL_GameController*>(controller_), SDL_GameControllerButton(button));
        if (bind.bindType == SDL_CONTROLLER_BINDTYPE_HAT) {
            // SDL takes a hat's whole state at once, so held directions are kept together: up (1)
            // with right (2) sends 3, and letting up go then sends 2.
            hatBits_ = down ? (hatBits_ | bind.value.hat.hat_mask) : (hatBits_ & ~bind.value.hat.hat_mask);
            SDL_JoystickSetVirtualHat(static_cast<SDL_Joystick*>(joystick_), bind.value.hat.hat, static_cast<Uint8>(hatBits_));
            return;
        }
        if (bind.bindType != SDL_CONTROLLER_BINDTYPE_BUTTON) return;
        rawButton = bind.value.button;
    }
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), rawButton, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::detach() {
    if (!joystick_) return;
    auto* js = static_cast<SDL_Joystick*>(joystick_);
    // Read before the close, since js must not be used after it.
    const SDL_JoystickID id = SDL_JoystickInstanceID(js);
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    controller_ = nullptr;
    SDL_JoystickClose(js);
    joystick_ = nullptr;
    // Device indices shift as devices come and go, so the pad is found by its instance id, not by
    // the index it got when attached.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
}

void pumpGameInput() { platform::GameInput::pumpEvents(); }

}  // namespace bmtest
