/*
 * Shares a single tooltip among many registered widgets and decides when it appears. Each list
 * entry pairs a record with a button whose mouse state update polls; a thing that is not a button
 * gets a proxy button that follows it. update adds up hover time and calls show once a delay has
 * passed, or hide when the mouse leaves. The index of the shown entry is held in current, with -1
 * for none, and show and hide both depend on it. While shown, the tooltip is a member of the
 * owning state or substate, which is told through onShowTooltip.
 */
#include "lumen/addons/ui/LumUITooltipManager.hpp"

#include <pugixml.hpp>

#include "lumen/LumBasic.hpp"
#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/LumUIState.hpp"
#include "lumen/addons/ui/LumUISubState.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/TooltipRecord.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// ---- entries ----

LumUITooltipEntry::LumUITooltipEntry(LumUITypedButton* button, TooltipRecord* record, LumObject* object)
    : obj(object), btn(button), data(record) {
    // Fills gaps in the caller's record itself. A delay of -1 means the entry has no delay of its
    // own, because update uses values from 0 up.
    if (!data) return;
    if (!data->delay) data->delay = -1.0;
    if (!data->moving) data->moving = false;
}

LumUITooltipEntry::~LumUITooltipEntry() = default;

void LumUITooltipEntry::destroy() {
    count = 0;
    obj = nullptr;
    btn = nullptr;
    // The record is emptied as well, so a caller that still holds it finds no anchor or style in
    // it.
    if (data) {
        data->anchor = nullptr;
        data->style = nullptr;
    }
    data = nullptr;
}

// ---- the manager ----

LumUITooltipManager::LumUITooltipManager(LumUIState* stateArg, LumUISubState* subStateArg)
    : state(stateArg), subState(stateArg ? nullptr : subStateArg) {
    tooltip = make<LumUITooltip>(100, 50);
    // The defaults are copies of what the tooltip built for itself, so they remain when show gives
    // the tooltip another anchor or style.
    if (tooltip->anchor) defaultAnchor = tooltip->anchor->clone();
    if (tooltip->style) defaultStyle = LumUITooltip::cloneStyle(*tooltip->style);
    lastPosition = LumPoint::_new(0, 0);
}

LumUITooltipManager::~LumUITooltipManager() = default;

namespace {

void copyPlacement(LumObject& from, LumUITypedButton& to) {
    to.set_x(from.x);
    to.set_y(from.y);
    to.set_width(from.get_width());
    to.set_height(from.get_height());
    // With the same scroll factor, the proxy stays over its thing on screen when the camera moves.
    // update repeats position and size but not this.
    if (from.scrollFactor && to.scrollFactor) to.scrollFactor.set(from.scrollFactor.x(), from.scrollFactor.y());
}

}  // namespace

// Registers a widget, or replaces the record of one that is already registered. Buttons are stored
// as they are; other objects are watched through a proxy button.
void LumUITooltipManager::add(LumObject* thing, TooltipRecord* data) {
    // A registration without a record could never be shown; it is not made.
    if (!thing || !data) return;
    if (auto* button = dynamic_cast<LumUITypedButton*>(thing)) {
        const int32_t i = findBtn(button);
        if (i >= 0) {
            // Replacing the record restarts the hover time but keeps the enabled and sticky flags
            // of the entry.
            list[size_t(i)]->data = Ref<TooltipRecord>(data);
            list[size_t(i)]->count = 0;
        } else {
            // The null object marks a button that stands for itself, so update has no placement to
            // copy.
            list.push_back(make<LumUITooltipEntry>(button, data, nullptr));
        }
        return;
    }
    const int32_t i = findObj(thing);
    if (i >= 0) {
        LumUITooltipEntry& e = *list[size_t(i)];
        e.data = Ref<TooltipRecord>(data);
        e.count = 0;
        if (e.btn) copyPlacement(*thing, *e.btn);
        return;
    }
    auto proxy = make<LumUIButton>(0, 0, std::string(), nullptr, false, true);
    proxy->resize(thing->get_width(), thing->get_height());
    copyPlacement(*thing, *proxy);
    // The proxy joins the owner's members so that it is updated with them and can report the
    // mouse.
    addToOwner(proxy.get());
    list.push_back(make<LumUITooltipEntry>(proxy.get(), data, thing));
}

void LumUITooltipManager::remove(LumObject* thing) {
    auto* button = dynamic_cast<LumUITypedButton*>(thing);
    const int32_t i = button ? findBtn(button) : findObj(thing);
    if (i < 0) return;
    // Hidden before the erase, while the index still refers to this entry.
    if (i == current) hide(current);
    // This reference keeps the entry alive after the erase, so destroy can still run on it.
    Ref<LumUITooltipEntry> e = list[size_t(i)];
    list.erase(list.begin() + i);
    e->destroy();
}

