/*
 * Builds, lays out and drives a column of check boxes in which a click selects one. Data enters as
 * ids and labels through updateRadios; _refreshRadios turns them into reused or newly made boxes,
 * and updateActives ends that pass by setting each box's active flag and style. A click travels
 * from the box's callback through _onCheckBoxEvent and _onClick to checkOnly, which settles the
 * boxes and _selected before the callback or event goes out. The list widget must exist before the
 * first refresh, because that pass adds boxes to it and sizes it.
 */
#include "lumen/addons/ui/LumUIRadioGroup.hpp"

#include <cmath>

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/CheckStyle.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUIList.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

const std::string LumUIRadioGroup::CLICK_EVENT = "click_radio_group";

// The boxes are first made by updateRadios while both assets are still null; loadGraphics then
// stores the asset paths, loads them into those boxes and runs the layout again. The position is
// applied last, so both layout passes start from the origin.
LumUIRadioGroup::LumUIRadioGroup(double x, double y, std::optional<Strings> ids, std::optional<Strings> labels,
                                 Callback onClick, double ySpace, int32_t w, int32_t h, int32_t labelW,
                                 std::optional<std::string> more, LumPoint* prevOffset, LumPoint* nextOffset,
                                 LumUITypedButton* prev, LumUITypedButton* next)
    : LumUIGroup(0, 0) {
    _y_space = ySpace;
    _width = w;
    _height = h;
    _label_width = labelW;
    callback = std::move(onClick);
    _list = runtime::make<LumUIList>(0, 0, std::nullopt, 0, 0, std::move(more), LumUIList::STACK_VERTICAL, 0,
                                     prevOffset, nextOffset, prev, next);
    add(_list.get());
    updateRadios(ids ? std::move(ids) : Strings{}, labels ? std::move(labels) : Strings{});
    loadGraphics();
    set_x(x);
    set_y(y);
}

LumUIRadioGroup::~LumUIRadioGroup() = default;

// Restyles at once through updateActives. With a null style, active radios keep whatever look they
// have, and the next radio added to a non-empty group makes _refreshRadios derive a style again.
CheckStyle* LumUIRadioGroup::set_activeStyle(CheckStyle* style) {
    activeStyle = Ref<CheckStyle>(style);
    updateActives();
    return style;
}

CheckStyle* LumUIRadioGroup::set_inactiveStyle(CheckStyle* style) {
    inactiveStyle = Ref<CheckStyle>(style);
    updateActives();
    return style;
}

bool LumUIRadioGroup::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    for (const Ref<LumUICheckBox>& c : _list_radios) c->set_skipButtonUpdate(value);
    return value;
}

// Sets the active flag of each existing box without touching _list_active. _onClick tests
// _clickable itself, so the group refuses a selection whatever a single box's flag says.
bool LumUIRadioGroup::set_clickable(bool value) {
    _clickable = value;
    for (const Ref<LumUICheckBox>& c : _list_radios) c->set_active(value);
    return _clickable;
}

// Unchecks each radio, then checks those the predicate accepts. If several match, as with
// duplicate ids, _selected ends as the last matching index; if none match it keeps its old value,
// which is why the id and label setters reset it first. The predicate is used only during the
// call, so callers may capture locals by reference.
void LumUIRadioGroup::checkOnly(const std::function<bool(size_t)>& which) {
    for (size_t i = 0; i < _list_radios.size(); ++i) {
        _list_radios[i]->set_checked(false);
        if (which(i)) {
            _list_radios[i]->set_checked(true);
            _selected = int32_t(i);
        }
    }
}

// An index outside the radios clears the selection: with three radios, 5 matches no box, so all
// are unchecked, and since 5 >= 3 the stored and returned value becomes -1.
int32_t LumUIRadioGroup::set_selectedIndex(int32_t value) {
    _selected = value;
    for (size_t i = 0; i < _list_radios.size(); ++i) _list_radios[i]->set_checked(int32_t(i) == value);
    if (_selected < 0 || _selected >= get_numRadios()) _selected = -1;
    return _selected;
}

