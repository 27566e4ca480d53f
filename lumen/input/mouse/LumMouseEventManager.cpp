/*
 * Keeps a registry of mouse records and, on each update, turns pointer positions and button states
 * into callbacks. A pass collects the records under a pointer into a new over-set, compares it
 * with the set of the pass before to find out and over, then handles move, down, up, click, double
 * click and wheel. The down list links a press to its release, and the click list links a first
 * click to a second. Callbacks may add, remove or destroy in the middle of a pass, so loops hold
 * their list by shared pointer, hold each record by reference and test again before calling.
 * Records that stop the pointer stand ahead of those that pass it on.
 */
#include "lumen/input/mouse/LumMouseEventManager.hpp"

#include <algorithm>
#include <utility>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/mouse/LumMouseButton.hpp"
#include "lumen/input/mouse/MouseEventCalls.hpp"
#include "lumen/input/touch/LumTouch.hpp"
#include "lumen/input/touch/LumTouchManager.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {

using RecordList = LumMouseEventManager::RecordList;

// Subscribing and unsubscribing both build their listener here, so the one removed matches the one
// added.
LumSignal::Listener removeAllOf(LumMouseEventManager* m) {
    return LumSignal::Listener::method<&LumMouseEventManager::removeAll>(m);
}

// A destroyed record has a null object and so counts as not shown, which is how records removed in
// mid-pass drop out.
bool shown(const LumMouseEvent& e) { return e.object && e.object->exists && e.object->visible; }

// Compares objects, not records, so an object that was removed and registered again between two
// passes doesn't get a second over.
bool hasObject(const RecordList& list, const LumObject* object) {
    for (const runtime::Ref<LumMouseEvent>& e : list)
        if (e && e->object.get() == object) return true;
    return false;
}

int32_t ticksNow() { return LumG::game ? LumG::game->ticks : 0; }

std::shared_ptr<RecordList> freshList() { return std::make_shared<RecordList>(); }

// Calls the callback of every record in the list that has it and passes `when`; the list is
// held for the loop, so a callback replacing the manager's lists does not disturb it.
template <class When>
void fire(const std::shared_ptr<RecordList>& list, LumMouseCallback LumMouseEvent::*callback, When when) {
    for (size_t i = 0; i < list->size(); ++i) {
        // The copied reference keeps the record alive if its own callback removes it from the
        // registry.
        runtime::Ref<LumMouseEvent> e = (*list)[i];
        if (!e || !(e.get()->*callback)) continue;
        if (!shown(*e)) continue;
        when(*e);
    }
}

}  // namespace

LumMouseEventManager::LumMouseEventManager()
    : _list(freshList()), _overList(freshList()), _downList(freshList()), _clickList(freshList()) {
    _point = LumPoint::get(0, 0);
    if (LumG::signals) {
        // Keeps the signal itself, so unsubscribing reaches the same signal even if LumG::signals
        // has been replaced since.
        subscribed_ = LumG::signals->preStateSwitch;
        subscribed_->add(removeAllOf(this));
    }
}

// After destroy the reference is null and nothing is left to do. Without destroy, this keeps the
// signal from calling into a freed manager.
LumMouseEventManager::~LumMouseEventManager() {
    if (subscribed_) subscribed_->remove(removeAllOf(this));
}

// Makes no check for an earlier registration: adding an object twice gives it two records, and the
// setters then change the one that get finds first.
LumObject* LumMouseEventManager::add(LumObject* object, LumMouseCallback onMouseDown, LumMouseCallback onMouseUp,
                                     LumMouseCallback onMouseOver, LumMouseCallback onMouseOut, bool mouseChildren,
                                     bool mouseEnabled, bool pixelPerfect,
                                     std::optional<std::vector<int32_t>> mouseButtons) {
    addEvent(runtime::make<LumMouseEvent>(object, std::move(onMouseDown), std::move(onMouseUp), std::move(onMouseOver),
                                          std::move(onMouseOut), mouseChildren, mouseEnabled, pixelPerfect,
                                          std::move(mouseButtons)));
    return object;
}