void LumUITooltipManager::clear() {
    while (!list.empty()) {
        // Taken off the list before it is destroyed, so the list does not hold an emptied entry.
        Ref<LumUITooltipEntry> e = list.back();
        list.pop_back();
        if (e) e->destroy();
    }
}

// Sets the flag and nothing else; a tooltip that is showing is hidden by the next update. Returns
// false for a thing that is not registered.
bool LumUITooltipManager::enableTooltipFor(LumObject* thing, bool enabled) {
    const int32_t i = findThing(thing);
    if (i < 0 || size_t(i) >= list.size()) return false;
    list[size_t(i)]->enabled = enabled;
    return true;
}

void LumUITooltipManager::showTooltipFor(LumObject* thing, bool showIt) {
    const int32_t i = findThing(thing);
    if (i == -1) return;
    if (showIt) {
        // Clearing the index makes show do a full layout. If this entry were already current, show
        // would merely shift the tooltip.
        current = -1;
        show(i);
    } else {
        hide(i);
    }
}

// A sticky entry is not hidden when the mouse leaves, and its hover time is not reset then.
// Disabling it still hides it.
void LumUITooltipManager::stickyTooltipFor(LumObject* thing, bool sticky) {
    const int32_t i = findThing(thing);
    if (i != -1) list[size_t(i)]->sticky = sticky;
}

void LumUITooltipManager::update(double elapsed) {
    const size_t n = list.size();
    // The hook that show calls may change the list. Entries added meanwhile wait for the next
    // update, and the second test stops the loop if the list has shrunk.
    for (size_t k = 0; k < n && k < list.size(); ++k) {
        const int32_t i = int32_t(k);
        // Holding a reference keeps the entry valid even if it is removed during this pass.
        Ref<LumUITooltipEntry> e = list[k];
        if (!e || !e->btn || !e->data) continue;
        LumUITypedButton& btn = *e->btn;
        if (!e->enabled) {
            if (i == current) hide(i);
            e->count = 0;
            continue;
        }
        // The proxy copies its thing on every pass, including visibility, so hiding the thing also
        // hides its tooltip through the test below.
        if (e->obj) {
            LumObject& o = *e->obj;
            btn.set_x(o.x);
            btn.set_y(o.y);
            btn.set_width(o.get_width());
            btn.set_height(o.get_height());
            btn.set_visible(o.visible);
        }
        if (!e->sticky && (!btn.visible || btn.get_justMousedOut() || btn.get_mouseIsOut())) {
            e->count = 0;
            // Called for entries that are not showing too; hide ignores an index other than the
            // current one.
            hide(i);
        } else if (btn.get_justMousedOver() || btn.get_mouseIsOver()) {
            if (btn.get_mouseIsOver()) e->count += elapsed;
        }
        const std::optional<double>& own = e->data->delay;
        // Whichever limit is passed first counts. With a manager delay of 0.5 and an own delay of
        // 0.2 the tooltip is due after 0.2, and an own delay of -1 leaves just the 0.5. The
        // comparison is strict, so even a delay of 0 needs some hover time.
        const bool due = e->count > delay || (own && *own >= 0 && e->count > *own);
        if (!due) continue;
        if (i == current) {
            // For the entry already on display, show takes its short path and moves the tooltip
            // along with the button.
            if (e->data->moving.value_or(false)) show(i);
        } else {
            show(i);
        }
    }
}

