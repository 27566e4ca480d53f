/*
 * Builds a drop-down list from a header, a background panel and one button per item, and exposes
 * it to the reflection system. The header's button toggles the list; an entry's button passes its
 * index to onClickItem, which selects the entry, closes the list and then reports the choice. The
 * selected id, selected label and header text are kept in step by the two selection setters. Row
 * size comes from the header's background, so the header has to exist before anything is measured
 * or placed. The panel's visibility doubles as the record of whether the list is open.
 */
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIDropDownHeader.hpp"
#include "lumen/addons/ui/LumUIDropDownParts.hpp"
#include "lumen/addons/ui/LumUIFormImages.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/ui/LumButtonEvent.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::Ref;

const std::string LumUIDropDownMenu::CLICK_EVENT = "click_dropdown";

const runtime::EnumInfo* dropDirectionEnum() {
    // Defined once, on the first call. The order of the names must follow that of the C++
    // enumerators, because Conv below casts between index and enumerator.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.addons.ui.LumUIDropDownMenuDropDirection", {{"Automatic", 0}, {"Down", 0}, {"Up", 0}});
    return info;
}

namespace {

const runtime::Registrar registrar([] { dropDirectionEnum(); });

}  // namespace

// ---- header ----

LumUIDropDownHeader::LumUIDropDownHeader(int32_t width, Ref<LumSprite> bg, Ref<LumUIText> textArg,
                                         Ref<LumUISpriteButton> buttonArg)
    : LumUIGroup(0, 0), background(std::move(bg)), text(std::move(textArg)), button(std::move(buttonArg)) {
    if (!background) background = dropdown::makeBox(width, 20);
    if (!button) button = dropdown::makeMarkButton();
    // Unlike the background and button, the label may still be null here. It must be set once the
    // header is assembled, since the menu writes to header->text without a check.
    dropdown::assembleHeader(*this, *background, text, *button, width);
}

LumUIDropDownHeader::~LumUIDropDownHeader() = default;

void LumUIDropDownHeader::destroy() {
    LumUIGroup::destroy();
    background = LumDestroyUtil::destroy(background);
    text = LumDestroyUtil::destroy(text);
    button = LumDestroyUtil::destroy(button);
}

// ---- menu ----

LumUIDropDownMenu::LumUIDropDownMenu(double x, double y, Items items, Callback callbackArg,
                                     Ref<LumUIDropDownHeader> headerArg, Ref<LumUI9SliceSprite> panelArg,
                                     std::optional<std::vector<Ref<LumUIButton>>> buttons)
    : LumUIGroup(x, y), header(std::move(headerArg)), dropPanel(std::move(panelArg)),
      callback(std::move(callbackArg)) {
    // The list must hold a vector, even an empty one, before the entries are filled and placed,
    // because the layout dereferences it unchecked.
    list.emplace();
    // The header comes first: rowWidth and rowHeight read its background, and both the panel and
    // the entries are sized from them.
    if (!header) header = runtime::make<LumUIDropDownHeader>();
    if (!dropPanel) dropPanel = dropdown::makeBox(rowWidth(), rowHeight());
    dropdown::fillEntries(list, items, buttons, makeEntry(), rowWidth(), rowHeight());
    // An empty list has no item 0 to select.
    if (items && !items->empty()) selectSomething((*items)[0]->name.value_or(""), (*items)[0]->label.value_or(""));
    updateButtonPositions();
    dropPanel->resize(rowWidth(), getPanelHeight());
    // Replaces any callback on the button of a header passed in. It captures `this`, so that
    // button must not fire once the menu is gone.
    header->button->onUp->callback = [this] { onDropdown(); };
    dropdown::mountParts(*this, *dropPanel, list, *header);
}

LumUIDropDownMenu::~LumUIDropDownMenu() = default;

double LumUIDropDownMenu::rowHeight() const { return header->background->get_height(); }
double LumUIDropDownMenu::rowWidth() const { return header->background->get_width(); }