// Keeps stopping records ahead of passing ones, with the newest first in each block. Given [A
// stop, B pass], inserting a passing C gives [A, C, B], and a stopping D then gives [D, A, C, B].
// With no passing record yet, a passing one goes to the end.
void LumMouseEventManager::insert(const runtime::Ref<LumMouseEvent>& event) {
    if (!_list) return;
    RecordList& list = *_list;
    if (!event->mouseChildren) {
        list.insert(list.begin(), event);
        return;
    }
    auto firstPassing = std::find_if(list.begin(), list.end(), [](const runtime::Ref<LumMouseEvent>& e) {
        return e && e->mouseChildren;
    });
    list.insert(firstPassing, event);
}

LumMouseEvent* LumMouseEventManager::addEvent(const runtime::Ref<LumMouseEvent>& event) {
    if (!event) runtime::throwNullObject();
    insert(event);
    return event.get();
}

LumObject* LumMouseEventManager::remove(LumObject* object) {
    if (!_list) return object;
    RecordList& list = *_list;
    for (size_t i = 0; i < list.size();) {
        if (list[i] && list[i]->object.get() == object) {
            // Erasing drops the list's reference, so this one keeps the record alive for destroy.
            // The index stays put because the next record has moved into its place.
            runtime::Ref<LumMouseEvent> gone = list[i];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            gone->destroy();
        } else {
            ++i;
        }
    }
    return object;
}

// Leaves the manager usable, unlike clearRegistry. The records leave the registry before they are
// destroyed, and the other lists are replaced rather than emptied, so a loop in update that holds
// an old list can finish on records that are now inert.
void LumMouseEventManager::removeAll() {
    if (_list) {
        RecordList gone;
        gone.swap(*_list);  // the same array, now empty
        for (const runtime::Ref<LumMouseEvent>& e : gone)
            if (e) e->destroy();
    }
    _overList = freshList();
    _downList = freshList();
    _clickList = freshList();
}

// Depth first, with a group's members ahead of the group itself when that is also an object. An
// object contributes just the record that get finds, so duplicates are not carried over.
void LumMouseEventManager::traverseLumGroup(LumTypedGroupBase* group, RecordList& list) {
    if (!group) return;
    group->forEachBasic(LumTypedGroupBase::Filter::All, [&](LumBasic* member) {
        if (LumTypedGroupBase* inner = LumTypedGroupBase::resolveGroup(member)) traverseLumGroup(inner, list);
        if (auto* object = dynamic_cast<LumObject*>(member))
            if (LumMouseEvent* e = get(object)) list.emplace_back(e);
    });
}

// Rebuilds the registry from the current state's tree. Records whose objects are not in that tree
// drop out without being destroyed, and without a game the registry ends up empty.
void LumMouseEventManager::reorder() {
    if (!_list) return;
    RecordList ordered;
    traverseLumGroup(LumG::game ? LumG::get_state() : nullptr, ordered);
    // Puts later tree members first, and the stable sort then keeps that order within each block.
    // A tree of A pass, B stop, C pass becomes C, B, A and finally B, C, A.
    std::reverse(ordered.begin(), ordered.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return sortByMouseChildren(a.get(), b.get()) < 0;
    });
    *_list = std::move(ordered);
}

int32_t LumMouseEventManager::sortByMouseChildren(const LumMouseEvent* a, const LumMouseEvent* b) {
    if (!a || !b) runtime::throwNullObject();
    if (a->mouseChildren == b->mouseChildren) return 0;
    return a->mouseChildren ? 1 : -1;
}

// The result is a plain pointer that a list still owns; hold a Ref before doing anything that
// could remove the record.
LumMouseEvent* LumMouseEventManager::get(const LumObject* object, const RecordList* list) const {
    const RecordList* in = list ? list : _list.get();
    if (!in) return nullptr;
    for (const runtime::Ref<LumMouseEvent>& e : *in)
        if (e && e->object.get() == object) return e.get();
    return nullptr;
}

// Does nothing for an unregistered object, so the setters need no check beforehand.
void LumMouseEventManager::setCallback(LumObject* object, LumMouseCallback LumMouseEvent::*field,
                                       LumMouseCallback callback) {
    if (LumMouseEvent* e = get(object)) e->*field = std::move(callback);
}

