/*
 * Adds a toggle state, label looks for each status, hover tracking and LumUI events to the base
 * button. The four handlers run the base handler first, then update the label, then send the
 * event; the over and out handlers also press and release `inputOver`, from which the hover
 * queries are answered. `toggled` selects between two labels, two sets of colours and visibility
 * flags, and two groups of status animations. The label's place is worked out by `placeLabel`,
 * both in `update` and when the button is moved. The reflection block at the end exposes the class
 * to scripts.
 */
#include "lumen/addons/ui/LumUITypedButton.hpp"

#include <cmath>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumDestroyUtil.hpp"

namespace lumen {

using runtime::Ref;

// These names serve twice: they are sent to LumUI by the handlers, and forceStateHandler compares
// against them to choose a handler.
const std::string LumUITypedButton::CLICK_EVENT = "click_button";
const std::string LumUITypedButton::OVER_EVENT = "over_button";
const std::string LumUITypedButton::DOWN_EVENT = "down_button";
const std::string LumUITypedButton::OUT_EVENT = "out_button";

LumUITypedButton::LumUITypedButton(double x, double y, LumButtonEvent::Callback onClick)
    : LumTypedButton(x, y, std::move(onClick)) {
    _centerLabelOffset = LumPoint::get(0, 0);
    // Growing to six keeps the entries the base put in the first slots. Slots 3 to 5 hold the
    // toggled animations, so a toggled button finds its animation at status + 3.
    statusAnimations.resize(6);
    statusAnimations[3] = "normal_toggled";
    statusAnimations[4] = "highlight_toggled";
    statusAnimations[5] = "pressed_toggled";
    labelAlphas = {1.0, 1.0, 1.0};
    inputOver = runtime::make<LumInput>(0);
    // The base loaded its default image before this class could add the toggled animations.
    if (graphic) LumUITypedButton::graphicLoaded();
}

LumUITypedButton::~LumUITypedButton() = default;

// Writing the field alone would leave the old animation playing; the setter refreshes it at once.
// The label is not switched here but by the next applyLabelState or update.
bool LumUITypedButton::set_toggled(bool value) {
    toggled = value;
    updateStatusAnimation();
    return toggled;
}

// Refused while the button has no normal label: the result is then null and the previous toggle
// label stays.
LumSprite* LumUITypedButton::set_toggle_label(LumSprite* value) {
    if (!label) return nullptr;
    toggle_label = Ref<LumSprite>(value);
    return value;
}

// The hover queries read the state number of `inputOver`: 2 for just entered, 1 for still over, 0
// for out and -1 for just left. "Over" and "out" therefore include their "just" cases, and a
// missing input counts as out.
bool LumUITypedButton::get_justMousedOver() const { return inputOver && inputOver->current == 2; }
bool LumUITypedButton::get_mouseIsOver() const { return inputOver && inputOver->current >= 1; }
bool LumUITypedButton::get_mouseIsOut() const { return !inputOver || inputOver->current <= 0; }
bool LumUITypedButton::get_justMousedOut() const { return inputOver && inputOver->current == -1; }

// Runs the full handler, side effects included: forcing a click flips a toggle button and sends
// its event. Unknown names are ignored.
void LumUITypedButton::forceStateHandler(const std::string& event) {
    if (event == CLICK_EVENT) onUpHandler();
    else if (event == DOWN_EVENT) onDownHandler();
    else if (event == OVER_EVENT) onOverHandler();
    else if (event == OUT_EVENT) onOutHandler();
}

// Returns the label that matches the toggle state and makes it the only visible one of the two. A
// button without a toggle gets its label back with visibility untouched, and a toggled button
// lacking a toggle label falls back to the normal one.
LumSprite* LumUITypedButton::fetchAndShowCorrectLabel() {
    if (!has_toggle) return label.get();
    if (toggled && toggle_label) {
        if (_spriteLabel) _spriteLabel->set_visible(false);
        toggle_label->set_visible(true);
        return toggle_label.get();
    }
    if (toggle_label) toggle_label->set_visible(false);
    if (_spriteLabel) _spriteLabel->set_visible(true);
    return label.get();
}

// Chooses the colour and visibility for the state from the toggled or the normal set, and applies
// them to the label picked by fetchAndShowCorrectLabel.
void LumUITypedButton::applyLabelState(LabelState state) {
    if (!label) return;
    LumSprite* shown = fetchAndShowCorrectLabel();
    if (!shown) return;
    bool visibleNow = true;
    std::optional<uint32_t> colour;
    switch (state) {
        case LabelState::Up:
            visibleNow = toggled ? up_toggle_visible : up_visible;
            colour = toggled ? up_toggle_color : up_color;
            break;
        case LabelState::Over:
            visibleNow = toggled ? over_toggle_visible : over_visible;
            colour = toggled ? over_toggle_color : over_color;
            break;
        case LabelState::Down:
            visibleNow = toggled ? down_toggle_visible : down_visible;
            colour = toggled ? down_toggle_color : down_color;
            break;
    }
    shown->set_visible(visibleNow);
    // An unset colour leaves the label as it is. With only over_color given, the label keeps that
    // colour after the pointer leaves, because no up_color replaces it.
    if (colour) shown->set_color(int32_t(*colour));
}

// The flag silences only the LumUI event; the handlers still do their other work.
void LumUITypedButton::send(const std::string& event) {
    if (broadcastToLumUI) LumUI::event(event, this, runtime::Dynamic(), params);
}

// The toggle is flipped before the base handler runs, so whatever that handler calls already sees
// the new value of `toggled`.
void LumUITypedButton::onUpHandler() {
    if (has_toggle) set_toggled(!toggled);
    LumTypedButton::onUpHandler();
    applyLabelState(LabelState::Up);
    send(CLICK_EVENT);
}

void LumUITypedButton::onDownHandler() {
    LumTypedButton::onDownHandler();
    applyLabelState(LabelState::Down);
    send(DOWN_EVENT);
}

// The press on `inputOver` is what turns the hover queries true, and anything that watches the
// button's hover state depends on it.
void LumUITypedButton::onOverHandler() {
    LumTypedButton::onOverHandler();
    if (inputOver) inputOver->press();
    applyLabelState(LabelState::Over);
    send(OVER_EVENT);
}

// There is no separate look for "out", so the label returns to its Up look.
void LumUITypedButton::onOutHandler() {
    LumTypedButton::onOutHandler();
    if (inputOver) inputOver->release();
    applyLabelState(LabelState::Up);
    send(OUT_EVENT);
}

// A toggled button takes its animation from the second group: status 1 gives slot 4,
// "highlight_toggled". Otherwise the base chooses.
void LumUITypedButton::updateStatusAnimation() {
    if (has_toggle && toggled) {
        const size_t i = size_t(status) + 3;
        // The sign check is needed although the index is tested too: a status of -1 converted to
        // size_t wraps, and adding 3 gives 2, a valid slot of the untoggled group.
        if (animation && status >= 0 && i < statusAnimations.size()) animation->play(statusAnimations[i]);
        return;
    }
    LumTypedButton::updateStatusAnimation();
}

// The flag suspends only this step; `update` still maintains the hover input and the label
// position.
void LumUITypedButton::updateButton() {
    if (!skipButtonUpdate) LumTypedButton::updateButton();
}

// Adding 0.5 and truncating rounds non-negative sums to the nearest whole pixel. A button at 100
// with centre 12.5 and offset 1 gives 113.5, which becomes 114.
double LumUITypedButton::placeLabel(double buttonCoord, double centre, double offset) const {
    const double v = centre + buttonCoord + offset;
    return round_labels ? std::trunc(v + 0.5) : v;
}

void LumUITypedButton::update(double elapsed) {
    LumTypedButton::update(elapsed);
    // Ends a hover that is still recorded although the status is back to normal, as can happen
    // when no out handler ran. The frame in which the button's input was just released is exempt.
    // No null check is needed for `inputOver`, since get_mouseIsOver is false without it.
    if (status == NORMAL && get_mouseIsOver() && !(input && input->get_justReleased())) inputOver->release();
    if (inputOver) inputOver->update();
    if (!label) return;
    LumSprite* shown = fetchAndShowCorrectLabel();
    // A status without an offset entry, negative or past the end, leaves the label where it was.
    if (!shown || status < 0 || size_t(status) >= labelOffsets.size()) return;
    const LumPoint& offset = *labelOffsets[size_t(status)];
    shown->set_x(placeLabel(x, _centerLabelOffset->x, offset.x));
    shown->set_y(placeLabel(y, _centerLabelOffset->y, offset.y));
    // Keeps the label moving with the button when the camera scrolls.
    shown->takeScrollFactor(*this);
}

// The toggle label belongs to this class, so it is drawn here, after the base so that it lands on
// top. It takes over the button's cameras before each draw, so a camera change on the button
// reaches it as well.
void LumUITypedButton::draw() {
    LumTypedButton::draw();
    if (has_toggle && toggled && toggle_label && toggle_label->visible) {
        toggle_label->set_cameras(get_cameras());
        toggle_label->draw();
    }
}

// Going from shown to hidden ends the hover, so that the queries do not go on reporting a pointer
// over an invisible button. Only the input is released; the out handler does not run and no event
// is sent.
bool LumUITypedButton::set_visible(bool value) {
    if (visible && !value && inputOver) inputOver->release();
    return LumTypedButton::set_visible(value);
}

// Moves the labels along at once instead of leaving them behind until the next `update`. The
// toggle label copies the normal label's coordinate, so the two stay aligned.
double LumUITypedButton::set_x(double value) {
    LumTypedButton::set_x(value);
    if (_spriteLabel && _centerLabelOffset && status >= 0 && size_t(status) < labelOffsets.size()) {
        _spriteLabel->set_x(placeLabel(value, _centerLabelOffset->x, labelOffsets[size_t(status)]->x));
        if (has_toggle && toggle_label) toggle_label->set_x(_spriteLabel->x);
    }
    return x;
}

// Works like set_x, with the vertical centre and offset.
double LumUITypedButton::set_y(double value) {
    LumTypedButton::set_y(value);
    if (_spriteLabel && _centerLabelOffset && status >= 0 && size_t(status) < labelOffsets.size()) {
        _spriteLabel->set_y(placeLabel(value, _centerLabelOffset->y, labelOffsets[size_t(status)]->y));
        if (has_toggle && toggle_label) toggle_label->set_y(_spriteLabel->y);
    }
    return y;
}

// The frame numbers 3 to 5 follow the order of the toggled slots in `statusAnimations`, and the
// names must match those set in the constructor or the toggled statuses find no animation. Cleanup
// comes last, once the animations have been set up.
void LumUITypedButton::graphicLoaded() {
    LumTypedButton::graphicLoaded();
    setupAnimation("normal_toggled", 3);
    setupAnimation("highlight_toggled", 4);
    setupAnimation("pressed_toggled", 5);
    if (_autoCleanup) cleanup();
}

// Stores half of the space left around the label: an 80 by 20 button with a 60 by 14 label gives
// an offset of 10 and 3. A label larger than the button gives negative offsets, which still centre
// it. Only the offset changes here; the label moves at the next `update`, set_x or set_y.
void LumUITypedButton::autoCenterLabel() {
    if (!label) return;
    double dx, dy;
    if (auto* text = dynamic_cast<LumText*>(label.get())) {
        // Text is measured by its field width, the box in which it is laid out, and not by the
        // sprite width.
        dx = get_width() - text->get_fieldWidth();
        dy = get_height() - text->get_height();
    } else {
        dx = get_width() - label->get_width();
        dy = get_height() - label->get_height();
    }
    _centerLabelOffset->set(dx * 0.5, dy * 0.5);
}

void LumUITypedButton::setCenterLabelOffset(double cx, double cy) { _centerLabelOffset->set(cx, cy); }

// Hands out a separate point, so changing it does not move the label. The caller can give it back
// with put, as copyStyle does.
Ref<LumPoint> LumUITypedButton::getCenterLabelOffset() const {
    return LumPoint::get(_centerLabelOffset->x, _centerLabelOffset->y);
}

// Gives all statuses the same offset, so the label no longer shifts when the status changes.
void LumUITypedButton::setAllLabelOffsets(double ox, double oy) {
    for (Ref<LumPoint>& p : labelOffsets)
        if (p) p->set(ox, oy);
}

// Copies the label's look and placement, not the graphic, the labels themselves or the toggle
// state. A null source changes nothing.
void LumUITypedButton::copyStyle(LumUITypedButton* other) {
    if (!other) return;
    // Colours are copied even when unset, so a colour this button had is cleared if the other one
    // has none.
    up_color = other->up_color;
    over_color = other->over_color;
    down_color = other->down_color;
    up_toggle_color = other->up_toggle_color;
    over_toggle_color = other->over_toggle_color;
    down_toggle_color = other->down_toggle_color;
    up_visible = other->up_visible;
    over_visible = other->over_visible;
    down_visible = other->down_visible;
    up_toggle_visible = other->up_toggle_visible;
    over_toggle_visible = other->over_toggle_visible;
    down_toggle_visible = other->down_toggle_visible;
    const Ref<LumPoint> centre = other->getCenterLabelOffset();
    setCenterLabelOffset(centre->x, centre->y);
    centre->put();
    // Coordinates are written into this button's own points, so the two buttons do not share them.
    // Only statuses present in both lists are copied.
    for (size_t i = 0; i < other->labelOffsets.size() && i < labelOffsets.size(); ++i)
        if (other->labelOffsets[i] && labelOffsets[i])
            labelOffsets[i]->set(other->labelOffsets[i]->x, other->labelOffsets[i]->y);
    // Unlike the offsets, the alphas grow to fit the source: three entries here and five there end
    // as five. Extra entries of this button are kept.
    for (size_t i = 0; i < other->labelAlphas.size(); ++i) {
        if (i >= labelAlphas.size()) labelAlphas.resize(i + 1);
        labelAlphas[i] = other->labelAlphas[i];
    }
}

void LumUITypedButton::destroy() {
    // Released before the base is torn down, and the field takes the result of put so that it does
    // not keep the released point.
    resize_point = LumDestroyUtil::put(resize_point);
    LumTypedButton::destroy();
}

}  // namespace lumen

