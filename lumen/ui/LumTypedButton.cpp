/*
 * Turns mouse and touch input into a button's normal, highlighted and pressed states, and keeps a
 * label sprite in step with it. Each update of a visible button tests the pointers against every
 * camera, lets the handlers change status and fire events, then plays the matching animation. A
 * mouse release is also handled at once by a stage listener; both routes end in onUpHandler, which
 * leaves the pressed state and clears currentInput. The status value doubles as an index into
 * statusAnimations, labelAlphas and labelOffsets, so these lists must keep the same order.
 */
#include "lumen/ui/LumTypedButton.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/input/LumPointer.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/mouse/LumMouseButton.hpp"
#include "lumen/input/touch/LumTouch.hpp"
#include "lumen/input/touch/LumTouchManager.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::make;
using runtime::Ref;

namespace {
// Opaque ARGB with equal channels: 192 is 0xC0 and gives 0xFFC0C0C0.
uint32_t grey(int v) { return 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v); }
}  // namespace

// Paints three 80 by 20 faces one above the other, starting at y 0, 20 and 40. loadDefaultGraphic
// cuts the image at that same size, so the two must change together.
Ref<platform::BitmapData> LumTypedButton::paintDefaultGraphic() {
    auto b = make<platform::BitmapData>(80, 60, true, 0);
    const int faces[3] = {192, 211, 161};
    for (int f = 0; f < 3; ++f) {
        const int y0 = f * 20;
        b->fillRect(platform::Rect{0, y0, 80, 20}, 0xFF000000u);
        b->fillRect(platform::Rect{1, y0 + 1, 78, 18}, grey(faces[f]));
        // The first two faces get a light top line and a dark bottom line and look raised; the
        // third gets only a dark top line and looks sunken.
        if (f < 2) {
            b->fillRect(platform::Rect{1, y0 + 1, 78, 1}, grey(240));
            b->fillRect(platform::Rect{1, y0 + 18, 78, 1}, grey(120));
        } else {
            b->fillRect(platform::Rect{1, y0 + 1, 78, 1}, grey(110));
        }
        // Clearing the four corner pixels of a face makes its corners look rounded.
        for (int cx : {0, 79})
            for (int cy : {y0, y0 + 19}) b->setPixel32(cx, cy, 0);
    }
    return b;
}

LumTypedButton::LumTypedButton(double x, double y, LumButtonEvent::Callback onClick) : LumSprite(x, y) {
    mouseButtons = {LumMouseButton::LEFT};
    statusAnimations = {"normal", "highlight", "pressed"};
    labelAlphas = {0.8, 1.0, 0.5};
    labelOffsets = {LumPoint::get(0, 0), LumPoint::get(0, 0), LumPoint::get(0, 1)};
    loadDefaultGraphic();
    onUp = make<LumButtonEvent>(std::move(onClick));
    onDown = make<LumButtonEvent>();
    onOver = make<LumButtonEvent>();
    onOut = make<LumButtonEvent>();
    set_status(NORMAL);
    scrollFactor.setX(0);
    scrollFactor.setY(0);
    // The listener captures a bare pointer to this button, so it must be removed before the
    // button's memory goes away; both destroy and the destructor see to that.
    if (platform::Stage* stage = LumG::get_stage())
        mouseUpListener_ = stage->addEventListener(platform::MouseEvent::MOUSE_UP,
                                                   [this](platform::Event& e) { releasedAt(e.as<platform::MouseEvent>()); });
    input = make<LumInput>(0);
}

LumTypedButton::~LumTypedButton() {
    if (mouseUpListener_)
        if (platform::Stage* stage = LumG::get_stage()) stage->removeEventListener(mouseUpListener_);
}

bool LumTypedButton::get_justReleased() const { return input && input->get_justReleased(); }
// Without an input, as after destroy, the button counts as released and the other three queries
// answer false.
bool LumTypedButton::get_released() const { return !input || input->get_released(); }
bool LumTypedButton::get_pressed() const { return input && input->get_pressed(); }
bool LumTypedButton::get_justPressed() const { return input && input->get_justPressed(); }

void LumTypedButton::loadDefaultGraphic() {
    // The built-in image is painted once and kept in the cache under its asset path.
    if (!LumG::bitmap->get(DEFAULT_GRAPHIC)) {
        Ref<LumGraphic> g = LumG::bitmap->add(runtime::Dynamic(paintDefaultGraphic()), false, std::string(DEFAULT_GRAPHIC));
        if (g) g->persist = true;
    }
    loadGraphic(runtime::Dynamic(Ref<LumGraphic>(LumG::bitmap->get(DEFAULT_GRAPHIC))), true, 80, 20);
}

