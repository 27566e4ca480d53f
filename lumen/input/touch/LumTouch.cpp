/*
 * Follows one finger from press to release: setXY() turns stage pixels into the game object's
 * coordinates, and update() advances the input cell and reacts to the state it lands in. A press
 * records where and when it began; the release turns that record into a swipe in LumG::swipes.
 * recycle() readies a used touch for a new finger, while destroy() drops the input that update()
 * and recycle() depend on.
 */
#include "lumen/input/touch/LumTouch.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

LumTouch::LumTouch(int32_t x, int32_t y, int32_t pointID, double pressure) {
    justPressedPosition = LumPoint::get(0, 0);
    input = runtime::make<LumInput>(pointID);
    setXY(x, y);
    this->pressure = pressure;
}

LumTouch::~LumTouch() = default;

// The getters allow for a missing input, so a destroyed touch reads as ID 0 and as neither pressed
// nor released.
int32_t LumTouch::get_touchPointID() const { return input ? input->ID : 0; }
bool LumTouch::get_justReleased() const { return input && input->get_justReleased(); }
bool LumTouch::get_released() const { return input && input->get_released(); }
bool LumTouch::get_pressed() const { return input && input->get_pressed(); }
bool LumTouch::get_justPressed() const { return input && input->get_justPressed(); }

void LumTouch::setXY(int32_t stageX, int32_t stageY) {
    // The raw stage values stand if there is no game; otherwise globalToLocal() overwrites them.
    flashPointX = stageX;
    flashPointY = stageY;
    if (LumG::game) LumG::game->globalToLocal(stageX, stageY, flashPointX, flashPointY);
    setGlobalScreenPositionUnsafe(flashPointX, flashPointY);
}

// justPressedPosition and justPressedTimeInTicks keep the previous finger's values here, until
// update() sees the new press and overwrites them.
void LumTouch::recycle(int32_t newX, int32_t newY, int32_t pointID, double newPressure) {
    setXY(newX, newY);
    input->ID = pointID;
    input->reset();
    pressure = newPressure;
}

void LumTouch::update() {
    input->update();
    if (input->current == LumInputStatus::JUST_PRESSED) {
        if (justPressedPosition) {
            justPressedPosition->set_x(screenX);
            justPressedPosition->set_y(screenY);
        }
        justPressedTimeInTicks = LumG::game ? LumG::game->ticks : 0;
    } else if (input->current == LumInputStatus::JUST_RELEASED) {
        // justPressedPosition still holds the press point and getScreenPosition() gives the
        // current one, so the swipe gets both of its ends as well as the tick of the press.
        LumG::swipes.push_back(
            runtime::make<LumSwipe>(input->ID, justPressedPosition, getScreenPosition(), justPressedTimeInTicks));
    }
}

void LumTouch::destroy() {
    input = nullptr;
    // The point came from LumPoint::get(), so it goes back to the pool before the reference is
    // dropped.
    if (justPressedPosition) justPressedPosition->put();
    justPressedPosition = nullptr;
    runtime::markEnded(this);  // its input is gone: calls by name are refused
}

}  // namespace lumen

using lumen::LumTouch;
using runtime::arg;
using runtime::opt;

RT_REFLECT(LumTouch, "lumen.input.touch.LumTouch", lumen::LumPointer) {
    b.constructor<int32_t, int32_t, int32_t, double>(arg("X", 0), arg("Y", 0), arg("PointID", 0), arg("pressure", 0.0))
        .field("pressure", &LumTouch::pressure)
        .field("input", &LumTouch::input)
        .field("justPressedPosition", &LumTouch::justPressedPosition)
        .field("justPressedTimeInTicks", &LumTouch::justPressedTimeInTicks)
        .property("touchPointID", &LumTouch::get_touchPointID)
        .property("justReleased", &LumTouch::get_justReleased)
        .property("released", &LumTouch::get_released)
        .property("pressed", &LumTouch::get_pressed)
        .property("justPressed", &LumTouch::get_justPressed)
        .method("setXY", &LumTouch::setXY, arg("X"), arg("Y"))
        .method("recycle", &LumTouch::recycle, arg("X"), arg("Y"), arg("PointID"), arg("pressure"))
        .method("update", &LumTouch::update)
        .method("destroy", &LumTouch::destroy);
}