void LumMouseEventManager::setMouseDownCallback(LumObject* o, LumMouseCallback c) {
    setCallback(o, &LumMouseEvent::onMouseDown, std::move(c));
}
void LumMouseEventManager::setMouseUpCallback(LumObject* o, LumMouseCallback c) {
    setCallback(o, &LumMouseEvent::onMouseUp, std::move(c));
}
void LumMouseEventManager::setMouseClickCallback(LumObject* o, LumMouseCallback c) {
    setCallback(o, &LumMouseEvent::onMouseClick, std::move(c));
}
void LumMouseEventManager::setMouseDoubleClickCallback(LumObject* o, LumMouseCallback c) {
    setCallback(o, &LumMouseEvent::onMouseDoubleClick, std::move(c));
}
void LumMouseEventManager::setMouseOverCallback(LumObject* o, LumMouseCallback c) {
    setCallback(o, &LumMouseEvent::onMouseOver, std::move(c));
}
void LumMouseEventManager::setMouseOutCallback(LumObject* o, LumMouseCallback c) {
    setCallback(o, &LumMouseEvent::onMouseOut, std::move(c));
}
void LumMouseEventManager::setMouseMoveCallback(LumObject* o, LumMouseCallback c) {
    setCallback(o, &LumMouseEvent::onMouseMove, std::move(c));
}
void LumMouseEventManager::setMouseWheelCallback(LumObject* o, LumMouseCallback c) {
    setCallback(o, &LumMouseEvent::onMouseWheel, std::move(c));
}

void LumMouseEventManager::setObjectMouseEnabled(LumObject* object, bool value) {
    if (LumMouseEvent* e = get(object)) e->mouseEnabled = value;
}

bool LumMouseEventManager::isObjectMouseEnabled(LumObject* object) const {
    LumMouseEvent* e = get(object);
    return e && e->mouseEnabled;
}

void LumMouseEventManager::setObjectMouseChildren(LumObject* object, bool value) {
    LumMouseEvent* found = get(object);
    if (!found || !_list) return;
    // The list may hold the last reference, so this one has to exist before the erase. The record
    // then goes to the front of its new block, even if the value is unchanged.
    runtime::Ref<LumMouseEvent> e(found);
    e->mouseChildren = value;
    _list->erase(std::find(_list->begin(), _list->end(), e));
    insert(e);
}

bool LumMouseEventManager::isObjectMouseChildren(LumObject* object) const {
    LumMouseEvent* e = get(object);
    if (!e) throw runtime::Exception("LumMouseEventManager , isObjectMouseChildren() : object not found");
    return e->mouseChildren;
}

// Affects down and up alone; click and double click don't consult this list. Null silences both
// for the object.
void LumMouseEventManager::setObjectMouseButtons(LumObject* object, std::shared_ptr<std::vector<int32_t>> buttons) {
    if (LumMouseEvent* e = get(object)) e->mouseButtons = std::move(buttons);
}

bool LumMouseEventManager::checkOverlapWithPoint(LumMouseEvent& event, const runtime::Ref<LumPoint>& point,
                                                 LumCamera* camera) {
    if (event.pixelPerfect && event.sprite) return event.sprite->pixelsOverlapPoint(point, 1, camera);
    return event.object && event.object->overlapsPoint(point, true, camera);
}

// One hit by the mouse or a touch, through one of the object's cameras, is enough. Touches
// therefore count for over and out, while the button states are read from the mouse.
bool LumMouseEventManager::checkOverlap(LumMouseEvent& event) {
    if (!event.object) return false;
    const LumCameraListRef cameras = event.object->get_cameras();
    if (!cameras) return false;
    LumMouse* mouse = LumG::mouse.get();
    LumTouchManager* touches = LumG::touches.get();
    auto hits = [&](const LumPointer& pointer, LumCamera* camera) {
        // The point is first taken in view coordinates, to reject a pointer outside this camera,
        // then overwritten with world coordinates for the object test. The shared _point saves an
        // allocation, so its value doesn't last beyond the next test.
        pointer.getPositionInCameraView(camera, _point);
        if (!camera->containsPoint(_point)) return false;
        pointer.getWorldPosition(camera, _point);
        return checkOverlapWithPoint(event, _point, camera);
    };
    for (size_t i = 0; i < cameras->size(); ++i) {
        LumCamera* camera = (*cameras)[i].get();
        if (!camera) continue;
        if (mouse && hits(*mouse, camera)) return true;
        if (touches && touches->list)
            for (const runtime::Ref<LumTouch>& touch : *touches->list)
                if (touch && hits(*touch, camera)) return true;
    }
    return false;
}

