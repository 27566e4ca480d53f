// Layout modes, showing and hiding by name, variables, focus and widget suppression, requests,
// draw order and member replacement, the screen size, and the per-frame update with its safe
// input delay.

#include <pugixml.hpp>

#include <algorithm>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"
#include "lumen/addons/ui/interfaces/ILumUIState.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// The "active" attribute of an instruction: unset when absent or empty.
std::optional<bool> activeStatus(const pugi::xml_node& e) {
    // The result has three states: unset leaves the widget's active flag alone, "true" or "1"
    // turns it on, and other non-empty text such as "yes" turns it off.
    const std::string active = U::xml_str(e, "active", true);
    if (active.empty()) return std::nullopt;
    return active == "true" || active == "1";
}

// A template because the same two setters are called on plain sprites and on groups. An unset
// status skips set_active, so hiding a widget does not by itself deactivate it.
template <class Thing>
void show(Thing* thing, bool visible, std::optional<bool> active) {
    thing->set_visible(visible);
    if (active) thing->set_active(*active);
}

// Puts the replacement into the first slot of the list holding `original`; true when found.
bool replaceSlot(LumTypedSpriteGroup::Members* list, LumSprite* original, LumSprite* replace, bool splice) {
    // Splice matters only when the replacement is null. With members A, B, C and B replaced by
    // null, splicing gives A, C, while not splicing gives A, null, C and keeps the later positions
    // unchanged.
    if (!list) return false;
    auto it = std::find_if(list->begin(), list->end(), [original](const Ref<LumSprite>& m) { return m.get() == original; });
    if (it == list->end()) return false;
    if (!replace && splice) list->erase(it);
    else *it = Ref<LumSprite>(replace);
    return true;
}

}  // namespace

// ---- modes ----

void LumUI::setMode(const std::string& mode_id, const std::string& target_id) {
    // Asking for the current mode again does nothing, even with a different target, so the mode's
    // instructions are not applied a second time.
    if (_curr_mode == mode_id) return;
    const ElementRef mode = getMode(mode_id);
    // Recorded before the instructions run, so a nested call for the same mode returns at once. An
    // unknown mode id is recorded too, though it has no instructions to apply.
    _curr_mode = mode_id;
    if (!target_id.empty()) {
        // With a target, this layout only remembers the mode and the target carries out its own
        // version of it. The empty target id makes the target apply the mode itself instead of
        // forwarding it.
        if (auto* target = dynamic_cast<LumUI*>(getAsset(target_id))) target->setMode(mode_id, "");
        return;
    }
    if (!mode) return;
    // The loop steps through the original tree, not the resolved copies, because a copy made for
    // one instruction is released at the end of its pass.
    for (pugi::xml_node child = mode->node().first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // A resolved copy keeps its own tree alive for as long as the instruction runs.
        const ElementRef resolved = applyNodeConditionals(child);
        const pugi::xml_node e = resolved ? resolved->node() : child;
        const std::optional<bool> active = activeStatus(e);
        if (!_loadTest(e)) continue;
        // Tag names are matched without regard to case, and a tag that fits no branch is ignored.
        const std::string kind = runtime::utf::toLower(e.name());
        if (kind == "show") showThing(U::xml_name(e), true, active);
        else if (kind == "hide") showThing(U::xml_name(e), false, active);
        else if (kind == "align") _alignThing(e);
        else if (kind == "change") _changeThing(e);
        else if (kind == "position")
            if (LumSprite* thing = getAsset(U::xml_name(e))) _loadPosition(e, thing);
    }
}

const std::string& LumUI::set_currMode(const std::string& mode_id) {
    setMode(mode_id, "");
    return _curr_mode;
}

// ---- visibility ----

