#pragma once
// Mouse buttons, motion and wheel on the stage. Coordinates are stage pixels.

#include "platform/Event.hpp"

namespace platform {

class DisplaySprite;

class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
    static constexpr EventClass kClass = EventClass::Mouse;

    // Bits of `buttons`.
    static constexpr int LEFT_BUTTON = 1;
    static constexpr int RIGHT_BUTTON = 2;
    static constexpr int MIDDLE_BUTTON = 4;

    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false,
                        double localX = 0, double localY = 0, bool ctrlKey = false,
                        bool altKey = false, bool shiftKey = false, bool buttonDown = false,
                        int delta = 0)
        : Event(std::move(type), bubbles, cancelable, EventClass::Mouse),
          localX(localX),
          localY(localY),
          stageX(localX),
          stageY(localY),
          ctrlKey(ctrlKey),
          altKey(altKey),
          shiftKey(shiftKey),
          buttonDown(buttonDown),
          delta(delta) {}

    double localX = 0;
    double localY = 0;
    double stageX = 0;
    double stageY = 0;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    bool buttonDown = false;  // the primary (left) button is held
    int buttons = 0;          // every held button, LEFT_BUTTON | RIGHT_BUTTON | MIDDLE_BUTTON
    int delta = 0;            // wheel lines; positive away from the user
    // On the display list: the object under the pointer, and the one whose listeners run.
    DisplaySprite* target = nullptr;
    DisplaySprite* currentTarget = nullptr;
};

}  // namespace platform
