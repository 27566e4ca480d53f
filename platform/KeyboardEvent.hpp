#pragma once
// "keyDown" / "keyUp". `keyCode` uses the engine's key numbering (A = 65, F1 = 112,
// WINDOWS = 15, MENU = 302, ...); `charCode` is the character the key types, 0 for none.

#include "platform/Event.hpp"

namespace platform {

enum class KeyLocation { STANDARD = 0, LEFT = 1, RIGHT = 2, NUM_PAD = 3 };

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
    static constexpr EventClass kClass = EventClass::Keyboard;

    explicit KeyboardEvent(std::string type, bool bubbles = true, bool cancelable = false,
                           int charCode = 0, int keyCode = 0,
                           KeyLocation keyLocation = KeyLocation::STANDARD, bool ctrlKey = false,
                           bool altKey = false, bool shiftKey = false)
        : Event(std::move(type), bubbles, cancelable, EventClass::Keyboard),
          charCode(charCode),
          keyCode(keyCode),
          keyLocation(keyLocation),
          ctrlKey(ctrlKey),
          altKey(altKey),
          shiftKey(shiftKey) {}

    int charCode = 0;
    int keyCode = 0;
    KeyLocation keyLocation = KeyLocation::STANDARD;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    bool commandKey = false;  // the GUI ("Windows") modifier
};

}  // namespace platform