// New graphics get their three status animations here, so a replaced image works without further
// setup by the caller.
void LumTypedButton::graphicLoaded() {
    LumSprite::graphicLoaded();
    setupAnimation("normal", NORMAL);
    setupAnimation("highlight", HIGHLIGHT);
    setupAnimation("pressed", PRESSED);
}

void LumTypedButton::setupAnimation(const std::string& name, int32_t frameIndex) {
    // An image with fewer frames reuses its last one: index 2 with a single frame becomes min(2,
    // 0) = 0. With no frames the result is -1, which the max below raises to 0.
    frameIndex = std::min(frameIndex, numFrames - 1);
    if (animation) animation->add(name, LumFrameIndices{std::max(0, frameIndex)});
}

void LumTypedButton::update(double elapsed) {
    LumSprite::update(elapsed);
    if (visible) {
        updateButton();
        // Comparing with lastStatus starts an animation once per change instead of on each update.
        // A status set while the button is invisible is caught up here when it is visible again.
        if (status != lastStatus) {
            updateStatusAnimation();
            lastStatus = status;
        }
    }
    if (input) input->update();
}

void LumTypedButton::updateStatusAnimation() {
    if (animation && status >= 0 && size_t(status) < statusAnimations.size())
        animation->play(statusAnimations[size_t(status)]);
}

// Touches are tried only when the mouse found nothing. A release over the button goes to
// onUpHandler, which clears currentInput, so the next test leaves the status highlighted. If no
// pointer is over the button, a status other than NORMAL ends in onOutHandler. That handler keeps
// currentInput, so a pointer that was pressed here, left and came back still completes the click
// on release.
void LumTypedButton::updateButton() {
    bool found = checkMouseOverlap();
    if (!found) found = checkTouchOverlap();
    if (currentInput && currentInput->get_justReleased() && found) onUpHandler();
    if (status != NORMAL && (!found || (currentInput && currentInput->get_justReleased()))) onOutHandler();
}

bool LumTypedButton::checkMouseOverlap() {
    bool overlap = false;
    const LumCameraListRef cameras = get_cameras();
    if (!cameras || !LumG::mouse) return false;
    // The loops do not stop at the first hit, because checkInput also passes each overlapping
    // mouse button to updateStatus.
    for (size_t i = 0; i < cameras->size(); ++i)
        for (int32_t id : mouseButtons)
            if (LumMouseButton* button = LumMouseButton::getByID(id))
                if (checkInput(*LumG::mouse, *button, button->justPressedPosition.get(), (*cameras)[i].get()))
                    overlap = true;
    return overlap;
}

bool LumTypedButton::checkTouchOverlap() {
    bool overlap = false;
    const LumCameraListRef cameras = get_cameras();
    if (!cameras || !LumG::touches || !LumG::touches->list) return false;
    // A touch is both the pointer and the input, so it is passed for both parameters.
    for (size_t i = 0; i < cameras->size(); ++i)
        for (const Ref<LumTouch>& touch : *LumG::touches->list)
            if (touch && checkInput(*touch, *touch, touch->justPressedPosition.get(), (*cameras)[i].get()))
                overlap = true;
    return overlap;
}

bool LumTypedButton::checkInput(LumPointer& pointer, ILumInput& in, const LumPoint* justPressedPosition,
                                LumCamera* camera) {
    // Cancels a press that has moved too far. Pressed at (10, 10) and now at (13, 14), the
    // distance is 5, so a limit of 4 drops currentInput and reports no overlap. Only the input
    // that pressed the button is affected; an infinite limit skips the measurement.
    if (maxInputMovement != std::numeric_limits<double>::infinity() && justPressedPosition) {
        const Ref<LumPoint> p = pointer.getScreenPosition(nullptr, LumPoint::weak());
        const double d = std::hypot(p->x - justPressedPosition->x, p->y - justPressedPosition->y);
        p->putWeak();
        if (d > maxInputMovement && &in == currentInput) {
            currentInput = nullptr;
            return false;
        }
    }
    const runtime::Ref<LumPoint>& at = scratchPoint();
    pointer.getWorldPosition(camera, at);
    if (overlapsPoint(at, true, camera)) {
        updateStatus(in);
        return true;
    }
    return false;
}

