/*
 * Keeps a drop-down's entries, open state, scroll offset and current choice in step with what its
 * header and panel show. The constructor and setData fill the list through the lumen::dropdown
 * helpers, select the first item and lay the column out from the header's position and size. A
 * release over the header toggles the column through showList, and a release over an entry runs
 * onClickItem with the index bound to it. While the column is open, update scrolls it or closes it
 * on a press outside. Layout and selection both read the header, so it must exist before either
 * runs.
 */
#include "source/LumUIDropDownMenuCustom.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIDropDownParts.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/ui/LumButtonEvent.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/ClassBuilder.hpp"

using lumen::LumG;
using lumen::LumUIButton;
using lumen::LumUIText;
using runtime::Ref;

const std::string LumUIDropDownMenuCustom::CLICK_EVENT = "click_dropdown";

// The function-local static makes the first call define the enum and later calls return the same
// pointer, so the registrar below and the script conversion near the end share one definition.
const runtime::EnumInfo* customDropDirectionEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "LumUIDropDownMenuDropDirection", {{"Automatic", 0}, {"Down", 0}, {"Up", 0}});
    return info;
}

namespace {

const runtime::Registrar registrar([] { customDropDirectionEnum(); });

// Whether the point (in the camera's screen space) lies over the object's box there.
bool pointOver(lumen::LumObject& o, const lumen::LumPoint& p, lumen::LumCamera* camera, double w, double h) {
    // The right and bottom edges are excluded, so two touching boxes do not both claim a point:
    // with x at 10 and w at 120, 10 up to just under 130 counts. The result is worked out before
    // put gives the point back, because its values may not be relied on afterwards.
    const Ref<lumen::LumPoint> at = o.getScreenPosition(nullptr, camera);
    const bool inside = p.x >= at->x && p.y >= at->y && p.x < at->x + w && p.y < at->y + h;
    at->put();
    return inside;
}

}  // namespace

// ---- header ----

LumUIDropDownHeader::LumUIDropDownHeader(int32_t width, Ref<lumen::LumUI9SliceSprite> bg, Ref<LumUIText> textArg,
                                         Ref<lumen::LumUISpriteButton> buttonArg)
    : LumUIGroup(0, 0), background(std::move(bg)), text(std::move(textArg)), button(std::move(buttonArg)) {
    // Both fallbacks come first because assembleHeader takes the box and the button by reference.
    // The text goes in as the Ref itself, so a null one reaches the helper.
    if (!background) background = lumen::dropdown::makeBox(width, 20);
    if (!button) button = lumen::dropdown::makeMarkButton();
    lumen::dropdown::assembleHeader(*this, *background, text, *button, width);
}

// Defined here because the header file only forward-declares the box, text and button classes,
// which are complete in this file.
LumUIDropDownHeader::~LumUIDropDownHeader() = default;

void LumUIDropDownHeader::destroy() {
    LumUIGroup::destroy();
    background = lumen::LumDestroyUtil::destroy(background);
    text = lumen::LumDestroyUtil::destroy(text);
    button = lumen::LumDestroyUtil::destroy(button);
}

// ---- the list ----

LumUIDropDownMenuCustom::LumUIDropDownMenuCustom(double x, double y, Items dataList, Callback callbackArg,
                                                 Ref<LumUIDropDownHeader> headerArg,
                                                 Ref<lumen::LumUI9SliceSprite> panelArg, Buttons buttonList)
    : LumUIGroup(x, y), header(std::move(headerArg)), dropPanel(std::move(panelArg)),
      callback(std::move(callbackArg)) {
    // From here on the list holds a vector, though an empty one, until destroy resets it.
    list.emplace();
    // The header comes before the panel because rowWidth and rowHeight read its background. A
    // header passed in by the owner therefore sets the size of the rows as well.
    if (!header) header = runtime::make<LumUIDropDownHeader>();
    if (!dropPanel) dropPanel = lumen::dropdown::makeBox(rowWidth(), rowHeight());
    // The entries must be in the list before selectSomething runs, since its setters search the
    // list for a match.
    lumen::dropdown::fillEntries(list, dataList, buttonList, makeEntry(), rowWidth(), rowHeight());
    // An empty list has no first item to select: the widget starts without a choice.
    if (dataList && !dataList->empty())
        selectSomething((*dataList)[0]->name.value_or(""), (*dataList)[0]->label.value_or(""));
    updateButtonPositions();
    dropPanel->resize(rowWidth(), getPanelHeight());
    header->button->onUp->callback = [this] { onDropdown(); };
    lumen::dropdown::mountParts(*this, *dropPanel, list, *header);
}