// The index is captured by value and looked up again on a click, so the button has to sit at
// position i of the list for the right item to be chosen.
Ref<LumUIButton> LumUIDropDownMenu::makeListButton(int32_t i, const std::string& label, const std::string& id) {
    Ref<LumUIButton> b = dropdown::makeEntry(label, id, rowWidth(), rowHeight());
    b->onUp->callback = [this, i] { onClickItem(i); };
    return b;
}

dropdown::MakeEntry LumUIDropDownMenu::makeEntry() {
    return [this](int32_t i, const std::string& label, const std::string& id) { return makeListButton(i, label, id); };
}

// Rows are stacked from the panel's top. With the header background at y 100, rows of 20 and three
// entries, dropping down puts the panel at 120 and the rows at 120, 140 and 160. Dropping up puts
// it at 100 - 60 = 40 and the rows at 40, 60 and 80, so that the last one ends where the header
// begins.
void LumUIDropDownMenu::updateButtonPositions() {
    const double row = rowHeight();
    double panelY = header->background->y;
    if (dropsUp()) panelY -= getPanelHeight();
    else panelY += row;
    dropPanel->set_y(panelY);
    for (size_t k = 0; k < list->size(); ++k) (*list)[k]->set_y(panelY + double(k) * row);
}

double LumUIDropDownMenu::getPanelHeight() const { return double(list ? list->size() : 0) * rowHeight(); }

bool LumUIDropDownMenu::dropsUp() const {
    switch (dropDirection) {
        case LumUIDropDownMenuDropDirection::Up: return true;
        case LumUIDropDownMenuDropDirection::Automatic: return exceedsHeight();
        default: return false;
    }
}

// Counts the header row as well as the panel. On a game 720 high, three rows of 20 below a header
// at y 650 need 650 + 60 + 20 = 730, so the list goes up; at y 640 they reach exactly 720 and it
// still drops down. The answer is used when updateButtonPositions runs, not each time the list
// opens.
bool LumUIDropDownMenu::exceedsHeight() const { return y + getPanelHeight() + rowHeight() > LumG::height; }

// Selects the first new item; null or empty items skip that step. The panel is resized and the
// rows placed only after the refill, as both depend on the new entry count.
void LumUIDropDownMenu::setData(Items items) {
    dropdown::refillEntries(*this, list, items, makeEntry());
    if (items && !items->empty()) selectSomething((*items)[0]->name.value_or(""), (*items)[0]->label.value_or(""));
    dropPanel->resize(rowWidth(), getPanelHeight());
    updateButtonPositions();
}

// The header shows the label even if no entry matches. The id is set before the label so that
// entries sharing a label stay distinct: once the id has found its entry and stored the same
// label, the label setter returns at once instead of searching by text. If the id is unchanged but
// the label is new, the label setter does the update.
void LumUIDropDownMenu::selectSomething(const std::string& id, const std::string& label) {
    header->text->set_text(label);
    set_selectedId(id);
    set_selectedLabel(label);
}

// Null does not clear the selection, and an id no entry has leaves it as it was. The argument is
// returned either way, so the result does not tell whether anything was selected. Neither setter
// calls `callback`.
std::optional<std::string> LumUIDropDownMenu::set_selectedId(const std::optional<std::string>& id) {
    if (id == _selectedId) return id;
    if (!id) return id;
    if (LumUIButton* b = dropdown::entryNamed(list, id)) {
        _selectedId = id;
        _selectedLabel = dropdown::labelText(*b);
        header->text->set_text(*_selectedLabel);
    }
    return id;
}

// Mirrors set_selectedId, searching by label and taking the id from the entry found.
std::optional<std::string> LumUIDropDownMenu::set_selectedLabel(const std::optional<std::string>& label) {
    if (label == _selectedLabel) return label;
    if (!label) return label;
    if (LumUIButton* b = dropdown::entryLabelled(list, *label)) {
        _selectedId = b->name;
        _selectedLabel = label;
        header->text->set_text(*label);
    }
    return label;
}

LumUIDropDownMenuDropDirection LumUIDropDownMenu::set_dropDirection(LumUIDropDownMenuDropDirection d) {
    dropDirection = d;
    updateButtonPositions();
    return d;
}

