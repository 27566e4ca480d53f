/*
 * Keeps the selection, the toggled look of the tabs, the visible content group and the draw order
 * in step. The constructor adopts or builds the tabs, hooks their callbacks and places them once;
 * addGroup supplies the contents afterwards. Selection runs through showTabId, whether it starts
 * from a click in _onTabEvent or from the setters and showTabInt, and ends in _showOnlyGroup and
 * stackTabs. _back, _tabs and _tab_groups refer to sprites that are also members of the underlying
 * group, so code that swaps or removes one has to keep both sides in agreement.
 */
#include "lumen/addons/ui/LumUITabMenu.hpp"

#include <cmath>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

const std::string LumUITabMenu::CLICK_EVENT = "tab_menu_click";
const std::string LumUITabMenu::STACK_FRONT = "front";
const std::string LumUITabMenu::STACK_BACK = "back";

namespace {

// Keeps a missing field apart from an empty one: null gives no value at all. For a tab's name this
// matters, since sortTabs gives unnamed tabs no order and showTabId matches them only when asked
// for no name.
std::optional<std::string> text(const Dynamic& d) {
    if (d.isNull()) return std::nullopt;
    return d.toString();
}

// Builds one tab from a record. A missing label becomes an empty caption, while a missing name
// stays absent.
Ref<LumUITypedButton> makeTab(const Dynamic& def) {
    auto tab = runtime::make<LumUIButton>(0, 0, text(runtime::Reflect::field(def, "label")).value_or(""));
    tab->up_color = tab->down_color = tab->over_color = 0xffffffu;
    tab->up_toggle_color = tab->down_toggle_color = tab->over_toggle_color = 0xffffffu;
    if (LumUIText* label = tab->getLabel()) {
        label->set_color(0xffffff);
        label->setBorderStyle(LumTextBorderStyle::OUTLINE, 0, 1, 1);
    }
    tab->name = text(runtime::Reflect::field(def, "name"));
    const std::vector<int32_t> grid = LumStringUtil::toIntArray(std::string_view("6,6,11,11")).value();
    std::vector<Dynamic> assets;
    for (const char* a : {LumUITabMenu::TAB_BACK, LumUITabMenu::TAB_BACK, LumUITabMenu::TAB_BACK, LumUITabMenu::TAB,
                          LumUITabMenu::TAB, LumUITabMenu::TAB})
        assets.push_back(Dynamic(std::string(a)));
    // The same slice grid is handed over six times, one for each image in assets, so a change in
    // the number of images needs the same change here.
    tab->loadGraphicSlice9(assets, 0, 0, std::vector<LumUITypedButton::Grid>(6, grid), 0, -1, true);
    return tab;
}

}  // namespace

// Ready-made tabs win over tabDefs, which are read only when tabs is absent; an empty tabs list
// therefore gives a menu without tabs. The callbacks must be hooked after _tabs is filled, and
// distributeTabs runs last because it needs the back, the tabs, the stretch flag, the spacing and
// the offset.
LumUITabMenu::LumUITabMenu(LumSprite* back, std::optional<Tabs> tabs, const Dynamic& tabDefs, LumPoint* tabOffset,
                           bool stretch, std::optional<double> spacing, std::optional<std::vector<std::string>> stacking)
    : LumUIGroup(0, 0) {
    LumUIImages::install();
    if (back) {
        _back = Ref<LumSprite>(back);
    } else {
        // Without a back the menu starts with a 200 by 200 panel. The rectangle goes back to its
        // pool only after the sprite has been built from it.
        const Ref<LumRect> size = LumRect::get(0, 0, 200, 200);
        _back = runtime::make<LumUI9SliceSprite>(0, 0, Dynamic(std::string(DEFAULT_BACK)), size.get());
        LumDestroyUtil::put(size);
    }
    add(_back.get());
    if (!tabs && (tabDefs.isArray() || tabDefs.isList())) {
        tabs.emplace();
        for (const Dynamic& def : tabDefs.arr().items) tabs->push_back(makeTab(def));
    }
    if (tabs) _tabs = std::move(*tabs);
    _stretch_tabs = stretch;
    _tab_spacing = spacing;
    _tab_stacking = stacking ? std::move(*stacking) : std::vector<std::string>{STACK_FRONT, STACK_BACK};
    // Holds a reference to the caller's point, so a later change to its x or y shows at the next
    // distributeTabs.
    _tab_offset = Ref<LumPoint>(tabOffset);
    for (const Ref<LumUITypedButton>& tab : _tabs) {
        if (!tab) continue;
        add(tab.get());
        // The callback carries its own copy of the name. Renaming a tab later does not change what
        // its click selects, so a rename needs the callback set anew.
        const std::optional<std::string> name = tab->name;
        tab->onUp->callback = [this, name] { _onTabEvent(name); };
    }
    distributeTabs();
    _tab_groups.clear();
}