// Lays the shared tooltip out for an entry, or shifts it if that entry is already current. Indexes
// out of range, incomplete entries and hidden widgets are ignored.
void LumUITooltipManager::show(int32_t index) {
    if (index < 0 || size_t(index) >= list.size() || !tooltip) return;
    Ref<LumUITooltipEntry> e = list[size_t(index)];
    if (!e || !e->btn || !e->data) return;
    LumUITypedButton* btn = e->btn.get();
    if (!btn->visible || (e->obj && !e->obj->visible)) return;

    // The tooltip moves by the distance the button has moved since the last call: from x 100 to
    // 104 adds 4. Nothing is measured or painted again.
    if (index == current) {
        const double dx = btn->x - lastPosition->x;
        const double dy = btn->y - lastPosition->y;
        lastPosition->set(btn->x, btn->y);
        tooltip->set_x(tooltip->x + dx);
        tooltip->set_y(tooltip->y + dy);
        return;
    }

    current = index;
    Ref<TooltipRecord> d = e->data;
    // The style is completed once per record, so a default style set afterwards does not change a
    // record that has been shown.
    if (!d->init) {
        d->style = LumUITooltip::styleFix(d->style, defaultStyle.get());
        d->init = true;
    }
    bool autoSizeVertical = true, autoSizeHorizontal = true;
    if (d->style) {
        tooltip->set_style(d->style.get());
        autoSizeVertical = d->style->autoSizeVertical.value_or(true);
        autoSizeHorizontal = d->style->autoSizeHorizontal.value_or(true);
    }
    // The anchor is set after the style, because the tooltip reads the border size while deriving
    // its arrow anchor.
    if (d->anchor) tooltip->set_anchor(d->anchor.get());
    else if (defaultAnchor) tooltip->set_anchor(defaultAnchor.get());

    addToOwner(tooltip.get());
    tooltip->show(btn, d->title, d->body, autoSizeVertical, autoSizeHorizontal);

    // A fixed position needs both an object and an anchor; with either missing, the tooltip stays
    // beside its widget.
    const bool fixed = fixedPosition && fixedPosition->object && fixedPosition->anchor;
    if (fixed) fixedPosition->anchor->anchorThing(tooltip.get(), fixedPosition->object.get());
    // checkAutoFlip changes the anchor but does not move the tooltip, so it is placed again by the
    // same route as before. The result is not tested a second time.
    if (autoFlipAnchor && checkAutoFlip(tooltip.get(), fixed ? fixedPosition->anchor.get() : nullptr)) {
        if (fixed) fixedPosition->anchor->anchorThing(tooltip.get(), fixedPosition->object.get());
        else tooltip->show(btn, d->title, d->body, autoSizeVertical, autoSizeHorizontal, showTooltipArrow);
    }
    // The starting point for the distance that the short path above works out.
    lastPosition->set(btn->x, btn->y);
    // Comes last, so the owner's hook sees the tooltip in its final place.
    notifyShown();
}

void LumUITooltipManager::hide(int32_t index) {
    // Requests for an entry that is not showing do nothing, which lets update call this freely.
    // The second test covers -1 when nothing is shown.
    if (index != current || index < 0) return;
    if (tooltip) {
        tooltip->hide();
        // Taken out of the owner but still referenced here, so the next show can add the same
        // tooltip again.
        removeFromOwner(tooltip.get());
    }
    current = -1;
}

void LumUITooltipManager::hideCurrent() {
    if (current >= 0) hide(current);
}

int32_t LumUITooltipManager::findBtn(LumUITypedButton* button) const {
    if (!button) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->btn.get() == button) return int32_t(i);
    return -1;
}

int32_t LumUITooltipManager::findObj(LumObject* object) const {
    // Entries for buttons have a null object, so without this test a null argument would match the
    // first of them.
    if (!object) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->obj.get() == object) return int32_t(i);
    return -1;
}

// Matches either the registered object or the button of an entry, so a thing and its proxy lead to
// the same index.
int32_t LumUITooltipManager::findThing(LumObject* thing) const {
    if (!thing) return -1;
    auto* button = dynamic_cast<LumUITypedButton*>(thing);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        if (list[i]->obj.get() == thing) return int32_t(i);
        if (button && list[i]->btn.get() == button) return int32_t(i);
    }
    return -1;
}

// Tests the tooltip against the game area and mirrors its anchor on the axes where it sticks out.
// Returns true when the caller has to place it again. With a game width of 640, a tooltip at x 600
// that is 100 wide reaches 700, so x is flipped.
bool LumUITooltipManager::checkAutoFlip(LumUITooltip* tip, Anchor* anchor) {
    if (!tip) return false;
    const bool flipX = tip->x < 0 || tip->x + tip->get_width() > LumG::width;
    const bool flipY = tip->y < 0 || tip->y + tip->get_height() > LumG::height;
    if (!flipX && !flipY) return false;
    Anchor* a = anchor ? anchor : tip->anchor.get();
    if (!a) return false;
    // The anchor is passed as its own result, so it is changed in place and the caller's next
    // placement uses the mirrored form.
    a->getFlipped(flipX, flipY, a);
    // The arrow is placed from the widget's anchor when it is set: set it again so the arrow
    // moves to the mirrored side with the box.
    if (a == tip->anchor.get()) tip->set_anchor(a);
    return true;
}