std::optional<std::string> LumUIRadioGroup::get_selectedId() const { return getId(_selected); }

std::optional<std::string> LumUIRadioGroup::set_selectedId(const std::optional<std::string>& value) {
    // Must precede checkOnly, which writes _selected only on a match. A null or unknown id
    // therefore leaves -1, and the returned id is null.
    _selected = -1;
    checkOnly([&](size_t i) { return value && i < _ids.size() && _ids[i] == *value; });
    return get_selectedId();
}

std::optional<std::string> LumUIRadioGroup::get_selectedLabel() const { return getLabel(_selected); }

// Searches the stored labels, not the text on screen. A radio showing the "<id>" fallback has no
// entry in _labels and can't be found by that text.
std::optional<std::string> LumUIRadioGroup::set_selectedLabel(const std::optional<std::string>& value) {
    _selected = -1;
    checkOnly([&](size_t i) { return value && i < _labels.size() && _labels[i] == *value; });
    return get_selectedLabel();
}

std::optional<std::string> LumUIRadioGroup::getId(int32_t index) const {
    if (index >= 0 && size_t(index) < _ids.size()) return _ids[size_t(index)];
    return std::nullopt;
}

std::optional<std::string> LumUIRadioGroup::getLabel(int32_t index) const {
    if (index >= 0 && size_t(index) < _labels.size()) return _labels[size_t(index)];
    return std::nullopt;
}

// The range tests come first so that the vector is indexed only when valid. Radios left over after
// the group shrinks still exist but are hidden, so they give false.
bool LumUIRadioGroup::getIsVisible(int32_t index) const {
    return index >= 0 && index < get_numRadios() && _list_radios[size_t(index)]->visible;
}

bool LumUIRadioGroup::updateId(int32_t index, const std::string& id) {
    if (index >= get_numRadios()) return false;
    if (index >= 0) {
        // _ids can be shorter than the radios after the group has shrunk. With five radios and two
        // ids, updating index 3 grows _ids to four entries, with an empty string at index 2, and
        // the next _refreshRadios lays out four radios.
        if (size_t(index) >= _ids.size()) _ids.resize(size_t(index) + 1);
        _ids[size_t(index)] = id;
    }
    return true;
}

// Unlike updateId, this also changes the box on screen straight away, after putting its button
// back to _label_width.
bool LumUIRadioGroup::updateLabel(int32_t index, const std::string& label) {
    if (index >= get_numRadios()) return false;
    if (index >= 0) {
        if (size_t(index) >= _labels.size()) _labels.resize(size_t(index) + 1);
        _labels[size_t(index)] = label;
        LumUICheckBox* c = _list_radios[size_t(index)].get();
        if (c->button) c->button->set_width(_label_width);
        c->set_text(label);
    }
    return true;
}

void LumUIRadioGroup::show(bool value) {
    // destroy drops _list, so a call after it does nothing.
    if (!_list || !_list->_sprites) return;
    for (const Ref<LumSprite>& m : *_list->_sprites)
        if (m) m->set_visible(value);
}

// Scrolls first, then resizes, and only then reads the two counts, so the returned pair reflects
// both changes. The height is the row step times the lines plus 1: a step of 25 and 4 lines give
// 101. Without lines, or when the list isn't stacked vertically, the height stays as it is.
Ref<LumPoint> LumUIRadioGroup::setLineScroll(int32_t index, std::optional<double> lines) {
    _list->set_scrollIndex(index);
    if (lines && _list->stacking == LumUIList::STACK_VERTICAL) set_height(_y_space * *lines + 1);
    return LumPoint::get(_list->amountPrevious, _list->amountNext);
}

// The flag belongs to the position, not the id, so it outlasts a later updateRadios. An index out
// of range changes no flag but still reapplies the styles.
void LumUIRadioGroup::setRadioActive(int32_t index, bool active) {
    if (index >= 0 && size_t(index) < _list_active.size()) _list_active[size_t(index)] = active;
    updateActives();
}