void LumUI::showThing(const std::string& name, bool visible, std::optional<bool> active) {
    // An asset hides a group of the same name, since the group is looked up only when no asset is
    // found. A name matching neither is passed over silently.
    auto one = [&](const std::string& piece) {
        if (LumSprite* asset = getAsset(piece)) show(asset, visible, active);
        else if (LumUIGroup* group = getGroup(piece)) show(group, visible, active);
    };
    // Pieces go straight to the lookup, so "a,b" handles two names, but a "*" inside a list is
    // taken as a literal name and not expanded.
    if (name.find(',') != std::string::npos) {
        for (const std::string& piece : utext::split(name, ",")) one(piece);
    } else if (name == "*") {
        if (!_asset_index) return;
        // The keys are copied first so that a change to the index while widgets are being shown
        // cannot invalidate the iteration. An asset actually named "*" is skipped below, because
        // passing it back in would recurse without end.
        std::vector<std::string> keys;
        for (const auto& entry : *_asset_index) keys.push_back(entry.first);
        for (const std::string& key : keys)
            if (key != "*") showThing(key, visible, active);
    } else {
        one(name);
    }
}

// Unlike showThing, an unset status follows the visibility here: hiding an asset also deactivates
// it, and showing it activates it again.
void LumUI::showAsset(const std::string& key, bool visible, std::optional<bool> active) {
    if (LumSprite* asset = getAsset(key, false)) show(asset, visible, std::optional<bool>(active.value_or(visible)));
}

void LumUI::showGroup(const std::string& key, bool visible, std::optional<bool> active) {
    if (LumUIGroup* group = getGroup(key, false)) show(group, visible, std::optional<bool>(active.value_or(visible)));
}

// Tries an asset first, then a group. A false result can mean that nothing was found as well as
// that the thing is now hidden.
bool LumUI::toggleShow(const std::string& key) {
    if (LumSprite* asset = getAsset(key, false)) return asset->set_visible(!asset->visible);
    if (LumUIGroup* group = getGroup(key, false)) return group->set_visible(!group->visible);
    return false;
}

// ---- variables and the parent layout ----

void LumUI::setVariable(const std::string& key, const std::string& value) {
    // A layout made without variables gets its table here.
    if (!_variable_index) _variable_index.emplace();
    (*_variable_index)[key] = value;
}

void LumUI::setSuperIndex(LumUI* ui) { _superIndexUI = ui; }

// ---- focus, suppression and the tongue ----

void LumUI::setWidgetSuppression(LumSprite* widget, runtime::Object* spared, bool suppressed) {
    if (!widget) return;
    // Tested before the group case, so a clickable that is also a group takes the flag itself and
    // its members are not visited.
    if (auto* clickable = dynamic_cast<ILumUIClickable*>(widget)) {
        // Sparing applies to drop-down menus alone; another kind of widget passed as spared still
        // has its flag set. The spared menu keeps whatever flag it had.
        if (dynamic_cast<LumUIDropDownMenu*>(widget) && widget == spared) return;
        clickable->set_skipButtonUpdate(suppressed);
        return;
    }
    auto* group = dynamic_cast<LumUIGroup*>(widget);
    if (!group || !group->_sprites) return;
    // Iterates over a copy whose references keep the members alive, so a setter that alters the
    // group's list cannot break the loop. Null slots are dropped by the check at the top of the
    // recursive call.
    const Members members = *group->_sprites;
    for (const Ref<LumSprite>& m : members) setWidgetSuppression(m.get(), spared, suppressed);
}

// The loss hook runs while focus still points at the old widget, and the gain hook runs after the
// switch. Passing the focused widget again fires both hooks; passing null fires just the first.
LumSprite* LumUI::set_focus(LumSprite* widget) {
    if (focus) {
        // The local reference keeps the old widget alive through the hook, even if the hook itself
        // changes the focus.
        const WidgetRef old = focus;
        onFocusLost(old.get());
    }
    focus = WidgetRef(widget);
    if (focus) {
        const WidgetRef now = focus;
        onFocus(now.get());
    }
    // Read back from the field, so a focus change made inside the gain hook shows in the result.
    return focus.get();
}

IFireTongue* LumUI::set_tongue(IFireTongue* tongue) {
    _ptr_tongue = tongue;
    // The interface pointer alone does not own the tongue, so a second reference holds the object
    // behind it. A tongue that is not a runtime object gets no such hold, and its owner must keep
    // it alive.
    _tongueHold = Ref<runtime::Object>(dynamic_cast<runtime::Object*>(tongue));
    if (_sprites) _tongueSet(*_sprites, tongue);
    return _ptr_tongue;
}

