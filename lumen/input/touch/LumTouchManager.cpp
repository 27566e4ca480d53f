/*
 * Turns the stage's touch events into LumTouch objects that move between two lists. A begin event
 * takes a touch from _inactiveTouches, or makes one, and add() puts it in both list and
 * _touchesCache; move and end events find it there by its ID. update() advances the active touches
 * and retires those already released. list and _touchesCache must change together, or an event
 * could reach a touch that is no longer advanced.
 */
#include "lumen/input/touch/LumTouchManager.hpp"

#include "lumen/LumG.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/input/touch/LumTouch.hpp"
#include "platform/Stage.hpp"
#include "platform/TouchEvent.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

int32_t LumTouchManager::maxTouchPoints = 0;


LumTouchManager::LumTouchManager()
    : list(std::make_unique<TouchList>()),
      _inactiveTouches(std::make_unique<TouchList>()),
      _touchesCache(std::make_unique<std::unordered_map<int32_t, runtime::Ref<LumTouch>>>()) {
    maxTouchPoints = platform::Multitouch::maxTouchPoints;
    platform::Multitouch::inputMode = platform::MultitouchInputMode::TOUCH_POINT;
    // The listeners hold this shared cell instead of the manager itself. The destructor writes
    // null into it, so an event that arrives later finds no manager and does nothing.
    self_ = std::make_shared<LumTouchManager*>(this);
    platform::Stage* stage = LumG::get_stage();
    // Without a stage the manager still has its empty lists, but receives no events.
    if (!stage) return;
    using Handler = void (LumTouchManager::*)(const platform::TouchEvent&);
    auto listen = [&](const char* type, Handler handler) {
        stage->addEventListener(type, [self = self_, handler](platform::Event& e) {
            auto* touch = e.as<platform::TouchEvent>();
            // Three cases are dropped here: the manager is gone, the event is not a touch event,
            // or destroy() has already released the lists the handlers use.
            if (LumTouchManager* m = *self; m && touch && m->list) (m->*handler)(*touch);
        });
    };
    listen(platform::TouchEvent::TOUCH_BEGIN, &LumTouchManager::handleTouchBegin);
    listen(platform::TouchEvent::TOUCH_END, &LumTouchManager::handleTouchEnd);
    listen(platform::TouchEvent::TOUCH_MOVE, &LumTouchManager::handleTouchMove);
}

LumTouchManager::~LumTouchManager() { *self_ = nullptr; }

LumTouch* LumTouchManager::getByID(int32_t id) const {
    if (!_touchesCache) return nullptr;
    auto it = _touchesCache->find(id);
    return it == _touchesCache->end() ? nullptr : it->second.get();
}

// add() appends and update() erases in place, so the front is the touch that has been active
// longest.
LumTouch* LumTouchManager::getFirst() const { return list && !list->empty() ? list->front().get() : nullptr; }

LumTouchManager::TouchList& LumTouchManager::collect(TouchList& into, int32_t state) const {
    // Clearing comes before the list check, so after destroy() the caller gets an empty list and
    // not last step's touches.
    into.clear();
    if (!list) return into;
    for (const runtime::Ref<LumTouch>& t : *list)
        if (t && t->input && t->input->current == state) into.push_back(t);
    return into;
}

LumTouchManager::TouchList& LumTouchManager::justStarted(TouchList& into) const {
    return collect(into, LumInputStatus::JUST_PRESSED);
}
LumTouchManager::TouchList& LumTouchManager::justReleased(TouchList& into) const {
    return collect(into, LumInputStatus::JUST_RELEASED);
}
LumTouchManager::TouchList LumTouchManager::justStarted() const {
    TouchList l;
    collect(l, LumInputStatus::JUST_PRESSED);
    return l;
}
LumTouchManager::TouchList LumTouchManager::justReleased() const {
    TouchList l;
    collect(l, LumInputStatus::JUST_RELEASED);
    return l;
}

void LumTouchManager::update() {
    if (!list) return;
    // Walks backwards because erasing entry i shifts only the entries after it, which have been
    // visited already.
    for (size_t i = list->size(); i-- > 0;) {
        // A counted copy, not a reference into the list: the touch is erased from both containers
        // below and must stay alive until _inactiveTouches holds it.
        runtime::Ref<LumTouch> touch = (*list)[i];
        // Tested before touch->update(), so a touch that becomes RELEASED during this step stays
        // in the list until the next one.
        if (touch->input->current == LumInputStatus::RELEASED) {
            touch->input->reset();
            _touchesCache->erase(touch->input->ID);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            _inactiveTouches->push_back(touch);
        } else {
            touch->update();
        }
    }
}

