/*
 * Connects platform mouse events to three button cells, a wheel value and a cursor that is either
 * an image in cursorContainer or the system's own. Events change the buttons and wheel as they
 * arrive; update then moves the pointer, steps the buttons and expires the wheel. The cursor
 * methods switch between image and system cursor according to visible and useSystemCursor, and the
 * focus handlers save and restore that choice. record and playback turn position, left button and
 * wheel into replay data. destroy detaches the mouse from the stage and signals and drops its
 * buttons.
 */
#include "lumen/input/mouse/LumMouse.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/input/mouse/GraphicCursor.hpp"
#include "lumen/input/mouse/LumMouseButton.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/KeptForScreen.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/replay/MouseRecord.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Mouse.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

// Built the same way for add and remove, so that remove names the very listener that add was
// given.
LumSignal::Listener gameStartOf(LumMouse* m) { return LumSignal::Listener::method<&LumMouse::onGameStart>(m); }

bool isDown(const runtime::Ref<LumMouseButton>& b) { return b && LumInput::isDown(b->current); }
// Not the plain opposite of isDown: without a button, as after destroy, both are false.
bool isUp(const runtime::Ref<LumMouseButton>& b) { return b && !LumInput::isDown(b->current); }
bool stateIs(const runtime::Ref<LumMouseButton>& b, int32_t s) { return b && b->current == s; }
int32_t pressTime(const runtime::Ref<LumMouseButton>& b) { return b ? b->justPressedTimeInTicks : -1; }

}  // namespace

// self_ has to be set before the first listen call, because each stage listener copies it. A
// container that is not a DisplaySprite casts to null, and the cursor code checks for that.
LumMouse::LumMouse(runtime::Object* container) {
    cursorContainer = dynamic_cast<DisplaySprite*>(container);
    self_ = std::make_shared<LumMouse*>(this);

    _leftButton = runtime::make<LumMouseButton>(LumMouseButton::LEFT);
    _stage = LumG::get_stage();
    listen(platform::MouseEvent::MOUSE_DOWN, [](LumMouse& m, platform::Event& e) { m._leftButton->onDown(&e); });
    listen(platform::MouseEvent::MOUSE_UP, [](LumMouse& m, platform::Event& e) { m._leftButton->onUp(&e); });
    _middleButton = runtime::make<LumMouseButton>(LumMouseButton::MIDDLE);
    _rightButton = runtime::make<LumMouseButton>(LumMouseButton::RIGHT);
    listen(platform::MouseEvent::MIDDLE_MOUSE_DOWN, [](LumMouse& m, platform::Event& e) { m._middleButton->onDown(&e); });
    listen(platform::MouseEvent::MIDDLE_MOUSE_UP, [](LumMouse& m, platform::Event& e) { m._middleButton->onUp(&e); });
    listen(platform::MouseEvent::RIGHT_MOUSE_DOWN, [](LumMouse& m, platform::Event& e) { m._rightButton->onDown(&e); });
    listen(platform::MouseEvent::RIGHT_MOUSE_UP, [](LumMouse& m, platform::Event& e) { m._rightButton->onUp(&e); });
    listen(platform::Event::MOUSE_LEAVE, [](LumMouse& m, platform::Event& e) { m.onMouseLeave(e); });
    listen(platform::MouseEvent::MOUSE_WHEEL, [](LumMouse& m, platform::Event& e) { m.onMouseWheel(e); });

    if (LumG::signals) {
        // subscribed_ remembers that the signal was really joined, so destroy and the destructor
        // leave it only once between them.
        LumG::signals->postGameStart->add(gameStartOf(this));
        subscribed_ = true;
    }
    platform::Mouse::hide();
}

// The stage listeners share the pointer cell that is cleared here. One that is still registered
// finds null and does nothing, instead of calling into a dead mouse.
LumMouse::~LumMouse() {
    *self_ = nullptr;
    if (subscribed_ && LumG::signals) LumG::signals->postGameStart->remove(gameStartOf(this));
}

// Registers a handler and keeps its id for destroy. Without a stage nothing is registered. The
// check of _leftButton also stops handlers once destroy has dropped the buttons, which they use
// without a null check of their own.
void LumMouse::listen(const char* type, void (*handler)(LumMouse&, platform::Event&)) {
    if (!_stage) return;
    listeners_.push_back(_stage->addEventListener(type, [self = self_, handler](platform::Event& e) {
        if (LumMouse* m = *self; m && m->_leftButton) handler(*m, e);
    }));
}