// ---- requests ----

Dynamic LumUI::request(const std::string& name, runtime::Object* sender, const Dynamic& data, const Dynamic& params) {
    // Requests go to the leaf state, not to a particular layout; without one the answer is null.
    if (ILumUIState* leaf = getLeafUIState()) return leaf->getRequest(name, sender, data, params);
    return {};
}

// ---- draw order and replacement ----

void LumUI::sendToFront(const std::string& name, bool recursive) {
    if (LumSprite* thing = getAsset(name, recursive)) _sendTo(thing, 1);
}

void LumUI::sendToBack(const std::string& name, bool recursive) {
    if (LumSprite* thing = getAsset(name, recursive)) _sendTo(thing, -1);
}

void LumUI::replaceInGroup(LumSprite* original, LumSprite* replace, bool splice) {
    // Overwriting or erasing the slot may drop the last reference to the original, so this one
    // keeps it alive until the search is over.
    const Ref<LumSprite> keep(original);
    // Named groups are searched before the layout's own list, and the search stops at the first
    // match, so at most one slot changes per call.
    if (_group_index)
        for (const auto& entry : *_group_index)
            if (entry.second && replaceSlot(entry.second->_sprites, original, replace, splice)) return;
    replaceSlot(_sprites, original, replace, splice);
}

// ---- measures and helpers ----

int32_t LumUI::screenWidth() const {
    // An asset named "screen" overrides the real window size. The cast drops the fraction, so a
    // width of 799.9 becomes 799.
    if (hasAsset("screen")) return static_cast<int32_t>(getAsset("screen")->get_width());
    return LumG::width;
}

int32_t LumUI::screenHeight() const {
    if (hasAsset("screen")) return static_cast<int32_t>(getAsset("screen")->get_height());
    return LumG::height;
}

// Orders by ascending numeric "sort" field: 1 against 3 gives -1. If either side is null or lacks
// a numeric value, the pair counts as equal.
int32_t LumUI::sortParams(const Dynamic& a, const Dynamic& b) {
    auto sortOf = [](const Dynamic& d) -> std::optional<double> {
        if (d.isNull() || !runtime::Reflect::hasField(d, "sort")) return std::nullopt;
        const Dynamic s = runtime::Reflect::field(d, "sort");
        if (!s.isNumber()) return std::nullopt;
        return s.toFloat();
    };
    const std::optional<double> sa = sortOf(a), sb = sortOf(b);
    if (!sa || !sb) return 0;
    if (*sa < *sb) return -1;
    if (*sb < *sa) return 1;
    return 0;
}

LumUI::ElementRef LumUI::unparentXML(const ElementRef& node) { return U::unparentXML(node); }

// ---- update ----

void LumUI::update(double elapsed) {
    // While the hold lasts the whole group update is skipped, so members do not get their update
    // through it either.
    if (do_safe_input_delay) {
        // Frame time, not the argument: the hold counts real frames however the group is driven.
        _safe_input_delay_elapsed += LumG::elapsed;
        // The total must exceed the limit, not just reach it. With a limit of 0.01 and a frame of
        // 0.016 seconds, the first call already passes and updates the group in that same frame.
        if (_safe_input_delay_elapsed <= safe_input_delay_time) return;
        do_safe_input_delay = false;
    }
    LumUIGroup::update(elapsed);
}

}  // namespace lumen

namespace {

using lumen::reflect::argAt;
using lumen::reflect::textAt;

using lumen::LumUI;
using runtime::Args;
using runtime::Dynamic;

bool flagAt(Args a, size_t i, bool otherwise) { return argAt(a, i).isNull() ? otherwise : argAt(a, i).toBool(); }
// Keeps a null argument distinct from false, which showAsset and showGroup need in order to fall
// back to the visibility.
std::optional<bool> statusAt(Args a, size_t i) {
    if (argAt(a, i).isNull()) return std::nullopt;
    return argAt(a, i).toBool();
}

}  // namespace

