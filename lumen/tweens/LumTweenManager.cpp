#include "lumen/tweens/LumTweenManager.hpp"

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
LumSignal::Listener clearOf(LumTweenManager* m) { return LumSignal::Listener::method<&LumTweenManager::clear>(m); }
}  // namespace

LumTweenManager::LumTweenManager() {
    if (LumG::signals) {
        subscribed_ = LumG::signals->preStateSwitch;
        subscribed_->add(clearOf(this));
    }
}

LumTweenManager::~LumTweenManager() {
    if (subscribed_) subscribed_->remove(clearOf(this));
}

void LumTweenManager::destroy() {
    if (subscribed_) {
        subscribed_->remove(clearOf(this));
        subscribed_ = nullptr;
    }
    LumBasic::destroy();
}

}  // namespace lumen

using lumen::LumTweenManager;

RT_REFLECT(LumTweenManager, "lumen.tweens.LumTweenManager", lumen::LumBasic) { b.method("clear", &LumTweenManager::clear).method("destroy", &LumTweenManager::destroy); }
