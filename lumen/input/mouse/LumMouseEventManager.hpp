#pragma once
// The plugin that gives registered objects mouse callbacks: once per step it hit-tests the
// mouse and the touch points against the objects through their cameras, takes the objects
// under a pointer in registry order up to the first that does not pass it on, and fires
// out, over, move, down, up, click, double click and wheel from the mouse's step states.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "lumen/LumBasic.hpp"
#include "lumen/input/mouse/LumMouseEvent.hpp"
#include "lumen/util/LumSignal.hpp"

namespace lumen {

class LumCamera;
class LumPoint;
class LumTypedGroupBase;

class LumMouseEventManager : public LumBasic {
    RT_CLASS(LumMouseEventManager)
public:
    using RecordList = std::vector<runtime::Ref<LumMouseEvent>>;

    // Subscribes removeAll to the pre-state-switch signal.
    LumMouseEventManager();
    ~LumMouseEventManager() override;

    // Null after clearRegistry / destroy.
    std::shared_ptr<RecordList> _list;
    std::shared_ptr<RecordList> _overList;
    std::shared_ptr<RecordList> _downList;
    std::shared_ptr<RecordList> _clickList;
    int32_t mouseClickedTime = -1;
    runtime::Ref<LumPoint> _point;
    int32_t maxDoubleClickDelay = 500;

    LumObject* add(LumObject* object, LumMouseCallback onMouseDown = {}, LumMouseCallback onMouseUp = {},
                   LumMouseCallback onMouseOver = {}, LumMouseCallback onMouseOut = {}, bool mouseChildren = false,
                   bool mouseEnabled = true, bool pixelPerfect = true,
                   std::optional<std::vector<int32_t>> mouseButtons = std::nullopt);
    LumMouseEvent* addEvent(const runtime::Ref<LumMouseEvent>& event);
    LumObject* remove(LumObject* object);
    virtual void removeAll();
    void reorder();
    // The first record of the object in the list (null: the registry).
    LumMouseEvent* get(const LumObject* object, const RecordList* list = nullptr) const;

    void setMouseDownCallback(LumObject* object, LumMouseCallback callback);
    void setMouseUpCallback(LumObject* object, LumMouseCallback callback);
    void setMouseClickCallback(LumObject* object, LumMouseCallback callback);
    void setMouseDoubleClickCallback(LumObject* object, LumMouseCallback callback);
    void setMouseOverCallback(LumObject* object, LumMouseCallback callback);
    void setMouseOutCallback(LumObject* object, LumMouseCallback callback);
    void setMouseMoveCallback(LumObject* object, LumMouseCallback callback);
    void setMouseWheelCallback(LumObject* object, LumMouseCallback callback);
    void setObjectMouseEnabled(LumObject* object, bool value);
    bool isObjectMouseEnabled(LumObject* object) const;
    void setObjectMouseChildren(LumObject* object, bool value);
    // Throws for an object that is not registered.
    bool isObjectMouseChildren(LumObject* object) const;
    void setObjectMouseButtons(LumObject* object, std::shared_ptr<std::vector<int32_t>> mouseButtons);

    bool checkOverlap(LumMouseEvent& event);
    bool checkOverlapWithPoint(LumMouseEvent& event, const runtime::Ref<LumPoint>& point, LumCamera* camera);
    void traverseLumGroup(LumTypedGroupBase* group, RecordList& list);
    static int32_t sortByMouseChildren(const LumMouseEvent* a, const LumMouseEvent* b);
    void clearRegistry();

    void update(double elapsed) override;
    void destroy() override;

private:
    void setCallback(LumObject* object, LumMouseCallback LumMouseEvent::*field, LumMouseCallback callback);
    void insert(const runtime::Ref<LumMouseEvent>& event);

    runtime::Ref<LumSignal> subscribed_;
    std::shared_ptr<RecordList> spare_;
};

}  // namespace lumen
