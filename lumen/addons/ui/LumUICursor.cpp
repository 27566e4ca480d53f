/*
 * Moves a keyboard and gamepad pointer across UI widgets and turns its clicks into fake mouse
 * events sent to the stage. Widgets sit in sorted lists held by sorted records. listIndex and
 * location select one widget, and _updateCursor points _widgets at the selected list and places
 * the sprite beside that widget. On each update, real mouse motion is followed first; then
 * _checkKeys turns chords into _doInput moves and into presses, drags and releases aimed at the
 * current widget. Jumps, presses and clicks are reported through the callback. The end of the file
 * exposes the class to runtime reflection.
 */
#include "lumen/addons/ui/LumUICursor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/AnchorPoint.hpp"
#include "lumen/addons/ui/LumMultiGamepad.hpp"
#include "lumen/addons/ui/LumMultiGamepadAnalogStick.hpp"
#include "lumen/addons/ui/LumMultiKey.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/LumUIMouse.hpp"
#include "lumen/addons/ui/interfaces/ICursorPointable.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "lumen/input/LumBaseKeyList.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

constexpr int32_t TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17, ALT = 18, LEFT = 37, UP = 38, RIGHT = 39,
                  DOWN = 40, KEY_A = 65, KEY_D = 68, KEY_S = 83, KEY_W = 87, NUMPADTWO = 98, NUMPADFOUR = 100,
                  NUMPADSIX = 102, NUMPADEIGHT = 104;
constexpr int32_t LEFT_STICK = 19, RIGHT_STICK = 20;

// Falls back to a built-in finger when no image is given. The constructor makes this choice from
// the game height: 399 gives FINGER_SMALL, 400 gives FINGER_BIG.
Dynamic defaultImage(const Dynamic& image) {
    if (!image.isNull()) return image;
    return Dynamic(std::string(LumG::height < 400 ? LumUICursor::FINGER_SMALL : LumUICursor::FINGER_BIG));
}

// Drops the fraction toward zero, so 7.9 becomes 7 and -3.7 becomes -3. The value must be finite
// and fit in 32 bits, because the cast is undefined otherwise; addWidgetList checks for infinity
// before calling it.
int32_t trunc32(double v) { return int32_t(std::trunc(v)); }

// A cross-cast from the sprite to an interface it may also implement. A null sprite gives false.
bool pointable(LumSprite* w) { return dynamic_cast<ICursorPointable*>(w) != nullptr; }

// Adapts a three-way compare (negative, zero, positive) to the less-than test the standard sort
// wants. Being stable, it leaves widgets that compare equal in the order they were added.
template <class Cmp>
void stableSort(std::vector<Ref<LumSprite>>& list, Cmp cmp) {
    std::stable_sort(list.begin(), list.end(),
                     [&](const Ref<LumSprite>& a, const Ref<LumSprite>& b) { return cmp(a.get(), b.get()) < 0; });
}

Ref<LumBaseMultiInput> key(int32_t code, LumBaseMultiInput::Codes combos = std::nullopt,
                           LumBaseMultiInput::Codes forbiddens = std::nullopt) {
    return make<LumMultiKey>(code, std::move(combos), std::move(forbiddens));
}

Ref<LumBaseMultiInput> button(LumGamepad* pad, int32_t id) { return make<LumMultiGamepad>(pad, id); }

// One stick axis yields two separate inputs, told apart by the positive flag, so each direction
// can sit in its own key list.
Ref<LumBaseMultiInput> stick(LumGamepad* pad, int32_t id, XY axis, bool positive) {
    return make<LumMultiGamepadAnalogStick>(pad, LumStickInput{id, axis, positive});
}

}  // namespace

LumUICursor::LumUICursor(Callback callbackArg, int32_t inputMethodArg, int32_t defaultKeys, const Dynamic& image)
    : LumUISprite(0, 0, defaultImage(image)) {
    inputMethod = inputMethodArg;
    // Start with one empty record, so addWidget has a list to fill before any list has been added.
    // _widgets shares that list with the record, so a change through one is seen through the
    // other.
    _lists.push_back(ListRecord{0, 0, std::make_shared<WidgetList>()});
    _widgets = _lists[0].widgets;
    anchor = make<Anchor>(-2, 0, Anchor::LEFT, Anchor::CENTER, Anchor::RIGHT, Anchor::CENTER);
    // Also looks for a gamepad, using gamepadAutoConnect and falling back to a pad the manager
    // lists.
    setDefaultKeys(defaultKeys);
    callback = std::move(callbackArg);
    // A zero scroll factor pins the cursor to the screen until _updateCursor copies the factor of
    // a selected widget.
    if (scrollFactor) scrollFactor.set(0, 0);
    if (LumG::mouse) {
        // The click code needs the extra controls of LumUIMouse. An existing one is shared;
        // otherwise a new one takes over the old mouse's cursor container and becomes the global
        // mouse. Without a global mouse _newMouse stays null, which later uses check for.
        if (auto* ui = dynamic_cast<LumUIMouse*>(LumG::mouse.get())) {
            _newMouse = Ref<LumUIMouse>(ui);
        } else {
            auto replacement = make<LumUIMouse>(LumG::mouse->cursorContainer.get());
            _newMouse = replacement;
            LumG::set_mouse(replacement.get());
        }
    }
}

LumUICursor::~LumUICursor() = default;

// ---- widget lists ----

void LumUICursor::addWidgetsFromUI(LumUI* ui) {
    if (!ui) return;
    // Without explicit cursor lists, the direct members that are pointable or groups go into the
    // current list, and the selection is left alone. With lists, each becomes its own record and
    // the first is selected.
    if (!ui->cursorLists) {
        if (!ui->_sprites) return;
        const WidgetList members = *ui->_sprites;
        for (const Ref<LumSprite>& m : members)
            if (m && (pointable(m.get()) || dynamic_cast<LumUIGroup*>(m.get()))) addWidget(m.get());
        return;
    }
    for (const WidgetList& list : *ui->cursorLists) addWidgetList(list);
    // Adding lists can replace the first record's list and reorder the records, so _widgets is
    // taken afresh before set_location measures the list's length.
    _widgets = _lists.empty() ? nullptr : _lists[0].widgets;
    set_location(0);
    set_listIndex(0);
}