// Reaches the header's button only; the entries keep their own setting.
bool LumUIDropDownMenu::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    if (header && header->button) header->button->set_skipButtonUpdate(value);
    return value;
}

// Entries are made inactive as well as invisible. Focus is taken on opening and given up on
// closing, so closing by other means than this method would leave it held.
void LumUIDropDownMenu::showList(bool show) {
    for (const Ref<LumUIButton>& b : *list) {
        b->set_visible(show);
        b->set_active(show);
    }
    dropPanel->set_visible(show);
    LumUI::forceFocus(show, this);
}

void LumUIDropDownMenu::onDropdown() { showList(!dropPanel->visible); }

void LumUIDropDownMenu::onClickItem(int32_t i) {
    // An index can be out of date if the list was refilled or destroyed since the button was made.
    if (!list || i < 0 || size_t(i) >= list->size()) return;
    const Ref<LumUIButton> item = (*list)[size_t(i)];
    // A copy, so the id given to the callback and the event does not depend on the entry still
    // existing.
    const std::string id = item->name.value_or("");
    selectSomething(id, dropdown::labelText(*item));
    showList(false);
    // Called after the selection is updated and the list closed, so a handler sees the final
    // state. Only this click path notifies; selecting from code does not.
    if (callback) callback(id);
    if (broadcastToLumUI) LumUI::event(CLICK_EVENT, this, runtime::Dynamic(id), params);
}

void LumUIDropDownMenu::changeLabelById(const std::string& id, const std::string& label) {
    dropdown::relabel(getBtnById(id), label);
}

void LumUIDropDownMenu::changeLabelByIndex(int32_t index, const std::string& label) {
    dropdown::relabel(getBtnByIndex(index), label);
}

LumUIButton* LumUIDropDownMenu::getBtnById(const std::string& id) const { return dropdown::entryNamed(list, id); }

LumUIButton* LumUIDropDownMenu::getBtnByIndex(int32_t index) const { return dropdown::entryAt(list, index); }

std::vector<Ref<StrNameLabel>> LumUIDropDownMenu::makeStrIdLabelArray(const std::vector<std::string>& texts,
                                                                      bool useIndexAsId) {
    return dropdown::makeStrIdLabelArray(texts, useIndexAsId);
}

// Showing the whole group must not open a closed list. The state of the panel and entries is
// therefore noted before the group's call and put back after it.
bool LumUIDropDownMenu::set_visible(bool value) {
    const bool panelShown = dropPanel && dropPanel->visible;
    const std::vector<bool> shown = dropdown::shownEntries(list);
    LumUIGroup::set_visible(value);
    if (dropPanel) dropPanel->set_visible(panelShown);
    dropdown::restoreShown(list, shown);
    return value;
}

void LumUIDropDownMenu::update(double elapsed) {
    LumUIGroup::update(elapsed);
    LumMouse* mouse = LumG::mouse.get();
    // A press anywhere off the menu closes the list. One on the header or an entry is left to that
    // button; closing here on a header press would make its toggle open the list again.
    if (dropPanel && dropPanel->visible && mouse && mouse->get_justPressed() && !mouse->overlaps(this))
        showList(false);
}

void LumUIDropDownMenu::destroy() {
    // A list open at its end gives the focus back first.
    if (dropPanel && dropPanel->visible) LumUI::forceFocus(false, this);
    LumUIGroup::destroy();
    dropPanel = LumDestroyUtil::destroy(dropPanel);
    // Resetting the optional marks the menu as finished: getPanelHeight then gives 0 and
    // onClickItem returns early.
    if (list) {
        LumDestroyUtil::destroyArray(&*list);
        list.reset();
    }
    callback = nullptr;
}

}  // namespace lumen

#include "lumen/addons/ui/interfaces/CallableConv.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"

