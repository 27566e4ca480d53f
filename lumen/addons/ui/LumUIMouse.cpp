/*
 * Runs the base mouse step in full and then, while the switch is off, writes back the two screen
 * coordinates saved beforehand, so whatever the base step stored in them lasts only for the step
 * itself.
 */
#include "lumen/addons/ui/LumUIMouse.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumUIMouse::LumUIMouse(runtime::Object* cursorContainer) : LumMouse(cursorContainer) {}

LumUIMouse::~LumUIMouse() = default;

void LumUIMouse::update() {
    const int32_t heldX = _globalScreenX;
    const int32_t heldY = _globalScreenY;
    LumMouse::update();
    if (updateGlobalScreenPosition) return;
    _globalScreenX = heldX;
    _globalScreenY = heldY;
}

RT_REFLECT(LumUIMouse, "lumen.addons.ui.LumUIMouse", lumen::LumMouse) {
    b.constructor<runtime::Object*>(runtime::opt("cursorContainer"))
        .field("updateGlobalScreenPosition", &LumUIMouse::updateGlobalScreenPosition)
        .method("update", &LumUIMouse::update);
}

}  // namespace lumen
