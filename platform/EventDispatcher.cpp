/*
 * Keeps one list of listeners per event type and calls them so that they may change those lists
 * from inside a call. Removal during a dispatch only zeroes an entry's id; the entry itself goes
 * when the outermost dispatch of that type ends. Nothing here takes a lock, so a dispatcher must
 * not be used from two threads at once.
 */
#include "platform/EventDispatcher.hpp"

#include <algorithm>

#include "platform/Event.hpp"

namespace platform {

EventDispatcher::~EventDispatcher() = default;

EventDispatcher::TypeList* EventDispatcher::find(std::string_view type) {
    for (TypeList& t : types_)
        if (t.type == type) return &t;
    return nullptr;
}

const EventDispatcher::TypeList* EventDispatcher::find(std::string_view type) const {
    for (const TypeList& t : types_)
        if (t.type == type) return &t;
    return nullptr;
}

ListenerId EventDispatcher::addEventListener(std::string_view type, Listener listener) {
    TypeList* list = find(type);
    if (!list) {
        // A type's list stays once made, and push_back on a deque leaves references to its
        // elements valid, so a dispatch in progress keeps its list.
        types_.push_back(TypeList{std::string(type), {}, 0, false});
        list = &types_.back();
    }
    const ListenerId id = nextId_++;
    list->entries.push_back(Entry{id, std::move(listener)});
    return id;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    // Removed entries carry id 0 until compacted, so 0 must not be looked up.
    if (id == 0) return false;
    for (TypeList& t : types_) {
        for (Entry& e : t.entries) {
            if (e.id != id) continue;
            e.id = 0;
            if (t.depth > 0) {
                // The listener may be the one running: keep its function alive until
                // the outermost dispatch of this type has finished.
                t.hasDead = true;
            } else {
                // Erasing invalidates the inner loop's iterators, hence the return right after.
                compact(t);
            }
            return true;
        }
    }
    return false;
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    const TypeList* list = find(type);
    if (!list) return false;
    return std::any_of(list->entries.begin(), list->entries.end(),
                       [](const Entry& e) { return e.id != 0; });
}

void EventDispatcher::compact(TypeList& list) {
    list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(),
                                      [](const Entry& e) { return e.id == 0; }),
                       list.entries.end());
    list.hasDead = false;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    TypeList* list = find(event.type);
    if (!list) return !event.isDefaultPrevented();
    struct DepthGuard {
        TypeList& l;
        explicit DepthGuard(TypeList& l) : l(l) { ++l.depth; }
        ~DepthGuard() {
            // Runs on every way out, a throwing listener included. At depth 2 the inner dispatch
            // leaves dead entries alone, since the outer one still walks the deque by index.
            if (--l.depth == 0 && l.hasDead) compact(l);
        }
    } guard(*list);
    // Listeners added during this dispatch wait for the next one.
    const size_t count = list->entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = list->entries[i];
        if (e.id == 0) continue;
        e.fn(event);
        if (event.isImmediatePropagationStopped()) break;
    }
    return !event.isDefaultPrevented();
}

}  // namespace platform
