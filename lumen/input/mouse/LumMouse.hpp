#pragma once
// The mouse manager, made on the display object that holds its cursor.
// Only what the engine loop needs so far: the input-manager calls, which do nothing yet.

#include "lumen/input/ILumInputManager.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumMouse : public runtime::Object, public ILumInputManager {
    RT_CLASS(LumMouse)
public:
    explicit LumMouse(runtime::Object* cursorContainer = nullptr) : cursorContainer(cursorContainer) {}

    // The display object the cursor is drawn in (the game's input container).
    runtime::Ref<runtime::Object> cursorContainer;
    // True when the platform's own cursor is used instead of the engine's cursor sprite.
    bool useSystemCursor = false;

    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};

}  // namespace lumen
