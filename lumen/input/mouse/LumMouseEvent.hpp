/*
 * Holds what the manager needs to know about one object: whom to call, for which buttons, and
 * whether the pointer may reach objects behind it. The manager reads and writes these fields
 * directly while it runs its pass, and destroy empties them so that lists still holding the record
 * skip it. The static functions keep no state besides the manager reference and need it to be set
 * before use.
 */
#pragma once
// The registration of one object with the mouse event manager (its callbacks and
// settings), and the static front end that forwards to LumMouseEvent::globalManager.

#include <cstdint>
#include <optional>
#include <vector>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

// Declared rather than included, because the manager's header includes this one.
class LumMouseEventManager;
class LumObject;
class LumSprite;

using LumMouseCallback = runtime::Callable<void(LumObject*)>;

class LumMouseEvent : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumMouseEvent)
public:
    static runtime::Ref<LumMouseEventManager> globalManager;

    // A null object is accepted, but the manager's hit test skips such a record.
    LumMouseEvent(LumObject* object = nullptr, LumMouseCallback onMouseDown = {}, LumMouseCallback onMouseUp = {},
                  LumMouseCallback onMouseOver = {}, LumMouseCallback onMouseOut = {}, bool mouseChildren = false,
                  bool mouseEnabled = true, bool pixelPerfect = true,
                  std::optional<std::vector<int32_t>> mouseButtons = std::nullopt);

    runtime::Ref<LumObject> object;
    LumMouseCallback onMouseDown;
    LumMouseCallback onMouseUp;
    LumMouseCallback onMouseClick;
    LumMouseCallback onMouseDoubleClick;
    LumMouseCallback onMouseOver;
    LumMouseCallback onMouseOut;
    LumMouseCallback onMouseMove;
    LumMouseCallback onMouseWheel;
    // False stops the hit test at this object. It also decides the record's place in the registry,
    // so change it through setObjectMouseChildren, which moves the record; writing the field
    // leaves the order as it was.
    bool mouseChildren = false;
    // A disabled record stays registered but is no longer hit, so an object under the pointer gets
    // its out callback on the next pass.
    bool mouseEnabled = true;
    // Takes effect just for sprites; other objects are tested with overlapsPoint.
    bool pixelPerfect = true;
    LumSprite* sprite = nullptr;  // the object itself when it is a sprite
    // Shared so that setObjectMouseButtons stores the caller's array itself.
    std::shared_ptr<std::vector<int32_t>> mouseButtons;
    runtime::Dynamic currentMouseButton;

    void destroy() override;

    // ---- the front end ----
    static LumObject* add(LumObject* object, LumMouseCallback onMouseDown = {}, LumMouseCallback onMouseUp = {},
                          LumMouseCallback onMouseOver = {}, LumMouseCallback onMouseOut = {},
                          bool mouseChildren = false, bool mouseEnabled = true, bool pixelPerfect = true,
                          std::optional<std::vector<int32_t>> mouseButtons = std::nullopt);
    // Drops all records of the object, including duplicates, and returns the argument even if none
    // was found.
    static LumObject* remove(LumObject* object);
    static void removeAll();
    static void reorder();
    static void setMouseDownCallback(LumObject* object, LumMouseCallback callback);
    static void setMouseUpCallback(LumObject* object, LumMouseCallback callback);
    static void setMouseClickCallback(LumObject* object, LumMouseCallback callback);
    static void setMouseDoubleClickCallback(LumObject* object, LumMouseCallback callback);
    static void setMouseOverCallback(LumObject* object, LumMouseCallback callback);
    static void setMouseOutCallback(LumObject* object, LumMouseCallback callback);
    static void setMouseMoveCallback(LumObject* object, LumMouseCallback callback);
    static void setMouseWheelCallback(LumObject* object, LumMouseCallback callback);
    static void setObjectMouseEnabled(LumObject* object, bool value);
    // Answers false for an unregistered object, whereas isObjectMouseChildren throws.
    static bool isObjectMouseEnabled(LumObject* object);
    static void setObjectMouseChildren(LumObject* object, bool value);
    static bool isObjectMouseChildren(LumObject* object);
    static void setObjectMouseButtons(LumObject* object, std::shared_ptr<std::vector<int32_t>> mouseButtons);
};

}  // namespace lumen
