/*
 * Keeps a layout's named widgets and groups, carries events and requests between widgets, owner
 * and current state, and registers the class for scripts. Lookups try the layout's own index and,
 * when recursive, go on to _superIndexUI, so a nested layout can find names of the one that made
 * it. The static event() reaches the innermost substate, while getEvent() goes to _ptr and spreads
 * "post_load" to nested layouts. An open drop-down silences other clickables until it loses focus.
 * The indexes are optionals, and destroy() empties them, after which lookups find nothing.
 */
#include "lumen/addons/ui/LumUI.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIDropDownHeader.hpp"
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/LumUITileTest.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"
#include "lumen/addons/ui/interfaces/ILumUIState.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Object;
using runtime::Ref;

LumUI::LumUI(ElementRef data, IEventGetter* ptr, LumUI* superIndex, IFireTongue* tongue, std::string liveFilePath_,
             const Variables* variables)
    : LumUIGroup(0, 0) {
    // Both lists must exist before load() runs, because addToCleanup() and addToScaledAssets()
    // ignore keys while their list is absent.
    _scaledAssets.emplace();
    _assetsToCleanUp.emplace();
    _ptr_tongue = tongue;
    // The tongue is known by its interface only. When it is also an Object, this holds it as one
    // beside the raw pointer; otherwise the hold is empty.
    _tongueHold = Ref<Object>(dynamic_cast<Object*>(tongue));
    _ptr = ptr;
    liveFilePath = std::move(liveFilePath_);
    if (superIndex) _superIndexUI = superIndex;
    // The variables are copied, so the caller's map may go away once the constructor returns. A
    // null pointer leaves the index absent rather than empty.
    if (variables) _variable_index.emplace(*variables);
    // Comes last so that loading already finds the owner, the parent layout, the tongue and the
    // variables in place.
    if (data) load(data);
}

LumUI::~LumUI() = default;

// Passes this layout twice, as the event receiver and as the parent for lookups: the child's
// events come up here, and names it lacks are looked for here. The tongue and the live file path
// are handed on as well.
Ref<LumUI> LumUI::createUI(ElementRef data) {
    return runtime::make<LumUI>(std::move(data), this, this, _ptr_tongue, liveFilePath);
}

LumUI::WidgetRef LumUI::loadThing(const std::string& type, const pugi::xml_node& data) { return _loadThing(type, data); }

// ---- registry ----

bool LumUI::addAsset(LumSprite* asset, const std::string& key, const std::string& group_id, bool recursive) {
    // A refused asset changes nothing: the null and duplicate tests come before it joins a group.
    // Only this layout's own index is tested, so a nested layout may use a name its parent has,
    // and its own asset then hides the parent's in lookups.
    if (!asset) return false;
    if (!_asset_index) _asset_index.emplace();
    if (_asset_index->count(key)) return false;
    LumUIGroup* group = getGroup(group_id, recursive);
    // A group that cannot be found is no error; the asset then becomes a direct member of the
    // layout.
    if (group) group->add(asset);
    else add(asset);
    (*_asset_index)[key] = WidgetRef(asset);
    return true;
}

// The nearest layout wins: the own index is tried first, then the parent chain. An entry that
// holds no widget counts as not found, so the search goes on past it.
LumSprite* LumUI::getAsset(const std::string& key, bool recursive) const {
    if (_asset_index) {
        auto it = _asset_index->find(key);
        if (it != _asset_index->end() && it->second) return it->second.get();
    }
    if (recursive && _superIndexUI) return _superIndexUI->getAsset(key, recursive);
    return nullptr;
}

// Asks only whether the key is registered. Unlike getAsset(), it also says yes to an entry that
// holds no widget, so a true answer does not promise a non-null asset.
bool LumUI::hasAsset(const std::string& key, bool recursive) const {
    if (_asset_index && _asset_index->count(key)) return true;
    if (recursive && _superIndexUI) return _superIndexUI->hasAsset(key, recursive);
    return false;
}

