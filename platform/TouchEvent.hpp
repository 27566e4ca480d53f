#pragma once
// "touchBegin" / "touchMove" / "touchEnd": one finger on the window. Coordinates are
// stage pixels; the id stays the same for one finger from begin to end.

#include "platform/Event.hpp"

namespace platform {

class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";
    static constexpr EventClass kClass = EventClass::Touch;

    explicit TouchEvent(std::string type, int touchPointID = 0, double stageX = 0, double stageY = 0,
                        double pressure = 0)
        : Event(std::move(type), true, false, EventClass::Touch),
          touchPointID(touchPointID),
          stageX(stageX),
          stageY(stageY),
          pressure(pressure) {}

    int touchPointID = 0;
    double stageX = 0;
    double stageY = 0;
    double pressure = 0;
};

enum class MultitouchInputMode { NONE, GESTURE, TOUCH_POINT };

// What the platform reports about touch input. Only touch points are delivered.
struct Multitouch {
    static constexpr int maxTouchPoints = 2;
    static inline MultitouchInputMode inputMode = MultitouchInputMode::TOUCH_POINT;
};

}  // namespace platform