// Pushes _list_active out to the boxes; a radio with no flag counts as inactive. Where the
// matching style is null, only the active flag changes and the look is left alone.
void LumUIRadioGroup::updateActives() {
    for (size_t i = 0; i < _list_radios.size(); ++i) {
        const bool on = i < _list_active.size() && _list_active[i];
        LumUICheckBox* c = _list_radios[i].get();
        c->set_active(on);
        if (!on && inactiveStyle) inactiveStyle->applyToCheck(c);
        else if (on && activeStyle) activeStyle->applyToCheck(c);
    }
}

// Captures the first radio's current label font, alignment, colour and border, so that this look
// can be put back on a radio that has worn inactiveStyle. Gives null when there is no radio,
// button or label to copy from.
Ref<CheckStyle> LumUIRadioGroup::makeActiveStyle() {
    if (_list_radios.empty() || !_list_radios.front()->button) return nullptr;
    LumUIText* label = _list_radios.front()->button->getLabel();
    if (!label) return nullptr;
    auto border = runtime::make<BorderDef>(label->borderStyle, label->borderColor, label->borderSize,
                                           label->borderQuality);
    return runtime::make<CheckStyle>(0xFFFFFF, FontDef::copyFromLumText(label), label->get_alignment(), label->color,
                                     border);
}

void LumUIRadioGroup::loadGraphics(const Dynamic& box, const Dynamic& dot) {
    LumUIImages::install();
    // Null selects the default path, a sprite is reduced to the key of its graphic (or null if it
    // has none), and anything else passes through. Omitting an argument thus returns that image to
    // the default instead of keeping the previous one.
    auto asset = [](const Dynamic& given, const char* fallback) {
        if (given.isNull()) return Dynamic(std::string(fallback));
        if (auto* s = given.as<LumSprite>())
            return s->graphic && s->graphic->key ? Dynamic(*s->graphic->key) : Dynamic();
        return given;
    };
    // Stored as well as loaded, because _refreshRadios passes these assets to radios it makes
    // later.
    _box_asset = asset(box, DEFAULT_BOX);
    _dot_asset = asset(dot, DEFAULT_DOT);
    for (const Ref<LumUICheckBox>& c : _list_radios) {
        if (c->box) c->box->loadGraphic(_box_asset, true);
        if (c->mark) c->mark->loadGraphic(_dot_asset);
    }
    _refreshRadios();
}

void LumUIRadioGroup::updateRadios(std::optional<Strings> ids, std::optional<Strings> labels) {
    _ids = ids ? std::move(*ids) : Strings{};
    _labels = labels ? std::move(*labels) : Strings{};
    // Hides every radio so that the refresh can show again just those that have an id. Going from
    // five ids to two leaves radios 0 and 1 visible with new labels, and keeps 2 to 4 hidden for
    // reuse. _selected is not changed here.
    for (const Ref<LumUICheckBox>& c : _list_radios) c->set_visible(false);
    _refreshRadios();
}