void LumUICursor::addWidget(LumSprite* widget) {
    if (!widget || !_widgets) return;
    // This test comes before the group test because a widget can be both. LumUICheckBox is a
    // pointable group, so it is added as one stop; the other way round, its inner parts would be
    // added instead.
    if (pointable(widget)) {
        _widgets->push_back(Ref<LumSprite>(widget));
    } else if (auto* group = dynamic_cast<LumUIGroup*>(widget)) {
        if (group->_sprites) {
            // A copy: the members stay as they are while the list is filled.
            const WidgetList members = *group->_sprites;
            for (const Ref<LumSprite>& m : members)
                if (m && dynamic_cast<ILumUIWidget*>(m.get())) addWidget(m.get());
        }
    }
    stableSort(*_widgets, &LumUICursor::_sortXYVisible);
}

// Adds a record positioned at the top left corner of its widgets, which is what vertical moves
// between lists compare. Widgets at (10.6, 40) and (5, 80.9) give a record at (5, 40), a corner
// where no widget needs to be. Null entries are skipped.
void LumUICursor::addWidgetList(const WidgetList& list) {
    for (const ListRecord& r : _lists)
        if (r.widgets && *r.widgets == list) return;
    // An empty list has no bounds; its record sits at (0, 0).
    double left = std::numeric_limits<double>::infinity(), top = left;
    for (const Ref<LumSprite>& w : list) {
        if (!w) continue;
        left = std::min(left, w->x);
        top = std::min(top, w->y);
    }
    const int32_t rx = std::isfinite(left) ? trunc32(left) : 0;
    const int32_t ry = std::isfinite(top) ? trunc32(top) : 0;
    size_t target;
    // The constructor's empty record is reused for the first real list; otherwise it would remain
    // as an empty stop when moving between lists.
    if (_lists.size() == 1 && _lists[0].widgets && _lists[0].widgets->empty()) {
        target = 0;
        _lists[0].widgets = std::make_shared<WidgetList>();
        _lists[0].x = rx;
        _lists[0].y = ry;
    } else {
        _lists.push_back(ListRecord{rx, ry, std::make_shared<WidgetList>()});
        target = _lists.size() - 1;
    }
    // addWidget writes to whatever _widgets points at, so it is aimed at the new list during the
    // fill and then put back. The filling must finish before the records are sorted, since the
    // sort can move the record that target names.
    std::shared_ptr<WidgetList> before = _widgets;
    _widgets = _lists[target].widgets;
    for (const Ref<LumSprite>& w : list) addWidget(w.get());
    _widgets = before;
    std::stable_sort(_lists.begin(), _lists.end(),
                     [](const ListRecord& a, const ListRecord& b) { return _sortXYWidgetList(a, b) < 0; });
    for (ListRecord& r : _lists)
        if (r.widgets) stableSort(*r.widgets, &LumUICursor::_sortXYVisible);
}

bool LumUICursor::removeWidget(LumSprite* widget) { return removeWidget(widget, _widgets.get()); }

// Takes out the first match in the given list only; other records may still hold the widget.
// Returns false when the list is null or the widget is not in it.
bool LumUICursor::removeWidget(LumSprite* widget, WidgetList* list) {
    if (!list) return false;
    auto it = std::find_if(list->begin(), list->end(), [&](const Ref<LumSprite>& w) { return w.get() == widget; });
    if (it == list->end()) return false;
    list->erase(it);
    stableSort(*list, &LumUICursor::_sortXYVisible);
    return true;
}

void LumUICursor::clearWidgets() {
    // Empties the shared list in place, so the record in _lists is emptied too but stays there.
    if (_widgets) _widgets->clear();
}

void LumUICursor::sortWidgets(SortMethod method) { sortWidgets(method, _widgets.get()); }

void LumUICursor::sortWidgets(SortMethod method, WidgetList* list) {
    if (!list) return;
    stableSort(*list, method == SortMethod::ID ? &LumUICursor::_sortIDVisible : &LumUICursor::_sortXYVisible);
}

// Null for any index outside the list, including the location -1 that stands for no selection.
LumSprite* LumUICursor::widgetAt(int32_t index) const {
    if (!_widgets || index < 0 || size_t(index) >= _widgets->size()) return nullptr;
    return (*_widgets)[size_t(index)].get();
}

LumSprite* LumUICursor::getCurrentWidget() const { return widgetAt(location); }

// Values past the end are clamped to the last widget: 9 in a list of 4 becomes 3, and anything
// from 0 up in an empty list becomes -1. Negative values are kept on purpose, because
// _updateCursor hides the cursor for them.
int32_t LumUICursor::set_location(int32_t value) {
    const int32_t length = int32_t(currentLength());
    if (value >= length) value = length - 1;
    location = value;
    _updateCursor();
    return location;
}

// Clamps to the existing records and resets the location, so a caller who wants a certain widget
// must set the list first and the location second, as jumpTo and jumpToXY do. With no records at
// all, an index of 0 or more becomes -1.
int32_t LumUICursor::set_listIndex(int32_t value) {
    const int32_t count = int32_t(_lists.size());
    if (value >= count) value = count - 1;
    else if (value < 0) value = 0;
    listIndex = value;
    set_location(0);
    _updateCursor();
    return listIndex;
}

// Visible widgets come first, then reading order: by y, then by x. Widgets at (50, 10), (0, 20)
// and (0, 10), all visible, end up as (0, 10), (50, 10), (0, 20). A horizontal move steps through
// this order, so it runs on from the end of one row to the start of the next.
int32_t LumUICursor::_sortXYVisible(LumSprite* a, LumSprite* b) {
    if (!a || !b) return 0;
    if (a->visible && !b->visible) return -1;
    if (!a->visible && b->visible) return 1;
    if (a->y < b->y) return -1;
    if (a->y > b->y) return 1;
    if (a->x < b->x) return -1;
    if (a->x > b->x) return 1;
    return 0;
}

