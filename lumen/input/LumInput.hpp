#pragma once
// One input cell: the state of a key, a button or a touch point between two steps.
// The owner presses and releases it as its device reports changes and advances it once
// per step, so a just state is seen during exactly one step.

#include <cstdint>

#include "lumen/input/ILumInput.hpp"
#include "runtime/Object.hpp"

namespace lumen {

struct LumInputStatus {
    static constexpr int32_t JUST_RELEASED = -1;
    static constexpr int32_t RELEASED = 0;
    static constexpr int32_t PRESSED = 1;
    static constexpr int32_t JUST_PRESSED = 2;
};

class LumInput : public runtime::Object, public ILumInput {
    RT_CLASS(LumInput)
public:
    explicit LumInput(int32_t ID = 0) : ID(ID) {}

    int32_t ID = 0;
    int32_t current = LumInputStatus::RELEASED;
    int32_t last = LumInputStatus::RELEASED;

    void press() {
        if (_releaseHeld) release();  // the held-back up of an earlier short press comes first
        last = current;
        current = isDown(current) ? LumInputStatus::PRESSED : LumInputStatus::JUST_PRESSED;
        _downThisStep = current == LumInputStatus::JUST_PRESSED;
    }
    void release() {
        _releaseHeld = false;
        last = current;
        current = isDown(current) ? LumInputStatus::JUST_RELEASED : LumInputStatus::RELEASED;
    }
    // An up event from a device. A button that went down and up between two steps would
    // otherwise read just released without ever reading just pressed, so such an up is held
    // back to the step after the one that shows the press.
    void releaseFromEvent() {
        if (_downThisStep && current == LumInputStatus::JUST_PRESSED)
            _releaseHeld = true;
        else
            release();
    }
    virtual void update() {
        if (_releaseHeld && !_downThisStep) {
            release();
            last = current;
            return;
        }
        _downThisStep = false;
        if (last == LumInputStatus::JUST_RELEASED && current == LumInputStatus::JUST_RELEASED)
            current = LumInputStatus::RELEASED;
        else if (last == LumInputStatus::JUST_PRESSED && current == LumInputStatus::JUST_PRESSED)
            current = LumInputStatus::PRESSED;
        last = current;
    }
    void reset() {
        current = last = LumInputStatus::RELEASED;
        _downThisStep = _releaseHeld = false;
    }
    bool hasState(int32_t state) const { return stateMatches(current, state); }

    bool get_justReleased() const override { return current == LumInputStatus::JUST_RELEASED; }
    bool get_released() const override { return !isDown(current); }
    bool get_pressed() const override { return isDown(current); }
    bool get_justPressed() const override { return current == LumInputStatus::JUST_PRESSED; }

    // Whether a cell state counts as down (pressed or just pressed).
    static bool isDown(int32_t state) {
        return state == LumInputStatus::PRESSED || state == LumInputStatus::JUST_PRESSED;
    }
    // The state query shared by every holder of a state: released includes just released,
    // pressed includes just pressed, any other asked state is never true.
    static bool stateMatches(int32_t current, int32_t asked) {
        switch (asked) {
            case LumInputStatus::JUST_RELEASED: return current == LumInputStatus::JUST_RELEASED;
            case LumInputStatus::RELEASED:
                return current == LumInputStatus::RELEASED || current == LumInputStatus::JUST_RELEASED;
            case LumInputStatus::PRESSED: return isDown(current);
            case LumInputStatus::JUST_PRESSED: return current == LumInputStatus::JUST_PRESSED;
            default: return false;
        }
    }

private:
    bool _downThisStep = false;  // went down since the last update
    bool _releaseHeld = false;   // an up event waits for the step after the press
};

}  // namespace lumen