// Only a fresh press records currentInput. A press swiped in from outside calls onDownHandler
// without recording it, so a mouse release then reaches onUpHandler through releasedAt. Hovering
// acts only from NORMAL, so onOver is not fired again while the button stays highlighted.
void LumTypedButton::updateStatus(ILumInput& in) {
    if (in.get_justPressed()) {
        currentInput = &in;
        onDownHandler();
    } else if (status == NORMAL) {
        if (allowSwiping && in.get_pressed()) onDownHandler();
        else onOverHandler();
    }
}

// Status, input and currentInput are settled before the event fires, so the callback sees the
// finished state. The handlers use input and their events unchecked and must not be called after
// destroy.
void LumTypedButton::onUpHandler() {
    set_status(HIGHLIGHT);
    input->release();
    currentInput = nullptr;
    onUp->fire();
}

void LumTypedButton::onDownHandler() {
    set_status(PRESSED);
    input->press();
    onDown->fire();
}

void LumTypedButton::onOverHandler() {
    // With no enabled mouse there is no hover state: the status stays NORMAL and onOver is not
    // fired.
    if (LumG::mouse && LumG::mouse->enabled) {
        set_status(HIGHLIGHT);
        onOver->fire();
    } else {
        set_status(NORMAL);
    }
}

void LumTypedButton::onOutHandler() {
    set_status(NORMAL);
    input->release();
    onOut->fire();
}

void LumTypedButton::onUpEventListener() { releasedAt(nullptr); }

// Requiring PRESSED keeps one release from clicking twice: whichever route comes first sets
// HIGHLIGHT and clears currentInput, which the other needs.
void LumTypedButton::releasedAt(const platform::MouseEvent* event) {
    // A release off the button is no click: the pointer is read where the platform reports
    // it now, not where the last update saw it.
    if (visible && exists && active && status == PRESSED && mouseOverlapsNow(event)) onUpHandler();
}

bool LumTypedButton::mouseOverlapsNow(const platform::MouseEvent* event) {
    LumMouse* mouse = LumG::mouse.get();
    if (!mouse) return false;
    // A release the stage was sent (a faked click) is where the event says; a real one's
    // event carries the platform pointer.
    if (LumG::game) {
        // Stage coordinates are made relative to the game: stageX 110 with the game at x 10 gives
        // 100. This moves the shared mouse object, so later readers see the new position too.
        if (event) mouse->setGlobalScreenPositionUnsafe(event->stageX - LumG::game->x, event->stageY - LumG::game->y);
        else mouse->setGlobalScreenPositionUnsafe(LumG::game->get_mouseX(), LumG::game->get_mouseY());
    }
    return pointerOver();
}

// Unlike checkMouseOverlap, this changes no status and fires nothing, so it can stop at the first
// camera that matches.
bool LumTypedButton::pointerOver() {
    LumMouse* mouse = LumG::mouse.get();
    const LumCameraListRef cameras = get_cameras();
    if (!mouse || !cameras) return false;
    const runtime::Ref<LumPoint>& at = scratchPoint();
    for (size_t i = 0; i < cameras->size(); ++i) {
        mouse->getWorldPosition((*cameras)[i].get(), at);
        if (overlapsPoint(at, true, (*cameras)[i].get())) return true;
    }
    return false;
}

// Both references must name the same sprite, since positioning, fading and drawing use
// _spriteLabel. The previous label is released but not destroyed.
LumSprite* LumTypedButton::set_label(LumSprite* value) {
    label = Ref<LumSprite>(value);
    _spriteLabel = label;
    if (value) updateLabelPosition();
    return value;
}

void LumTypedButton::updateLabelPosition() {
    if (!_spriteLabel) return;
    _spriteLabel->takeScrollFactor(*this);
    if (status < 0 || size_t(status) >= labelOffsets.size()) return;
    // The label follows the rounded position when the button is drawn on whole pixels: x 10.6 with
    // an offset of 1 puts it at 11, not 11.6.
    const double bx = pixelPerfectPosition ? std::floor(x) : x, by = pixelPerfectPosition ? std::floor(y) : y;
    _spriteLabel->set_x(bx + labelOffsets[size_t(status)]->x);
    _spriteLabel->set_y(by + labelOffsets[size_t(status)]->y);
}