LumUITabMenu::~LumUITabMenu() = default;

int32_t LumUITabMenu::get_numTabs() const { return int32_t(_tabs.size()); }

// Reaches the tabs and the direct members of each content group that are clickable. Widgets or
// groups added later do not get the value until this is called again.
bool LumUITabMenu::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    for (const Ref<LumUITypedButton>& tab : _tabs)
        if (tab) tab->set_skipButtonUpdate(value);
    for (const Ref<LumUIGroup>& g : _tab_groups) {
        if (!g || !g->_sprites) continue;
        for (const Ref<LumSprite>& m : *g->_sprites)
            if (auto* clickable = dynamic_cast<ILumUIClickable*>(m.get())) clickable->set_skipButtonUpdate(value);
    }
    return value;
}

// Returns the resulting selection, not the argument: an index out of range normally leaves -1.
int32_t LumUITabMenu::set_selected_tab(int32_t value) {
    showTabInt(value);
    return _selected_tab;
}

std::string LumUITabMenu::set_selected_tab_id(const std::string& value) {
    showTabId(value);
    return _selected_tab_id;
}

double LumUITabMenu::get_width() const { return _back ? _back->get_width() : 0; }

// Measures from the top of the first tab to the bottom of the back. With the tab at y 0, the back
// at y 18 and a back height of 200 the result is 218. A menu without tabs has just the height of
// its back.
double LumUITabMenu::get_height() const {
    if (!_back) return 0;
    if (!_tabs.empty() && _tabs.front()) return _back->y + _back->get_height() - _tabs.front()->y;
    return _back->get_height();
}

// Compares names byte by byte, so "tab10" comes before "tab2" and capitals before small letters. A
// missing tab or name also answers -1, which leaves the pair as it stands: the sort moves no tab
// across an unnamed one.
int32_t LumUITabMenu::sortTabs(LumUITypedButton* a, LumUITypedButton* b) const {
    if (!a || !b || !a->name || !b->name) return -1;
    if (*a->name < *b->name) return -1;
    if (*a->name > *b->name) return 1;
    return -1;
}