int32_t LumUICursor::_sortIDVisible(LumSprite* a, LumSprite* b) {
    if (!a || !b) return 0;
    if (a->visible && !b->visible) return -1;
    if (!a->visible && b->visible) return 1;
    if (a->ID < b->ID) return -1;
    if (a->ID > b->ID) return 1;
    return 0;
}

// Orders the records top to bottom, then left to right. Horizontal moves between lists step
// through this order.
int32_t LumUICursor::_sortXYWidgetList(const ListRecord& a, const ListRecord& b) {
    if (a.y < b.y) return -1;
    if (a.y > b.y) return 1;
    if (a.x < b.x) return -1;
    if (a.x > b.x) return 1;
    return 0;
}

// ---- moves ----

int32_t LumUICursor::_wrapX(int32_t X, int32_t index, int32_t length) {
    // Meant for a step that has left the range. In a list of 5, stepping 1 from index 4 gives 5
    // and wraps to 0, and stepping -1 from index 0 gives -1 and wraps to 4. A step that stays
    // inside returns the old index, so _doInput handles that case itself.
    const int32_t n = index + X;
    if (n < 0) return n + length;
    if (n >= length) return n - length;
    return index;
}

namespace {

// The truncated position of one candidate of a vertical search: a widget or a record.
struct Spot {
    int32_t x, y;
};

// Lets one search serve both widgets and records; widgets win if both are given. An empty slot is
// still visited, marked as not present, so that the index passed on stays the true list index.
template <class Visit>
bool spots(const LumUICursor::WidgetList* widgets, const std::vector<LumUICursor::ListRecord>* records,
           Visit&& visit) {
    if (widgets) {
        for (size_t i = 0; i < widgets->size(); ++i) {
            const LumSprite* w = (*widgets)[i].get();
            visit(i, w ? Spot{trunc32(w->x), trunc32(w->y)} : Spot{0, 0}, w != nullptr);
        }
        return true;
    }
    if (records) {
        for (size_t i = 0; i < records->size(); ++i) visit(i, Spot{(*records)[i].x, (*records)[i].y}, true);
        return true;
    }
    return false;
}

// The nearest row in the move's direction (toward) or the farthest row the other way (wrap).
int32_t searchRows(int32_t Y, int32_t index, const LumUICursor::WidgetList* widgets,
                   const std::vector<LumUICursor::ListRecord>* records, bool toward) {
    std::optional<Spot> current;
    spots(widgets, records, [&](size_t i, Spot s, bool present) {
        if (int32_t(i) == index && present) current = s;
    });
    // A start outside its list (or on an empty slot) has no row to move from.
    if (!current) return -1;
    int32_t best = -1, bestDy = 0, bestDx = 0;
    spots(widgets, records, [&](size_t i, Spot s, bool present) {
        if (int32_t(i) == index || !present) return;
        // Positions were truncated, so widgets at y 10.2 and 10.9 count as the same row and are
        // skipped here.
        const int32_t dy = s.y - current->y;
        if (dy == 0) return;
        const bool below = dy > 0;
        // Toward keeps rows on the side Y points to; wrap keeps the opposite side. For a start at
        // y 60 moving down among rows at 0, 30, 60, 90 and 120, toward picks 90. From 120 nothing
        // lies below, so wrap looks up and picks the farthest row, 0.
        if (toward ? below != (Y > 0) : below == (Y > 0)) return;
        const int32_t ady = std::abs(dy), adx = std::abs(current->x - s.x);
        // The row distance decides first and the sideways distance only breaks ties. From x 100, a
        // row holding widgets at x 20 and x 90 gives the one at 90. On a full tie the earlier
        // index stays.
        const bool better = best == -1 || (toward ? ady < bestDy : ady > bestDy) || (ady == bestDy && adx < bestDx);
        if (better) {
            best = int32_t(i);
            bestDy = ady;
            bestDx = adx;
        }
    });
    return best;
}

}  // namespace

// Returns -1 when nothing lies in that direction, which _doInput takes as the cue to wrap.
int32_t LumUICursor::_findNextY(int32_t Y, int32_t index, const WidgetList* widgets,
                                const std::vector<ListRecord>* records) const {
    return searchRows(Y, index, widgets, records, true);
}

// Returns the starting index when there is no other row, so the result can be passed straight to a
// setter, unlike that of _findNextY.
int32_t LumUICursor::_wrapY(int32_t Y, int32_t index, const WidgetList* widgets,
                            const std::vector<ListRecord>* records) const {
    const int32_t i = searchRows(Y, index, widgets, records, false);
    return i == -1 ? index : i;
}

void LumUICursor::_doInput(int32_t X, int32_t Y, int32_t recursion) {
    // The flag cancels one move and clears itself. _checkKeys uses the same flag for a fresh
    // click, so whichever comes first consumes it.
    if (ignoreNextInput) {
        ignoreNextInput = false;
        return;
    }
    LumSprite* widget = nullptr;
    if (Y == 0) {
        const int32_t length = int32_t(currentLength());
        if (location + X >= 0 && location + X < length) {
            set_location(location + X);
        } else if (wrap) {
            if (_lists.size() == 1) {
                set_location(_wrapX(X, location, length));
            } else {
                // With several records, leaving the end of a list leads into the neighbouring
                // record, and leaving the last record leads round to the first.
                const int32_t count = int32_t(_lists.size());
                const int32_t i = listIndex + X >= 0 && listIndex + X < count ? listIndex + X
                                                                             : _wrapX(X, listIndex, count);
                set_listIndex(i);
                // set_listIndex has already switched _widgets, so this length is that of the new
                // list. Moving left enters it at its last widget, where moving right enters at its
                // first.
                if (X == -1) set_location(int32_t(currentLength()) - 1);
            }
        }
        widget = widgetAt(location);
    } else {
        const int32_t i = _findNextY(Y, location, _widgets.get(), nullptr);
        if (i != -1) {
            set_location(i);
            widget = widgetAt(location);
        } else if (wrap) {
            if (_lists.size() == 1) {
                set_location(_wrapY(Y, location, _widgets.get(), nullptr));
            } else {
                // The same search now runs over the record positions: the nearest record in that
                // direction, or the farthest one the other way. Moving up enters the chosen list
                // at its end.
                const int32_t j = _findNextY(Y, listIndex, nullptr, &_lists);
                set_listIndex(j != -1 ? j : _wrapY(Y, listIndex, nullptr, &_lists));
                if (Y == -1) set_location(int32_t(currentLength()) - 1);
            }
            widget = widgetAt(location);
        }
    }
    // Landing on a hidden widget repeats the same step from there. The count stops the recursion
    // when nothing is visible: a single list of three hidden widgets is retried three times, then
    // the move is reported as it stands.
    if (widget && _widgets && !widget->visible && recursion < int32_t(_widgets->size())) {
        _doInput(X, Y, recursion + 1);
        return;
    }
    // The widget is null when a vertical move finds no row and wrap is off, so the callback must
    // accept null. A horizontal move that cannot advance reports the widget it is still on.
    send("cursor_jump", widget);
}

