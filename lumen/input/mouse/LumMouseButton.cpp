/*
 * Turns press and release events into button states and, once per step, notes where and when a
 * press began or reports a swipe when it ends. Events only change the state; update does the rest
 * after the base class has stepped it. The position comes from LumG::mouse, which moves its
 * pointer before it updates its buttons.
 */
#include "lumen/input/mouse/LumMouseButton.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumMouseButton::LumMouseButton(int32_t ID) : LumInput(ID) { justPressedPosition = LumPoint::get(0, 0); }

LumMouseButton::~LumMouseButton() = default;

// Also null while there is no mouse, or after the mouse has been destroyed.
LumMouseButton* LumMouseButton::getByID(int32_t id) {
    LumMouse* mouse = LumG::mouse.get();
    if (!mouse) return nullptr;
    switch (id) {
        case LEFT: return mouse->_leftButton.get();
        case MIDDLE: return mouse->_middleButton.get();
        case RIGHT: return mouse->_rightButton.get();
        default: return nullptr;
    }
}

// The event is not read, as the mouse's listeners already pick the button, so callers may leave it
// out. A disabled mouse drops the press.
void LumMouseButton::onDown(platform::Event*) {
    if (LumG::mouse && LumG::mouse->enabled) press();
}

void LumMouseButton::onUp(platform::Event*) {
    if (LumG::mouse && LumG::mouse->enabled) releaseFromEvent();
}

void LumMouseButton::update() {
    LumInput::update();
    LumMouse* mouse = LumG::mouse.get();
    if (!mouse) return;
    if (current == LumInputStatus::JUST_PRESSED) {
        if (justPressedPosition) {
            justPressedPosition->set_x(mouse->screenX);
            justPressedPosition->set_y(mouse->screenY);
        }
        // Tick 0 stands in when there is no game.
        justPressedTimeInTicks = LumG::game ? LumG::game->ticks : 0;
    } else if (current == LumInputStatus::JUST_RELEASED) {
        // A press at (10, 20) on tick 100 that is released at (50, 20) appends a swipe with both
        // positions and tick 100.
        LumG::swipes.push_back(runtime::make<LumSwipe>(ID, justPressedPosition, mouse->getScreenPosition(),
                                                       justPressedTimeInTicks));
    }
}

void LumMouseButton::destroy() {
    // Hands the point back through put; clearing the reference keeps a second destroy from
    // returning it twice.
    if (justPressedPosition) justPressedPosition->put();
    justPressedPosition = nullptr;
}

}  // namespace lumen

using lumen::LumMouseButton;
using runtime::opt;

RT_REFLECT(LumMouseButton, "lumen.input.mouse.LumMouseButton", lumen::LumInput) {
    b.constructor<int32_t>(opt("ID"))
        .field("justPressedPosition", &LumMouseButton::justPressedPosition)
        .field("justPressedTimeInTicks", &LumMouseButton::justPressedTimeInTicks)
        .staticMethod("getByID", &LumMouseButton::getByID, runtime::arg("id"))
        .rawMethod("onDown", [](LumMouseButton& b, runtime::Args) { b.onDown(); return runtime::Dynamic(); })
        .rawMethod("onUp", [](LumMouseButton& b, runtime::Args) { b.onUp(); return runtime::Dynamic(); })
        .method("update", &LumMouseButton::update)
        .method("destroy", &LumMouseButton::destroy);
}
