#include "lumen/input/keyboard/LumKeyboard.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumKeyboard;

RT_REFLECT(LumKeyboard, "lumen.input.keyboard.LumKeyboard", void) {
    b.method("reset", &LumKeyboard::reset)
        .method("update", &LumKeyboard::update)
        .method("onFocus", &LumKeyboard::onFocus)
        .method("onFocusLost", &LumKeyboard::onFocusLost)
        .method("destroy", &LumKeyboard::destroy);
}