// Searches all records, not just the selected one, and selects the first match. Returns false and
// leaves the selection untouched when the widget is in none of them.
bool LumUICursor::jumpTo(LumSprite* widget) {
    for (size_t r = 0; r < _lists.size(); ++r) {
        const auto& list = _lists[r].widgets;
        if (!list) continue;
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].get() == widget) {
                set_listIndex(int32_t(r));
                set_location(int32_t(i));
                return true;
            }
    }
    return false;
}

// Selects the visible widget under the point, edges included. Where several overlap, the one whose
// centre is nearest wins; squared distances give the same order as real ones, so no root is taken.
// A miss returns false and changes nothing.
bool LumUICursor::jumpToXY(double px, double py) {
    double bestDistance = std::numeric_limits<double>::infinity();
    int32_t bestList = -1, bestIndex = -1;
    for (size_t r = 0; r < _lists.size(); ++r) {
        const auto& list = _lists[r].widgets;
        if (!list) continue;
        for (size_t i = 0; i < list->size(); ++i) {
            LumSprite* w = (*list)[i].get();
            if (!w || !w->visible) continue;
            const double wx = w->x, wy = w->y, ww = w->get_width(), wh = w->get_height();
            if (px < wx || px > wx + ww || py < wy || py > wy + wh) continue;
            const double dx = wx + ww * 0.5 - px, dy = wy + wh * 0.5 - py;
            const double d = dx * dx + dy * dy;
            if (d < bestDistance) {
                bestDistance = d;
                bestList = int32_t(r);
                bestIndex = int32_t(i);
            }
        }
    }
    // The selection is changed only after the search, because set_listIndex changes the state the
    // cursor is drawn from.
    if (bestList < 0) return false;
    set_listIndex(bestList);
    set_location(bestIndex);
    return true;
}

// Steps from start until it rests on a visible widget, or sets the location to -1, which hides the
// cursor. The wrapped flag allows one trip round: with three hidden widgets and a forward start at
// 1, it visits 1, 2, 0, 1, 2 and then gives up.
void LumUICursor::findVisibleLocation(int32_t start, bool forward, bool wrapAround) {
    set_location(start);
    // Any start below the list (not only -1) ends the search: it could never reach a widget.
    if (location < 0) return;
    bool wrapped = false;
    while (true) {
        LumSprite* w = widgetAt(location);
        if (w && w->visible) return;
        const int32_t last = int32_t(currentLength()) - 1;
        if (forward) {
            if (location < last) {
                set_location(location + 1);
                continue;
            }
            if (!wrapAround || wrapped) {
                set_location(-1);
                return;
            }
            wrapped = true;
            set_location(0);
        } else {
            if (location > 0) {
                set_location(location - 1);
                continue;
            }
            if (!wrapAround || wrapped) {
                set_location(-1);
                return;
            }
            wrapped = true;
            set_location(last);
        }
        if (location < 0) return;
    }
}

// ---- placement ----

void LumUICursor::_updateCursor() {
    // Re-derived on every call, so a change to listIndex or to the records takes effect here. An
    // index out of range gives null, which hides the cursor below.
    _widgets = listIndex >= 0 && size_t(listIndex) < _lists.size() ? _lists[size_t(listIndex)].widgets : nullptr;
    if (location < 0 || _lists.empty() || !_widgets) {
        set_visible(false);
        return;
    }
    set_active(true);
    set_visible(true);
    LumSprite* widget = widgetAt(location);
    if (!widget || !anchor) return;
    LumObject* target = widget;
    // Copying the widget's scroll factor keeps the cursor beside it when the camera scrolls.
    if (widget->scrollFactor && scrollFactor) scrollFactor.set(widget->scrollFactor.x(), widget->scrollFactor.y());
    // A check box spans its label as well, so the cursor is anchored to the box image rather than
    // to the whole group.
    if (auto* check = dynamic_cast<LumUICheckBox*>(widget))
        if (check->box) target = check->box.get();
    anchor->anchorThing(this, target);
    const double W = LumG::width, H = LumG::height;
    bool flipH = false, flipV = false;
    // Past the right or bottom edge means the far edge beyond the game size.
    if (x < 0) {
        _flipAnchor(Anchor::LEFT, target);
        flipH = true;
    } else if (x + get_width() > W) {
        // In a game 640 wide, a cursor 20 wide at x 625 would reach 645, so the right side is
        // flipped.
        _flipAnchor(Anchor::RIGHT, target);
        flipH = true;
    }
    if (y < 0) {
        _flipAnchor(Anchor::TOP, target);
        flipV = true;
    } else if (y + get_height() > H) {
        _flipAnchor(Anchor::BOTTOM, target);
        flipV = true;
    }
    // Set on each placement, also to false, so the mirroring is undone once the cursor fits on the
    // screen again.
    set_flipX(flipH);
    set_flipY(flipV);
}