// Sorts the tabs, sets them side by side from the menu's corner and then hangs the back under
// them. W matters only for stretched tabs; -1 stands for the current width of the back.
void LumUITabMenu::distributeTabs(double W) {
    if (W == -1) W = _back ? _back->get_width() : 0;
    const size_t n = _tabs.size();
    double T = 0, S = 0;
    if (_stretch_tabs && n > 0) {
        // Stretched tabs share W in whole pixels, and the first S tabs advance one pixel more. For
        // W 200 and three tabs T is 66.67, total is 198 and S is 2, so the steps are 67, 67 and 66
        // and end exactly at 200.
        T = W / double(n);
        const double total = std::trunc(T) * double(n);
        S = W > total ? W - total : 0;
    }
    // Insertion sort: stable, and an equal pair (answered -1 both ways) keeps its order.
    for (size_t i = 1; i < n; ++i)
        for (size_t j = i; j > 0 && sortTabs(_tabs[j - 1].get(), _tabs[j].get()) > 0; --j) std::swap(_tabs[j - 1], _tabs[j]);
    double X = 0, F = 0;
    for (size_t i = 0; i < n; ++i) {
        LumUITypedButton* tab = _tabs[i].get();
        if (!tab) continue;
        tab->set_x(x + X);
        tab->set_y(y);
        if (_tab_offset) {
            tab->set_x(tab->x + _tab_offset->x);
            tab->set_y(tab->y + _tab_offset->y);
        }
        if (_stretch_tabs) {
            double H = tab->get_height();
            // The first tab keeps its own height, which is stored in F at the end of its pass; the
            // following tabs are resized to F so that the row is even.
            if (i > 0) {
                tab->resize_ratio = -1;
                H = F;
            }
            if (S > 0) {
                tab->resize(T + 1, H);
                S -= 1;
                X += std::trunc(T) + 1;
            } else {
                tab->resize(T, H);
                X += std::trunc(T);
            }
        } else {
            X += tab->get_width() + (_tab_spacing ? *_tab_spacing : 0);
        }
        if (i == 0) F = tab->get_height();
    }
    if (!_tabs.empty() && _tabs.front() && _back) {
        // The back overlaps the first tab by two pixels. Taking the offset off again means that
        // _tab_offset shifts the tabs against the back instead of moving both: with y 0, tab
        // height 20 and offset y 5 the tab sits at 5 and the back at 18.
        _back->set_y(_tabs.front()->y + _tabs.front()->get_height() - 2);
        if (_tab_offset) _back->set_y(_back->y - _tab_offset->y);
    }
    calcBounds();
}

// Rebuilds the draw order by removing and adding again, as later members are drawn on top: plain
// tabs, then the back, then the toggled tab, then the content groups. The references in _back,
// _tabs and _tab_groups keep the sprites alive while they are out of the group.
void LumUITabMenu::stackTabs() {
    if (!_back || !group) return;
    const double bx = _back->x, by = _back->y;
    group->remove(_back.get(), true);
    for (const Ref<LumUITypedButton>& tab : _tabs)
        if (tab && tab->toggled) group->remove(tab.get(), true);
    group->add(_back.get());
    for (const Ref<LumUITypedButton>& tab : _tabs)
        if (tab && tab->toggled) group->add(tab.get());
    for (const Ref<LumUIGroup>& g : _tab_groups) {
        if (!g) continue;
        // Positions are noted before the move and written back after it, so that leaving and
        // rejoining the menu cannot shift a group.
        const double gx = g->x, gy = g->y;
        remove(g.get(), true);
        add(g.get());
        g->set_x(gx);
        g->set_y(gy);
    }
    _back->set_x(bx);
    _back->set_y(by);
}

// Clears the old selection first, so a name that matches no tab leaves index -1, an empty id and
// no tab toggled. If several tabs share the name, all of them are toggled and the last one gives
// the index.
void LumUITabMenu::showTabId(const std::optional<std::string>& name) {
    _selected_tab = -1;
    _selected_tab_id.clear();
    for (size_t i = 0; i < _tabs.size(); ++i) {
        LumUITypedButton* tab = _tabs[i].get();
        if (!tab) continue;
        tab->set_toggled(false);
        tab->forceStateHandler(LumUITypedButton::OUT_EVENT);
        if (tab->name == name) {
            tab->set_toggled(true);
            _selected_tab_id = name.value_or("");
            _selected_tab = int32_t(i);
        }
    }
    _showOnlyGroup(name);
    stackTabs();
}

// An index out of range, or one whose slot is null, is turned into a search for the empty name,
// which deselects unless a tab really has that name.
void LumUITabMenu::showTabInt(int32_t i) {
    if (i >= 0 && i < get_numTabs() && _tabs[size_t(i)]) showTabId(_tabs[size_t(i)]->name);
    else showTabId(std::string());
}

// Switches active along with visible, so a hidden group is also taken out of updating. Groups that
// share the name are shown together.
void LumUITabMenu::_showOnlyGroup(const std::optional<std::string>& name) {
    for (const Ref<LumUIGroup>& g : _tab_groups) {
        if (!g) continue;
        const bool shown = g->name == name;
        g->set_active(shown);
        g->set_visible(shown);
    }
}

