#include "lumen/input/mouse/LumMouse.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumMouse;
using runtime::opt;

RT_REFLECT(LumMouse, "lumen.input.mouse.LumMouse", void) {
    b.constructor<runtime::Object*>(opt("cursorContainer"))
        .field("cursorContainer", &LumMouse::cursorContainer)
        .field("useSystemCursor", &LumMouse::useSystemCursor)
        .method("reset", &LumMouse::reset)
        .method("update", &LumMouse::update)
        .method("onFocus", &LumMouse::onFocus)
        .method("onFocusLost", &LumMouse::onFocusLost)
        .method("destroy", &LumMouse::destroy);
}