// Tells whether the shown tooltip was registered for this sprite or, when recursive, for something
// inside it.
bool LumUITooltipManager::doesCurrentTooltipBelongTo(LumSprite* thing, bool recursive) {
    if (!thing) return false;
    if (auto* group = dynamic_cast<LumUIGroup*>(thing)) {
        const int32_t i = findObj(group);
        // A group that is registered itself answers for itself, and its members are not searched.
        if (i != -1) return i == current;
        if (!recursive || !group->_sprites) return false;
        // A copy: the hook a shown tooltip calls could change the members.
        const std::vector<Ref<LumSprite>> members = *group->_sprites;
        for (const Ref<LumSprite>& m : members)
            if (m && doesCurrentTooltipBelongTo(m.get(), true)) return true;
        return false;
    }
    if (auto* button = dynamic_cast<LumUIButton*>(thing)) {
        const int32_t i = findBtn(button);
        // Without the first test, an unregistered button would match when nothing is shown, since
        // both values are then -1.
        return i != -1 && i == current;
    }
    const int32_t i = findObj(thing);
    return i != -1 && i == current;
}

const std::optional<TooltipFixedPosition>& LumUITooltipManager::set_fixedPosition(
    std::optional<TooltipFixedPosition> value) {
    fixedPosition = std::move(value);
    if (tooltip && tooltip->visible) show(current);
    return fixedPosition;
}

bool LumUITooltipManager::set_showTooltipArrow(bool value) {
    showTooltipArrow = value;
    // A visible tooltip changes at once; the arrow and its outline are switched together, so
    // neither is left alone on screen.
    if (tooltip && tooltip->visible) {
        if (tooltip->_arrowBkg) tooltip->_arrowBkg->set_visible(value);
        if (tooltip->_arrow) tooltip->_arrow->set_visible(value);
    }
    return value;
}

LumCameraListRef LumUITooltipManager::set_cameras(LumCameraListRef value) {
    if (tooltip) tooltip->set_cameras(value);
    cameras = value;
    return value;
}

void LumUITooltipManager::destroy() {
    for (const Ref<LumUITooltipEntry>& e : list)
        if (e) e->destroy();
    list.clear();
    // A shown tooltip is a member of its owner and goes with it; one not shown belongs to no
    // group, so it is destroyed here or its pictures would outlive it.
    if (tooltip && current < 0) tooltip->destroy();
    // With the tooltip gone, a later show returns at its first test.
    tooltip = nullptr;
    lastPosition = nullptr;
    state = nullptr;
    subState = nullptr;
    defaultAnchor = nullptr;
    defaultStyle = nullptr;
}

// ---- the owner's side ----

void LumUITooltipManager::init() {
    LumUI* ui = state ? state->_ui.get() : subState ? subState->_ui.get() : nullptr;
    if (!ui || !ui->getDefinition("default:tooltip")) return;
    // The node passed is empty, so no settings come from an element of its own.
    Ref<TooltipRecord> r = ui->_loadTooltipData(pugi::xml_node());
    if (!r || !r->style) return;
    // Copied, so completing or changing the loaded record later does not alter the default.
    // Records not yet shown pick it up at their first show.
    defaultStyle = LumUITooltip::cloneStyle(*r->style);
    if (tooltip) tooltip->set_style(defaultStyle.get());
}

// A group ignores a member it has already.
void LumUITooltipManager::addToOwner(LumSprite* sprite) {
    if (state) state->add(sprite);
    if (subState) subState->add(sprite);
}

void LumUITooltipManager::removeFromOwner(LumSprite* sprite) {
    if (state) state->remove(sprite, true);
    if (subState) subState->remove(sprite, true);
}

// The hook runs inside show, and so possibly in the middle of update's loop, which is why that
// loop checks the list size again at each step.
void LumUITooltipManager::notifyShown() {
    if (state) state->onShowTooltip(tooltip.get());
    else if (subState) subState->onShowTooltip(tooltip.get());
}

}  // namespace lumen

RT_REFLECT(lumen::LumUITooltipEntry, "lumen.addons.ui._LumUITooltipManager.LumUITooltipEntry", void) {
    using E = lumen::LumUITooltipEntry;
    b.field("obj", &E::obj)
        .field("btn", &E::btn)
        .field("count", &E::count)
        .field("data", &E::data)
        .field("enabled", &E::enabled)
        .field("sticky", &E::sticky)
        .method("destroy", &E::destroy);
}

