#include "lumen/input/mouse/LumMouseEventManager.hpp"

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
LumSignal::Listener removeAllOf(LumMouseEventManager* m) { return LumSignal::Listener::method<&LumMouseEventManager::removeAll>(m); }
}  // namespace

LumMouseEventManager::LumMouseEventManager() {
    if (LumG::signals) {
        subscribed_ = LumG::signals->preStateSwitch;
        subscribed_->add(removeAllOf(this));
    }
}

LumMouseEventManager::~LumMouseEventManager() {
    if (subscribed_) subscribed_->remove(removeAllOf(this));
}

void LumMouseEventManager::destroy() {
    if (subscribed_) {
        subscribed_->remove(removeAllOf(this));
        subscribed_ = nullptr;
    }
    LumBasic::destroy();
}

}  // namespace lumen

using lumen::LumMouseEventManager;

RT_REFLECT(LumMouseEventManager, "lumen.input.mouse.LumMouseEventManager", lumen::LumBasic) { b.method("removeAll", &LumMouseEventManager::removeAll).method("destroy", &LumMouseEventManager::destroy); }