// Acts only when the anchor is attached to the side that overflowed; otherwise the position stays
// as it was. Each side has its own slot for the flipped anchor, and the slot's earlier value is
// handed to getFlipped. The main anchor is not replaced, so the next placement starts from it
// again.
void LumUICursor::_flipAnchor(const std::string& side, LumObject* target) {
    if (!anchor || !target) return;
    const std::optional<std::string>& xSide = anchor->x->side;
    const std::optional<std::string>& ySide = anchor->y->side;
    Ref<Anchor>* slot = nullptr;
    bool onX = true;
    if (side == Anchor::LEFT && xSide == Anchor::LEFT) slot = &_leftAnchor;
    else if (side == Anchor::RIGHT && xSide == Anchor::RIGHT) slot = &_rightAnchor;
    else if (side == Anchor::TOP && ySide == Anchor::TOP) slot = &_topAnchor, onX = false;
    else if (side == Anchor::BOTTOM && ySide == Anchor::BOTTOM) slot = &_bottomAnchor, onX = false;
    if (!slot) return;
    *slot = anchor->getFlipped(onX, !onX, slot->get());
    (*slot)->anchorThing(this, target);
}

bool LumUICursor::set_visible(bool value) { return LumUISprite::set_visible(value); }

// ---- the faked mouse ----

Ref<LumPoint> LumUICursor::_getWidgetPoint(LumCamera* camera) {
    LumSprite* widget = getCurrentWidget();
    if (!widget) return nullptr;
    if (!camera) camera = LumG::camera.get();
    Ref<LumPoint> p = widget->getScreenPosition();
    if (!p) return nullptr;
    // Scale the corner first, then add half the widget's size to reach its centre. The caller owns
    // the returned point and gives it back with put.
    if (camera) p->set(p->x * camera->totalScaleX, p->y * camera->totalScaleY);
    p->set(p->x + widget->get_width() * 0.5, p->y + widget->get_height() * 0.5);
    return p;
}

// made tells the caller whether the point was created here and must be returned with put. A point
// passed in still belongs to whoever passed it, and releasing it would pull it from under them.
Ref<LumPoint> LumUICursor::pointFor(LumPoint* given, bool& made) {
    made = false;
    if (given) return Ref<LumPoint>(given);
    Ref<LumPoint> p = _getWidgetPoint();
    made = p != nullptr;
    return p;
}

void LumUICursor::dispatchMouse(const char* type, double px, double py) {
    platform::Stage* stage = LumG::get_stage();
    if (!stage) return;
    // The real modifier keys are read here, so a click made with the cursor while shift is held
    // reports shift just as a mouse click would.
    const bool ctrl = LumG::keys && LumG::keys->pressed && LumG::keys->pressed->check(CONTROL);
    const bool alt = LumG::keys && LumG::keys->pressed && LumG::keys->pressed->check(ALT);
    const bool shift = LumG::keys && LumG::keys->pressed && LumG::keys->pressed->check(SHIFT);
    platform::MouseEvent e(type, true, false, px, py, ctrl, alt, shift);
    stage->dispatchEvent(e);
}

void LumUICursor::_doPress(LumPoint* given) {
    // The reference keeps the widget alive through the dispatch, since a handler may remove it
    // from the lists before the callback receives it.
    Ref<LumSprite> widget(getCurrentWidget());
    if (!widget) return;
    bool made = false;
    Ref<LumPoint> p = pointFor(given, made);
    if (!p) return;
    if (dispatchEvents) {
        const double zoom = LumG::camera ? LumG::camera->zoom : 1;
        dispatchMouse(platform::MouseEvent::MOUSE_DOWN, p->x * zoom, p->y * zoom);
    }
    if (made) p->put();
    send("cursor_down", widget.get());
}

void LumUICursor::_doRelease(LumPoint* given) {
    Ref<LumSprite> widget(getCurrentWidget());
    if (!widget) return;
    bool made = false;
    Ref<LumPoint> p = pointFor(given, made);
    if (!p) return;
    if (dispatchEvents) {
        const double zoom = LumG::camera ? LumG::camera->zoom : 1;
        dispatchMouse(platform::MouseEvent::MOUSE_UP, p->x * zoom, p->y * zoom);
        // A click follows the mouse up only if a press was recorded. This is why _checkKeys clears
        // _clickPressed after calling _doRelease and not before.
        if (_clickPressed) dispatchMouse("click", p->x * zoom, p->y * zoom);
    }
    if (made) p->put();
    send("cursor_click", widget.get());
    if (_newMouse && LumG::game && LumG::scaleMode && LumG::scaleMode->scale) {
        // _doMouseMove has switched this flag off and moved the mouse onto the widget. A release
        // switches it back on and recomputes the position from the game's own mouse: a game x of
        // 401 at scale 2 gives 200.
        _newMouse->updateGlobalScreenPosition = true;
        const auto& scale = *LumG::scaleMode->scale;
        _newMouse->_globalScreenX = trunc32(std::trunc(LumG::game->get_mouseX()) / scale.x);
        _newMouse->_globalScreenY = trunc32(std::trunc(LumG::game->get_mouseY()) / scale.y);
        _newMouse->updatePositions();
    }
}

void LumUICursor::_doMouseMove(LumPoint* given) {
    bool made = false;
    Ref<LumPoint> p = pointFor(given, made);
    if (!p) return;
    if (dispatchEvents) {
        // The mouse object is moved before the event goes out, so handlers that read the global
        // mouse see the widget's position.
        if (LumG::mouse && LumG::scaleMode && LumG::scaleMode->scale) {
            const auto& scale = *LumG::scaleMode->scale;
            LumG::mouse->_globalScreenX = trunc32(p->x / scale.x);
            LumG::mouse->_globalScreenY = trunc32(p->y / scale.y);
            LumG::mouse->updatePositions();
        }
        if (_newMouse) _newMouse->updateGlobalScreenPosition = false;
        dispatchMouse(platform::MouseEvent::MOUSE_MOVE, p->x, p->y);
    }
    if (made) p->put();
}