LumUIDropDownMenuCustom::~LumUIDropDownMenuCustom() = default;

double LumUIDropDownMenuCustom::rowHeight() const { return header->background->get_height(); }
double LumUIDropDownMenuCustom::rowWidth() const { return header->background->get_width(); }

// The button remembers its index, not its entry, and onClickItem looks the entry up at click time.
// A button built for index 2 must therefore sit at position 2 of the list, or a click on it
// selects another entry.
Ref<LumUIButton> LumUIDropDownMenuCustom::makeListButton(int32_t i, const std::string& label,
                                                         const std::string& name) {
    Ref<LumUIButton> b = lumen::dropdown::makeEntry(label, name, rowWidth(), rowHeight());
    b->onUp->callback = [this, i] { onClickItem(i); };
    return b;
}

// Gives the shared helpers a way to build entries wired to this widget. It captures a raw `this`,
// so the function must not be kept beyond the widget's life.
lumen::dropdown::MakeEntry LumUIDropDownMenuCustom::makeEntry() {
    return [this](int32_t i, const std::string& label, const std::string& name) {
        return makeListButton(i, label, name);
    };
}

// ---- layout ----

void LumUIDropDownMenuCustom::updateButtonPositions() {
    // With rows of 20, a header box at y 100 and three entries, the panel goes to 120 when it
    // drops down and to 100 - 60 = 40 when it drops up. Dropping down with currentScroll at 1,
    // entry 0 is parked at -99999, entry 1 takes 120 and entry 2 takes 140.
    const double h = rowHeight();
    double panelY = header->background->y;
    if (dropsUp()) panelY -= getPanelHeight();
    else panelY += h;
    dropPanel->set_y(panelY);
    if (!list) return;
    // Entries scrolled past are moved out of sight; their visibility is the open state's.
    double slot = 0;
    for (size_t k = 0; k < list->size(); ++k) {
        LumUIButton* b = (*list)[k].get();
        // A null entry takes no slot, so those after it close up, while getPanelHeight still
        // counts it.
        if (!b) continue;
        if (int32_t(k) < currentScroll) {
            b->set_y(-99999);
        } else {
            b->set_y(panelY + slot * h);
            slot += 1;
        }
    }
}

// Counts the whole list, scrolled past or not, so the panel keeps its height while scrolling.
// Without a list the height is 0.
double LumUIDropDownMenuCustom::getPanelHeight() const { return double(list ? list->size() : 0) * rowHeight(); }

// The extra row is the header's own. With three rows of 20 and a game height of 720, a widget at y
// 640 just fits, as 640 + 60 + 20 is not above 720, and one at 650 does not.
bool LumUIDropDownMenuCustom::exceedsHeight() const { return y + getPanelHeight() + rowHeight() > LumG::height; }

// Worked out anew at each call, so under Automatic the answer can change when the widget moves or
// the list grows. The parts themselves move only when updateButtonPositions next runs.
bool LumUIDropDownMenuCustom::dropsUp() const {
    switch (dropDirection) {
        case LumUIDropDownMenuDropDirection::Up: return true;
        case LumUIDropDownMenuDropDirection::Automatic: return exceedsHeight();
        default: return false;
    }
}

// Redoes the layout at once; writing the dropDirection field directly leaves the parts where they
// are until the next layout.
LumUIDropDownMenuDropDirection LumUIDropDownMenuCustom::set_dropDirection(LumUIDropDownMenuDropDirection d) {
    dropDirection = d;
    updateButtonPositions();
    return d;
}

// ---- open, close and pick ----

