#pragma once
// Listeners by event type name. Listeners may add or remove listeners (themselves
// included) while an event is being dispatched: a removed listener is not called again,
// and one added during a dispatch is first called by the next dispatch.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Event;

using ListenerId = uint64_t;

class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Returns the handle that removes the listener again; never 0.
    ListenerId addEventListener(std::string_view type, Listener listener);
    // False when the handle is unknown or already removed.
    bool removeEventListener(ListenerId id);
    bool hasEventListener(std::string_view type) const;
    // Calls the type's listeners in the order they were added. Returns false when a
    // listener called preventDefault on a cancelable event.
    bool dispatchEvent(Event& event);

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    struct TypeList {
        std::string type;
        std::deque<Entry> entries;  // a deque keeps running listeners in place while others are added
        int depth = 0;              // nested dispatches of this type in progress
        bool hasDead = false;
    };

    TypeList* find(std::string_view type);
    const TypeList* find(std::string_view type) const;
    static void compact(TypeList& list);

    std::deque<TypeList> types_;
    ListenerId nextId_ = 1;
};

}  // namespace platform