void LumUICursor::send(const char* id, LumSprite* widget) {
    if (callback) callback(std::string(id), widget);
}

// ---- frame ----

void LumUICursor::_checkKeys() {
    const bool wasVisible = visible;
    const int32_t wasAt = location;
    // Several chords for one direction pressed in the same frame still give one move, as the first
    // match ends the loop.
    auto fire = [](const Chords& list) {
        if (!list) return false;
        for (const Ref<LumBaseMultiInput>& c : *list)
            if (c && c->justPressed()) return true;
        return false;
    };
    if (fire(keysUp)) _doInput(0, -1);
    if (fire(keysDown)) _doInput(0, 1);
    if (fire(keysLeft)) _doInput(-1, 0);
    if (fire(keysRight)) _doInput(1, 0);
    // The first key press on a hidden cursor only reveals it. Hidden at 3, a press to the right
    // moves to 4 and shows the cursor, and this line puts it back to 3. A location of -1 has no
    // place to return to, so the move stands.
    if (!wasVisible && visible && wasAt != -1) set_location(wasAt);
    if (_clickKeysJustPressed()) {
        if (!ignoreNextInput) {
            _clickPressed = true;
            _clickTime = 0;
            _doPress();
        } else {
            ignoreNextInput = false;
        }
    }
    if (_clickKeysPressed()) {
        // While the keys are held, the fake mouse is moved to the widget each frame, so it stays
        // there as the widget moves.
        _clickPressed = true;
        _doMouseMove();
    } else if (_clickTime > 0 && _clickPressed) {
        _doRelease();
        _clickPressed = false;
    }
}

void LumUICursor::update(double elapsed) {
    // Until a pad is known, look for the preferred one each frame. No fallback is used here, so a
    // pad that does not match the preference is not taken up by this search.
    if (!_gamepad)
        if (LumGamepad* p = getGamepad(false)) set_gamepad(p);
    if (LumG::mouse && (LumG::mouse->x != lastMouseX || LumG::mouse->y != lastMouseY)) {
        const bool wasVisible = visible;
        const bool fixed = scrollFactor && scrollFactor.x() == 0 && scrollFactor.y() == 0;
        // A pinned cursor is compared in screen coordinates, a scrolling one in world coordinates.
        if (fixed) jumpToXY(LumG::mouse->screenX, LumG::mouse->screenY);
        else jumpToXY(LumG::mouse->x, LumG::mouse->y);
        // jumpToXY shows the cursor as a side effect. Restoring the old state lets the mouse
        // change which widget is selected without revealing a hidden cursor.
        set_visible(wasVisible);
        lastMouseX = LumG::mouse->x;
        lastMouseY = LumG::mouse->y;
    }
    _checkKeys();
    _clickTime += elapsed;
    LumUISprite::update(elapsed);
}

void LumUICursor::destroy() {
    LumUISprite::destroy();
    // Only this reference is dropped; a mouse installed by the constructor stays in place as the
    // global one.
    if (LumG::mouse.get() == _newMouse.get()) _newMouse = nullptr;
    for (Chords* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) {
        if (*list)
            for (const Ref<LumBaseMultiInput>& c : **list)
                if (c) c->destroy();
        list->reset();
    }
    if (anchor) anchor->destroy();
    anchor = nullptr;
    // The lists are emptied in place, which also covers anyone sharing them. The widgets are
    // released, not destroyed, as they belong to the UI.
    for (ListRecord& r : _lists)
        if (r.widgets) r.widgets->clear();
    _lists.clear();
    _widgets = nullptr;
}

// ---- keys and gamepads ----

void LumUICursor::_newKeys() {
    // Gives each direction an empty but present list. _addToKeys ignores a list that is absent, so
    // this must run before chords are added.
    for (Chords* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) list->emplace();
}

void LumUICursor::_clearKeys() {
    for (Chords* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) {
        if (*list) {
            auto& chords = **list;
            while (!chords.empty()) {
                // Destroy each chord before dropping it. The lists end up absent, not merely
                // empty.
                if (chords.back()) chords.back()->destroy();
                chords.pop_back();
            }
        }
        list->reset();
    }
}

// Skips a chord equal to one already stored. KEYS_TAB and KEYS_ARROWS together both ask for ENTER,
// and it is kept once.
void LumUICursor::_addToKeys(Chords& list, Ref<LumBaseMultiInput> chord) {
    if (!list || !chord) return;
    for (const Ref<LumBaseMultiInput>& c : *list)
        if (chord->equals(c.get())) return;
    list->push_back(std::move(chord));
}

bool LumUICursor::_clickKeysJustPressed() const {
    if (!keysClick) return false;
    for (const Ref<LumBaseMultiInput>& c : *keysClick)
        if (c && c->justPressed()) return true;
    return false;
}

bool LumUICursor::_clickKeysPressed() const {
    if (!keysClick) return false;
    for (const Ref<LumBaseMultiInput>& c : *keysClick)
        if (c && c->pressed()) return true;
    return false;
}

