#include "lumen/util/LumTimerManager.hpp"

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
LumSignal::Listener clearOf(LumTimerManager* m) { return LumSignal::Listener::method<&LumTimerManager::clear>(m); }
}  // namespace

LumTimerManager::LumTimerManager() {
    if (LumG::signals) {
        subscribed_ = LumG::signals->preStateSwitch;
        subscribed_->add(clearOf(this));
    }
}

LumTimerManager::~LumTimerManager() {
    if (subscribed_) subscribed_->remove(clearOf(this));
}

void LumTimerManager::destroy() {
    if (subscribed_) {
        subscribed_->remove(clearOf(this));
        subscribed_ = nullptr;
    }
    LumBasic::destroy();
}

}  // namespace lumen

using lumen::LumTimerManager;

RT_REFLECT(LumTimerManager, "lumen.util.LumTimerManager", lumen::LumBasic) { b.method("clear", &LumTimerManager::clear).method("destroy", &LumTimerManager::destroy); }