void LumUIDropDownMenuCustom::showList(bool b) {
    // Visible and active are switched together, so the entries of a closed column are neither
    // drawn nor left reacting to the mouse.
    if (list)
        for (const Ref<LumUIButton>& e : *list) {
            if (!e) continue;
            e->set_visible(b);
            e->set_active(b);
        }
    dropPanel->set_visible(b);
    // Opening and closing both go back to the first entry, so a reopened column starts at the top.
    // The layout is redone only if the offset really changed.
    if (currentScroll != 0) {
        currentScroll = 0;
        updateButtonPositions();
    }
    lumen::LumUI::forceFocus(b, this);
}

void LumUIDropDownMenuCustom::onDropdown() { showList(!dropPanel->visible); }

// The choice is stored and the column closed before the callback runs, so the callback sees the
// new state and may reopen or refill the list itself. The id is a copy and does not depend on the
// entry afterwards. If no entry is found, the call ends before anything changes.
void LumUIDropDownMenuCustom::onClickItem(int32_t i) {
    LumUIButton* entry = getBtnByIndex(i);
    if (!entry) return;
    const Ref<LumUIButton> keep(entry);  // the callback may refill the list
    const std::string id = entry->name.value_or("");
    selectSomething(id, lumen::dropdown::labelText(*entry));
    showList(false);
    if (callback) callback(id);
    if (broadcastToLumUI) lumen::LumUI::event(CLICK_EVENT, this, runtime::Dynamic(id), params);
}

// ---- selection ----

void LumUIDropDownMenuCustom::selectSomething(const std::string& name, const std::string& label) {
    // The id setter also stores the matching entry's label, but the label setter is still needed
    // when the id stays the same. If id "0" labelled "Easy" is replaced by id "0" labelled
    // "Normal", set_selectedId returns at once and set_selectedLabel then finds and stores
    // "Normal".
    header->text->set_text(label);
    set_selectedId(name);
    set_selectedLabel(label);
}

// Id, label and header text change together, and only on a match. The argument comes back either
// way, so the return value does not tell whether the choice changed.
std::optional<std::string> LumUIDropDownMenuCustom::set_selectedId(const std::optional<std::string>& id) {
    if (id == _selectedId) return id;
    if (LumUIButton* b = lumen::dropdown::entryNamed(list, id)) {
        _selectedId = id;
        _selectedLabel = lumen::dropdown::labelText(*b);
        header->text->set_text(*_selectedLabel);
    }
    return id;
}

// Null is ignored, so this setter cannot clear the choice. Entries that share a label can be told
// apart only through set_selectedId.
std::optional<std::string> LumUIDropDownMenuCustom::set_selectedLabel(const std::optional<std::string>& label) {
    if (label == _selectedLabel || !label) return label;
    if (LumUIButton* b = lumen::dropdown::entryLabelled(list, *label)) {
        _selectedId = b->name;
        _selectedLabel = label;
        header->text->set_text(*label);
    }
    return label;
}

void LumUIDropDownMenuCustom::changeLabelByIndex(int32_t i, const std::string& label) {
    lumen::dropdown::relabel(getBtnByIndex(i), label);
}

void LumUIDropDownMenuCustom::changeLabelById(const std::string& name, const std::string& label) {
    lumen::dropdown::relabel(getBtnById(name), label);
}

// The pointer is borrowed from the list. Hold a Ref, as onClickItem does, if the entry has to
// survive a refill.
LumUIButton* LumUIDropDownMenuCustom::getBtnByIndex(int32_t i) const { return lumen::dropdown::entryAt(list, i); }

LumUIButton* LumUIDropDownMenuCustom::getBtnById(const std::string& name) const {
    return lumen::dropdown::entryNamed(list, name);
}

// Selection follows the refill because the setters must search the new entries, and the panel is
// then sized from the new count. An absent or empty data list selects nothing.
void LumUIDropDownMenuCustom::setData(Items dataList) {
    lumen::dropdown::refillEntries(*this, list, dataList, makeEntry());
    if (dataList && !dataList->empty())
        selectSomething((*dataList)[0]->name.value_or(""), (*dataList)[0]->label.value_or(""));
    dropPanel->resize(rowWidth(), getPanelHeight());
    updateButtonPositions();
}

