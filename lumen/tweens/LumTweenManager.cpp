#include "lumen/tweens/LumTweenManager.hpp"

#include "lumen/LumG.hpp"
#include <algorithm>

#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/tweens/LumTween.hpp"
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
    for (const runtime::Ref<LumTween>& t : _tweens) t->manager = nullptr;
    if (subscribed_) subscribed_->remove(clearOf(this));
}

void LumTweenManager::add(LumTween* tween) {
    if (!tween || tween->manager == this) return;
    if (tween->manager) tween->manager->remove(tween);
    tween->manager = this;
    _tweens.emplace_back(tween);
}

void LumTweenManager::remove(LumTween* tween) {
    if (!tween || tween->manager != this) return;
    tween->manager = nullptr;
    auto it = std::find_if(_tweens.begin(), _tweens.end(), [&](const runtime::Ref<LumTween>& t) { return t.get() == tween; });
    if (it != _tweens.end()) _tweens.erase(it);
}

void LumTweenManager::update(double elapsed) {
    running_ = _tweens;  // a tween's callbacks may start or cancel tweens
    for (const runtime::Ref<LumTween>& t : running_)
        if (t->manager == this) t->update(elapsed);
    running_.clear();
}

void LumTweenManager::clear() {
    while (!_tweens.empty()) _tweens.back()->cancel();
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