// Walks the ids in order, reusing the radio at each index or making one. The running position
// starts at the group's own, or at the first radio's if that exists, and moves down by _y_space
// per row.
void LumUIRadioGroup::_refreshRadios() {
    double xx = x, yy = y, maxX = 0, maxY = 0;
    // Held through the whole pass while boxes are added, moved and resized; a fixed-size group
    // then refreshes its list once at the end.
    _list->_skipRefresh = true;
    for (size_t i = 0; i < _ids.size(); ++i) {
        const std::string& id = _ids[i];
        // An id without a label shows itself in angle brackets: ids "a", "b" with the single label
        // "One" give "One" and "<b>". The fallback is not stored, so getLabel(1) is still null.
        const std::string label = i < _labels.size() ? _labels[i] : "<" + id + ">";
        LumUICheckBox* c = nullptr;
        if (i < _list_radios.size()) {
            c = _list_radios[i].get();
            c->set_visible(true);
            c->set_text(label);
            // The first radio is the anchor: it isn't moved, and the rows below line up with where
            // it now stands.
            if (i == 0) {
                xx = c->x;
                yy = c->y;
            } else {
                // Only the placed position is cut to whole pixels; yy keeps its fraction, so
                // errors don't add up. A step of 22.5 from 0 places rows at 0, 22 and 45.
                c->set_x(std::trunc(xx));
                c->set_y(std::trunc(yy));
            }
        } else {
            const Dynamic params = Dynamic::array({Dynamic(id), Dynamic(false)});
            auto made = runtime::make<LumUICheckBox>(0, 0, _box_asset, _dot_asset, label, _label_width, params);
            c = made.get();
            // The group sends its own CLICK_EVENT from _onClick, so the box's broadcast is
            // switched off.
            c->broadcastToLumUI = false;
            // Both captures are raw pointers, so the closure keeps neither the group nor the box
            // alive.
            c->callback = [this, c] { _onCheckBoxEvent(c); };
            _list->add(c);
            c->set_x(std::trunc(xx));
            c->set_y(std::trunc(yy));
            c->set_text(label);
            // Later radios take their style, button size and text offset from the first, so
            // adjustments made to that one carry over to new rows.
            if (!_list_radios.empty()) {
                LumUICheckBox* first = _list_radios.front().get();
                c->button->copyStyle(first->button.get());
                // Runs once a second radio is being added, so a group with one radio gets no
                // automatic style. The temporary reference lives until the call returns, by which
                // time activeStyle holds its own.
                if (!activeStyle) set_activeStyle(makeActiveStyle().get());
                c->button->set_width(first->button->get_width());
                c->button->set_height(first->button->get_height());
                c->set_textX(first->textX);
                c->set_textY(first->textY);
            }
            // Both vectors grow together, keeping one flag per radio; new radios start active.
            _list_radios.push_back(made);
            _list_active.push_back(true);
        }
        maxX = std::max(maxX, xx + c->get_width());
        maxY = std::max(maxY, yy + c->get_height());
        yy += _y_space;
    }
    if (!fixedSize) {
        maxX += 5;
        maxY += 5;
        // The list is only ever enlarged here, while the group takes the computed size even if
        // that is smaller.
        if (_list->get_width() < maxX) _list->set_width(maxX);
        if (_list->get_height() < maxY) _list->set_height(maxY);
        set_width(maxX);
        set_height(maxY);
    }
    _list->_skipRefresh = false;
    if (fixedSize) _list->refreshList();
    updateActives();
}

void LumUIRadioGroup::_onCheckBoxEvent(LumUICheckBox* choice) { _onClick(choice, true); }

bool LumUIRadioGroup::_onClick(LumUICheckBox* choice, bool doCallback) {
    if (!_clickable) return false;
    // The selection is settled before the callback runs, so the callback already sees the new
    // choice.
    checkOnly([&](size_t i) { return _list_radios[i].get() == choice; });
    if (doCallback) {
        if (callback) callback(get_selectedId().value_or(""));
        if (broadcastToLumUI) {
            // Read again rather than reused, since the callback may have changed the selection. A
            // missing id is sent as null here, whereas the callback receives an empty string.
            const std::optional<std::string> id = get_selectedId();
            LumUI::event(CLICK_EVENT, this, id ? Dynamic(*id) : Dynamic(), params);
        }
    }
    return true;
}

double LumUIRadioGroup::set_width(double value) {
    LumUIGroup::set_width(value);
    // With a fixed size the list follows the group; otherwise _refreshRadios sizes the list
    // itself. The null test matters once destroy has dropped _list.
    if (fixedSize && _list) _list->set_width(value);
    return value;
}

double LumUIRadioGroup::set_height(double value) {
    LumUIGroup::set_height(value);
    if (fixedSize && _list) _list->set_height(value);
    return value;
}

// The group's own references and data go first and the base class is torn down last.
void LumUIRadioGroup::destroy() {
    U::clearArray(_list_radios);
    _list_active.clear();
    _list = nullptr;
    _ids.clear();
    _labels.clear();
    LumUIGroup::destroy();
}

}  // namespace lumen

