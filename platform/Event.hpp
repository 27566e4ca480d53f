#pragma once
// A platform event: a type name plus the propagation flags listeners may set.
// Keyboard, mouse and touch events derive from it; `as<T>()` is the checked downcast.

#include <string>

namespace platform {

enum class EventClass { Basic, Keyboard, Mouse, Touch, GameInput, Text, UncaughtError, IOError };

class Event {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* FRAME_CONSTRUCTED = "frameConstructed";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";
    static constexpr const char* SELECT = "select";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CANCEL = "cancel";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    std::string type;
    bool bubbles = false;
    bool cancelable = false;
    // The platform timer (getTimer) when the device reported the event, which can be
    // earlier than the frame that dispatches it.
    int timestamp = 0;

    EventClass eventClass() const noexcept { return class_; }

    // The event as a keyboard or mouse event, or null when it is not one.
    template <class T>
    T* as() noexcept {
        return class_ == T::kClass ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* as() const noexcept {
        return class_ == T::kClass ? static_cast<const T*>(this) : nullptr;
    }

    // The remaining listeners are skipped.
    void stopImmediatePropagation() noexcept { immediateStopped_ = propagationStopped_ = true; }
    // No further targets; with a single stage target this ends nothing but is kept for callers.
    void stopPropagation() noexcept { propagationStopped_ = true; }
    void preventDefault() noexcept {
        if (cancelable) defaultPrevented_ = true;
    }
    bool isImmediatePropagationStopped() const noexcept { return immediateStopped_; }
    bool isPropagationStopped() const noexcept { return propagationStopped_; }
    bool isDefaultPrevented() const noexcept { return defaultPrevented_; }

    // Clears the flags so a reused event object can be dispatched again.
    void resetFlags() noexcept { immediateStopped_ = propagationStopped_ = defaultPrevented_ = false; }

    static constexpr EventClass kClass = EventClass::Basic;

protected:
    Event(std::string type, bool bubbles, bool cancelable, EventClass cls)
        : type(std::move(type)), bubbles(bubbles), cancelable(cancelable), class_(cls) {}

private:
    EventClass class_ = EventClass::Basic;
    bool immediateStopped_ = false;
    bool propagationStopped_ = false;
    bool defaultPrevented_ = false;
};

}  // namespace platform