LUM_UI_REFLECT_PART(modes) {
    using runtime::arg;
    using runtime::opt;
    using ShowFn = void (LumUI::*)(const std::string&, bool, std::optional<bool>);
    // The three show methods share a signature, so one helper binds them. The member pointer is
    // captured by value because the inner lambda is called after this function has returned.
    auto showing = [&b](const char* name, ShowFn fn) {
        b.rawMethod(name, [fn](LumUI& ui, Args a) {
            (ui.*fn)(textAt(a, 0), flagAt(a, 1, true), statusAt(a, 2));
            return Dynamic();
        });
    };
    b.rawMethod("setMode",
                [](LumUI& ui, Args a) {
                    ui.setMode(textAt(a, 0), textAt(a, 1));
                    return Dynamic();
                })
        .method("set_currMode", &LumUI::set_currMode, arg("mode_id"))
        .property("currMode", &LumUI::get_currMode, &LumUI::set_currMode);
    showing("showThing", &LumUI::showThing);
    showing("showAsset", &LumUI::showAsset);
    showing("showGroup", &LumUI::showGroup);
    b.method("toggleShow", &LumUI::toggleShow, arg("key"))
        .method("setVariable", &LumUI::setVariable, arg("key"), arg("value"))
        .method("setSuperIndex", &LumUI::setSuperIndex, arg("ui"))
        .rawMethod("setWidgetSuppression",
                   [](LumUI& ui, Args a) {
                       ui.setWidgetSuppression(argAt(a, 0).as<lumen::LumSprite>(), argAt(a, 1).object(), flagAt(a, 2, true));
                       return Dynamic();
                   })
        .method("set_focus", &LumUI::set_focus, arg("widget"))
        .rawMethod("set_tongue",
                   [](LumUI& ui, Args a) {
                       // An object that does not implement the tongue interface casts to null,
                       // which clears the current tongue.
                       ui.set_tongue(dynamic_cast<lumen::IFireTongue*>(argAt(a, 0).object()));
                       return Dynamic::instance(dynamic_cast<runtime::Object*>(ui._ptr_tongue));
                   })
        .rawStaticMethod("request",
                         [](Args a) { return LumUI::request(textAt(a, 0), argAt(a, 1).object(), argAt(a, 2), argAt(a, 3)); })
        .method("sendToFront", &LumUI::sendToFront, arg("name"), arg("recursive", true))
        .method("sendToBack", &LumUI::sendToBack, arg("name"), arg("recursive", true))
        .method("replaceInGroup", &LumUI::replaceInGroup, arg("original"), arg("replace"), arg("splice", false))
        .method("screenWidth", &LumUI::screenWidth)
        .method("screenHeight", &LumUI::screenHeight)
        .staticMethod("sortParams", &LumUI::sortParams, arg("a"), arg("b"))
        .staticMethod("unparentXML", &LumUI::unparentXML, arg("node"))
        .method("update", &LumUI::update, arg("elapsed"));
    // Writes go through set_focus so that assigning the property runs the focus hooks just as a
    // direct call does.
    LumUI::staticClass().addProperty({"focus", [](runtime::Object* o) { return Dynamic::instance(static_cast<LumUI*>(o)->focus.get()); },
                                      [](runtime::Object* o, const Dynamic& v) {
                                          return Dynamic::instance(static_cast<LumUI*>(o)->set_focus(v.as<lumen::LumSprite>()));
                                      }});
    LumUI::staticClass().addProperty(
        {"tongue", [](runtime::Object* o) { return Dynamic::instance(dynamic_cast<runtime::Object*>(static_cast<LumUI*>(o)->_ptr_tongue)); },
         [](runtime::Object* o, const Dynamic& v) {
             // The setter returns the tongue actually stored, so assigning an unsuitable object
             // yields null and not the value passed in.
             auto* ui = static_cast<LumUI*>(o);
             ui->set_tongue(dynamic_cast<lumen::IFireTongue*>(v.object()));
             return Dynamic::instance(dynamic_cast<runtime::Object*>(ui->_ptr_tongue));
         }});
}
