#pragma once
// Virtual game controllers for the input tests: SDL attaches them like plugged-in devices,
// so they travel the same path from the device events to the engine. The signatures carry
// no SDL type, so engine tests can use them.

#include <string>

namespace bmtest {

class VirtualPad {
public:
    // A pad with the axes and buttons of the game-controller layout (6 and 15) unless told
    // otherwise. Fails the running test when SDL refuses it.
    explicit VirtualPad(const std::string& name, int axes = 6, int buttons = 15);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // In the controller layout (axes: left x, left y, right x, right y, left trigger, right
    // trigger; buttons A, B, X, Y, back, guide, start, ...). Values take effect at the next
    // event pump; sticks run -1..1, triggers 0..1.
    void setAxis(int axis, double value);
    void setButton(int button, bool down);
    // Unplugs the pad now; the destructor does it otherwise.
    void detach();
    bool attached() const noexcept { return joystick_ != nullptr; }

private:
    void* joystick_ = nullptr;
    void* controller_ = nullptr;
    int hatBits_ = 0;
    int deviceIndex_ = -1;
};

// Runs SDL's event pump for the device events when no application window does.
void pumpGameInput();

}  // namespace bmtest
