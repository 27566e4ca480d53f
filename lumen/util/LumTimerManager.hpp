#pragma once
// The plugin that advances every running timer.
// So far only what the plugin list needs: it empties itself (clear) on every state switch.

#include "lumen/LumBasic.hpp"
#include "lumen/util/LumSignal.hpp"

namespace lumen {

class LumTimerManager : public LumBasic {
    RT_CLASS(LumTimerManager)
public:
    // Subscribes clear to the pre-state-switch signal.
    LumTimerManager();
    ~LumTimerManager() override;

    virtual void clear() {}
    // Takes the subscription off again.
    void destroy() override;

private:
    runtime::Ref<LumSignal> subscribed_;
};

}  // namespace lumen