// The order matters: the old position is saved before the pointer moves, since get_justMoved
// compares the two, and the buttons are stepped after the move because they read the mouse's
// position for presses and swipes.
void LumMouse::update() {
    _prevX = x;
    _prevY = y;
    LumGame* game = LumG::game.get();
    setGlobalScreenPositionUnsafe(game ? game->get_mouseX() : 0, game ? game->get_mouseY() : 0);
    if (visible) placeCursor();
    for (LumMouseButton* b : buttons())
        if (b) b->update();
    // A wheel value lasts for one update. An event with delta 3 sets the flag; the next update
    // keeps 3 and clears the flag, and the one after it sets wheel to 0 unless another event came
    // in between.
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

// Moves the whole container, so the image's own x and y remain the offsets given to load.
void LumMouse::placeCursor() {
    if (!cursorContainer) return;
    LumGame* game = LumG::game.get();
    cursorContainer->x = game ? game->get_mouseX() : 0;
    cursorContainer->y = game ? game->get_mouseY() : 0;
}

void LumMouse::reset() {
    for (LumMouseButton* b : buttons())
        if (b) b->reset();
}

// Can be called twice: the ids, the buttons and the subscription are all cleared as they are
// released, so a second call finds nothing to do.
void LumMouse::destroy() {
    if (_stage) {
        for (uint64_t id : listeners_) _stage->removeEventListener(id);
        listeners_.clear();
    }
    cursorContainer = nullptr;
    _cursor = nullptr;
    for (runtime::Ref<LumMouseButton>* b : {&_leftButton, &_middleButton, &_rightButton}) {
        if (*b) (*b)->destroy();
        *b = nullptr;
    }
    if (subscribed_ && LumG::signals) LumG::signals->postGameStart->remove(gameStartOf(this));
    subscribed_ = false;
}

void LumMouse::onFocus() {
    reset();
    // Visibility is applied last. With useSystemCursor on, this line shows the system cursor, and
    // set_visible(false) must still be able to hide it again.
    set_useSystemCursor(useSystemCursor);
    set_visible(_visibleWhenFocusLost);
}

void LumMouse::onFocusLost() {
    // Saved first, because set_visible(false) overwrites visible.
    _visibleWhenFocusLost = visible;
    if (visible) set_visible(false);
    // set_visible(false) hides the system cursor too, so showing it has to come afterwards.
    platform::Mouse::show();
}

// Sets the same value again for its effect: a visible mouse that has no image yet loads one here,
// unless the system cursor is in use.
void LumMouse::onGameStart() { set_visible(visible); }

// A disabled mouse ignores the event, so wheel then simply expires in update.
void LumMouse::onMouseWheel(platform::Event& event) {
    if (!enabled) return;
    auto* e = event.as<platform::MouseEvent>();
    _wheelUsed = true;
    wheel = e ? e->delta : 0;
}

// Lets go of the right and middle buttons only; the left button's state is not touched.
void LumMouse::onMouseLeave(platform::Event&) {
    if (_rightButton) _rightButton->onUp();
    if (_middleButton) _middleButton->onUp();
}

// Replaces the cursor image. The old one is taken out first, and only if it still sits in this
// container. Null and values of an unsupported kind give the built-in arrow.
void LumMouse::load(const runtime::Dynamic& graphicIn, double scale, int32_t xOffset, int32_t yOffset) {
    if (_cursor && cursorContainer && _cursor->parent() == cursorContainer.get()) cursorContainer->removeChild(_cursor.get());
    runtime::Ref<DisplayBitmap> image;
    if (graphicIn.isNull()) {
        image = runtime::make<DisplayBitmap>(GraphicCursor::make());
    } else if (const runtime::ClassInfo* cls = graphicIn.classInfo()) {
        // The class is created without arguments. made holds the new object while it is cast, so
        // it stays alive until image has its own reference.
        runtime::Ref<runtime::Object> made = cls->canConstruct() ? cls->createInstance({}) : nullptr;
        image = runtime::Ref<DisplayBitmap>(dynamic_cast<DisplayBitmap*>(made.get()));
        // A class that makes no bitmap display object shows nothing.
        if (!image) image = runtime::make<DisplayBitmap>();
    } else if (auto* bitmap = graphicIn.as<platform::BitmapData>()) {
        image = runtime::make<DisplayBitmap>(runtime::Ref<platform::BitmapData>(bitmap));
    } else if (graphicIn.isString()) {
        image = runtime::make<DisplayBitmap>(LumAssets::getBitmapData(graphicIn.toString()));
    } else {
        image = runtime::make<DisplayBitmap>(GraphicCursor::make());
    }
    _cursor = image;
    // Offsets are relative to the pointer, since placeCursor puts the container there. With scale
    // 1, offsets of -8 and -8 centre a 16 x 16 image on it.
    _cursor->x = xOffset;
    _cursor->y = yOffset;
    _cursor->scaleX = _cursor->scaleY = scale;
    if (cursorContainer) cursorContainer->addChild(_cursor.get());
}

void LumMouse::unload() {
    if (!_cursor) return;
    // While the container is shown, unloading falls back to the built-in arrow so that the pointer
    // does not vanish. Otherwise the image is dropped, and showCursor loads one when it is next
    // needed.
    if (cursorContainer && cursorContainer->visible) {
        load();
        return;
    }
    if (cursorContainer && _cursor->parent() == cursorContainer.get()) cursorContainer->removeChild(_cursor.get());
    _cursor = nullptr;
}

// Reads useSystemCursor but leaves visible alone; set_visible is what stores the flag. The image
// is created lazily, on first showing.
void LumMouse::showCursor() {
    if (useSystemCursor) {
        platform::Mouse::show();
        return;
    }
    if (!_cursor) load();
    if (cursorContainer) cursorContainer->visible = true;
    platform::Mouse::hide();
}

void LumMouse::hideCursor() {
    if (cursorContainer) cursorContainer->visible = false;
    platform::Mouse::hide();
}

void LumMouse::showSystemCursor() {
    if (cursorContainer) cursorContainer->visible = false;
    platform::Mouse::show();
}

// Brings the image back only if the mouse is meant to be visible, so turning the system cursor off
// does not reveal a hidden mouse.
void LumMouse::hideSystemCursor() {
    if (visible && cursorContainer) cursorContainer->visible = true;
    platform::Mouse::hide();
}

bool LumMouse::set_visible(bool value) {
    value ? showCursor() : hideCursor();
    return visible = value;
}

bool LumMouse::set_useSystemCursor(bool value) {
    value ? showSystemCursor() : hideSystemCursor();
    return useSystemCursor = value;
}

// Returns null when nothing has changed since the last record. A wheel turn on a still mouse gives
// two records, one with the delta and one when wheel is back at 0.
runtime::Ref<MouseRecord> LumMouse::record() {
    const int32_t left = _leftButton ? _leftButton->current : 0;
    if (_globalScreenX == _lastX && _globalScreenY == _lastY && left == _lastLeftButtonState && wheel == _lastWheel)
        return nullptr;
    _lastX = _globalScreenX;
    _lastY = _globalScreenY;
    _lastLeftButtonState = left;
    _lastWheel = wheel;
    return runtime::make<MouseRecord>(_lastX, _lastY, _lastLeftButtonState, _lastWheel);
}

void LumMouse::playback(const MouseRecord& r) {
    // Replaying a release also sends a real MOUSE_UP, so stage listeners react as they would to a
    // player. It goes out before the state is written, because this mouse's own listener may
    // change the left button too and the recorded state must win.
    if (LumInput::isDown(_lastLeftButtonState) && !LumInput::isDown(r.button) && _stage) {
        platform::MouseEvent up(platform::MouseEvent::MOUSE_UP, true, false, r.x, r.y);
        _stage->dispatchEvent(up);
    }
    if (_leftButton) _leftButton->current = r.button;
    _lastLeftButtonState = r.button;
    wheel = r.wheel;
    _globalScreenX = r.x;
    _globalScreenY = r.y;
    // Called once both coordinates are in place, so that what is derived from them does not mix
    // old and new.
    updatePositions();
}

bool LumMouse::get_pressed() const { return isDown(_leftButton); }
bool LumMouse::get_pressedMiddle() const { return isDown(_middleButton); }
bool LumMouse::get_pressedRight() const { return isDown(_rightButton); }
// The "just" getters match one exact state, while pressed and released go through
// LumInput::isDown.
bool LumMouse::get_justPressed() const { return stateIs(_leftButton, LumInputStatus::JUST_PRESSED); }
bool LumMouse::get_justPressedMiddle() const { return stateIs(_middleButton, LumInputStatus::JUST_PRESSED); }
bool LumMouse::get_justPressedRight() const { return stateIs(_rightButton, LumInputStatus::JUST_PRESSED); }
bool LumMouse::get_released() const { return isUp(_leftButton); }
bool LumMouse::get_releasedMiddle() const { return isUp(_middleButton); }
bool LumMouse::get_releasedRight() const { return isUp(_rightButton); }
bool LumMouse::get_justReleased() const { return stateIs(_leftButton, LumInputStatus::JUST_RELEASED); }
bool LumMouse::get_justReleasedMiddle() const { return stateIs(_middleButton, LumInputStatus::JUST_RELEASED); }
bool LumMouse::get_justReleasedRight() const { return stateIs(_rightButton, LumInputStatus::JUST_RELEASED); }
int32_t LumMouse::get_justPressedTimeInTicks() const { return pressTime(_leftButton); }
int32_t LumMouse::get_justPressedTimeInTicksMiddle() const { return pressTime(_middleButton); }
int32_t LumMouse::get_justPressedTimeInTicksRight() const { return pressTime(_rightButton); }

}  // namespace lumen

