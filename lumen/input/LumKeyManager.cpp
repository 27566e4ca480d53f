/*
 * Turns the stage's key events into cell states and answers questions about them. An event is
 * resolved to a code, may be stopped from spreading, and then presses or releases the cell the map
 * holds for that code; update ages the cells and the queries read them. The array and the map
 * share the same cells: the array serves scans in table order, the map serves lookups by code. The
 * derived class fills both through addKey. After destroy, updates do nothing and queries find no
 * cell.
 */
#include "lumen/input/LumKeyManager.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/input/InputCodes.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/system/KeptForScreen.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Stage.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumKeyManager::LumKeyManager(const ListFactory& makeList)
    : _keyListArray(std::make_unique<std::vector<runtime::Ref<LumInput>>>()),
      _keyListMap(std::make_unique<std::unordered_map<int32_t, runtime::Ref<LumInput>>>()) {
    // The listeners capture this shared slot instead of the manager, so they may outlive it: the
    // destructor writes null into the slot and a later event then does nothing.
    self_ = std::make_shared<LumKeyManager*>(this);
    // Without a stage no listener is registered, and the cells change only through direct calls.
    if (platform::Stage* stage = LumG::get_stage()) {
        stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [self = self_](platform::Event& e) {
            auto* key = e.as<platform::KeyboardEvent>();
            if (LumKeyManager* m = *self; m && key) m->onKeyDown(*key);
        });
        stage->addEventListener(platform::KeyboardEvent::KEY_UP, [self = self_](platform::Event& e) {
            auto* key = e.as<platform::KeyboardEvent>();
            if (LumKeyManager* m = *self; m && key) m->onKeyUp(*key);
        });
    }
    // A given factory receives the manager while it is still being constructed and its key table
    // is empty.
    auto make = [&](int32_t status) {
        return makeList ? makeList(status, this) : runtime::make<LumBaseKeyList>(status, this);
    };
    pressed = make(LumInputStatus::PRESSED);
    released = make(LumInputStatus::RELEASED);
    justPressed = make(LumInputStatus::JUST_PRESSED);
    justReleased = make(LumInputStatus::JUST_RELEASED);
}

LumKeyManager::~LumKeyManager() { *self_ = nullptr; }

// Needs both tables, so it must run before destroy. Add a code only once: a second cell would
// replace the first in the map but not in the array, where the first would stay without events.
void LumKeyManager::addKey(int32_t code) {
    auto input = runtime::make<LumInput>(code);
    _keyListArray->push_back(input);
    (*_keyListMap)[code] = input;
}

LumInput* LumKeyManager::cell(int32_t code) const {
    if (!_keyListMap) return nullptr;
    auto it = _keyListMap->find(code);
    return it == _keyListMap->end() ? nullptr : it->second.get();
}

void LumKeyManager::destroy() {
    // Events arriving afterwards find no table and change nothing.
    _keyListArray.reset();
    _keyListMap.reset();
}

// Releases the cells instead of clearing them, so a key that was down reads just released: 1 or 2
// becomes -1, -1 becomes 0, and 0 stays. An up that was held back is dropped too.
void LumKeyManager::reset() {
    if (!_keyListArray) return;
    for (const runtime::Ref<LumInput>& key : *_keyListArray)
        if (key) key->release();
}

// Must run once per step. A press sets last to 0 and current to 2; the first update only copies 2
// into last, and the second turns current into 1. An extra call would cut the just state short.
void LumKeyManager::update() {
    if (!_keyListArray) return;
    for (const runtime::Ref<LumInput>& key : *_keyListArray)
        if (key) key->update();
}

void LumKeyManager::onKeyDown(platform::KeyboardEvent& event) {
    const int32_t code = resolveKeyCode(event);
    // Comes before the enabled test, so listed keys are stopped even while the manager is
    // disabled; only the cell then stays untouched.
    handlePreventDefaultKeys(code, event);
    if (enabled)
        if (LumInput* key = cell(code)) key->press();
}