#include "lumen/addons/ui/interfaces/CallableConv.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "lumen/ui/ActionReflect.hpp"

RT_REFLECT(lumen::LumUIRadioGroup, "lumen.addons.ui.LumUIRadioGroup", lumen::LumUIGroup) {
    using R = lumen::LumUIRadioGroup;
    using runtime::arg;
    using runtime::opt;
    // Default arguments are not part of a constructor's type, so 25, 100, 20 and 100 are repeated
    // from the header and must be kept equal to it. Each field paired with a property that has a
    // null getter adds the setter, which is where the side effects on the radios happen.
    b.constructor<double, double, std::optional<R::Strings>, std::optional<R::Strings>, R::Callback, double, int32_t,
                  int32_t, int32_t, std::optional<std::string>, lumen::LumPoint*, lumen::LumPoint*,
                  lumen::LumUITypedButton*, lumen::LumUITypedButton*>(
         arg("X"), arg("Y"), opt("ids_"), opt("labels_"), opt("callback_"), arg("y_space_", 25.0), arg("width_", 100),
         arg("height_", 20), arg("label_width_", 100), opt("MoreString"), opt("PrevButtonOffset"),
         opt("NextButtonOffset"), opt("PrevButton"), opt("NextButton"))
        .staticField("CLICK_EVENT", &R::CLICK_EVENT)
        .field("activeStyle", &R::activeStyle)
        .property("activeStyle", nullptr, &R::set_activeStyle)
        .field("inactiveStyle", &R::inactiveStyle)
        .property("inactiveStyle", nullptr, &R::set_inactiveStyle)
        .field("skipButtonUpdate", static_cast<bool R::*>(&lumen::ILumUIClickable::skipButtonUpdate))
        .property("skipButtonUpdate", nullptr, &R::set_skipButtonUpdate)
        .field("callback", &R::callback, runtime::mayBeNull);
    lumen::reflect::widgetParams<R>(b);
    b.field("fixedSize", &R::fixedSize)
        .field("_list_active", &R::_list_active)
        .field("_list", &R::_list)
        .field("_box_asset", &R::_box_asset)
        .field("_dot_asset", &R::_dot_asset)
        .field("_labels", &R::_labels)
        .field("_ids", &R::_ids)
        .field("_label_width", &R::_label_width)
        .field("_width", &R::_width)
        .field("_height", &R::_height)
        .field("_y_space", &R::_y_space)
        .field("_selected", &R::_selected)
        .field("_clickable", &R::_clickable)
        .field("_list_radios", &R::_list_radios)
        .property("clickable", &R::get_clickable, &R::set_clickable)
        .property("selectedIndex", &R::get_selectedIndex, &R::set_selectedIndex)
        .property("selectedId", &R::get_selectedId, &R::set_selectedId)
        .property("selectedLabel", &R::get_selectedLabel, &R::set_selectedLabel)
        .property("numRadios", &R::get_numRadios)
        .method("updateRadios", &R::updateRadios, opt("ids"), opt("labels"))
        .method("loadGraphics", &R::loadGraphics, opt("Box"), opt("Dot"))
        .method("getRadios", &R::getRadios)
        .method("getId", &R::getId, arg("i"))
        .method("getLabel", &R::getLabel, arg("i"))
        .method("getIsVisible", &R::getIsVisible, arg("i"))
        .method("updateId", &R::updateId, arg("i"), arg("id"))
        .method("updateLabel", &R::updateLabel, arg("i"), arg("label_"))
        .method("show", &R::show, arg("b"))
        .method("setLineScroll", &R::setLineScroll, arg("index"), opt("lines"))
        .method("setRadioActive", &R::setRadioActive, arg("i"), arg("b"))
        .method("updateActives", &R::updateActives)
        .method("makeActiveStyle", &R::makeActiveStyle)
        .method("_refreshRadios", &R::_refreshRadios)
        .method("_onClick", &R::_onClick, arg("checkBox"), arg("doCallback"));
}
