/*
 * Builds a click from two events and a flag: a press sets _mouseDown, and a release that finds it
 * set flips the toggle state and runs the handler. Hovering shifts the opacity down and back up.
 * destroy removes the listeners and lets the icon and the handler go. The event handlers can also
 * be run by name, through a wrapper that supplies an event.
 */
#include "lumen/system/ui/LumSystemButton.hpp"

#include "lumen/system/debug/DebuggerUtil.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "platform/BitmapData.hpp"
#include "platform/MouseEvent.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumSystemButton::LumSystemButton(platform::BitmapData* icon, runtime::Callable<void()> upHandler_, bool toggleMode_) {
    if (icon) changeIcon(icon);
    upHandler = std::move(upHandler_);
    toggleMode = toggleMode_;
    // The listeners capture this, so their ids are kept for destroy to remove.
    listeners_[0] = addEventListener(platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) { onMouseUp(e); });
    listeners_[1] = addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { onMouseDown(e); });
    listeners_[2] = addEventListener("mouseOut", [this](platform::Event& e) { onMouseOut(e); });
    listeners_[3] = addEventListener("mouseOver", [this](platform::Event& e) { onMouseOver(e); });
}

LumSystemButton::~LumSystemButton() = default;

void LumSystemButton::changeIcon(platform::BitmapData* icon) {
    // The old icon is removed only while it is a direct child of this button; one that was moved
    // elsewhere stays where it is.
    if (_icon && contains(_icon.get()) && _icon->parent() == this) removeChild(_icon.get());
    DebuggerUtil::fixSize(icon);
    _icon = runtime::make<platform::DisplayBitmap>(runtime::Ref<platform::BitmapData>(icon));
    addChild(_icon.get());
}

void LumSystemButton::destroy() {
    // Ids are zeroed once removed, so a second destroy does not remove them again.
    for (platform::ListenerId& id : listeners_) {
        if (id) removeEventListener(id);
        id = 0;
    }
    _icon = nullptr;
    upHandler = {};
}

bool LumSystemButton::set_toggled(bool value) {
    // Outside toggle mode the opacity is left alone, but the flag below is stored all the same.
    if (toggleMode) set_alpha(value ? 0.3 : 1.0);
    toggled = value;
    return value;
}

void LumSystemButton::onMouseUp(platform::Event&) {
    // A release with no press recorded on this button is not a click, as when the pointer was
    // pressed elsewhere and dragged here.
    if (!enabled || !_mouseDown) return;
    // State and flag are settled before the handler runs, so it reads the new toggled value, and
    // no member is touched after it returns.
    set_toggled(!toggled);
    _mouseDown = false;
    if (upHandler) {
        const runtime::Callable<void()> handler = upHandler;  // the handler may destroy this button
        handler();
    }
}

void LumSystemButton::onMouseDown(platform::Event&) { _mouseDown = true; }

void LumSystemButton::onMouseOver(platform::Event&) {
    // The step is relative, so a toggled button at 0.3 dims to about 0.1 and onMouseOut brings it
    // back.
    if (enabled) set_alpha(alpha - 0.2);
}

void LumSystemButton::onMouseOut(platform::Event&) {
    if (enabled) set_alpha(alpha + 0.2);
}

}  // namespace lumen

using lumen::LumSystemButton;
using runtime::arg;

namespace {

// Scripts cannot hold a platform event; by name the handlers run with a plain one.
template <void (LumSystemButton::*Handler)(platform::Event&)>
runtime::Dynamic byName(LumSystemButton& button, runtime::Args) {
    // None of the four handlers reads its event, so a bare one is enough.
    platform::MouseEvent event("");
    (button.*Handler)(event);
    return runtime::Dynamic();
}

}  // namespace

RT_REFLECT(LumSystemButton, "lumen.system.ui.LumSystemButton", platform::DisplaySprite) {
    b.constructor<platform::BitmapData*, runtime::Callable<void()>, bool>(runtime::opt("Icon"), runtime::opt("UpHandler"),
                                                                          arg("ToggleMode", false))
        .field("upHandler", &LumSystemButton::upHandler, runtime::mayBeNull)
        .field("enabled", &LumSystemButton::enabled)
        .field("toggleMode", &LumSystemButton::toggleMode)
        .field("toggled", &LumSystemButton::toggled)
        .field("_icon", &LumSystemButton::_icon)
        .field("_mouseDown", &LumSystemButton::_mouseDown)
        .property("toggled", &LumSystemButton::get_toggled, &LumSystemButton::set_toggled)
        .method("changeIcon", &LumSystemButton::changeIcon, arg("Icon"))
        .method("destroy", &LumSystemButton::destroy)
        .method("set_toggled", &LumSystemButton::set_toggled, arg("Value"))
        .rawMethod("onMouseUp", &byName<&LumSystemButton::onMouseUp>)
        .rawMethod("onMouseDown", &byName<&LumSystemButton::onMouseDown>)
        .rawMethod("onMouseOver", &byName<&LumSystemButton::onMouseOver>)
        .rawMethod("onMouseOut", &byName<&LumSystemButton::onMouseOut>);
}
