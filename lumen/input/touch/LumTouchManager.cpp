#include "lumen/input/touch/LumTouchManager.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumTouchManager;

RT_REFLECT(LumTouchManager, "lumen.input.touch.LumTouchManager", void) {
    b.method("reset", &LumTouchManager::reset)
        .method("update", &LumTouchManager::update)
        .method("onFocus", &LumTouchManager::onFocus)
        .method("onFocusLost", &LumTouchManager::onFocusLost)
        .method("destroy", &LumTouchManager::destroy);
}
