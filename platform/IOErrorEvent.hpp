#pragma once
// "ioError": a file operation failed; `text` says why (the same text went to the trace).

#include "platform/Event.hpp"

namespace platform {

class IOErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr EventClass kClass = EventClass::IOError;

    explicit IOErrorEvent(std::string type, std::string text = {})
        : Event(std::move(type), false, false, kClass), text(std::move(text)) {}

    std::string text;
};

}  // namespace platform