// Same walk as getAsset(), over the group index: an empty entry is passed over and the parents are
// asked only when recursive is set.
LumUIGroup* LumUI::getGroup(const std::string& key, bool recursive) const {
    if (_group_index) {
        auto it = _group_index->find(key);
        if (it != _group_index->end() && it->second) return it->second.get();
    }
    if (recursive && _superIndexUI) return _superIndexUI->getGroup(key, recursive);
    return nullptr;
}

// Null means either that the key is unknown or that its asset is no text.
LumText* LumUI::getLumText(const std::string& key, bool recursive) const {
    return dynamic_cast<LumText*>(getAsset(key, recursive));
}

LumUI::ElementRef LumUI::getMode(const std::string& key, bool recursive) const {
    if (_mode_index) {
        auto it = _mode_index->find(key);
        if (it != _mode_index->end() && it->second) return it->second;
    }
    if (recursive && _superIndexUI) return _superIndexUI->getMode(key, recursive);
    return nullptr;
}

// Lists the keys of this layout only, not those of its parents. It walks the index in the same
// order as getAssetKeys(), so the two results match place by place as long as the index does not
// change in between.
LumUI::WidgetList LumUI::getAllAssets() const {
    WidgetList out;
    if (!_asset_index) return out;
    for (const auto& [key, widget] : *_asset_index) out.emplace_back(getAsset(key));
    return out;
}

std::vector<std::string> LumUI::getAssetKeys() const {
    std::vector<std::string> out;
    if (!_asset_index) return out;
    for (const auto& entry : *_asset_index) out.push_back(entry.first);
    return out;
}

// An unknown tag or one without names gives no list at all. Names that no longer lead to a widget
// are skipped, since removeAsset() does not touch the tag index, so a list that is given can still
// be empty.
std::optional<LumUI::WidgetList> LumUI::getAssetsWithTag(const std::string& tag) const {
    if (!_tag_index) return std::nullopt;
    auto it = _tag_index->find(tag);
    if (it == _tag_index->end() || it->second.empty()) return std::nullopt;
    WidgetList out;
    for (const std::string& name : it->second)
        if (LumSprite* w = getAsset(name)) out.emplace_back(w);
    return out;
}

// A given thing takes precedence and the key is then ignored. The key is looked up through the
// parents too, but only this layout's groups are searched, so null can also mean that the asset
// sits directly in a layout or in a parent's group.
LumUIGroup* LumUI::getAssetGroup(const std::optional<std::string>& key, LumSprite* thing) const {
    if (!thing) {
        if (!key || key->empty()) return nullptr;
        thing = getAsset(*key, true);
        if (!thing) return nullptr;
    }
    if (!_group_index) return nullptr;
    for (const auto& [name, group] : *_group_index)
        if (group && group->hasThis(thing)) return group.get();
    return nullptr;
}

LumUI::WidgetRef LumUI::removeAsset(const std::string& key, bool destroy_) {
    // The local reference holds the widget while it is taken out of its group and the index. The
    // lookup does not go to the parents, so a nested layout cannot remove an asset that is not its
    // own.
    WidgetRef thing(getAsset(key, false));
    if (thing) {
        replaceInGroup(thing.get(), nullptr, true);
        _asset_index->erase(key);
    }
    // Null is returned both for an unknown key and after destroying the widget. With destroy_ off,
    // the detached widget goes to the caller.
    if (destroy_ && thing) {
        thing->destroy();
        return nullptr;
    }
    return thing;
}

// Puts a new widget in the old one's place in position, member list and index. Only this layout's
// own keys count. Null comes back when nothing was replaced but also when the old widget was
// destroyed, so it cannot be read as failure; with destroy_old off, the old widget is returned.
LumUI::WidgetRef LumUI::replaceAsset(const std::string& key, LumSprite* replace, bool center_x, bool center_y,
                                     bool destroy_old) {
    WidgetRef old(getAsset(key, false));
    if (!old || !replace) return nullptr;
    auto* oldWidget = dynamic_cast<ILumUIWidget*>(old.get());
    auto* newWidget = dynamic_cast<ILumUIWidget*>(replace);
    const double ow = oldWidget ? oldWidget->get_width() : old->get_width();
    const double oh = oldWidget ? oldWidget->get_height() : old->get_height();
    const double nw = newWidget ? newWidget->get_width() : replace->get_width();
    const double nh = newWidget ? newWidget->get_height() : replace->get_height();
    // Centring shifts by half the difference in size: an old widget at x 100 and 80 wide, replaced
    // by one 60 wide, puts the new one at 100 + (80 - 60) * 0.5 = 110. A wider one of 100 would go
    // to 90. Without centring the top left corners match.
    replace->set_x(center_x ? old->x + (ow - nw) * 0.5 : old->x);
    replace->set_y(center_y ? old->y + (oh - nh) * 0.5 : old->y);
    replaceInGroup(old.get(), replace, false);
    // The key stays the same, and tags refer to keys, so the new widget also takes over the old
    // one's tags.
    _asset_index->erase(key);
    (*_asset_index)[key] = WidgetRef(replace);
    if (destroy_old) {
        old->destroy();
        return nullptr;
    }
    return old;
}