// Selects before it broadcasts, so a listener already finds the new tab in _selected_tab. The
// tab's params are passed on only if they are an array or a list; otherwise the event carries
// null.
void LumUITabMenu::_onTabEvent(const std::optional<std::string>& name) {
    showTabId(name);
    Dynamic params;
    if (LumUITypedButton* tab = getTab(name))
        if (tab->params.isArray() || tab->params.isList()) params = tab->params;
    if (broadcastToLumUI) LumUI::event(CLICK_EVENT, this, name ? Dynamic(*name) : Dynamic(), params);
}

// The name is tried first and the index is a fallback, also when a name was given but not found.
// The index counts in sorted order, left to right.
LumUITypedButton* LumUITabMenu::getTab(const std::optional<std::string>& name, std::optional<int32_t> index) {
    if (name)
        for (const Ref<LumUITypedButton>& tab : _tabs)
            if (tab && tab->name == name) return tab.get();
    if (index && *index >= 0 && *index < get_numTabs()) return _tabs[size_t(*index)].get();
    return nullptr;
}

LumUIGroup* LumUITabMenu::getTabGroup(const std::optional<std::string>& name, std::optional<int32_t> index) {
    if (name)
        for (const Ref<LumUIGroup>& g : _tab_groups)
            if (g && g->name == name) return g.get();
    if (index && *index >= 0 && *index < int32_t(_tab_groups.size())) return _tab_groups[size_t(*index)].get();
    return nullptr;
}

LumUITypedButton* LumUITabMenu::getFirstTab() { return _tabs.empty() ? nullptr : _tabs.front().get(); }

// A group already in the menu is not added twice, but the selection is still applied again. The
// first group selects tab 0, replacing an earlier choice; with later groups the current tab is
// selected once more, which hides the newcomer unless its name matches. None of this sends
// CLICK_EVENT.
void LumUITabMenu::addGroup(LumUIGroup* g) {
    if (!g || g == this) return;
    if (!hasThis(g)) {
        g->set_y(_back->y - y);
        add(g);
        _tab_groups.push_back(Ref<LumUIGroup>(g));
    }
    _showOnlyGroup(std::string());
    if (_tab_groups.size() == 1) set_selected_tab(0);
    if (_selected_tab != -1) set_selected_tab(_selected_tab);
}

// H covers the tab row and the back, so the height of the first tab is taken off before the back
// is resized: 200 with a tab of 20 leaves 180. A back that is not resizable keeps its size, and
// the tabs are laid out over its present width.
void LumUITabMenu::resize(double W, double H) {
    if (auto* resizable = dynamic_cast<IResizable*>(_back.get())) {
        distributeTabs(W);
        if (LumUITypedButton* first = getFirstTab()) H -= first->get_height();
        resizable->resize(W, H);
    } else {
        distributeTabs();
    }
}

// Puts the new sprite into the old one's slot, which keeps the draw order without a restack. It
// takes over the position, and the size too if it is resizable. The old back is destroyed, so
// callers must not go on using it.
void LumUITabMenu::replaceBack(LumSprite* newBack) {
    if (!newBack || !_sprites) return;
    size_t i = 0;
    while (i < _sprites->size() && (*_sprites)[i].get() != _back.get()) ++i;
    if (i == _sprites->size()) return;
    if (auto* resizable = dynamic_cast<IResizable*>(newBack)) resizable->resize(_back->get_width(), _back->get_height());
    const Ref<LumSprite> old = _back;
    (*_sprites)[i] = Ref<LumSprite>(newBack);
    newBack->set_x(old->x);
    newBack->set_y(old->y);
    old->destroy();
    _back = Ref<LumSprite>(newBack);
}

void LumUITabMenu::getEvent(const std::string&, runtime::Object*, const Dynamic&, const Dynamic&) {}

Dynamic LumUITabMenu::getRequest(const std::string&, runtime::Object*, const Dynamic&, const Dynamic&) { return {}; }