// The order matters: out comes before over, and press before release, so that a press and release
// seen in the same pass can still make a click.
void LumMouseEventManager::update(double) {
    if (!_list || !_overList || !_downList || !_clickList) return;
    // The over-set of two passes ago is reused when nothing else holds it: steady passes
    // allocate nothing.
    std::shared_ptr<RecordList> overSet = std::move(spare_);
    if (overSet && overSet.use_count() == 1) overSet->clear();
    else overSet = freshList();

    // Hit test, in registry order, up to the first record that does not pass the pointer on.
    const std::shared_ptr<RecordList> registry = _list;
    for (size_t i = 0; i < registry->size(); ++i) {
        runtime::Ref<LumMouseEvent> e = (*registry)[i];
        if (!e || !e->object || !e->mouseEnabled) continue;
        LumObject& o = *e->object;
        if (!o.alive || !o.exists || !o.visible) continue;
        if (!checkOverlap(*e)) continue;
        overSet->push_back(e);
        if (!e->mouseChildren) break;
    }

    // With {A, B} before and {B, C} now, A gets out, C gets over and B gets neither. This loop
    // does not use fire, because fire skips hidden objects and an object that was just hidden
    // still has to get its out.
    const std::shared_ptr<RecordList> previous = _overList;
    for (size_t i = 0; i < previous->size(); ++i) {
        runtime::Ref<LumMouseEvent> e = (*previous)[i];
        if (!e || !e->onMouseOut) continue;
        if (!(shown(*e) && hasObject(*overSet, e->object.get()))) e->onMouseOut(e->object.get());
    }
    fire(overSet, &LumMouseEvent::onMouseOver, [&](LumMouseEvent& e) {
        if (!hasObject(*previous, e.object.get())) e.onMouseOver(e.object.get());
    });

    LumMouse* mouse = LumG::mouse.get();
    // With the mouse disabled the pass still remembers what is under the pointer, so over
    // and out fire once per change instead of on every pass.
    if (!mouse || !mouse->enabled) {
        spare_ = std::exchange(_overList, overSet);
        return;
    }

    if (mouse->get_justMoved())
        fire(overSet, &LumMouseEvent::onMouseMove, [](LumMouseEvent& e) { e.onMouseMove(e.object.get()); });

    // Calls once for each listed button in the wanted state, so two buttons pressed in one step
    // give two calls. The list is held and shown is tested again each time, as a callback may
    // replace the list or destroy the record.
    auto perButton = [&](LumMouseCallback LumMouseEvent::*callback, int32_t state) {
        fire(overSet, callback, [&](LumMouseEvent& e) {
            if (!e.mouseButtons) return;
            const std::shared_ptr<std::vector<int32_t>> buttons = e.mouseButtons;
            for (int32_t id : *buttons) {
                LumMouseButton* button = LumMouseButton::getByID(id);
                if (button && button->current == state && shown(e)) (e.*callback)(e.object.get());
            }
        });
    };
    perButton(&LumMouseEvent::onMouseDown, LumInputStatus::JUST_PRESSED);
    // A callback that destroyed the manager ends the pass.
    if (!_downList || !_clickList) return;

    // Remembers which click candidates were under the pointer at the press; the release below
    // calls just those.
    if (mouse->get_justPressed())
        for (const runtime::Ref<LumMouseEvent>& e : *overSet)
            if ((e->onMouseClick || e->onMouseDoubleClick) && shown(*e)) _downList->push_back(e);

    perButton(&LumMouseEvent::onMouseUp, LumInputStatus::JUST_RELEASED);
    if (!_downList || !_clickList) return;

    const int32_t now = ticksNow();
    // The game clock wraps like any 32-bit millisecond count.
    const int32_t sinceClick = int32_t(uint32_t(now) - uint32_t(mouseClickedTime));
    // Runs before the release is handled, so a click that comes too late counts as a first one. At
    // the default of 500, a gap of exactly 500 still qualifies.
    if (!_clickList->empty() && sinceClick > maxDoubleClickDelay) _clickList = freshList();

    if (mouse->get_justReleased()) {
        // Each release restarts the clock and the click list, even one that hit nothing, so a
        // click elsewhere breaks up a pending double click.
        mouseClickedTime = now;
        const std::shared_ptr<RecordList> previousClicks = _clickList;
        if (!previousClicks->empty()) _clickList = freshList();
        const std::shared_ptr<RecordList> downs = _downList;
        for (size_t i = 0; i < downs->size(); ++i) {
            runtime::Ref<LumMouseEvent> e = (*downs)[i];
            // The object has to be under the pointer at the release as well, so dragging off it
            // cancels the click.
            if (!e || !shown(*e) || !hasObject(*overSet, e->object.get())) continue;
            if (e->onMouseClick) e->onMouseClick(e->object.get());
            // The click callback may have destroyed the record or the manager, hence the tests on
            // the object and on _clickList. A record that fires its double click is not stored
            // again: of three quick clicks, the second is a double click and the third starts a
            // new pair.
            if (e->onMouseDoubleClick && e->object) {
                if (hasObject(*previousClicks, e->object.get())) e->onMouseDoubleClick(e->object.get());
                else if (_clickList) _clickList->push_back(e);
            }
        }
    }
    if (!_downList || !_clickList) return;

    // Waits until the button is no longer held, so that a press survives the passes of a long
    // hold.
    if (!_downList->empty() && !mouse->get_pressed()) _downList = freshList();

    if (mouse->wheel != 0)
        fire(overSet, &LumMouseEvent::onMouseWheel, [](LumMouseEvent& e) { e.onMouseWheel(e.object.get()); });

    // The new set becomes the one to compare with next time, and the old one is kept for reuse.
    spare_ = std::exchange(_overList, overSet);
}