// Retires the active touches at once, for example when focus is lost. touch->update() is not run
// for them, so a finger that was down leaves no swipe.
void LumTouchManager::reset() {
    if (!list) return;
    _touchesCache->clear();
    for (const runtime::Ref<LumTouch>& touch : *list) {
        touch->input->reset();
        _inactiveTouches->push_back(touch);
    }
    list->clear();
}

// Ends active and spare touches alike, then drops the containers. The null checks make a second
// call do nothing.
void LumTouchManager::destroy() {
    for (TouchList* l : {list.get(), _inactiveTouches.get()})
        if (l)
            for (const runtime::Ref<LumTouch>& touch : *l) touch->destroy();
    list.reset();
    _inactiveTouches.reset();
    _touchesCache.reset();
}

void LumTouchManager::handleTouchBegin(const platform::TouchEvent& event) {
    LumTouch* touch = getByID(event.touchPointID);
    // A known ID means its earlier touch has not been retired yet; that touch is moved and pressed
    // again, so one ID never fills two list entries.
    if (touch) {
        touch->setXY(floatToInt(event.stageX), floatToInt(event.stageY));
        touch->pressure = event.pressure;
    } else {
        touch = recycle(floatToInt(event.stageX), floatToInt(event.stageY), event.touchPointID, event.pressure);
    }
    // The press has to follow recycle(), which resets the input of a reused touch and would wipe
    // it out.
    touch->input->press();
}

void LumTouchManager::handleTouchEnd(const platform::TouchEvent& event) {
    // An unknown ID, such as a finger that was down when reset() ran, is ignored. The touch itself
    // stays in the list until update() retires it.
    if (LumTouch* touch = getByID(event.touchPointID)) touch->input->release();
}

void LumTouchManager::handleTouchMove(const platform::TouchEvent& event) {
    if (LumTouch* touch = getByID(event.touchPointID)) {
        touch->setXY(floatToInt(event.stageX), floatToInt(event.stageY));
        touch->pressure = event.pressure;
    }
}

// Needs a touch whose input already has its final ID, since that is the cache key. The returned
// pointer is borrowed; the containers own the touch.
LumTouch* LumTouchManager::add(const runtime::Ref<LumTouch>& touch) {
    list->push_back(touch);
    (*_touchesCache)[touch->input->ID] = touch;
    return touch.get();
}

LumTouch* LumTouchManager::recycle(int32_t x, int32_t y, int32_t pointID, double pressure) {
    if (!_inactiveTouches->empty()) {
        // Taking the spare from the back makes the removal constant time. The local reference
        // keeps it alive between pop_back() and add().
        runtime::Ref<LumTouch> touch = _inactiveTouches->back();
        _inactiveTouches->pop_back();
        touch->recycle(x, y, pointID, pressure);
        return add(touch);
    }
    return add(runtime::make<LumTouch>(x, y, pointID, pressure));
}

}  // namespace lumen

using lumen::LumTouch;
using lumen::LumTouchManager;
using runtime::Dynamic;

namespace {
Dynamic touchesOf(const LumTouchManager::TouchList* l) {
    std::vector<Dynamic> items;
    if (l)
        for (const auto& t : *l) items.push_back(Dynamic::instance(t.get()));
    return Dynamic::array(std::move(items));
}
}  // namespace

RT_REFLECT(LumTouchManager, "lumen.input.touch.LumTouchManager", void) {
    // Scripts get a newly built array, so changing it leaves the manager's own list alone. After
    // destroy() they read null.
    b.field("list", [](LumTouchManager& m) { return m.list ? touchesOf(m.list.get()) : Dynamic(); }, nullptr)
        .staticField("maxTouchPoints", &LumTouchManager::maxTouchPoints)
        .method("getByID", &LumTouchManager::getByID, runtime::arg("TouchPointID"))
        .method("getFirst", &LumTouchManager::getFirst)
        .rawMethod("justStarted", [](LumTouchManager& m, runtime::Args) { auto l = m.justStarted(); return touchesOf(&l); })
        .rawMethod("justReleased", [](LumTouchManager& m, runtime::Args) { auto l = m.justReleased(); return touchesOf(&l); })
        .method("reset", &LumTouchManager::reset)
        .method("update", &LumTouchManager::update)
        .method("onFocus", &LumTouchManager::onFocus)
        .method("onFocusLost", &LumTouchManager::onFocusLost)
        .method("destroy", &LumTouchManager::destroy);
}
