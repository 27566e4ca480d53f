#pragma once
// The plugin that dispatches the mouse callbacks registered for single objects.
// So far only what the plugin list needs: it empties itself (removeAll) on every state switch.

#include "lumen/LumBasic.hpp"
#include "lumen/util/LumSignal.hpp"

namespace lumen {

class LumMouseEventManager : public LumBasic {
    RT_CLASS(LumMouseEventManager)
public:
    // Subscribes removeAll to the pre-state-switch signal.
    LumMouseEventManager();
    ~LumMouseEventManager() override;

    virtual void removeAll() {}
    // Takes the subscription off again.
    void destroy() override;

private:
    runtime::Ref<LumSignal> subscribed_;
};

}  // namespace lumen
