#include "lumen/input/gamepad/LumGamepadManager.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumGamepadManager;

RT_REFLECT(LumGamepadManager, "lumen.input.gamepad.LumGamepadManager", void) {
    b.method("reset", &LumGamepadManager::reset)
        .method("update", &LumGamepadManager::update)
        .method("onFocus", &LumGamepadManager::onFocus)
        .method("onFocusLost", &LumGamepadManager::onFocusLost)
        .method("destroy", &LumGamepadManager::destroy);
}