// Rebuilds all chords from the flags and destroys the old ones, including any that a caller added
// by hand. The flags are remembered first, so that set_gamepad can run the same setup again for
// another pad.
void LumUICursor::setDefaultKeys(int32_t flags) {
    _defaultCode = flags;
    _clearKeys();
    _newKeys();
    using Codes = LumBaseMultiInput::Codes;
    if (flags & KEYS_TAB) {
        // Shift is forbidden for the forward chord. Without that, shift and tab together would
        // fire both directions in one frame, and the two moves would cancel out.
        _addToKeys(keysRight, key(TAB, std::nullopt, Codes(std::vector<int32_t>{SHIFT})));
        _addToKeys(keysLeft, key(TAB, Codes(std::vector<int32_t>{SHIFT})));
        _addToKeys(keysClick, key(ENTER));
    }
    struct Set {
        int32_t flag, right, left, down, up;
    };
    for (const Set& s : {Set{KEYS_ARROWS, RIGHT, LEFT, DOWN, UP}, Set{KEYS_WASD, KEY_D, KEY_A, KEY_S, KEY_W},
                         Set{KEYS_NUMPAD, NUMPADSIX, NUMPADFOUR, NUMPADTWO, NUMPADEIGHT}}) {
        if (!(flags & s.flag)) continue;
        _addToKeys(keysRight, key(s.right));
        _addToKeys(keysLeft, key(s.left));
        _addToKeys(keysDown, key(s.down));
        _addToKeys(keysUp, key(s.up));
        _addToKeys(keysClick, key(ENTER));
    }
    // Assigned directly because set_gamepad calls back into this method. The fallback is allowed
    // here, and the pad may still be null when the chords are built.
    if (!get_gamepad()) _gamepad = Ref<LumGamepad>(getGamepad(true));
    LumGamepad* pad = _gamepad.get();
    using ID = LumGamepadInputID;
    if (flags & GAMEPAD_DPAD) {
        _addToKeys(keysLeft, button(pad, ID::DPAD_LEFT));
        _addToKeys(keysRight, button(pad, ID::DPAD_RIGHT));
        _addToKeys(keysDown, button(pad, ID::DPAD_DOWN));
        _addToKeys(keysUp, button(pad, ID::DPAD_UP));
        _addToKeys(keysClick, button(pad, ID::A));
    }
    if (flags & GAMEPAD_SHOULDER_BUTTONS) {
        _addToKeys(keysLeft, button(pad, ID::LEFT_SHOULDER));
        _addToKeys(keysRight, button(pad, ID::RIGHT_SHOULDER));
        _addToKeys(keysClick, button(pad, ID::A));
    }
    for (const auto& [flag, id] : {std::pair{GAMEPAD_LEFT_STICK, LEFT_STICK}, std::pair{GAMEPAD_RIGHT_STICK, RIGHT_STICK}}) {
        if (!(flags & flag)) continue;
        _addToKeys(keysLeft, stick(pad, id, XY::X, false));
        _addToKeys(keysRight, stick(pad, id, XY::X, true));
        // Negative on the stick's vertical axis means up, in line with screen coordinates, where y
        // grows downward.
        _addToKeys(keysUp, stick(pad, id, XY::Y, false));
        _addToKeys(keysDown, stick(pad, id, XY::Y, true));
        _addToKeys(keysClick, button(pad, ID::A));
    }
}

// Applies the auto-connect preference first and scans the pads by index only if that gives none
// and fallback is set. Null means no manager or no pad.
LumGamepad* LumUICursor::getGamepad(bool fallback) const {
    LumGamepadManager* manager = LumG::gamepads.get();
    if (!manager) return nullptr;
    LumGamepad* pad = nullptr;
    switch (gamepadAutoConnect.kind) {
        case GamepadAutoConnectPreference::Never: break;
        case GamepadAutoConnectPreference::FirstActive: pad = manager->getFirstActiveGamepad(); break;
        case GamepadAutoConnectPreference::LastActive: pad = manager->lastActive.get(); break;
        case GamepadAutoConnectPreference::GamepadID: pad = manager->getByID(gamepadAutoConnect.id); break;
    }
    if (!pad && fallback)
        for (int32_t i = 0; i < manager->get_numActiveGamepads(); ++i)
            if (LumGamepad* g = manager->getByID(i)) return g;
    return pad;
}

LumGamepad* LumUICursor::set_gamepad(LumGamepad* pad) {
    // Stored before the rebuild, because setDefaultKeys builds its chords from _gamepad. Passing
    // null lets setDefaultKeys pick a fallback pad of its own.
    _gamepad = Ref<LumGamepad>(pad);
    setDefaultKeys(_defaultCode);
    for (Chords* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) {
        if (!*list) continue;
        for (const Ref<LumBaseMultiInput>& c : **list)
            if (auto* g = dynamic_cast<LumMultiGamepad*>(c.get())) g->gamepad = _gamepad;
    }
    return pad;
}

}  // namespace lumen

#include "lumen/addons/ui/interfaces/CallableConv.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"

// This specialization and the next must come before the reflection block, which converts fields of
// these types; C++ requires a specialization to be declared before its first use.
template <>
struct runtime::Conv<lumen::GamepadAutoConnectPreference> {
    static lumen::GamepadAutoConnectPreference from(const runtime::Dynamic& d) {
        return lumen::GamepadAutoConnectPreference::fromDynamic(d);
    }
    static runtime::Dynamic to(const lumen::GamepadAutoConnectPreference& v) { return v.toDynamic(); }
};

template <>
struct runtime::Conv<lumen::LumUICursor::ListRecord> {
    static lumen::LumUICursor::ListRecord from(const runtime::Dynamic& d) {
        lumen::LumUICursor::ListRecord r;
        r.x = runtime::Reflect::field(d, "x").toInt();
        r.y = runtime::Reflect::field(d, "y").toInt();
        // Builds a new list, so a record read back from a dynamic value no longer shares its
        // widgets with _widgets.
        r.widgets = std::make_shared<lumen::LumUICursor::WidgetList>(
            runtime::Conv<lumen::LumUICursor::WidgetList>::from(runtime::Reflect::field(d, "widgets")));
        return r;
    }
    static runtime::Dynamic to(const lumen::LumUICursor::ListRecord& r) {
        return runtime::Dynamic::record(
            {{"x", runtime::Dynamic(r.x)},
             {"y", runtime::Dynamic(r.y)},
             {"widgets", r.widgets ? runtime::Conv<lumen::LumUICursor::WidgetList>::to(*r.widgets) : runtime::Dynamic()}});
    }
};

