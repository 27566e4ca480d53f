/*
 * Runs a screen's widget layer from creation to teardown. create builds an empty root group,
 * attaches it, loads the layout into it and only then hands the widgets to the cursor; update
 * drives the tooltips and carries out a reload that onResize has armed. Variables set before the
 * group exists wait in _ui_vars and are handed over by createUI. Cursor events come back through
 * getEvent, the same virtual call that a derived screen overrides.
 */
#include "lumen/addons/ui/LumUIState.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/addons/ui/HostLayout.hpp"
#include "lumen/addons/ui/LumUICursor.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/addons/ui/interfaces/HostConv.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Need.hpp"

namespace lumen {

IFireTongue* LumUIState::static_tongue = nullptr;

LumUIState::LumUIState(TransitionData* transIn, TransitionData* transOut) : LumTransitionableState(transIn, transOut) {}

LumUIState::~LumUIState() = default;

void LumUIState::create() {
    // Copied only when a shared provider is set, so a _tongue assigned to this screen beforehand
    // survives otherwise. It has to precede createUI, which receives it.
    if (static_tongue) _tongue = static_tongue;
    if (_makeCursor) cursor = createCursor();
    tooltips = runtime::make<LumUITooltipManager>(this, nullptr);
    // Built without data, so that the group is already attached and has its text fallback before
    // any layout is loaded into it.
    _ui = createUI(nullptr, this, nullptr, _tongue, "");
    add(_ui.get());
    if (getTextFallback) _ui->getTextFallback = getTextFallback;

    if (_xml_id && !_xml_id->empty()) {
        runtime::Ref<UXml> data = hostlayout::read(*_xml_id, true);
        // A named layout that cannot be read is not loaded at all, whereas an absent or empty id
        // still calls load, with null.
        if (data) loadUIFromData(data);
    } else {
        loadUIFromData(nullptr);
    }

    // Comes after the load, because the cursor collects its widgets from the group and would find
    // none of the layout's widgets earlier. Adding it after the group also places it later in the
    // state's member order.
    if (cursor && _ui) {
        add(cursor.get());
        cursor->addWidgetsFromUI(_ui.get());
        cursor->findVisibleLocation(0);
    }
    tooltips->init();
    LumTransitionableState::create();
    cleanup();
}

void LumUIState::update(double elapsed) {
    LumTransitionableState::update(elapsed);
    // Checked because update may run when there is no manager: before create, or after destroy has
    // cleared it.
    if (tooltips) tooltips->update(elapsed);
    // onResize sets the countdown to 1, so the next update takes it to 0 and reloads in that same
    // call. Doing this last means the group is not replaced while the base update or the tooltips
    // are still running.
    if (_reload && _reload_countdown > 0) {
        --_reload_countdown;
        if (_reload_countdown == 0) reloadUI();
    }
}

void LumUIState::destroy() {
    // Set before anything is torn down, so code that runs during the teardown can already see it.
    destroyed = true;
    if (_ui) {
        // The local reference keeps the group alive through destroy and remove, even if either of
        // them leads to _ui being changed.
        runtime::Ref<LumUI> ui = _ui;
        ui->destroy();
        remove(ui.get(), true);
        _ui = nullptr;
    }
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
    LumTransitionableState::destroy();
}

// The requests first: a refused one changes nothing.
void LumUIState::openSubState(LumSubState* subState) {
    LumTransitionableState::openSubState(subState);
    // _cursorHidden is set only if the cursor was visible here. A cursor the screen had already
    // hidden itself is therefore not revealed when the substate closes.
    if (cursor && hideCursorOnSubstate && cursor->visible) {
        _cursorHidden = true;
        cursor->set_visible(false);
    }
}

void LumUIState::closeSubState() {
    LumTransitionableState::closeSubState();
    if (cursor && hideCursorOnSubstate && _cursorHidden) {
        _cursorHidden = false;
        cursor->set_visible(true);
    }
}

// Merely arms the reload. Several resizes arriving before the next update set the same values
// again and end in a single rebuild.
void LumUIState::onResize(int32_t width, int32_t height) {
    if (!reload_ui_on_resize) return;
    // Measured now, so the scale mode already knows the new window size when the layout is
    // rebuilt.
    if (LumG::scaleMode) LumG::scaleMode->onMeasure(width, height);
    _reload_countdown = 1;
    _reload = true;
}

void LumUIState::getEvent(const std::string&, runtime::Object*, const runtime::Dynamic&, const runtime::Dynamic&) {}

runtime::Dynamic LumUIState::getRequest(const std::string&, runtime::Object*, const runtime::Dynamic&,
                                        const runtime::Dynamic&) {
    return {};
}

void LumUIState::forceFocus(bool on, runtime::Object* widget) {
    // Focus is cleared when on is false, and also when the widget is null or not a LumSprite,
    // since the cast then yields null.
    if (_ui) _ui->set_focus(on ? dynamic_cast<LumSprite*>(widget) : nullptr);
}

// The provider is asked first and its answer is final; the fallback is used only without a
// provider. With neither, the flag itself is returned, so the caller gets the key back as text and
// context and safe have no effect.
std::string LumUIState::getText(const std::string& flag, const std::string& context, bool safe) {
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe).toString();
    return flag;
}

