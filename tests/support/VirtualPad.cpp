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
    desc.name = name.c_str();
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) {
        ADD_FAILURE() << "virtual joystick refused: " << SDL_GetError();
        return;
    }
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (!joystick_) ADD_FAILURE() << "virtual joystick did not open: " << SDL_GetError();
}

VirtualPad::~VirtualPad() { detach(); }

void VirtualPad::setAxis(int axis, double value) {
    if (!joystick_) return;
    const double scaled = std::clamp(value, -1.0, 1.0) * 32767.0;
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), axis, static_cast<Sint16>(std::lround(scaled)));
}

void VirtualPad::setButton(int button, bool down) {
    if (!joystick_) return;
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::detach() {
    if (!joystick_) return;
    auto* js = static_cast<SDL_Joystick*>(joystick_);
    const SDL_JoystickID id = SDL_JoystickInstanceID(js);
    SDL_JoystickClose(js);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
}

void pumpGameInput() { platform::GameInput::pumpEvents(); }

}  // namespace bmtest