void LumKeyManager::onKeyUp(platform::KeyboardEvent& event) {
    const int32_t code = resolveKeyCode(event);
    handlePreventDefaultKeys(code, event);
    // Uses the event form of release, so a tap between two updates still shows just pressed before
    // just released.
    if (enabled)
        if (LumInput* key = cell(code)) key->releaseFromEvent();
}

// An override must give the same code for the down and the up of one key, or the up would miss the
// pressed cell.
int32_t LumKeyManager::resolveKeyCode(const platform::KeyboardEvent& event) { return event.keyCode; }

void LumKeyManager::handlePreventDefaultKeys(int32_t code, platform::KeyboardEvent& event) {
    LumInput* key = cell(code);
    if (!key) return;
    // Compares the cell's ID, not the event's code; a listed code without a cell has already been
    // let through.
    if (std::find(preventDefaultKeys.begin(), preventDefaultKeys.end(), key->ID) == preventDefaultKeys.end()) return;
    event.stopImmediatePropagation();
    event.stopPropagation();
}

// Works regardless of enabled and releases at once: a press and a release with no update between
// them leave -1, and just pressed is not seen.
void LumKeyManager::updateKeyStates(int32_t code, bool down) {
    if (LumInput* key = cell(code)) down ? key->press() : key->release();
}

// For state 0 one key that is up is enough, so a true answer does not mean that the whole keyboard
// is up.
bool LumKeyManager::anyInState(int32_t state) const {
    if (!_keyListArray) return false;
    for (const runtime::Ref<LumInput>& key : *_keyListArray)
        if (key && key->hasState(state)) return true;
    return false;
}

bool LumKeyManager::checkStatus(int32_t code, int32_t state) const {
    // ANY and NONE count only for the states -1 to 2. With one key held, state 1 gives true for
    // ANY and false for NONE; an unknown state falls through to the cell lookup and ends as false.
    const bool knownState = state >= LumInputStatus::JUST_RELEASED && state <= LumInputStatus::JUST_PRESSED;
    if (code == LumKey::ANY && knownState) return anyInState(state);
    if (code == LumKey::NONE && knownState) return !anyInState(state);
    LumInput* key = cell(code);
    return key && key->hasState(state);
}

bool LumKeyManager::checkStatusUnsafe(int32_t code, int32_t state) const {
    LumInput* key = cell(code);
    return key && key->hasState(state);
}

// Goes through checkStatus, so ANY and NONE may stand in the list. An empty list answers false.
bool LumKeyManager::checkKeyArrayState(const std::vector<int32_t>* codes, int32_t state) const {
    if (!codes) return false;
    for (int32_t code : *codes)
        if (checkStatus(code, state)) return true;
    return false;
}

// Table order decides, not the order of pressing: of two keys that are down, the one added first
// is returned.
int32_t LumKeyManager::firstWhere(bool (*match)(int32_t current)) const {
    if (!_keyListArray) return LumKey::NONE;
    for (const runtime::Ref<LumInput>& key : *_keyListArray)
        if (key && match(key->current)) return key->ID;
    return LumKey::NONE;
}

int32_t LumKeyManager::firstPressed() const { return firstWhere(&LumInput::isDown); }
int32_t LumKeyManager::firstJustPressed() const {
    return firstWhere([](int32_t c) { return c == LumInputStatus::JUST_PRESSED; });
}
int32_t LumKeyManager::firstJustReleased() const {
    return firstWhere([](int32_t c) { return c == LumInputStatus::JUST_RELEASED; });
}

// The vector is a snapshot, but its entries are the live cells, whose states move on with later
// events and updates.
std::vector<runtime::Ref<LumInput>> LumKeyManager::getIsDown() const {
    std::vector<runtime::Ref<LumInput>> down;
    if (!_keyListArray) return down;
    for (const runtime::Ref<LumInput>& key : *_keyListArray)
        if (key && LumInput::isDown(key->current)) down.push_back(key);
    return down;
}

LumInput* LumKeyManager::getKey(int32_t code) const { return cell(code); }

bool LumKeyManager::inKeyArray(const std::vector<int32_t>* codes, const platform::KeyboardEvent& event) {
    if (!codes) return false;
    const int32_t code = resolveKeyCode(event);
    // An ANY entry matches whatever the event's code is, even one without a cell.
    for (int32_t c : *codes)
        if (c == code || c == LumKey::ANY) return true;
    return false;
}

}  // namespace lumen

