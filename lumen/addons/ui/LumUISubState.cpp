/*
 * Gives an overlay the same widget layer as a full screen: a root group, tooltips, an optional
 * cursor and a delayed reload after a window resize. create must run first, since it builds the
 * group that focus, scroll factors and cleanup act on; those calls do nothing while the group is
 * missing. The localisation provider comes from LumUIState, and so does the resize setting if the
 * parent is one. There is no buffer for variables set ahead of creation.
 */
#include "lumen/addons/ui/LumUISubState.hpp"

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/HostLayout.hpp"
#include "lumen/addons/ui/LumUICursor.hpp"
#include "lumen/addons/ui/LumUIState.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/addons/ui/interfaces/HostConv.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumUISubState::LumUISubState(int32_t bgColor) : LumSubState(bgColor) {}

LumUISubState::~LumUISubState() = default;

void LumUISubState::create() {
    // Reads the provider shared through LumUIState; if that is null, a _tongue already set on this
    // overlay is kept.
    if (LumUIState::static_tongue) _tongue = LumUIState::static_tongue;
    if (_makeCursor) cursor = createCursor();
    // The manager takes a state and a substate; an overlay fills the second place and leaves the
    // first null.
    tooltips = runtime::make<LumUITooltipManager>(nullptr, this);
    _ui = createUI(nullptr, this, nullptr, _tongue, "");
    add(_ui.get());
    // Assigned before either load below, so the fallback is in place while the layout is built.
    _ui->getTextFallback = getTextFallback;

    // Three outcomes: no id loads null, a readable layout is loaded, and a named layout that
    // yields no data leaves the group without any load call.
    if (!_xml_id || _xml_id->empty()) {
        _ui->load(nullptr);
    } else if (runtime::Ref<UXml> data = hostlayout::read(*_xml_id, true)) {
        _ui->load(data);
    }

    // The widgets exist only once the layout has been loaded, so the cursor is filled here and not
    // where it was created.
    if (cursor && _ui) {
        add(cursor.get());
        cursor->addWidgetsFromUI(_ui.get());
        cursor->findVisibleLocation(0);
    }
    // The pointer is made visible whenever an overlay opens, whatever its state was before;
    // destroy does not restore it.
    if (LumG::mouse) LumG::mouse->set_visible(true);
    tooltips->init();
    LumSubState::create();
    cleanup();
    // Taken once, at the end of create, and it replaces a value set on the overlay earlier. With
    // any other kind of parent, or none, the overlay's own value stands.
    if (auto* parent = dynamic_cast<LumUIState*>(_parentState.get())) reload_ui_on_resize = parent->reload_ui_on_resize;
}

void LumUISubState::update(double elapsed) {
    LumSubState::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    // Armed with 5, the countdown goes 4, 3, 2, 1, 0 and the rebuild happens in the fifth update.
    // A further resize in between sets it back to 5, so the wait starts again.
    if (_reload && _reload_countdown > 0) {
        --_reload_countdown;
        if (_reload_countdown == 0) reloadUI();
    }
}

void LumUISubState::destroy() {
    destroyed = true;
    // Both members are cleared after being destroyed, so a second call skips these blocks, and
    // update finds no tooltips to drive.
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
    if (_ui) {
        runtime::Ref<LumUI> ui = _ui;
        ui->destroy();
        remove(ui.get(), true);
        _ui = nullptr;
    }
    LumSubState::destroy();
}

void LumUISubState::onResize(int32_t width, int32_t height) {
    // With the setting off, a resize neither measures the scale mode nor arms a reload.
    if (!reload_ui_on_resize) return;
    if (LumG::scaleMode) LumG::scaleMode->onMeasure(width, height);
    // Overlays wait a few frames longer than screens for the window to settle.
    _reload_countdown = 5;
    _reload = true;
}

void LumUISubState::forceScrollFactor(double x, double y) {
    if (!_ui) return;
    if (_ui->_sprites) {
        // Works on a copy of the member list, so the loop stays valid even if setting a factor
        // changes the group's own list.
        const LumUI::Members members = *_ui->_sprites;
        // Covers the direct members; null entries and members without a scroll factor are skipped.
        for (const runtime::Ref<LumSprite>& member : members)
            if (member && member->scrollFactor) member->scrollFactor.set(x, y);
    }
    // The group has a factor of its own, set after its members so that both end up with the same
    // values.
    if (_ui->scrollFactor) _ui->scrollFactor.set(x, y);
}

void LumUISubState::getEvent(const std::string&, runtime::Object*, const runtime::Dynamic&, const runtime::Dynamic&) {}

runtime::Dynamic LumUISubState::getRequest(const std::string&, runtime::Object*, const runtime::Dynamic&,
                                           const runtime::Dynamic&) {
    return {};
}

void LumUISubState::forceFocus(bool on, runtime::Object* widget) {
    // Turning focus off passes null whatever the widget is, so the widget argument matters only
    // when on is true.
    if (_ui) _ui->set_focus(on ? dynamic_cast<LumSprite*>(widget) : nullptr);
}

std::string LumUISubState::getText(const std::string& flag, const std::string& context, bool safe) {
    // An existing provider hides the fallback entirely, even if it has no useful text for the
    // flag.
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe).toString();
    return flag;
}

