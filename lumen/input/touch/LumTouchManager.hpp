#pragma once
// The touch manager (LumG::touches): one LumTouch per finger from the stage's touch
// events, advanced once per step; finished touches are kept for reuse.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lumen/input/ILumInputManager.hpp"
#include "runtime/Object.hpp"

namespace platform {
class TouchEvent;
}

namespace lumen {

class LumTouch;

class LumTouchManager : public runtime::Object, public ILumInputManager {
    RT_CLASS(LumTouchManager)
public:
    static int32_t maxTouchPoints;

    LumTouchManager();
    ~LumTouchManager() override;

    using TouchList = std::vector<runtime::Ref<LumTouch>>;
    // Dropped by destroy; events arriving afterwards are ignored.
    std::unique_ptr<TouchList> list;
    std::unique_ptr<TouchList> _inactiveTouches;
    std::unique_ptr<std::unordered_map<int32_t, runtime::Ref<LumTouch>>> _touchesCache;

    LumTouch* getByID(int32_t touchPointID) const;
    LumTouch* getFirst() const;
    // The just-pressed / just-released touches in list order, into the given list (emptied
    // first, so one list can be reused every step) or a new one.
    TouchList& justStarted(TouchList& into) const;
    TouchList& justReleased(TouchList& into) const;
    TouchList justStarted() const;
    TouchList justReleased() const;

    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override;

    void handleTouchBegin(const platform::TouchEvent& event);
    void handleTouchEnd(const platform::TouchEvent& event);
    void handleTouchMove(const platform::TouchEvent& event);
    LumTouch* add(const runtime::Ref<LumTouch>& touch);
    LumTouch* recycle(int32_t x, int32_t y, int32_t pointID, double pressure);

private:
    TouchList& collect(TouchList& into, int32_t state) const;
    std::shared_ptr<LumTouchManager*> self_;
};

}  // namespace lumen