RT_REFLECT(lumen::LumUICursor, "lumen.addons.ui.LumUICursor", lumen::LumUISprite) {
    using C = lumen::LumUICursor;
    using runtime::arg;
    using runtime::opt;
    using runtime::Dynamic;
    // Callers that leave out arguments get key input with the tab layout and, through the null
    // image, the built-in finger.
    b.constructor<C::Callback, int32_t, int32_t, Dynamic>(opt("Callback"), arg("InputMethod", C::INPUT_KEYS),
                                                          arg("DefaultKeys", C::KEYS_TAB), opt("UIGraphic"))
        .staticField("KEYS_TAB", &C::KEYS_TAB)
        .staticField("KEYS_WASD", &C::KEYS_WASD)
        .staticField("KEYS_ARROWS", &C::KEYS_ARROWS)
        .staticField("KEYS_NUMPAD", &C::KEYS_NUMPAD)
        .staticField("GAMEPAD_DPAD", &C::GAMEPAD_DPAD)
        .staticField("GAMEPAD_LEFT_STICK", &C::GAMEPAD_LEFT_STICK)
        .staticField("GAMEPAD_RIGHT_STICK", &C::GAMEPAD_RIGHT_STICK)
        .staticField("GAMEPAD_SHOULDER_BUTTONS", &C::GAMEPAD_SHOULDER_BUTTONS)
        .staticField("INPUT_NONE", &C::INPUT_NONE)
        .staticField("INPUT_KEYS", &C::INPUT_KEYS)
        .staticField("INPUT_GAMEPAD", &C::INPUT_GAMEPAD)
        .field("callback", &C::callback, runtime::mayBeNull)
        .field("wrap", &C::wrap)
        .field("location", &C::location)
        .property("location", nullptr, &C::set_location)
        .field("listIndex", &C::listIndex)
        .property("listIndex", nullptr, &C::set_listIndex)
        .field("ignoreNextInput", &C::ignoreNextInput)
        .field("gamepadAutoConnect", &C::gamepadAutoConnect)
        .field("_gamepad", &C::_gamepad)
        .property("gamepad", &C::get_gamepad, &C::set_gamepad, runtime::mayBeNull)
        .field("keysUp", &C::keysUp)
        .field("keysDown", &C::keysDown)
        .field("keysLeft", &C::keysLeft)
        .field("keysRight", &C::keysRight)
        .field("keysClick", &C::keysClick)
        .field("anchor", &C::anchor)
        .field("dispatchEvents", &C::dispatchEvents)
        .field("inputMethod", &C::inputMethod)
        .field("_lists", &C::_lists)
        .field("_widgets", [](C& c) { return c._widgets ? runtime::Conv<C::WidgetList>::to(*c._widgets) : Dynamic(); },
               [](C& c, const Dynamic& v) {
                   // Assigning from outside creates a separate list that no record shares. It
                   // lasts until _updateCursor next points _widgets at the selected record.
                   c._widgets = v.isNull() ? nullptr
                                           : std::make_shared<C::WidgetList>(runtime::Conv<C::WidgetList>::from(v));
               })
        .field("_newMouse", &C::_newMouse)
        .field("lastMouseX", &C::lastMouseX)
        .field("lastMouseY", &C::lastMouseY)
        .field("_clickPressed", &C::_clickPressed)
        .field("_defaultCode", &C::_defaultCode)
        .field("_rightAnchor", &C::_rightAnchor)
        .field("_topAnchor", &C::_topAnchor)
        .field("_leftAnchor", &C::_leftAnchor)
        .field("_bottomAnchor", &C::_bottomAnchor)
        .field("_clickTime", &C::_clickTime)
        .method("addWidgetsFromUI", &C::addWidgetsFromUI, arg("ui"))
        .method("addWidgetList", &C::addWidgetList, arg("list"))
        .method("addWidget", &C::addWidget, arg("widget"))
        .rawMethod("removeWidget",
                   [](C& c, runtime::Args a) {
                       // removeWidget is overloaded, so a lambda picks the form that works on the
                       // current list. A missing argument is passed on as null.
                       auto* w = a.size() > 0 ? a[0].as<lumen::LumSprite>() : nullptr;
                       return Dynamic(c.removeWidget(w));
                   })
        .method("clearWidgets", &C::clearWidgets)
        .rawMethod("sortWidgets",
                   [](C& c, runtime::Args a) {
                       // Only an enum value with index 1 selects sorting by ID; a missing argument
                       // or anything else sorts by position.
                       const bool byID = a.size() > 0 && a[0].isEnumValue() && runtime::Type::enumIndex(a[0]) == 1;
                       c.sortWidgets(byID ? lumen::SortMethod::ID : lumen::SortMethod::XY);
                       return Dynamic();
                   })
        .method("getCurrentWidget", &C::getCurrentWidget)
        .method("set_location", &C::set_location, arg("i"))
        .method("set_listIndex", &C::set_listIndex, arg("i"))
        .method("jumpTo", &C::jumpTo, arg("widget"))
        .method("jumpToXY", &C::jumpToXY, arg("X"), arg("Y"))
        .method("findVisibleLocation", &C::findVisibleLocation, arg("i"), arg("forward", true), arg("wrap", true))
        .method("setDefaultKeys", &C::setDefaultKeys, arg("code"))
        .method("getGamepad", &C::getGamepad, arg("fallback", true))
        .method("get_gamepad", &C::get_gamepad)
        .method("set_gamepad", &C::set_gamepad, arg("pad"))
        .method("_clickKeysJustPressed", &C::_clickKeysJustPressed)
        .method("_clickKeysPressed", &C::_clickKeysPressed)
        .method("_newKeys", &C::_newKeys)
        .method("_clearKeys", &C::_clearKeys)
        .method("_doInput", &C::_doInput, arg("X"), arg("Y"), arg("recursion", 0))
        .method("_checkKeys", &C::_checkKeys)
        .method("_doPress", &C::_doPress, opt("pt"))
        .method("_doRelease", &C::_doRelease, opt("pt"))
        .method("_doMouseMove", &C::_doMouseMove, opt("pt"))
        .method("_getWidgetPoint", &C::_getWidgetPoint, opt("camera"))
        .method("_updateCursor", &C::_updateCursor)
        .method("_flipAnchor", &C::_flipAnchor, arg("side"), arg("target"))
        .method("update", &C::update, arg("elapsed"))
        .method("destroy", &C::destroy);
}