// Stores a key once however often it is named. After cleanup() or destroy() the list is gone and
// further keys are ignored.
void LumUI::addToCleanup(const std::string& key) {
    if (_assetsToCleanUp && std::find(_assetsToCleanUp->begin(), _assetsToCleanUp->end(), key) == _assetsToCleanUp->end())
        _assetsToCleanUp->push_back(key);
}

void LumUI::addToScaledAssets(const std::string& key) {
    if (_scaledAssets && std::find(_scaledAssets->begin(), _scaledAssets->end(), key) == _scaledAssets->end())
        _scaledAssets->push_back(key);
}

void LumUI::cleanup() {
    // The keys name entries of the global bitmap cache, not assets of this layout. The keys of the
    // scaled assets are only forgotten here; a bitmap goes from the cache only if its key was also
    // given to addToCleanup().
    if (_assetsToCleanUp && LumG::bitmap)
        for (const std::string& key : *_assetsToCleanUp) LumG::bitmap->removeByKey(key);
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
}

// ---- event hub ----

ILumUIState* LumUI::getLeafUIState() {
    // Follows the chain of substates to the innermost one. The result is null without a game or a
    // state, and also when that innermost state is no UI state, even if one further out is.
    if (!LumG::game) return nullptr;
    LumState* s = LumG::game->_state.get();
    if (!s) return nullptr;
    while (s->subState) s = s->subState.get();
    return dynamic_cast<ILumUIState*>(s);
}

// An event raised while the innermost state is no UI state is dropped without notice.
void LumUI::event(const std::string& name, Object* sender, const Dynamic& data, const Dynamic& params) {
    if (ILumUIState* leaf = getLeafUIState()) leaf->getEvent(name, sender, data, params);
}

void LumUI::forceFocus(bool focused, Object* widget) {
    if (ILumUIState* leaf = getLeafUIState()) leaf->forceFocus(focused, widget);
}

// Reads the tongue by field name through reflection, so it works for any UI state class that has a
// "_tongue" field. Null comes back when there is no such state or field.
Dynamic LumUI::__getTongue() {
    ILumUIState* leaf = getLeafUIState();
    auto* state = dynamic_cast<Object*>(leaf);
    if (!state || !runtime::Reflect::hasField(Dynamic::instance(state), "_tongue")) return {};
    return runtime::Reflect::field(Dynamic::instance(state), "_tongue");
}

// The owner hears the event first, and without an owner nothing happens, not even the passing
// down. Of all events only "post_load" goes on to nested layouts. _asset_index is tested after the
// owner's call, so a layout that the owner destroys in its handler stops here.
void LumUI::getEvent(const std::string& id, Object* sender, const Dynamic& data, const Dynamic& params) {
    if (!_ptr) return;
    _ptr->getEvent(id, sender, data, params);
    if (id != "post_load" || !_asset_index || _forwardingPostLoad) return;
    // A child handing "post_load" up to this layout while this layout hands it down must not
    // get it back again.
    std::vector<Ref<LumUI>> children;
    // The children are gathered first, with references held, because their handlers may add or
    // remove assets, which would upset a walk over the index itself. Only layouts registered as
    // assets here are told; each of them passes the event on to its own.
    for (const auto& entry : *_asset_index)
        if (auto* child = dynamic_cast<LumUI*>(entry.second.get())) children.emplace_back(child);
    // Clears the flag on leaving the method, also when a child throws; a flag left set would stop
    // every later "post_load" from reaching the children.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_forwardingPostLoad};
    _forwardingPostLoad = true;
    for (const Ref<LumUI>& child : children) child->getEvent("post_load", sender, data, Dynamic());
}