void LumTypedButton::updateLabelAlpha() {
    // The two alphas multiply: a button at 0.5 with a label alpha of 0.8 shows its label at 0.4.
    if (_spriteLabel && status >= 0 && size_t(status) < labelAlphas.size())
        _spriteLabel->set_alpha(alpha * labelAlphas[size_t(status)]);
}

int32_t LumTypedButton::set_status(int32_t value) {
    status = value;
    updateLabelAlpha();
    return status;
}

double LumTypedButton::set_x(double value) {
    // The base setter runs first because updateLabelPosition reads the stored x.
    LumSprite::set_x(value);
    updateLabelPosition();
    return x;
}
double LumTypedButton::set_y(double value) {
    LumSprite::set_y(value);
    updateLabelPosition();
    return y;
}
double LumTypedButton::set_alpha(double value) {
    LumSprite::set_alpha(value);
    updateLabelAlpha();
    return alpha;
}

void LumTypedButton::draw() {
    LumSprite::draw();
    if (_spriteLabel && _spriteLabel->visible) {
        // Scroll factor and cameras are copied at each draw, so later changes to the button's own
        // reach the label, which is drawn over the button.
        _spriteLabel->takeScrollFactor(*this);
        _spriteLabel->set_cameras(get_cameras());
        _spriteLabel->draw();
    }
}

// The label is destroyed before set_label(nullptr) drops the references to it. Emptying the offset
// and alpha lists makes the range checks in the label helpers fail, so these no longer index them.
void LumTypedButton::destroy() {
    if (label) label->destroy();
    set_label(nullptr);
    _spriteLabel = nullptr;
    for (Ref<LumButtonEvent>* e : {&onUp, &onDown, &onOver, &onOut}) {
        if (*e) (*e)->destroy();
        *e = nullptr;
    }
    for (Ref<LumPoint>& p : labelOffsets) LumDestroyUtil::put(p);
    labelOffsets.clear();
    labelAlphas.clear();
    currentInput = nullptr;
    input = nullptr;
    if (mouseUpListener_)
        if (platform::Stage* stage = LumG::get_stage()) stage->removeEventListener(mouseUpListener_);
    // Zero marks the listener as removed, so the destructor does not remove it again.
    mouseUpListener_ = 0;
    LumSprite::destroy();
}

}  // namespace lumen

RT_REFLECT(lumen::LumTypedButton, "lumen.ui.LumTypedButton", lumen::LumSprite) {
    using lumen::LumTypedButton;
    using runtime::arg;
    using runtime::opt;
    // label and status are registered both as fields and as properties with only a setter, the
    // setters being set_label and set_status, which also adjust the label.
    b.constructor<double, double, lumen::LumButtonEvent::Callback>(arg("X", 0.0), arg("Y", 0.0), opt("OnClick"))
        .field("label", &LumTypedButton::label)
        .field("allowSwiping", &LumTypedButton::allowSwiping)
        .field("maxInputMovement", &LumTypedButton::maxInputMovement, runtime::anyNumber)  // infinity: no limit
        .field("status", &LumTypedButton::status)
        .field("onUp", &LumTypedButton::onUp)
        .field("onDown", &LumTypedButton::onDown)
        .field("onOver", &LumTypedButton::onOver)
        .field("onOut", &LumTypedButton::onOut)
        .field("_spriteLabel", &LumTypedButton::_spriteLabel)
        .field("input", &LumTypedButton::input)
        .field("lastStatus", &LumTypedButton::lastStatus)
        .property("label", nullptr, &LumTypedButton::set_label, runtime::mayBeNull)
        .property("status", nullptr, &LumTypedButton::set_status)
        .property("justReleased", &LumTypedButton::get_justReleased)
        .property("released", &LumTypedButton::get_released)
        .property("pressed", &LumTypedButton::get_pressed)
        .property("justPressed", &LumTypedButton::get_justPressed)
        .method("update", &LumTypedButton::update, arg("elapsed"))
        .method("draw", &LumTypedButton::draw)
        .method("destroy", &LumTypedButton::destroy)
        .method("updateButton", &LumTypedButton::updateButton)
        .method("onUpHandler", &LumTypedButton::onUpHandler)
        .method("onDownHandler", &LumTypedButton::onDownHandler)
        .method("onOverHandler", &LumTypedButton::onOverHandler)
        .method("onOutHandler", &LumTypedButton::onOutHandler);
}
