/*
 * Runs a slider whose handle and bound property follow each other. An update() first takes the
 * mouse: a press over the track moves the handle, and updateValue() writes the matching number and
 * tells the callback. Then the property is read back into value and the handle is placed by
 * get_expectedPos(), so a refused write is undone on screen. _lastPos holds the last fraction
 * dealt with, and updateValue() does nothing while the handle still stands there. After destroy()
 * the parts are null, which update() and setTexts() take as the sign to do nothing.
 */
#include "lumen/addons/ui/LumSlider.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumG.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumSpriteUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

constexpr double kTrackX = 7;
constexpr double kTrackY = 18;

// The cast to unsigned gives a negative colour its plain bit pattern: -16777216 becomes
// "0xFF000000".
std::string hexColor(int32_t color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", unsigned(uint32_t(color)));
    return buf;
}

Ref<LumText> label(double x, double y, double fieldWidth, std::optional<std::string> text, int32_t color) {
    auto t = make<LumText>(x, y, fieldWidth, std::move(text));
    t->set_alignment(LumTextAlign::CENTER);
    t->set_color(color);
    t->scrollFactor.set(0, 0);
    return t;
}

void playOnce(const std::string& asset) {
    if (LumG::sound) LumG::sound->play(Dynamic(asset));
}

// NaN never equals itself, so without the second test a NaN value would have its label text made
// again on every frame.
bool sameShown(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

LumSlider::LumSlider(Dynamic object, const std::string& varStringArg, double xArg, double yArg, double minArg,
                     double maxArg, int32_t width, int32_t height, int32_t thickness, int32_t color,
                     int32_t handleColor)
    : LumTypedSpriteGroup(0, 0, 0) {
    set_x(xArg);
    set_y(yArg);
    // One digit finer than the finer of the two bounds: counts of 0 and 2 give 3. Only the value
    // label is rounded this way; the property gets the full number.
    decimals = std::max(LumMath::getDecimals(minArg), LumMath::getDecimals(maxArg)) + 1;
    minValue = minArg;
    maxValue = maxArg;
    // _object must be set before set_varString(), which tries a read on it. Position, bounds and
    // sizes must be set before createSlider(), which lays out the parts from them.
    _object = std::move(object);
    set_varString(varStringArg);
    _width = width;
    _height = height;
    _thickness = thickness;
    _color = color;
    _handleColor = handleColor;
    createSlider();
}

LumSlider::~LumSlider() = default;

void LumSlider::createSlider() {
    offset.set(kTrackX, kTrackY);
    _bounds = LumRect::get(x + kTrackX, y + kTrackY, _width, _height);

    // Sliders of one size, colour and thickness share their track.
    const std::string key = "slider:W=" + std::to_string(_width) + "H=" + std::to_string(_height) +
                            "C=" + hexColor(_color) + "T=" + std::to_string(_thickness);
    body = make<LumSprite>(kTrackX, kTrackY);
    // The key must name everything that shapes the drawn line; a further style setting left out of
    // it would let unlike sliders share one picture.
    body->makeGraphic(_width, _height, 0, false, key);
    body->scrollFactor.set(0, 0);
    SpriteLineStyle line;
    line.thickness = _thickness;
    line.color = _color;
    LumSpriteUtil::drawLine(body.get(), 0, _height * 0.5, _width, _height * 0.5, &line);

    handle = make<LumSprite>(kTrackX, kTrackY);
    handle->makeGraphic(_thickness, _height, _handleColor);
    handle->scrollFactor.set(0, 0);

    nameLabel = label(kTrackX, 0, _width, varString, _color);
    // With the default height of 15 the row lies at 18 + 15 + 3 = 36. The two outer labels are 100
    // wide and centred, so starting them 50 to the left puts their middles on the ends of the
    // track.
    const double row = kTrackY + _height + 3;
    valueLabel = label(kTrackX, row, _width, std::nullopt, _handleColor);
    minLabel = label(kTrackX - 50, row, 100, runtime::formatFloat(minValue), _color);
    maxLabel = label(kTrackX + _width - 50, row, 100, runtime::formatFloat(maxValue), _color);

    for (LumSprite* member : {body.get(), handle.get(), static_cast<LumSprite*>(nameLabel.get()),
                              static_cast<LumSprite*>(valueLabel.get()), static_cast<LumSprite*>(minLabel.get()),
                              static_cast<LumSprite*>(maxLabel.get())})
        add(member);
}

bool LumSlider::overTrack() const { return LumMath::mouseInLumRect(false, _bounds.get()); }

// Returns false and leaves out untouched when there is no name, the read throws or the property is
// null, so the caller keeps the value it had.
bool LumSlider::readBoundValue(double& out) const {
    if (!varString) return false;
    Dynamic read;
    try {
        read = runtime::Reflect::getProperty(_object, *varString);
    } catch (const runtime::Exception&) {
        return false;
    }
    if (read.isNull()) return false;
    out = read.toFloat();
    return true;
}

void LumSlider::update(double elapsed) {
    if (!handle) return;  // destroyed
    LumMouse* mouse = LumG::mouse.get();
    const bool pressed = mouse && mouse->get_pressed();
    if (overTrack()) {
        // A hoverAlpha of 1 turns fading off, so an alpha set from outside is then left alone.
        if (hoverAlpha != 1) set_alpha(hoverAlpha);
        // _justHovered stays true while the mouse is over the track, so the sound plays once per
        // entry.
        if (hoverSound && !_justHovered) playOnce(*hoverSound);
        _justHovered = true;
        if (pressed) {
            handle->set_x(mouse->screenX);
            updateValue();
            // A press begun elsewhere and dragged onto the track counts as well. The flag is
            // cleared only when the mouse is over the track with the button up, which keeps one
            // long drag to one click sound.
            if (clickSound && !_justClicked) {
                playOnce(*clickSound);
                _justClicked = true;
            }
        } else {
            _justClicked = false;
        }
    } else {
        if (hoverAlpha != 1) set_alpha(1);
        _justHovered = false;
    }
    if (pressed && overTrack()) updateValue();

    double bound = 0;
    // Read after the mouse has been handled, so this sees the number just written, or the old one
    // if the write failed.
    if (readBoundValue(bound)) value = bound;
    const double expected = get_expectedPos();
    if (handle->x != expected) {
        handle->set_x(expected);
        // Following the property is no move of the user's: nothing to write back or report.
        _lastPos = get_relativePos();
    }
    showValue();

    LumTypedSpriteGroup::update(elapsed);
    // Takes in a handle that was moved while the members updated; otherwise the fraction equals
    // _lastPos and nothing happens.
    updateValue();
}

void LumSlider::showValue() {
    const double rounded = LumMath::roundDecimal(value, decimals);
    // shownValue_ is empty at first, so the first update fills the label whatever the value is.
    if (shownValue_ && sameShown(*shownValue_, rounded)) return;
    shownValue_ = rounded;
    valueLabel->set_text(runtime::formatFloat(rounded));
}

void LumSlider::updateValue() {
    const double pos = get_relativePos();
    if (_lastPos == pos) return;
    if (setVariable && varString) {
        try {
            // A fraction of 0.25 on a range from 10 to 20 writes 10 + 10 * 0.25 = 12.5.
            runtime::Reflect::setProperty(_object, *varString, Dynamic(minValue + (maxValue - minValue) * pos));
        } catch (const runtime::Exception&) {
            // A property that cannot be written keeps its value; the handle goes back to it.
        }
    }
    // Set before the callback, so that a callback that calls updateValue() again returns at once
    // while the handle stays in place. The callback hears of the move even when setVariable is off
    // or the write failed.
    _lastPos = pos;
    if (callback) callback(pos);
}

double LumSlider::get_relativePos() const {
    if (!handle) return 0;
    // The handle's left edge can travel only the track's width less its own: 97 for a track of 100
    // and a handle of 3. A press in the last 3 pixels would give more than 1, hence the cap below.
    const double usable = _width - handle->get_width();
    if (usable == 0) return 0;
    return std::min((handle->x - x - offset.x()) / usable, 1.0);
}

double LumSlider::get_expectedPos() const {
    if (!handle) return 0;
    const double left = x + offset.x();
    const double range = maxValue - minValue;
    // Equal bounds would divide by zero, so the handle then rests at the left end. A value of 5
    // between 0 and 10 gives 0.5, which is left + 48.5 when the usable width is 97.
    const double fraction = range == 0 ? 0 : (value - minValue) / range;
    const double pos = left + (_width - handle->get_width()) * fraction;
    if (pos > left + _width) return left + _width;
    if (pos < left) return left;
    return pos;
}

void LumSlider::setTexts(const std::optional<std::string>& name, bool showValueLabel,
                         const std::optional<std::string>& minText, const std::optional<std::string>& maxText,
                         int32_t size) {
    if (!nameLabel) return;  // destroyed
    // An absent text hides its label but leaves the old text in it. The size further down goes to
    // hidden labels too, so they match the others when shown again.
    auto place = [](LumText& t, const std::optional<std::string>& text) {
        if (!text) {
            t.set_visible(false);
            return;
        }
        t.set_text(*text);
        t.set_visible(true);
    };
    place(*nameLabel, name);
    place(*minLabel, minText);
    place(*maxLabel, maxText);
    valueLabel->set_visible(showValueLabel);
    for (LumText* t : {nameLabel.get(), valueLabel.get(), minLabel.get(), maxLabel.get()}) t->set_size(size);
}

std::optional<std::string> LumSlider::set_varString(const std::optional<std::string>& name) {
    // The name is stored first and dropped again if the trial read throws. The return value is the
    // name as given, so it does not tell whether the binding held; varString does.
    varString = name;
    if (!name) return name;
    try {
        runtime::Reflect::getProperty(_object, *name);
    } catch (const runtime::Exception&) {
        varString = std::nullopt;
    }
    return name;
}

double LumSlider::set_x(double v) {
    LumTypedSpriteGroup::set_x(v);
    updateBounds();
    return v;
}

double LumSlider::set_y(double v) {
    LumTypedSpriteGroup::set_y(v);
    updateBounds();
    return v;
}

void LumSlider::updateBounds() {
    // The constructor sets the position before createSlider() has made the rectangle.
    if (!_bounds) return;
    _bounds->x = x + offset.x();
    _bounds->y = y + offset.y();
    _bounds->width = _width;
    _bounds->height = _height;
}

void LumSlider::destroy() {
    body = LumDestroyUtil::destroy(body);
    handle = LumDestroyUtil::destroy(handle);
    minLabel = LumDestroyUtil::destroy(minLabel);
    maxLabel = LumDestroyUtil::destroy(maxLabel);
    nameLabel = LumDestroyUtil::destroy(nameLabel);
    valueLabel = LumDestroyUtil::destroy(valueLabel);
    _bounds = LumDestroyUtil::put(_bounds);
    // The bound object may own the slider: let go of it and of the callback.
    _object = Dynamic();
    callback = nullptr;
    LumTypedSpriteGroup::destroy();
}

namespace {

Dynamic callbackOut(const LumSlider::Callback& c) {
    if (!c) return Dynamic();
    // Handing back the script's own function means that a script reads what it set. A native
    // callback is wrapped instead, with a copy of it inside so that the function does not depend
    // on the slider; a call without arguments passes 0.0.
    if (Dynamic script = c.scriptFunction(); !script.isNull()) return script;
    return Dynamic::function([c](runtime::Args a) {
        c(a.empty() ? 0.0 : a[0].toFloat());
        return Dynamic();
    });
}

}  // namespace

RT_REFLECT(LumSlider, "lumen.addons.ui.LumSlider", lumen::LumTypedSpriteGroup) {
    using runtime::arg;
    using S = LumSlider;
    // These defaults repeat the ones of the constructor in the header and must change together
    // with them.
    b.constructor<Dynamic, std::string, double, double, double, double, int32_t, int32_t, int32_t, int32_t, int32_t>(
         arg("Object"), arg("VarString"), arg("X", 0.0), arg("Y", 0.0), arg("Min", 0.0), arg("Max", 10.0),
         arg("Width", 100), arg("Height", 15), arg("Thickness", 3), arg("Color", int32_t(0xFF000000)),
         arg("HandleColor", int32_t(0xFF828282)))
        .field("body", &S::body)
        .field("handle", &S::handle)
        .field("minLabel", &S::minLabel)
        .field("maxLabel", &S::maxLabel)
        .field("nameLabel", &S::nameLabel)
        .field("valueLabel", &S::valueLabel)
        .field("value", &S::value)
        .field("minValue", &S::minValue)
        .field("maxValue", &S::maxValue)
        .field("decimals", &S::decimals)
        .field("clickSound", &S::clickSound)
        .field("hoverSound", &S::hoverSound)
        .field("hoverAlpha", &S::hoverAlpha)
        .field<S::Callback>("callback", [](S& s) { return callbackOut(s.callback); },
                            [](S& s, const Dynamic& v) { s.callback = S::Callback::fromDynamic(v); }, runtime::mayBeNull)
        .field("setVariable", &S::setVariable)
        .field("varString", &S::varString)
        .field("_bounds", &S::_bounds)
        .field("_width", &S::_width)
        .field("_height", &S::_height)
        .field("_thickness", &S::_thickness)
        .field("_color", &S::_color)
        .field("_handleColor", &S::_handleColor)
        .field("_object", &S::_object)
        .field("_lastPos", &S::_lastPos)
        .field("_justClicked", &S::_justClicked)
        .field("_justHovered", &S::_justHovered)
        .property("expectedPos", &S::get_expectedPos)
        .property("relativePos", &S::get_relativePos)
        .property("varString", nullptr, &S::set_varString)
        .method("createSlider", &S::createSlider)
        .method("update", &S::update, arg("elapsed"))
        .method("updateValue", &S::updateValue)
        .method("get_expectedPos", &S::get_expectedPos)
        .method("get_relativePos", &S::get_relativePos)
        .method("setTexts", &S::setTexts, arg("Name"), arg("Value", true), runtime::opt("Min"), runtime::opt("Max"),
                arg("Size", 8))
        .method("set_varString", &S::set_varString, arg("Value"))
        .method("set_x", &S::set_x, arg("Value"))
        .method("set_y", &S::set_y, arg("Value"))
        .method("updateBounds", &S::updateBounds)
        .method("destroy", &S::destroy);
}

}  // namespace lumen