namespace {

// No fixed position becomes null; otherwise it is a record with the fields that fixedFromDynamic
// reads back.
runtime::Dynamic fixedToDynamic(const std::optional<lumen::TooltipFixedPosition>& f) {
    if (!f) return {};
    return runtime::Dynamic::record({{"object", runtime::Dynamic::instance(f->object.get())},
                                     {"anchor", runtime::Dynamic::instance(f->anchor.get())}});
}

// A missing or unsuitable field is not rejected here; show tests both parts before it uses them.
std::optional<lumen::TooltipFixedPosition> fixedFromDynamic(const runtime::Dynamic& v) {
    if (v.isNull()) return std::nullopt;
    return lumen::TooltipFixedPosition{
        runtime::Ref<lumen::LumObject>(runtime::Reflect::field(v, "object").as<lumen::LumObject>()),
        runtime::Ref<lumen::Anchor>(runtime::Reflect::field(v, "anchor").as<lumen::Anchor>())};
}

}  // namespace

RT_REFLECT(lumen::LumUITooltipManager, "lumen.addons.ui.LumUITooltipManager", void) {
    using M = lumen::LumUITooltipManager;
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    b.field("autoFlipAnchor", &M::autoFlipAnchor)
        .field("defaultAnchor", &M::defaultAnchor)
        .field("defaultStyle", &M::defaultStyle)
        .field("delay", &M::delay)
        .field("showTooltipArrow", &M::showTooltipArrow)
        .property("showTooltipArrow", nullptr, &M::set_showTooltipArrow)
        .field("list", &M::list)
        .field("tooltip", &M::tooltip)
        .field("current", &M::current)
        .field("lastPosition", &M::lastPosition)
        .field("state", [](M& m) { return Dynamic::instance(m.state); },
               [](M& m, const Dynamic& v) { m.state = v.as<lumen::LumUIState>(); })
        .field("subState", [](M& m) { return Dynamic::instance(m.subState); },
               [](M& m, const Dynamic& v) { m.subState = v.as<lumen::LumUISubState>(); })
        .field("fixedPosition", [](M& m) { return fixedToDynamic(m.fixedPosition); },
               [](M& m, const Dynamic& v) { m.fixedPosition = fixedFromDynamic(v); })
        .field("cameras", [](M& m) { return lumen::LumCamera::listToDynamic(m.cameras); },
               [](M& m, const Dynamic& v) { m.cameras = lumen::LumCamera::listFromDynamic(v, "LumUITooltipManager.cameras"); })
        .method("init", &M::init)
        .rawMethod("add",
                   [](M& m, runtime::Args a) {
                       // The reference keeps a converted record alive while add, which takes a
                       // plain pointer, stores it. If nothing could be converted, add gets null
                       // and registers nothing.
                       auto record = lumen::TooltipRecord::fromDynamic(a.size() > 1 ? a[1] : Dynamic());
                       m.add(a.size() > 0 ? a[0].as<lumen::LumObject>() : nullptr, record.get());
                       return Dynamic();
                   })
        .method("remove", &M::remove, arg("thing"))
        .method("clear", &M::clear)
        .method("enableTooltipFor", &M::enableTooltipFor, arg("thing"), arg("enabled"))
        .method("showTooltipFor", &M::showTooltipFor, arg("thing"), arg("show", true))
        .method("stickyTooltipFor", &M::stickyTooltipFor, arg("thing"), arg("sticky", true))
        .method("show", &M::show, arg("index"))
        .method("hide", &M::hide, arg("index"))
        .method("hideCurrent", &M::hideCurrent)
        .method("isVisible", &M::isVisible)
        .method("update", &M::update, arg("elapsed"))
        .method("findThing", &M::findThing, arg("thing"))
        .method("findBtn", &M::findBtn, arg("btn"))
        .method("findObj", &M::findObj, arg("obj"))
        .method("checkAutoFlip", &M::checkAutoFlip, arg("tooltip"), opt("anchor"))
        .method("doesCurrentTooltipBelongTo", &M::doesCurrentTooltipBelongTo, arg("thing"), arg("recursive", true))
        .method("destroy", &M::destroy);
    // Unlike the plain field of the same name, the property writes through set_fixedPosition, so
    // its effect on a visible tooltip is included.
    lumen::reflect::property<M>(
        M::staticClass(), "fixedPosition", [](M& m) { return fixedToDynamic(m.fixedPosition); },
        [](M& m, const Dynamic& v) { return fixedToDynamic(m.set_fixedPosition(fixedFromDynamic(v))); });
    // The property goes through set_cameras, which passes the list on to the tooltip; the field
    // above stores it in the manager alone.
    lumen::reflect::property<M>(
        M::staticClass(), "cameras", [](M& m) { return lumen::LumCamera::listToDynamic(m.cameras); },
        [](M& m, const Dynamic& v) {
            return lumen::LumCamera::listToDynamic(m.set_cameras(lumen::LumCamera::listFromDynamic(v, "LumUITooltipManager.cameras")));
        });
}
