#pragma once
// "textInput": text the user committed through the keyboard or an input method, as UTF-8.
// It follows the "keyDown" of the key that typed it; keys with control held type nothing.

#include "platform/Event.hpp"

namespace platform {

class TextEvent : public Event {
public:
    static constexpr const char* TEXT_INPUT = "textInput";
    static constexpr EventClass kClass = EventClass::Text;

    explicit TextEvent(std::string type, std::string text = {})
        : Event(std::move(type), true, false, EventClass::Text), text(std::move(text)) {}

    std::string text;
};

}  // namespace platform