// Requests go up to the owner only and are never passed down. Without an owner the answer is null.
Dynamic LumUI::getRequest(const std::string& id, Object* sender, const Dynamic& data, const Dynamic& params) {
    return _ptr ? _ptr->getRequest(id, sender, data, params) : Dynamic();
}

void LumUI::callEvent(const std::string& id, Object* sender, const Dynamic& data, const Dynamic& params) {
    getEvent(id, sender, data, params);
}

namespace {

// Every clickable under `thing` (entering widget groups, nested layouts included) that is
// not skipping yet, except the drop-down list that holds the focus.
void collectClickables(LumSprite* thing, Object* spared, std::vector<Ref<Object>>& out) {
    if (!thing) return;
    // The walk ends at a clickable, even one that is also a group: its parts are not collected, as
    // the widget itself is told to skip. One that is skipping already is left out, which keeps
    // onFocusLost() from switching it on later.
    if (auto* clickable = dynamic_cast<ILumUIClickable*>(thing)) {
        if (dynamic_cast<LumUIDropDownMenu*>(thing) && thing == spared) return;
        if (!clickable->skipButtonUpdate) out.emplace_back(thing);
        return;
    }
    if (auto* group = dynamic_cast<LumUIGroup*>(thing); group && group->_sprites)
        for (size_t i = 0; i < group->_sprites->size(); ++i) collectClickables((*group->_sprites)[i].get(), spared, out);
}

}  // namespace

// Keeps clicks on an open drop-down from also reaching the buttons behind it. Focus of other
// widgets has no effect.
void LumUI::onFocus(Object* widget) {
    if (!dynamic_cast<LumUIDropDownMenu*>(widget)) return;
    std::vector<Ref<Object>> found;
    // All widgets are found before the first one is changed, so a setter that alters the member
    // list cannot disturb the walk.
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) collectClickables((*_sprites)[i].get(), widget, found);
    for (const Ref<Object>& o : found) dynamic_cast<ILumUIClickable*>(o.get())->set_skipButtonUpdate(true);
    // Appended rather than replaced, so that widgets silenced by an earlier focus are not
    // forgotten. None can be listed twice, because a widget that already skips is not collected.
    _focusSuppressed.insert(_focusSuppressed.end(), found.begin(), found.end());
}

void LumUI::onFocusLost(Object* widget) {
    if (!dynamic_cast<LumUIDropDownMenu*>(widget)) return;
    // Widgets that were skipping before the focus came are the owner's choice and stay off.
    std::vector<Ref<Object>> held = std::move(_focusSuppressed);
    // The member is emptied before the setters run, so that a setter leading back into focus
    // handling finds a fresh list. The call is needed because a moved-from vector is not
    // guaranteed to be empty.
    _focusSuppressed.clear();
    // The cast cannot fail, since only clickables were put on the list.
    for (const Ref<Object>& o : held) dynamic_cast<ILumUIClickable*>(o.get())->set_skipButtonUpdate(false);
}

// ---- properties and other operations ----

bool LumUI::get_isRoot() const {
    // True while the owner is the innermost UI state itself. A nested layout is not root, as its
    // owner is a layout, and neither is the layout of a state that has a substate open. The test
    // of _ptr keeps two nulls from counting as equal.
    return _ptr && static_cast<IEventGetter*>(getLeafUIState()) == _ptr;
}

void LumUI::_tongueSet(const Members& list, IFireTongue* tongue) {
    // A copy: setting a tongue does not change membership, but a callee might.
    const Members members = list;
    for (const Ref<LumSprite>& m : members) {
        // A layout is also a widget group, so it must be tested first. Treated as a plain group,
        // it would have its members visited but keep its own old tongue. Plain groups have no
        // tongue and are only searched for layouts inside them.
        if (auto* ui = dynamic_cast<LumUI*>(m.get())) {
            ui->set_tongue(tongue);
        } else if (auto* group = dynamic_cast<LumUIGroup*>(m.get()); group && group->_sprites) {
            _tongueSet(*group->_sprites, tongue);
        }
    }
}