// The base class tears down the members while the lists here still refer to them. Afterwards _back
// is null, which makes get_width and get_height answer 0 and stackTabs return at once.
void LumUITabMenu::destroy() {
    LumUIGroup::destroy();
    U::clearArray(_tab_groups);
    U::clearArray(_tabs);
    _back = nullptr;
}

}  // namespace lumen

#include "lumen/addons/ui/interfaces/ListConv.hpp"

// The defaults given here repeat those of the C++ signatures, such as -1 for W, and have to be
// changed together with them.
RT_REFLECT(lumen::LumUITabMenu, "lumen.addons.ui.LumUITabMenu", lumen::LumUIGroup) {
    using M = lumen::LumUITabMenu;
    using runtime::arg;
    using runtime::opt;
    b.constructor<lumen::LumSprite*, std::optional<M::Tabs>, runtime::Dynamic, lumen::LumPoint*, bool,
                  std::optional<double>, std::optional<std::vector<std::string>>>(
         opt("back_"), opt("tabs_"), opt("tab_names_and_labels_"), opt("tab_offset"), arg("stretch_tabs", false),
         opt("tab_spacing"), opt("tab_stacking"))
        .staticField("CLICK_EVENT", &M::CLICK_EVENT)
        .staticField("STACK_FRONT", &M::STACK_FRONT)
        .staticField("STACK_BACK", &M::STACK_BACK)
        .property("numTabs", &M::get_numTabs)
        .field("skipButtonUpdate", static_cast<bool M::*>(&lumen::ILumUIClickable::skipButtonUpdate))
        .property("skipButtonUpdate", nullptr, &M::set_skipButtonUpdate)
        .property("selected_tab", &M::get_selected_tab, &M::set_selected_tab)
        .property("selected_tab_id", &M::get_selected_tab_id, &M::set_selected_tab_id)
        .field("_back", &M::_back)
        .field("_tabs", &M::_tabs)
        .field("_tab_groups", &M::_tab_groups)
        .field("_stretch_tabs", &M::_stretch_tabs)
        .field("_tab_spacing", &M::_tab_spacing)
        .field("_tab_stacking", &M::_tab_stacking)
        .field("_tab_offset", &M::_tab_offset)
        .field("_selected_tab_id", &M::_selected_tab_id)
        .field("_selected_tab", &M::_selected_tab)
        .method("get_numTabs", &M::get_numTabs)
        .method("set_skipButtonUpdate", &M::set_skipButtonUpdate, arg("b"))
        .method("get_selected_tab", &M::get_selected_tab)
        .method("set_selected_tab", &M::set_selected_tab, arg("i"))
        .method("get_selected_tab_id", &M::get_selected_tab_id)
        .method("set_selected_tab_id", &M::set_selected_tab_id, arg("name"))
        .method("addGroup", &M::addGroup, arg("g"))
        .method("resize", &M::resize, arg("W"), arg("H"))
        .method("showTabId", &M::showTabId, opt("name"))
        .method("showTabInt", &M::showTabInt, arg("i"))
        .method("getTab", &M::getTab, opt("name"), opt("i"))
        .method("getTabGroup", &M::getTabGroup, opt("name"), opt("i"))
        .method("getFirstTab", &M::getFirstTab)
        .method("getBack", &M::getBack)
        .method("replaceBack", &M::replaceBack, arg("newBack"))
        .method("distributeTabs", &M::distributeTabs, arg("W", -1.0))
        .method("stackTabs", &M::stackTabs)
        .method("sortTabs", &M::sortTabs, arg("a"), arg("b"))
        .method("getEvent", &M::getEvent, arg("id"), arg("sender"), arg("data"), opt("params"))
        .method("getRequest", &M::getRequest, arg("id"), arg("sender"), arg("data"), opt("params"))
        .method("_onTabEvent", &M::_onTabEvent, opt("name"))
        .method("_showOnlyGroup", &M::_showOnlyGroup, opt("name"));
}
