#pragma once
// "uncaughtError": an error raised while the stage dispatched its events or drew a frame,
// handed to the stage's uncaught-error listeners. Cancelling it (preventDefault) keeps the
// stage from raising the error again.

#include <exception>
#include <memory>

#include "platform/Event.hpp"
#include "runtime/Dynamic.hpp"

namespace runtime {
class CallStack;
}

namespace platform {

class UncaughtErrorEvent : public Event {
public:
    static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";
    static constexpr EventClass kClass = EventClass::UncaughtError;

    explicit UncaughtErrorEvent(std::exception_ptr error)
        : Event(UNCAUGHT_ERROR, true, true, kClass), error(std::move(error)) {}

    std::exception_ptr error;

    // The value a runtime::Exception carries; for other errors their text.
    runtime::Dynamic errorValue() const;
    // Where the error was thrown (see runtime::stackOf).
    std::shared_ptr<const runtime::CallStack> stack() const;
};

}  // namespace platform