namespace {

using lumen::LumKeyManager;
using runtime::Args;
using runtime::Dynamic;

std::optional<std::vector<int32_t>> codesOf(const Dynamic& v) { return lumen::inputCodesOf(v); }

Dynamic arg0(Args a) { return a.empty() ? Dynamic() : a[0]; }

template <bool (LumKeyManager::*query)(const std::vector<int32_t>*) const>
Dynamic anyOf(LumKeyManager& m, Args a) {
    // The query gets a pointer into this local, which lives until the call returns. An argument
    // that is not an array becomes null, and the answer is false.
    auto codes = codesOf(arg0(a));
    return Dynamic((m.*query)(codes ? &*codes : nullptr));
}

}  // namespace

RT_REFLECT(LumKeyManager, "lumen.input.LumKeyManager", void) {
    b.field("enabled", &LumKeyManager::enabled)
        .field("preventDefaultKeys",
               [](LumKeyManager& m) {
                   // Reading builds a fresh array, so a script that edits it must assign it back
                   // for the change to count.
                   std::vector<Dynamic> items;
                   for (int32_t c : m.preventDefaultKeys) items.emplace_back(c);
                   return Dynamic::array(std::move(items));
               },
               [](LumKeyManager& m, const Dynamic& v) { m.preventDefaultKeys = codesOf(v).value_or(std::vector<int32_t>{}); })
        .field("pressed", &LumKeyManager::pressed)
        .field("justPressed", &LumKeyManager::justPressed)
        .field("released", &LumKeyManager::released)
        .field("justReleased", &LumKeyManager::justReleased)
        .method("destroy", &LumKeyManager::destroy)
        .method("reset", &LumKeyManager::reset)
        .method("update", &LumKeyManager::update)
        .method("onFocus", &LumKeyManager::onFocus)
        .method("onFocusLost", &LumKeyManager::onFocusLost)
        .method("updateKeyStates", &LumKeyManager::updateKeyStates, runtime::arg("KeyCode"), runtime::arg("Down"))
        .method("checkStatus", &LumKeyManager::checkStatus, runtime::arg("KeyCode"), runtime::arg("Status"))
        .method("checkStatusUnsafe", &LumKeyManager::checkStatusUnsafe, runtime::arg("KeyCode"), runtime::arg("Status"))
        .rawMethod("checkKeyArrayState",
                   [](LumKeyManager& m, Args a) {
                       auto codes = codesOf(arg0(a));
                       // A missing status counts as 0, the released state.
                       return Dynamic(m.checkKeyArrayState(codes ? &*codes : nullptr, a.size() > 1 ? a[1].toInt() : 0));
                   })
        .rawMethod("anyPressed", &anyOf<&LumKeyManager::anyPressed>)
        .rawMethod("anyJustPressed", &anyOf<&LumKeyManager::anyJustPressed>)
        .rawMethod("anyJustReleased", &anyOf<&LumKeyManager::anyJustReleased>)
        .method("firstPressed", &LumKeyManager::firstPressed)
        .method("firstJustPressed", &LumKeyManager::firstJustPressed)
        .method("firstJustReleased", &LumKeyManager::firstJustReleased)
        .rawMethod("getIsDown",
                   [](LumKeyManager& m, Args) {
                       std::vector<Dynamic> items;
                       for (const runtime::Ref<lumen::LumInput>& key : m.getIsDown())
                           items.push_back(Dynamic::instance(key.get()));
                       return Dynamic::array(std::move(items));
                   })
        .method("getKey", &LumKeyManager::getKey, runtime::arg("KeyCode"));
    // The keyboard is the session's: what a script switches of it lasts for its screen.
    lumen::keepFieldForScreen(LumKeyManager::staticClass(), "enabled", &LumKeyManager::enabled);
    lumen::keepFieldForScreen(LumKeyManager::staticClass(), "preventDefaultKeys", &LumKeyManager::preventDefaultKeys);
}