std::vector<Ref<lumen::StrNameLabel>> LumUIDropDownMenuCustom::makeStrIdLabelArray(
    const std::vector<std::string>& texts, bool useIndexID) {
    return lumen::dropdown::makeStrIdLabelArray(texts, useIndexID);
}

// ---- interface properties ----

bool LumUIDropDownMenuCustom::set_skipButtonUpdate(bool value) {
    // The flag is kept here and passed on to the header's button; the entries in the list are not
    // told.
    skipButtonUpdate = value;
    if (header && header->button) header->button->set_skipButtonUpdate(value);
    return value;
}

runtime::Dynamic LumUIDropDownMenuCustom::set_params(const runtime::Dynamic& p) { return params = p; }

// ---- frame, visibility, end ----

bool LumUIDropDownMenuCustom::mouseOverlapping() const {
    lumen::LumMouse* mouse = LumG::mouse.get();
    if (!mouse) return false;
    auto* self = const_cast<LumUIDropDownMenuCustom*>(this);
    // The mouse and both boxes are measured in this one camera, so their coordinates can be
    // compared.
    lumen::LumCamera* camera = get_camera();
    const Ref<lumen::LumPoint> m = mouse->getScreenPosition(camera);
    bool over = pointOver(*self, *m, camera, get_width(), get_height());
    // A column opened upward lies above the widget's own top; a press on it is no press outside.
    if (!over && dropPanel && dropPanel->visible)
        over = pointOver(*dropPanel, *m, camera, dropPanel->get_width(), dropPanel->get_height());
    m->put();
    return over;
}

void LumUIDropDownMenuCustom::update(double elapsed) {
    // The children update first, so an entry released in this frame may already have closed the
    // column; the next test then skips scrolling and the outside press.
    LumUIGroup::update(elapsed);
    if (!dropPanel || !dropPanel->visible) return;
    lumen::LumMouse* mouse = LumG::mouse.get();
    if (list && list->size() > 1 && canScroll) {
        // The offset moves by one per frame however far the wheel turned, and up wins if both
        // directions arrive together. It stays between 0 and size - 1: with three entries it stops
        // at 2, which leaves the last entry in the top slot.
        const int32_t wheel = mouse ? mouse->wheel : 0;
        auto justPressed = [](int32_t code) { return LumG::keys && LumG::keys->justPressedKeys().check(code); };
        if (wheel > 0 || justPressed(lumen::LumKey::UP)) {
            if (--currentScroll < 0) currentScroll = 0;
            updateButtonPositions();
        } else if (wheel < 0 || justPressed(lumen::LumKey::DOWN)) {
            const int32_t last = int32_t(list->size()) - 1;
            if (++currentScroll > last) currentScroll = last;
            updateButtonPositions();
        }
    }
    // A press on the header counts as inside. If it closed the column here, the release that
    // follows would open it again through onDropdown.
    if (mouse && mouse->get_justPressed() && !mouseOverlapping()) showList(false);
}

bool LumUIDropDownMenuCustom::set_visible(bool v) {
    // The panel's and the entries' states are read before the group's setter runs and put back
    // after it, so that showing the widget does not open a closed column.
    const bool panelShown = dropPanel && dropPanel->visible;
    const std::vector<bool> shown = lumen::dropdown::shownEntries(list);
    LumUIGroup::set_visible(v);
    // The column stays open or closed as it was.
    if (dropPanel) dropPanel->set_visible(panelShown);
    lumen::dropdown::restoreShown(list, shown);
    return v;
}

void LumUIDropDownMenuCustom::destroy() {
    // The entries are ended one by one before the list lets go of them. Clearing the callback
    // releases whatever it captured from the owner.
    LumUIGroup::destroy();
    dropPanel = lumen::LumDestroyUtil::destroy(dropPanel);
    if (list) {
        for (Ref<LumUIButton>& b : *list)
            if (b) b->destroy();
        list.reset();
    }
    callback = nullptr;
}

// ---- registration ----

#include "lumen/addons/ui/interfaces/CallableConv.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/util/EnumConv.hpp"

// C++ wants a specialisation declared before its first use, so this stands ahead of the
// registrations that convert the enum.
template <>
struct runtime::Conv<LumUIDropDownMenuDropDirection>
    : lumen::detail::EnumConv<LumUIDropDownMenuDropDirection, &customDropDirectionEnum> {};