// Closes the registry for good: with null lists, update returns at once and insert and remove do
// nothing. The records are destroyed, so references held elsewhere become inert.
void LumMouseEventManager::clearRegistry() {
    _overList = nullptr;
    _downList = nullptr;
    _clickList = nullptr;
    spare_ = nullptr;
    if (_list)
        for (const runtime::Ref<LumMouseEvent>& e : *_list)
            if (e) e->destroy();
    _list = nullptr;
}

void LumMouseEventManager::destroy() {
    if (!LumDestroyUtil::mayStop(*this, "destroy", true)) return;
    clearRegistry();
    // Gives the point back to its pool, then clears the reference so it can't be returned twice.
    if (_point) _point->put();
    _point = nullptr;
    // Otherwise a later state switch would call removeAll, which creates the over, down and click
    // lists anew.
    if (subscribed_) {
        subscribed_->remove(removeAllOf(this));
        subscribed_ = nullptr;
    }
    LumBasic::destroy();
}

}  // namespace lumen

using lumen::LumMouseEventManager;
using lumen::LumObject;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(LumMouseEventManager, "lumen.input.mouse.LumMouseEventManager", lumen::LumBasic) {
    b.field("mouseClickedTime", &LumMouseEventManager::mouseClickedTime)
        .field("maxDoubleClickDelay", &LumMouseEventManager::maxDoubleClickDelay)
        .rawMethod("get",
                   [](LumMouseEventManager& m, Args a) { return Dynamic::instance(m.get(a.empty() ? nullptr : a[0].as<LumObject>())); })
        .method("clearRegistry", &LumMouseEventManager::clearRegistry)
        .method("update", &LumMouseEventManager::update, runtime::arg("elapsed"))
        .method("destroy", &LumMouseEventManager::destroy);
    // Binds the shared table as instance methods, with the manager the script calls on as their
    // target.
    for (auto& [name, call] : lumen::mouseEventCalls()) b.rawMethod(name.c_str(), call);
}
