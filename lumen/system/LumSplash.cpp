#include "lumen/system/LumSplash.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/graphics/ClassRefConv.hpp"

namespace lumen {

const runtime::ClassInfo* LumSplash::nextState = nullptr;

void LumSplash::update(double elapsed) {
    LumState::update(elapsed);
    if (!done_) onComplete();
}

void LumSplash::onComplete() {
    done_ = true;
    if (!LumG::game || !nextState || !nextState->canConstruct()) return;
    runtime::Ref<runtime::Object> made = nextState->createInstance({});
    LumG::game->_requestedState = runtime::Ref<LumState>(dynamic_cast<LumState*>(made.get()));
    LumG::game->_gameJustStarted = true;
}

}  // namespace lumen

using lumen::LumSplash;

RT_REFLECT(LumSplash, "lumen.system.LumSplash", lumen::LumState) {
    b.staticField("nextState", &LumSplash::nextState);
}