using lumen::LumMouse;
using runtime::arg;
using runtime::opt;

RT_REFLECT(LumMouse, "lumen.input.mouse.LumMouse", lumen::LumPointer) {
    b.constructor<runtime::Object*>(opt("cursorContainer"))
        .field("enabled", &LumMouse::enabled)
        .field("wheel", &LumMouse::wheel)
        .field("cursorContainer", &LumMouse::cursorContainer)
        .field("visible", &LumMouse::visible)
        .field("useSystemCursor", &LumMouse::useSystemCursor)
        .field("_leftButton", &LumMouse::_leftButton)
        .field("_middleButton", &LumMouse::_middleButton)
        .field("_rightButton", &LumMouse::_rightButton)
        .field("_cursor", &LumMouse::_cursor)
        .property("visible", nullptr, &LumMouse::set_visible)
        .property("useSystemCursor", nullptr, &LumMouse::set_useSystemCursor)
        .property("justMoved", &LumMouse::get_justMoved)
        .property("pressed", &LumMouse::get_pressed)
        .property("pressedMiddle", &LumMouse::get_pressedMiddle)
        .property("pressedRight", &LumMouse::get_pressedRight)
        .property("justPressed", &LumMouse::get_justPressed)
        .property("justPressedMiddle", &LumMouse::get_justPressedMiddle)
        .property("justPressedRight", &LumMouse::get_justPressedRight)
        .property("released", &LumMouse::get_released)
        .property("releasedMiddle", &LumMouse::get_releasedMiddle)
        .property("releasedRight", &LumMouse::get_releasedRight)
        .property("justReleased", &LumMouse::get_justReleased)
        .property("justReleasedMiddle", &LumMouse::get_justReleasedMiddle)
        .property("justReleasedRight", &LumMouse::get_justReleasedRight)
        .property("justPressedTimeInTicks", &LumMouse::get_justPressedTimeInTicks)
        .property("justPressedTimeInTicksMiddle", &LumMouse::get_justPressedTimeInTicksMiddle)
        .property("justPressedTimeInTicksRight", &LumMouse::get_justPressedTimeInTicksRight)
        .method("reset", &LumMouse::reset)
        .method("update", &LumMouse::update)
        .method("onFocus", &LumMouse::onFocus)
        .method("onFocusLost", &LumMouse::onFocusLost)
        .method("destroy", &LumMouse::destroy)
        .method("load", &LumMouse::load, opt("Graphic"), arg("Scale", 1.0), arg("XOffset", 0), arg("YOffset", 0))
        .method("unload", &LumMouse::unload)
        .method("showCursor", &LumMouse::showCursor)
        .method("hideCursor", &LumMouse::hideCursor)
        .method("showSystemCursor", &LumMouse::showSystemCursor)
        .method("hideSystemCursor", &LumMouse::hideSystemCursor)
        .method("set_visible", &LumMouse::set_visible, arg("Value"))
        .method("set_useSystemCursor", &LumMouse::set_useSystemCursor, arg("Value"))
        .method("record", &LumMouse::record)
        .rawMethod("playback", [](LumMouse& m, runtime::Args a) {
            // A missing argument, or one that is not a MouseRecord, is ignored.
            if (auto* r = a.empty() ? nullptr : a[0].as<lumen::MouseRecord>()) m.playback(*r);
            return runtime::Dynamic();
        });
    lumen::keepFieldForScreen(LumMouse::staticClass(), "enabled", &LumMouse::enabled);
}