#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "platform/BitmapData.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "lumen/ui/ActionReflect.hpp"

// Some names are registered twice, as a field and then as a property with a setter but no getter.
// This lets a write to `toggled` go through set_toggled, which refreshes the animation, while
// reading needs no getter. A new member with a side effect on writing needs the same pair.
RT_REFLECT(lumen::LumUITypedButton, "lumen.addons.ui.LumUITypedButton", lumen::LumTypedButton) {
    using B = lumen::LumUITypedButton;
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    // Every argument has a default or is optional, so a script can create a button at 0, 0 without
    // a callback.
    b.constructor<double, double, lumen::LumButtonEvent::Callback>(arg("X", 0.0), arg("Y", 0.0), opt("OnClick"));
    b.staticField("CLICK_EVENT", &B::CLICK_EVENT)
        .staticField("OVER_EVENT", &B::OVER_EVENT)
        .staticField("DOWN_EVENT", &B::DOWN_EVENT)
        .staticField("OUT_EVENT", &B::OUT_EVENT);
    lumen::reflect::widgetName<B>(b);
    b.field("resize_ratio", &B::resize_ratio)
        .field("resize_ratio_axis", &B::resize_ratio_axis)
        .field("resize_point", &B::resize_point)
        .field("tile", &B::tile)
        .field("has_toggle", &B::has_toggle)
        .field("toggled", &B::toggled)
        .property("toggled", nullptr, &B::set_toggled);
    lumen::reflect::widgetBroadcast<B>(b);
    // `skipButtonUpdate` is inherited from ILumUIClickable, and a pointer to an inherited member
    // has the type of the declaring class, hence the cast to a member of this class.
    b.field("inputOver", &B::inputOver)
        .property("justMousedOver", &B::get_justMousedOver)
        .property("mouseIsOver", &B::get_mouseIsOver)
        .property("mouseIsOut", &B::get_mouseIsOut)
        .property("justMousedOut", &B::get_justMousedOut)
        .field("up_color", &B::up_color)
        .field("over_color", &B::over_color)
        .field("down_color", &B::down_color)
        .field("up_toggle_color", &B::up_toggle_color)
        .field("over_toggle_color", &B::over_toggle_color)
        .field("down_toggle_color", &B::down_toggle_color)
        .field("up_visible", &B::up_visible)
        .field("over_visible", &B::over_visible)
        .field("down_visible", &B::down_visible)
        .field("up_toggle_visible", &B::up_toggle_visible)
        .field("over_toggle_visible", &B::over_toggle_visible)
        .field("down_toggle_visible", &B::down_toggle_visible)
        .field("toggle_label", &B::toggle_label)
        .property("toggle_label", nullptr, &B::set_toggle_label)
        .field("round_labels", &B::round_labels)
        .field("skipButtonUpdate", static_cast<bool B::*>(&lumen::ILumUIClickable::skipButtonUpdate))
        .property("skipButtonUpdate", nullptr, &B::set_skipButtonUpdate);
    lumen::reflect::widgetParams<B>(b);
    // Most methods are bound directly. The bitmap functions at the end are raw, because they
    // unpack their arguments by hand and must cope with missing ones.
    b.field("autoResizeLabel", &B::autoResizeLabel)
        .field("_autoCleanup", &B::_autoCleanup)
        .field("_assetsToCleanup", &B::_assetsToCleanup)
        .field("_no_graphic", &B::_no_graphic)
        .field("_src_w", &B::_src_w)
        .field("_src_h", &B::_src_h)
        .field("_frame_indeces", &B::_frame_indeces)
        .field("_slice9_arrays", &B::_slice9_arrays)
        .field("_slice9_assets", &B::_slice9_assets)
        .field("_centerLabelOffset", &B::_centerLabelOffset)
        .method("set_toggled", &B::set_toggled, arg("value"))
        .method("set_status", &B::set_status, arg("value"))
        .method("set_toggle_label", &B::set_toggle_label, arg("value"))
        .method("set_skipButtonUpdate", &B::set_skipButtonUpdate, arg("value"))
        .method("get_justMousedOver", &B::get_justMousedOver)
        .method("get_mouseIsOver", &B::get_mouseIsOver)
        .method("get_mouseIsOut", &B::get_mouseIsOut)
        .method("get_justMousedOut", &B::get_justMousedOut)
        .method("forceStateHandler", &B::forceStateHandler, arg("event"))
        .method("fetchAndShowCorrectLabel", &B::fetchAndShowCorrectLabel)
        .method("autoCenterLabel", &B::autoCenterLabel)
        .method("setCenterLabelOffset", &B::setCenterLabelOffset, arg("X"), arg("Y"))
        .method("getCenterLabelOffset", &B::getCenterLabelOffset)
        .method("setAllLabelOffsets", &B::setAllLabelOffsets, arg("X"), arg("Y"))
        .method("copyStyle", &B::copyStyle, arg("button"))
        .method("updateStatusAnimation", &B::updateStatusAnimation)
        .method("resize", &B::resize, arg("W"), arg("H"))
        .method("doResize", &B::doResize, arg("W"), arg("H"), arg("redraw", true))
        .method("copyGraphic", &B::copyGraphic, arg("other"))
        .method("addToCleanup", &B::addToCleanup, arg("key"))
        .method("cleanup", &B::cleanup)
        .method("getBmp", &B::getBmp, arg("asset"))
        .method("loadGraphicSlice9", &B::loadGraphicSlice9, opt("assets"), arg("W", 80), arg("H", 20), opt("slice9"),
                arg("tile", 0), arg("resize_ratio", -1.0), arg("isToggle", false), arg("src_w", 0),
                arg("src_h", 0), opt("frame_indeces"))
        .method("loadGraphicsMultiple", &B::loadGraphicsMultiple, arg("assets"), arg("key", std::string()))
        .method("loadGraphicsUpOverDown", &B::loadGraphicsUpOverDown, arg("asset"), arg("for_toggle", false),
                opt("key"))
        .rawMethod("grabButtonFrame",
                   [](B& self, runtime::Args a) {
                       // Reads an argument left out by the caller as null, so a short call does
                       // not index past the end.
                       auto at = [&](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
                       Dynamic sheet = at(0);
                       auto* bmp = sheet.as<platform::BitmapData>();
                       // The method takes the bitmap by reference, so anything that is not a
                       // bitmap ends the call with a null result.
                       if (!bmp) return Dynamic();
                       // Stays empty when the sixth argument is null or left out, which keeps "no
                       // key" apart from an empty string.
                       std::optional<std::string> key;
                       if (!at(5).isNull()) key = at(5).toString();
                       return Dynamic(self.grabButtonFrame(*bmp, at(1).toInt(), at(2).toBool(), at(3).toInt(),
                                                           at(4).toInt(), key));
                   })
        .rawMethod("assembleButtonFrames",
                   [](B&, runtime::Args a) {
                       // Missing or unsuitable bitmaps are passed on as null pointers, since this
                       // function takes pointers.
                       auto bmp = [&](size_t i) { return i < a.size() ? a[i].as<platform::BitmapData>() : nullptr; };
                       return Dynamic(B::assembleButtonFrames(bmp(0), bmp(1), bmp(2)));
                   })
        .rawMethod("combineToggleBitmaps", [](B&, runtime::Args a) {
            auto* n = a.size() > 0 ? a[0].as<platform::BitmapData>() : nullptr;
            auto* t = a.size() > 1 ? a[1].as<platform::BitmapData>() : nullptr;
            // Both bitmaps are dereferenced below, so here, unlike in assembleButtonFrames, a
            // missing one gives a null result.
            if (!n || !t) return Dynamic();
            return Dynamic(B::combineToggleBitmaps(*n, *t));
        });
}