void LumUIState::onCursorEvent(const std::string& code, LumSprite* target) {
    // getEvent is virtual, so a derived screen receives cursor events in the same override as
    // widget events, with null data and params.
    getEvent(code, target, runtime::Dynamic(), runtime::Dynamic());
}

runtime::Ref<LumUICursor> LumUIState::createCursor() {
    return runtime::make<LumUICursor>(LumUICursor::Callback::method<&LumUIState::onCursorEvent>(this));
}

runtime::Ref<LumUI> LumUIState::createUI(const LumUI::ElementRef& data, IEventGetter* ptr, LumUI* superIndex,
                                          IFireTongue* tongue, const std::string& liveFilePath) {
    // The group gets a pointer to the buffered variables, or null if none were set. The buffer is
    // emptied straight afterwards, so the pointer must not be used beyond the constructor, and a
    // later call passes null unless the buffer has been filled again.
    auto ui = runtime::make<LumUI>(data, ptr, superIndex, tongue, liveFilePath, _ui_vars ? &*_ui_vars : nullptr);
    _cleanupUIVars();
    return ui;
}

// Before create there is no UI group to load into: a script's early call is a null object.
void LumUIState::loadUIFromData(const LumUI::ElementRef& data) { runtime::need(_ui).load(data); }

void LumUIState::reloadUI() {
    if (_ui) {
        // Held locally because remove may drop the state's reference and _ui is cleared below;
        // destroy still needs a live object.
        runtime::Ref<LumUI> old = _ui;
        remove(old.get(), true);
        old->destroy();
        _ui = nullptr;
    }
    _ui = createUI(nullptr, this, nullptr, _tongue, "");
    add(_ui.get());
    // An unreadable document leaves the new group empty rather than ending the frame.
    runtime::Ref<UXml> data = hostlayout::read(_xml_id ? *_xml_id : std::string(), false);
    if (data) loadUIFromData(data);
    // Clearing both also cancels a reload that is still armed, so a direct call from a script is
    // not followed by a second rebuild in the next update.
    _reload = false;
    _reload_countdown = 0;
}

// Once the group exists a variable goes straight to it; before that it is buffered for createUI.
// Setting the same key twice before create keeps the later value.
void LumUIState::setUIVariable(const std::string& key, const std::string& value) {
    if (_ui) {
        _ui->setVariable(key, value);
        return;
    }
    if (!_ui_vars) _ui_vars.emplace();
    (*_ui_vars)[key] = value;
}

void LumUIState::cleanup() {
    if (_ui) _ui->cleanup();
}

void LumUIState::_cleanupUIVars() {
    if (!_ui_vars) return;
    for (auto it = _ui_vars->begin(); it != _ui_vars->end();) it = _ui_vars->erase(it);
    // Goes back to holding no map instead of an empty one, which is what makes createUI pass null.
    _ui_vars.reset();
}

}  // namespace lumen

namespace {

using runtime::Args;
using runtime::Dynamic;
using lumen::reflect::argAt;
using lumen::reflect::textAt;

}  // namespace