// Has to stand before the reflection blocks, since a specialization must be declared before the
// first use that would instantiate the general template.
template <>
struct runtime::Conv<lumen::LumUIDropDownMenuDropDirection> {
    static lumen::LumUIDropDownMenuDropDirection from(const runtime::Dynamic& d) {
        // Takes an enum value or a plain number; an index outside 0 to 2, such as 5 or -1, becomes
        // Automatic.
        const int i = d.isEnumValue() ? d.enumData().index : d.toInt();
        return i >= 0 && i <= 2 ? lumen::LumUIDropDownMenuDropDirection(i) : lumen::LumUIDropDownMenuDropDirection::Automatic;
    }
    static runtime::Dynamic to(lumen::LumUIDropDownMenuDropDirection v) {
        return runtime::Dynamic::enumValue(lumen::dropDirectionEnum(), int(v));
    }
};


RT_REFLECT(lumen::LumUIDropDownHeader, "lumen.addons.ui.LumUIDropDownHeader", lumen::LumUIGroup) {
    using namespace lumen;
    using T = LumUIDropDownHeader;
    using runtime::arg;
    using runtime::opt;
    // The arg and opt entries pair up in order with the constructor's types, so a change to one
    // list needs the same change to the other.
    b.constructor<int32_t, runtime::Ref<LumSprite>, runtime::Ref<LumUIText>, runtime::Ref<LumUISpriteButton>>(
         arg("Width", 120), opt("Background"), opt("Text"), opt("Button"))
        .field("background", &T::background)
        .field("text", &T::text)
        .field("button", &T::button);
}

// skipButtonUpdate and dropDirection are each registered as a field and then as a property with a
// setter but no getter. The setters do more than store: one passes the value to the header's
// button, the other lays out the list again.
RT_REFLECT(lumen::LumUIDropDownMenu, "lumen.addons.ui.LumUIDropDownMenu", lumen::LumUIGroup) {
    using namespace lumen;
    using T = LumUIDropDownMenu;
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    b.constructor<double, double, T::Items, T::Callback, runtime::Ref<LumUIDropDownHeader>,
                  runtime::Ref<LumUI9SliceSprite>, std::optional<std::vector<runtime::Ref<LumUIButton>>>>(
         arg("X", 0.0), arg("Y", 0.0), opt("DataList"), opt("Callback"), opt("Header"), opt("DropPanel"),
         opt("ButtonList"))
        .staticField("CLICK_EVENT", &T::CLICK_EVENT)
        .field("skipButtonUpdate", static_cast<bool T::*>(&ILumUIClickable::skipButtonUpdate))
        .property("skipButtonUpdate", nullptr, &T::set_skipButtonUpdate)
        .property("selectedId", &T::get_selectedId, &T::set_selectedId)
        .property("selectedLabel", &T::get_selectedLabel, &T::set_selectedLabel)
        .field("_selectedId", &T::_selectedId)
        .field("_selectedLabel", &T::_selectedLabel)
        .field("header", &T::header)
        .field("list", &T::list)
        .field("dropPanel", &T::dropPanel)
        .field("dropDirection", &T::dropDirection)
        .property("dropDirection", nullptr, &T::set_dropDirection)
        .field("callback", &T::callback, runtime::mayBeNull);
    reflect::widgetParams<T>(b);
    b.method("setData", &T::setData, arg("DataList"))
        .method("selectSomething", &T::selectSomething, arg("name"), arg("label"))
        .method("showList", &T::showList, arg("b"))
        .method("onDropdown", &T::onDropdown)
        .method("onClickItem", &T::onClickItem, arg("i"))
        .method("makeListButton", &T::makeListButton, arg("i"), arg("Label"), arg("Name"))
        .method("updateButtonPositions", &T::updateButtonPositions)
        .method("getPanelHeight", &T::getPanelHeight)
        .method("dropsUp", &T::dropsUp)
        .method("exceedsHeight", &T::exceedsHeight)
        .method("changeLabelById", &T::changeLabelById, arg("name"), arg("newLabel"))
        .method("changeLabelByIndex", &T::changeLabelByIndex, arg("i"), arg("newLabel"))
        .method("getBtnById", &T::getBtnById, arg("name"))
        .method("getBtnByIndex", &T::getBtnByIndex, arg("i"))
        .staticMethod("makeStrIdLabelArray", &T::makeStrIdLabelArray, arg("stringArray"), arg("UseIndexID", false));
}