// Moves a member to one end of the list that holds it, its group's or else the layout's own. With
// members a, b and c, sending b by -1 gives b, a, c and sending it by 1 gives a, c, b. Other
// directions and things found in neither place change nothing.
void LumUI::_sendTo(LumSprite* thing, int32_t direction) {
    if (!thing) return;
    LumTypedSpriteGroup* group = getAssetGroup(std::nullopt, thing);
    if (!group) {
        if (!hasThis(thing)) return;
        group = this;
    }
    if (direction != -1 && direction != 1) return;
    Members* list = group->_sprites;
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [thing](const Ref<LumSprite>& m) { return m.get() == thing; });
    if (it == list->end()) return;
    // Erasing drops the list's own reference, so this one must hold the widget until it is put
    // back.
    Ref<LumSprite> keep = *it;
    // The list is edited directly rather than through the group's add and remove, so only the
    // order changes.
    list->erase(it);
    if (direction == -1) list->insert(list->begin(), keep);
    else list->push_back(keep);
}

// The two sizes are those of the whole game area, not the extent of this layout's widgets.
int32_t LumUI::thisWidth() const { return LumG::width; }
int32_t LumUI::thisHeight() const { return LumG::height; }

void LumUI::destroy() {
    // The indexes and the owner go before the base class is destroyed, so a widget that looks
    // something up or sends an event through this layout during that step meets an empty layout
    // and not a half-destroyed one.
    _group_index.reset();
    _asset_index.reset();
    _tag_index.reset();
    _definition_index.reset();
    _variable_index.reset();
    _mode_index.reset();
    _ptr = nullptr;
    _superIndexUI = nullptr;
    _ptr_tongue = nullptr;
    _tongueHold = nullptr;
    cursorLists.reset();
    _failure_checks.reset();
    // Only the list of keys is dropped. Bitmaps named in it stay in the global cache unless
    // cleanup() was called before.
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
    _focusSuppressed.clear();
    LumUIGroup::destroy();
}

}  // namespace lumen

// ---- by name ----


namespace {

using lumen::LumUI;
using runtime::Args;
using runtime::Dynamic;

// Arguments a script leaves out read as null, so the raw methods below need not check the count.
Dynamic at(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }
// Null becomes an empty string and does not reach toString().
std::string text(Args a, size_t i) { return at(a, i).isNull() ? std::string() : at(a, i).toString(); }

// Builds a new script map from an optional index, passing each entry through value. An absent
// index becomes null and an empty one an empty map. The result is a copy, so a script that changes
// it does not change the layout.
template <class Map, class F>
Dynamic mapOf(const std::optional<Map>& map, F value) {
    if (!map) return Dynamic();
    Dynamic out = Dynamic::stringMap();
    for (const auto& [key, v] : *map) runtime::mapSet(out, Dynamic(key), value(v));
    return out;
}

// Also used for the names of one tag, where a plain vector turns into a filled optional by itself.
Dynamic stringList(const std::optional<std::vector<std::string>>& list) {
    return list ? runtime::Conv<std::vector<std::string>>::to(*list) : Dynamic();
}

// Goes from the script's object to an interface that need not be an Object. The result is null
// when there is no object or it does not implement I.
template <class I>
I* interfaceOf(const Dynamic& d) {
    return dynamic_cast<I*>(d.object());
}

}  // namespace