void LumUISubState::onCursorEvent(const std::string& code, LumSprite* target) {
    getEvent(code, target, runtime::Dynamic(), runtime::Dynamic());
}

runtime::Ref<LumUICursor> LumUISubState::createCursor() {
    return runtime::make<LumUICursor>(LumUICursor::Callback::method<&LumUISubState::onCursorEvent>(this));
}

runtime::Ref<LumUI> LumUISubState::createUI(const LumUI::ElementRef& data, IEventGetter* ptr, LumUI* superIndex,
                                             IFireTongue* tongue, const std::string& liveFilePath) {
    // The last argument is the variable map, which an overlay does not keep, so the group starts
    // without preset variables.
    return runtime::make<LumUI>(data, ptr, superIndex, tongue, liveFilePath, nullptr);
}

// Replaces the whole group: the old one is detached and destroyed before its successor is built
// and added. Pointers to the old group's widgets must not be kept across this call.
void LumUISubState::reloadUI() {
    if (_ui) {
        runtime::Ref<LumUI> old = _ui;
        remove(old.get(), true);
        old->destroy();
        _ui = nullptr;
    }
    _ui = createUI(nullptr, this, nullptr, _tongue, "");
    add(_ui.get());
    // Loaded even when nothing was found, so the rebuild always reports "finish_load".
    _ui->load(hostlayout::read(_xml_id ? *_xml_id : std::string(), false));
    // Reset at the end, so a rebuild requested directly also cancels one that a resize had armed.
    _reload = false;
    _reload_countdown = 0;
}

void LumUISubState::cleanup() {
    if (_ui) _ui->cleanup();
}

}  // namespace lumen

namespace {

using runtime::Args;
using runtime::Dynamic;
using lumen::reflect::argAt;
using lumen::reflect::textAt;

}  // namespace

RT_REFLECT(lumen::LumUISubState, "lumen.addons.ui.LumUISubState", lumen::LumSubState) {
    using lumen::LumUISubState;
    using lumen::reflect::tongueOf;
    using lumen::reflect::tongueValue;
    using runtime::arg;
    using runtime::opt;
    // The constructor argument defaults to 0 for scripts that give no background colour.
    b.constructor<int32_t>(arg("BGColor", 0))
        .field("destroyed", &LumUISubState::destroyed)
        .field("cursor", &LumUISubState::cursor)
        .field("_makeCursor", &LumUISubState::_makeCursor)
        .field("tooltips", &LumUISubState::tooltips)
        .field("_xml_id", &LumUISubState::_xml_id)
        .field("_ui", &LumUISubState::_ui)
        .field(
            "_tongue", [](LumUISubState& s) { return tongueValue(s._tongue); },
            [](LumUISubState& s, const Dynamic& v) { s._tongue = tongueOf(v); })
        .field("reload_ui_on_resize", &LumUISubState::reload_ui_on_resize)
        .field("_reload", &LumUISubState::_reload)
        .field("_reload_countdown", &LumUISubState::_reload_countdown)
        .field("getTextFallback", &LumUISubState::getTextFallback)
        .method("create", &LumUISubState::create)
        .method("update", &LumUISubState::update, arg("elapsed"))
        .method("destroy", &LumUISubState::destroy)
        .method("onResize", &LumUISubState::onResize, arg("Width"), arg("Height"))
        .method("forceScrollFactor", &LumUISubState::forceScrollFactor, arg("X"), arg("Y"))
        .rawMethod("getEvent",
                   [](LumUISubState& s, Args a) {
                       s.getEvent(textAt(a, 0), argAt(a, 1).object(), argAt(a, 2), argAt(a, 3));
                       return Dynamic();
                   })
        .rawMethod("getRequest",
                   [](LumUISubState& s, Args a) { return s.getRequest(textAt(a, 0), argAt(a, 1).object(), argAt(a, 2), argAt(a, 3)); })
        .rawMethod("forceFocus",
                   [](LumUISubState& s, Args a) {
                       s.forceFocus(argAt(a, 0).toBool(), argAt(a, 1).object());
                       return Dynamic();
                   })
        .method("getText", &LumUISubState::getText, arg("flag"), arg("context", "ui"), arg("safe", true))
        .method("onShowTooltip", &LumUISubState::onShowTooltip, arg("t"))
        .method("onCursorEvent", &LumUISubState::onCursorEvent, arg("code"), arg("target"))
        .method("createCursor", &LumUISubState::createCursor)
        .rawMethod("createUI",
                   [](LumUISubState& s, Args a) {
                       // The arguments follow createUI's order: data handle, event receiver,
                       // parent group, provider and file path. Values of the wrong type for the
                       // receiver become null through the cast.
                       return Dynamic::instance(s.createUI(lumen::LumUI::ElementRef(argAt(a, 0).as<lumen::UXml>()),
                                                           dynamic_cast<lumen::IEventGetter*>(argAt(a, 1).object()),
                                                           argAt(a, 2).as<lumen::LumUI>(), tongueOf(argAt(a, 3)), textAt(a, 4))
                                                    .get());
                   })
        .method("reloadUI", &LumUISubState::reloadUI)
        .method("cleanup", &LumUISubState::cleanup);
}