RT_REFLECT(lumen::LumUIState, "lumen.addons.ui.LumUIState", lumen::LumTransitionableState) {
    using lumen::LumUIState;
    using lumen::reflect::tongueOf;
    using lumen::reflect::tongueValue;
    using runtime::arg;
    using runtime::opt;
    // Most members are registered directly by pointer. _tongue goes through a pair of converters,
    // because scripts hold a dynamic value where the class holds an interface pointer.
    b.constructor<lumen::TransitionData*, lumen::TransitionData*>(opt("TransIn"), opt("TransOut"))
        .field("destroyed", &LumUIState::destroyed)
        .field("cursor", &LumUIState::cursor)
        .field("hideCursorOnSubstate", &LumUIState::hideCursorOnSubstate)
        .field("_cursorHidden", &LumUIState::_cursorHidden)
        .field("tooltips", &LumUIState::tooltips)
        .field("_xml_id", &LumUIState::_xml_id)
        .field("_makeCursor", &LumUIState::_makeCursor)
        .field("_ui_vars", &LumUIState::_ui_vars)
        .field("_ui", &LumUIState::_ui)
        .field(
            "_tongue", [](LumUIState& s) { return tongueValue(s._tongue); },
            [](LumUIState& s, const Dynamic& v) { s._tongue = tongueOf(v); })
        .field("reload_ui_on_resize", &LumUIState::reload_ui_on_resize)
        .field("_reload", &LumUIState::_reload)
        .field("_reload_countdown", &LumUIState::_reload_countdown)
        .field("getTextFallback", &LumUIState::getTextFallback)
        .method("create", &LumUIState::create)
        .method("update", &LumUIState::update, arg("elapsed"))
        .method("destroy", &LumUIState::destroy)
        .method("openSubState", &LumUIState::openSubState, arg("SubState"))
        .method("closeSubState", &LumUIState::closeSubState)
        .method("onResize", &LumUIState::onResize, arg("Width"), arg("Height"))
        .rawMethod("getEvent",
                   [](LumUIState& s, Args a) {
                       // Raw methods pick their arguments by position: the id as text, the sender
                       // as an object, and data and params left dynamic.
                       s.getEvent(textAt(a, 0), argAt(a, 1).object(), argAt(a, 2), argAt(a, 3));
                       return Dynamic();
                   })
        .rawMethod("getRequest",
                   [](LumUIState& s, Args a) { return s.getRequest(textAt(a, 0), argAt(a, 1).object(), argAt(a, 2), argAt(a, 3)); })
        .rawMethod("forceFocus",
                   [](LumUIState& s, Args a) {
                       s.forceFocus(argAt(a, 0).toBool(), argAt(a, 1).object());
                       return Dynamic();
                   })
        .method("getText", &LumUIState::getText, arg("flag"), arg("context", "ui"), arg("safe", true))
        .method("onShowTooltip", &LumUIState::onShowTooltip, arg("t"))
        .method("onCursorEvent", &LumUIState::onCursorEvent, arg("code"), arg("target"))
        .method("resizeScreen", &LumUIState::resizeScreen, arg("width", 1920.0), arg("height", 1080.0))
        .method("createCursor", &LumUIState::createCursor)
        .rawMethod("createUI",
                   [](LumUIState& s, Args a) {
                       // An object that does not implement IEventGetter is passed on as null by
                       // the cast. The temporary Ref from createUI lives until the end of the
                       // return expression, so the raw pointer is still valid while
                       // Dynamic::instance reads it.
                       return Dynamic::instance(s.createUI(lumen::LumUI::ElementRef(argAt(a, 0).as<lumen::UXml>()),
                                                           dynamic_cast<lumen::IEventGetter*>(argAt(a, 1).object()),
                                                           argAt(a, 2).as<lumen::LumUI>(), tongueOf(argAt(a, 3)), textAt(a, 4))
                                                    .get());
                   })
        .method("loadUIFromData", &LumUIState::loadUIFromData, opt("data"))
        .rawMethod("reloadUI",
                   [](LumUIState& s, Args) {
                       s.reloadUI();
                       return Dynamic();
                   })
        .method("setUIVariable", &LumUIState::setUIVariable, arg("key"), arg("value"))
        .method("cleanup", &LumUIState::cleanup)
        .method("_cleanupUIVars", &LumUIState::_cleanupUIVars);
    // Registered on the class object, so the accessors ignore their instance argument. A change
    // reaches screens and substates whose create runs afterwards; those already created keep the
    // provider they copied.
    LumUIState::staticClass().addStaticField(
        {"static_tongue", [](runtime::Object*) { return tongueValue(LumUIState::static_tongue); },
         [](runtime::Object*, const Dynamic& v) { LumUIState::static_tongue = tongueOf(v); }});
}