RT_REFLECT(LumUIDropDownHeader, "LumUIDropDownHeader", lumen::LumUIGroup) {
    using T = LumUIDropDownHeader;
    using runtime::arg;
    using runtime::opt;
    b.constructor<int32_t, Ref<lumen::LumUI9SliceSprite>, Ref<LumUIText>, Ref<lumen::LumUISpriteButton>>(
         arg("Width", 120), opt("Background"), opt("Text"), opt("Button"))
        .field("background", &T::background)
        .field("text", &T::text)
        .field("button", &T::button)
        .method("destroy", &T::destroy);
}

// skipButtonUpdate and dropDirection are registered both as a field and with a setter, because the
// setters do more than store: one informs the header's button, the other redoes the layout.
RT_REFLECT(LumUIDropDownMenuCustom, "LumUIDropDownMenuCustom", lumen::LumUIGroup) {
    using T = LumUIDropDownMenuCustom;
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, double, T::Items, T::Callback, Ref<LumUIDropDownHeader>, Ref<lumen::LumUI9SliceSprite>,
                  T::Buttons>(arg("X", 0.0), arg("Y", 0.0), opt("DataList"), opt("Callback"), opt("Header"),
                              opt("DropPanel"), opt("ButtonList"))
        .staticField("CLICK_EVENT", &T::CLICK_EVENT)
        .field("skipButtonUpdate", static_cast<bool T::*>(&lumen::ILumUIClickable::skipButtonUpdate))
        .property("skipButtonUpdate", nullptr, &T::set_skipButtonUpdate)
        .property("selectedId", &T::get_selectedId, &T::set_selectedId)
        .property("selectedLabel", &T::get_selectedLabel, &T::set_selectedLabel)
        .field("_selectedId", &T::_selectedId)
        .field("_selectedLabel", &T::_selectedLabel)
        .field("currentScroll", &T::currentScroll)
        .field("canScroll", &T::canScroll)
        .field("header", &T::header)
        .field("list", &T::list)
        .field("dropPanel", &T::dropPanel);
    lumen::reflect::widgetParams<T>(b);
    b.field("dropDirection", &T::dropDirection)
        .property("dropDirection", nullptr, &T::set_dropDirection)
        .field("callback", &T::callback, runtime::mayBeNull)
        .staticMethod("makeStrIdLabelArray", &T::makeStrIdLabelArray, arg("StringArray"), arg("UseIndexID", false))
        .method("setData", &T::setData, arg("DataList"))
        .method("selectSomething", &T::selectSomething, arg("name"), arg("label"))
        .method("get_selectedId", &T::get_selectedId)
        .method("set_selectedId", &T::set_selectedId, arg("str"))
        .method("get_selectedLabel", &T::get_selectedLabel)
        .method("set_selectedLabel", &T::set_selectedLabel, arg("str"))
        .method("changeLabelByIndex", &T::changeLabelByIndex, arg("i"), arg("newLabel"))
        .method("changeLabelById", &T::changeLabelById, arg("name"), arg("newLabel"))
        .method("getBtnByIndex", &T::getBtnByIndex, arg("i"))
        .method("getBtnById", &T::getBtnById, arg("name"))
        .method("makeListButton", &T::makeListButton, arg("i"), arg("Label"), arg("Name"))
        .method("showList", &T::showList, arg("b"))
        .method("onDropdown", &T::onDropdown)
        .method("onClickItem", &T::onClickItem, arg("i"))
        .method("dropsUp", &T::dropsUp)
        .method("exceedsHeight", &T::exceedsHeight)
        .method("getPanelHeight", &T::getPanelHeight)
        .method("updateButtonPositions", &T::updateButtonPositions)
        .method("mouseOverlapping", &T::mouseOverlapping)
        .method("set_dropDirection", &T::set_dropDirection, arg("d"))
        .method("set_params", &T::set_params, arg("p"))
        .method("set_skipButtonUpdate", &T::set_skipButtonUpdate, arg("b"))
        .method("update", &T::update, arg("elapsed"))
        .method("set_visible", &T::set_visible, arg("v"))
        .method("destroy", &T::destroy);
}