RT_REFLECT(lumen::LumUI, "lumen.addons.ui.LumUI", lumen::LumUIGroup) {
    using namespace lumen;
    using runtime::arg;
    using runtime::opt;
    // Written by hand because the owner and the tongue are interfaces, which interfaceOf() must
    // find on the script objects. The order is data, owner, parent layout, tongue, live file path,
    // variables.
    LumUI::staticClass().setConstructor([](Args a) {
        LumUI::Variables vars;
        const Dynamic v = at(a, 5);
        // The values are turned into strings. Anything but a map passes no variables at all, which
        // leaves the variable index absent, while an empty map creates an empty one.
        if (v.isMap())
            for (const std::string& key : runtime::Reflect::fields(v))
                vars[key] = runtime::Reflect::field(v, key).toString();
        return runtime::Ref<runtime::Object>(runtime::make<LumUI>(LumUI::ElementRef(at(a, 0).as<UXml>()),
                                                       interfaceOf<IEventGetter>(at(a, 1)), at(a, 2).as<LumUI>(),
                                                       interfaceOf<IFireTongue>(at(a, 3)), text(a, 4),
                                                       v.isMap() ? &vars : nullptr));
    });
    b.field("do_safe_input_delay", &LumUI::do_safe_input_delay)
        .field("safe_input_delay_time", &LumUI::safe_input_delay_time)
        .field("failed", &LumUI::failed)
        .field("failed_by", &LumUI::failed_by)
        .field("liveFilePath", &LumUI::liveFilePath)
        .field("cursorLists",
               [](LumUI& ui) {
                   if (!ui.cursorLists) return Dynamic();
                   // Made anew on each read, as with the indexes below, so changing the result
                   // does not change the layout's cursor lists.
                   std::vector<Dynamic> lists;
                   for (const LumUI::WidgetList& l : *ui.cursorLists)
                       lists.push_back(runtime::Conv<LumUI::WidgetList>::to(l));
                   return Dynamic::array(std::move(lists));
               },
               nullptr)
        .field("_ptr_tongue", [](LumUI& ui) { return Dynamic::instance(dynamic_cast<runtime::Object*>(ui._ptr_tongue)); },
               nullptr)
        .field("_data", &LumUI::_data)
        .field("_curr_mode", &LumUI::_curr_mode)
        .field("_postLoaded", &LumUI::_postLoaded)
        .field("_pointX", &LumUI::_pointX)
        .field("_pointY", &LumUI::_pointY)
        .field("_group_index",
               [](LumUI& ui) { return mapOf(ui._group_index, [](const auto& g) { return Dynamic::instance(g.get()); }); },
               nullptr)
        .field("_asset_index",
               [](LumUI& ui) { return mapOf(ui._asset_index, [](const auto& w) { return Dynamic::instance(w.get()); }); },
               nullptr)
        .field("_tag_index",
               [](LumUI& ui) {
                   // Each tag's names are copied into a list of their own.
                   return mapOf(ui._tag_index, [](const auto& names) { return stringList(names); });
               },
               nullptr)
        .field("_definition_index",
               [](LumUI& ui) {
                   return mapOf(ui._definition_index, [](const auto& e) { return Dynamic::instance(e.get()); });
               },
               nullptr)
        .field("_variable_index", [](LumUI& ui) { return mapOf(ui._variable_index, [](const auto& s) { return Dynamic(s); }); },
               nullptr)
        .field("_mode_index",
               [](LumUI& ui) { return mapOf(ui._mode_index, [](const auto& e) { return Dynamic::instance(e.get()); }); },
               nullptr)
        .field("_ptr", [](LumUI& ui) { return Dynamic::instance(dynamic_cast<runtime::Object*>(ui._ptr)); }, nullptr)
        .field("_superIndexUI", [](LumUI& ui) { return Dynamic::instance(ui._superIndexUI); }, nullptr)
        .field("_safe_input_delay_elapsed", &LumUI::_safe_input_delay_elapsed)
        .field("_failure_checks",
               [](LumUI& ui) {
                   if (!ui._failure_checks) return Dynamic();
                   return runtime::Conv<std::vector<LumUI::ElementRef>>::to(*ui._failure_checks);
               },
               nullptr)
        .field("_assetsToCleanUp", [](LumUI& ui) { return stringList(ui._assetsToCleanUp); }, nullptr)
        .field("_scaledAssets", [](LumUI& ui) { return stringList(ui._scaledAssets); }, nullptr)
        .field("getTextFallback",
               [](LumUI& ui) {
                   if (!ui.getTextFallback) return Dynamic();
                   // The function gets its own copy, so it goes on working after the layout has
                   // been given another fallback or is gone.
                   LumUI::TextFallback f = ui.getTextFallback;
                   return Dynamic::function([f](std::span<const Dynamic> a) {
                       // Missing arguments read as null: the first two then become empty strings.
                       auto get = [&](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
                       return f(get(0).isNull() ? "" : get(0).toString(), get(1).isNull() ? "" : get(1).toString(),
                                get(2).toBool());
                   });
               },
               [](LumUI& ui, const Dynamic& v) {
                   // Null has to clear the fallback here; wrapped like a function, it would count
                   // as set and be called.
                   if (v.isNull()) {
                       ui.getTextFallback = nullptr;
                       return;
                   }
                   // The script value is held inside the wrapper for as long as the fallback is
                   // set. Reading the field back gives a new function around this wrapper and not
                   // the script's own one, so the two do not compare as the same function.
                   ui.getTextFallback = [v](const std::string& flag, const std::string& context, bool safe) {
                       // The array must live until the call returns, since Args only refers to it.
                       Dynamic args[] = {Dynamic(flag), Dynamic(context), Dynamic(safe)};
                       return runtime::Reflect::callMethod(Dynamic(), v, Args(args, 3));
                   };
               })
        .property("isRoot", &LumUI::get_isRoot);
    // "focus", "tongue" and "currMode" are registered with their setters beside the modes.
    b.method("createUI", &LumUI::createUI, opt("data"))
        .method("loadThing", &LumUI::loadThing, arg("type"), arg("data"))
        .method("addAsset", &LumUI::addAsset, arg("asset"), arg("key"), arg("group_id", ""), arg("recursive", false))
        .method("getAsset", &LumUI::getAsset, arg("key"), arg("recursive", true))
        .method("hasAsset", &LumUI::hasAsset, arg("key"), arg("recursive", true))
        .method("getGroup", &LumUI::getGroup, arg("key"), arg("recursive", true))
        .method("getLumText", &LumUI::getLumText, arg("key"), arg("recursive", true))
        .method("getMode", &LumUI::getMode, arg("key"), arg("recursive", true))
        .method("getAllAssets", &LumUI::getAllAssets)
        .method("getAssetKeys", &LumUI::getAssetKeys)
        .method("getAssetsWithTag", &LumUI::getAssetsWithTag, arg("key"))
        .method("getAssetGroup", &LumUI::getAssetGroup, opt("key"), opt("thing"))
        .method("removeAsset", &LumUI::removeAsset, arg("key"), arg("destroy", true))
        .method("replaceAsset", &LumUI::replaceAsset, arg("key"), arg("replace"), arg("center_x", true),
                arg("center_y", true), arg("destroy_old", true))
        .method("addToCleanup", &LumUI::addToCleanup, arg("key"))
        .method("addToScaledAssets", &LumUI::addToScaledAssets, arg("key"))
        .method("cleanup", &LumUI::cleanup)
        .method("getEvent", &LumUI::getEvent, arg("id"), arg("sender"), arg("data"), opt("params"))
        .method("getRequest", &LumUI::getRequest, arg("id"), arg("sender"), arg("data"), opt("params"))
        .method("callEvent", &LumUI::callEvent, arg("id"), arg("sender"), arg("data"), opt("params"))
        .method("onFocus", &LumUI::onFocus, arg("widget"))
        .method("onFocusLost", &LumUI::onFocusLost, arg("widget"))
        .method("get_isRoot", &LumUI::get_isRoot)
        .rawMethod("get_tongue",
                   [](LumUI& ui, Args) { return Dynamic::instance(dynamic_cast<runtime::Object*>(ui._ptr_tongue)); })
        .rawMethod("_tongueSet",
                   [](LumUI& ui, Args a) {
                       // The script's array or list is copied into a member list. Any other
                       // argument gives an empty list, so nothing is changed.
                       LumTypedSpriteGroup::Members list;
                       const Dynamic l = at(a, 0);
                       if (l.isArray() || l.isList())
                           for (const Dynamic& item : l.arr().items) list.emplace_back(item.as<LumSprite>());
                       ui._tongueSet(list, interfaceOf<IFireTongue>(at(a, 1)));
                       return Dynamic();
                   })
        .method("get_currMode", &LumUI::get_currMode)
        .method("_sendTo", &LumUI::_sendTo, arg("thing"), arg("direction"))
        .method("thisWidth", &LumUI::thisWidth)
        .method("thisHeight", &LumUI::thisHeight)
        .method("destroy", &LumUI::destroy);
    // Registered raw since these take or return object and interface pointers, which are converted
    // by hand; calls without a result return null.
    b.rawStaticMethod("event",
                      [](Args a) {
                          LumUI::event(text(a, 0), at(a, 1).object(), at(a, 2), at(a, 3));
                          return Dynamic();
                      })
        .rawStaticMethod("getLeafUIState",
                         [](Args) { return Dynamic::instance(dynamic_cast<runtime::Object*>(LumUI::getLeafUIState())); })
        .rawStaticMethod("forceFocus",
                         [](Args a) {
                             LumUI::forceFocus(at(a, 0).toBool(), at(a, 1).object());
                             return Dynamic();
                         })
        .staticMethod("__getTongue", &LumUI::__getTongue);

    // Definitions, variables and conditions.
    b.method("_loadThingGetInfo", &LumUI::_loadThingGetInfo, arg("data"))
        .method("getDefinition", &LumUI::getDefinition, arg("key"), arg("recursive", true))
        .staticMethod("consolidateData", &LumUI::consolidateData, arg("data"), arg("definition"),
                      arg("combineUniqueChildren", false))
        .method("applyNodeConditionals", &LumUI::applyNodeConditionals, arg("info"))
        .rawMethod("applyNodeChanges",
                   [](LumUI& ui, Args a) {
                       // The changes are made on the element's own node, and the same argument is
                       // handed back so that calls can be chained. An argument that is no element
                       // comes back unchanged.
                       auto* e = at(a, 0).as<UXml>();
                       if (e) ui.applyNodeChanges(e->node(), text(a, 1));
                       return at(a, 0);
                   })
        .method("_loadTest", &LumUI::_loadTest, arg("data"))
        .method("_loadTestSub", &LumUI::_loadTestSub, arg("node"))
        .method("getVariable", &LumUI::getVariable, arg("key"), arg("recursive", true))
        .method("checkVariable", &LumUI::checkVariable, arg("key"), arg("otherValue"), arg("type"), arg("op", "=="),
                arg("recursive", true))
        .rawStaticMethod("parseVarValue",
                         [](Args a) {
                             // A text that gives no variable test becomes null; otherwise the
                             // script gets a record with the three parts by name.
                             std::optional<LumUI::VarValue> v = LumUI::parseVarValue(text(a, 0));
                             if (!v) return Dynamic();
                             return Dynamic::record(
                                 {{"variable", Dynamic(v->variable)}, {"value", Dynamic(v->value)}, {"op", Dynamic(v->op)}});
                         })
        .staticMethod("getParams", &LumUI::getParams, arg("data"));

    // Document loading.
    b.method("load", &LumUI::load, arg("data"))
        .method("_loadSub", &LumUI::_loadSub, arg("data"), arg("depth", 0))
        .method("_loadThing", &LumUI::_loadThing, arg("type"), arg("data"))
        .method("_loadGlobals", &LumUI::_loadGlobals, arg("data"), arg("thing"))
        .method("_addTags", &LumUI::_addTags, arg("tags"), arg("name"))
        .method("_loadLayout", &LumUI::_loadLayout, arg("data"))
        .method("_loadTileTest", &LumUI::_loadTileTest, arg("data"))
        .staticMethod("_loadTileRule", &LumUI::_loadTileRule, arg("data"))
        .method("_loadCursor", &LumUI::_loadCursor, arg("data"))
        .method("_checkFailure", &LumUI::_checkFailure, arg("data"))
        .method("_postLoad", &LumUI::_postLoad, arg("data"))
        .method("_postLoadThing", &LumUI::_postLoadThing, arg("type"), arg("data"))
        .method("_onFinishLoad", &LumUI::_onFinishLoad);

    // Texts and fonts.
    b.staticMethod("font", &LumUI::font, arg("str"), opt("style"), opt("extension"))
        .staticMethod("fontSize", &LumUI::fontSize, arg("str"), arg("size"));
}
