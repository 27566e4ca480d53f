/*
 * Keeps the gamepads in two tables: _gamepads, indexed by id, and _activeGamepads, indexed by the
 * slot a pad took. Platform events and the constructor's scan lead through addGamepad to
 * createByID, which fills both tables; removeGamepad leads to removeByID, which empties both
 * entries. The questions over all pads walk _gamepads and skip null entries. "Active" has two
 * senses here: in the table and count it means the pad exists, in the getActive and getFirstActive
 * calls it means the pad has input now.
 */
#include "lumen/input/gamepad/LumGamepadManager.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"
#include "platform/GameInput.hpp"
#include "runtime/Errors.hpp"
#include "lumen/input/InputReflect.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"

namespace lumen {

using ID = LumGamepadInputID;

// The signals are made before the body runs because addGamepad dispatches on deviceConnected. Pads
// found by the scan are announced before outside code can listen, so later users find those in the
// tables.
LumGamepadManager::LumGamepadManager()
    : deviceConnected(runtime::make<LumTypedSignal<runtime::Ref<LumGamepad>>>()),
      deviceDisconnected(runtime::make<LumTypedSignal<runtime::Ref<LumGamepad>>>()) {
    platform::GameInput& input = platform::GameInput::instance();
    // The callback holds a bare pointer to this manager, so the listener must be removed before
    // the manager goes away. An event of another type is ignored.
    addedListener_ = input.addEventListener(platform::GameInput::DEVICE_ADDED, [this](platform::Event& e) {
        if (auto* g = e.as<platform::GameInputEvent>()) addGamepad(g->device);
    });
    removedListener_ = input.addEventListener(platform::GameInput::DEVICE_REMOVED, [this](platform::Event& e) {
        if (auto* g = e.as<platform::GameInputEvent>()) removeGamepad(g->device);
    });
    const int count = input.numDevices();
    // A device that was already reported by an event gets the same id again, and createByID then
    // returns its existing pad.
    for (int i = 0; i < count; ++i) addGamepad(input.getDeviceAt(i));
}

LumGamepadManager::~LumGamepadManager() {
    // A manager dropped without destroy must not leave listeners that point at it.
    platform::GameInput& input = platform::GameInput::instance();
    // After destroy both ids are 0, so nothing is removed twice.
    if (addedListener_) input.removeEventListener(addedListener_);
    if (removedListener_) input.removeEventListener(removedListener_);
}

// Pads are destroyed while the table still holds them, then both tables and the two shortcuts let
// go of their references. No deviceDisconnected is dispatched on this path.
void LumGamepadManager::destroy() {
    for (auto& g : _gamepads)
        if (g) g->destroy();
    _gamepads.clear();
    // Destroyed gamepads must not stay reachable by slot.
    _activeGamepads.clear();
    firstActive = nullptr;
    lastActive = nullptr;
    platform::GameInput& input = platform::GameInput::instance();
    if (addedListener_) input.removeEventListener(addedListener_);
    if (removedListener_) input.removeEventListener(removedListener_);
    addedListener_ = removedListener_ = 0;
}

// The loop indexes and reads the size again each turn, so it stays in range if a pad's update
// changes the table.
void LumGamepadManager::update() {
    for (size_t i = 0; i < _gamepads.size(); ++i)
        if (_gamepads[i]) _gamepads[i]->update();
}

void LumGamepadManager::reset() {
    for (auto& g : _gamepads)
        if (g) g->reset();
}

// Counts the non-null entries, whether or not those pads have input.
int32_t LumGamepadManager::get_numActiveGamepads() const {
    return static_cast<int32_t>(std::count_if(_gamepads.begin(), _gamepads.end(), [](const auto& g) { return bool(g); }));
}

// The index is a slot in _activeGamepads, which can differ from the pad's id. A hole or an index
// out of range gives null.
LumGamepad* LumGamepadManager::getByID(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= _activeGamepads.size()) return nullptr;
    return _activeGamepads[static_cast<size_t>(index)].get();
}

// Returns the pad with this id, making it if needed; a negative id gives null. The model counts
// just for a new pad, since an existing one is returned with the model it has.
LumGamepad* LumGamepadManager::createByID(int32_t id, std::optional<LumGamepadModel> model) {
    if (id < 0) return nullptr;
    // Slots are numbered from 0 as pads connect; the table grows up to the number asked for.
    runtime::checkSize("LumGamepadManager.createByID", id, 1 << 16);
    const size_t i = static_cast<size_t>(id);
    runtime::Ref<LumGamepad> g = i < _gamepads.size() ? _gamepads[i] : nullptr;
    if (!g) {
        g = runtime::make<LumGamepad>(id, this, model);
        if (i >= _gamepads.size()) _gamepads.resize(i + 1);
        _gamepads[i] = g;
        // The first hole is reused before the table grows. With pads 0, 1 and 2, removing 1 leaves
        // a hole in slot 1; creating id 5 then stretches _gamepads to six entries but puts the pad
        // in slot 1, so getByID(1) returns the pad whose id is 5.
        auto hole = std::find(_activeGamepads.begin(), _activeGamepads.end(), nullptr);
        if (hole != _activeGamepads.end())
            *hole = g;
        else
            _activeGamepads.push_back(g);
    }
    // This runs for existing pads too, so asking for a pad by id makes it the last active one.
    lastActive = g;
    if (!firstActive) firstActive = g;
    return g.get();
}

// An unknown or already empty id does nothing. The table entry is cleared first, so listeners
// called below no longer find the pad under its id.
void LumGamepadManager::removeByID(int32_t id) {
    if (id < 0 || static_cast<size_t>(id) >= _gamepads.size()) return;
    // This own reference keeps the pad alive after both tables have dropped theirs.
    runtime::Ref<LumGamepad> g = _gamepads[static_cast<size_t>(id)];
    if (!g) return;
    _gamepads[static_cast<size_t>(id)] = nullptr;
    auto slot = std::find(_activeGamepads.begin(), _activeGamepads.end(), g);
    if (slot != _activeGamepads.end()) {
        *slot = nullptr;
        // Dispatched before destroy, so listeners receive the pad while it is still intact.
        deviceDisconnected->dispatch(g);
    }
    g->destroy();
    // The shortcuts are emptied, not moved to another pad; the next createByID fills them again.
    if (lastActive == g) lastActive = nullptr;
    if (firstActive == g) firstActive = nullptr;
}

// Appends in id order and leaves what out already holds, so callers who want just the current pads
// pass an empty vector.
std::vector<int32_t>& LumGamepadManager::getActiveGamepadIDs(std::vector<int32_t>& out) const {
    for (const auto& g : _gamepads)
        if (g && g->anyInput()) out.push_back(g->id);
    return out;
}

std::vector<LumGamepad*>& LumGamepadManager::getActiveGamepads(std::vector<LumGamepad*>& out) const {
    for (const auto& g : _gamepads)
        if (g && g->anyInput()) out.push_back(g.get());
    return out;
}

// Picks the lowest id with input at this moment, which need not be the pad in firstActive.
LumGamepad* LumGamepadManager::getFirstActiveGamepad() const {
    for (const auto& g : _gamepads)
        if (g && g->anyInput()) return g.get();
    return nullptr;
}

int32_t LumGamepadManager::getFirstActiveGamepadID() const {
    const LumGamepad* g = getFirstActiveGamepad();
    return g ? g->id : -1;
}

bool LumGamepadManager::anyButton(int32_t state) const {
    for (const auto& g : _gamepads)
        if (g && g->anyButton(state)) return true;
    return false;
}

bool LumGamepadManager::anyInput() const {
    for (const auto& g : _gamepads)
        if (g && g->anyInput()) return true;
    return false;
}

// Passes the state on to each pad's checkStatus; the header's shorthands use 1 for pressed, 2 for
// just pressed and -1 for just released.
bool LumGamepadManager::anyHasState(int32_t id, int32_t state) const {
    for (const auto& g : _gamepads)
        if (g && g->checkStatus(id, state)) return true;
    return false;
}

// Returns the first non-zero reading in id order, not the largest or a sum: readings of 0, 0.3 and
// -0.9 give 0.3. Without pads the result is 0.
double LumGamepadManager::anyMovedXAxis(const LumGamepadAnalogStick* stick) const {
    double v = 0;
    for (const auto& g : _gamepads) {
        if (!g) continue;
        v = g->getAnalogXAxisValue(stick);
        if (v != 0 || std::isnan(v)) break;
    }
    return v;
}

double LumGamepadManager::anyMovedYAxis(const LumGamepadAnalogStick* stick) const {
    double v = 0;
    for (const auto& g : _gamepads) {
        if (!g) continue;
        v = g->getYAxisRaw(stick);
        if (v != 0 || std::isnan(v)) break;
    }
    return v;
}

// The id is the device's place in the platform list, and a device that is not listed gets no pad.
void LumGamepadManager::addGamepad(platform::GameInputDevice* device) {
    if (!device) return;
    device->enabled = true;
    const int32_t id = findGamepadIndex(device);
    if (id < 0) return;
    LumGamepad* g = createByID(id, getModelFromDeviceName(device->name()));
    // Set before the dispatch so that listeners already see the pad with its device.
    g->_device = device;
    deviceConnected->dispatch(runtime::Ref<LumGamepad>(g));
}

// Finds the pad by its stored device pointer, so the device need not be in the platform list any
// more. The null check matters because a null pointer would match pads without a device.
void LumGamepadManager::removeGamepad(platform::GameInputDevice* device) {
    if (!device) return;
    const size_t n = _gamepads.size();
    // removeByID runs listeners, and one that calls destroy empties the table; the second bound is
    // checked again each turn for that reason.
    for (size_t i = 0; i < n && i < _gamepads.size(); ++i)
        if (_gamepads[i] && _gamepads[i]->_device.get() == device) removeByID(static_cast<int32_t>(i));
}

int32_t LumGamepadManager::findGamepadIndex(const platform::GameInputDevice* device) {
    if (!device) return -1;
    const platform::GameInput& input = platform::GameInput::instance();
    for (int i = 0; i < input.numDevices(); ++i)
        if (input.getDeviceAt(i) == device) return i;
    return -1;
}

// Looks for known pieces in a simplified name; the first match wins, so the order of the tests is
// part of the result. A missing name or one without a known piece gives UNKNOWN.
LumGamepadModel LumGamepadManager::getModelFromDeviceName(const std::optional<std::string>& raw) {
    using M = LumGamepadModel;
    if (!raw) return M::UNKNOWN;
    std::string name;
    for (char c : *raw) {
        // Hyphens and underscores are dropped and ASCII capitals lowered, but spaces stay.
        // "Joy-Con (L)" becomes "joycon (l)" and gives SWITCH_JOYCON_LEFT, so pieces added below
        // must be written in that form.
        if (c == '-' || c == '_') continue;
        name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    if (has("ouya")) return M::OUYA;
    if (has("wireless controller") || has("ps4")) return M::PS4;
    if (has("logitech")) return M::LOGITECH;
    if ((has("xbox") && has("360")) || has("xinput")) return M::XINPUT;
    if (has("nintendo rvlcnt01tr") || has("nintendo rvlcnt01")) return M::WII_REMOTE;
    if (has("mayflash wiimote pc adapter")) return M::MAYFLASH_WII_REMOTE;
    if (has("pro controller") || has("joycon l+r")) return M::SWITCH_PRO;
    if (has("joycon (l)")) return M::SWITCH_JOYCON_LEFT;
    if (has("joycon (r)")) return M::SWITCH_JOYCON_RIGHT;
    if (has("mfi")) return M::MFI;
    return M::UNKNOWN;
}

}  // namespace lumen

using lumen::LumGamepadManager;

RT_REFLECT(LumGamepadManager, "lumen.input.gamepad.LumGamepadManager", void) {
    using M = LumGamepadManager;
    using lumen::LumGamepad;
    const auto gamepads = lumen::detail::listField(&M::_gamepads);
    const auto slots = lumen::detail::listField(&M::_activeGamepads);
    const auto arg = &lumen::scriptArg;
    b.field("firstActive", &M::firstActive)
        .field("lastActive", &M::lastActive)
        .field("globalDeadZone", &M::globalDeadZone)
        .field("deviceConnected", &M::deviceConnected, runtime::readOnly)
        .field("deviceDisconnected", &M::deviceDisconnected, runtime::readOnly)
        .field("_gamepads", gamepads.first, gamepads.second)
        .field("_activeGamepads", slots.first, slots.second)
        .method("createByID", &M::createByID, runtime::arg("id"), runtime::opt("model"))
        // Appends to the array given (a new one when none is), as the C++ calls do.
        .rawMethod("getActiveGamepadIDs",
                   [arg](M& m, runtime::Args a) {
                       // Anything other than an array, a missing argument included, starts a new
                       // list.
                       runtime::Dynamic list = arg(a, 0).isArray() ? arg(a, 0) : runtime::Dynamic::array();
                       std::vector<int32_t> ids;
                       for (int32_t id : m.getActiveGamepadIDs(ids)) list.arr().items.emplace_back(id);
                       return list;
                   })
        .rawMethod("getActiveGamepads",
                   [arg](M& m, runtime::Args a) {
                       runtime::Dynamic list = arg(a, 0).isArray() ? arg(a, 0) : runtime::Dynamic::array();
                       std::vector<LumGamepad*> pads;
                       for (LumGamepad* g : m.getActiveGamepads(pads)) list.arr().items.push_back(runtime::Dynamic::instance(g));
                       return list;
                   })
        .rawMethod("anyMovedXAxis",
                   [arg](M& m, runtime::Args a) { return runtime::Dynamic(m.anyMovedXAxis(arg(a, 0).as<lumen::LumGamepadAnalogStick>())); })
        .rawMethod("anyMovedYAxis",
                   [arg](M& m, runtime::Args a) { return runtime::Dynamic(m.anyMovedYAxis(arg(a, 0).as<lumen::LumGamepadAnalogStick>())); })
        .property("numActiveGamepads", &M::get_numActiveGamepads)
        .method("get_numActiveGamepads", &M::get_numActiveGamepads)
        .method("reset", &M::reset)
        .method("update", &M::update)
        .method("onFocus", &M::onFocus)
        .method("onFocusLost", &M::onFocusLost)
        .method("destroy", &M::destroy)
        .method("anyButton", &M::anyButton, runtime::arg("state", 1))
        .method("anyInput", &M::anyInput)
        .method("anyHasState", &M::anyHasState, runtime::arg("id"), runtime::arg("state"))
        .method("anyPressed", &M::anyPressed, runtime::arg("id"))
        .method("anyJustPressed", &M::anyJustPressed, runtime::arg("id"))
        .method("anyJustReleased", &M::anyJustReleased, runtime::arg("id"))
        .method("getFirstActiveGamepadID", &M::getFirstActiveGamepadID)
        .method("removeByID", &M::removeByID, runtime::arg("id"))
        .rawMethod("getByID", [](M& m, runtime::Args a) {
            // A call without an argument asks for -1, which getByID answers with null.
            return runtime::Conv<runtime::Ref<lumen::LumGamepad>>::to(m.getByID(a.empty() ? -1 : a[0].toInt()));
        })
        .rawMethod("getFirstActiveGamepad", [](M& m, runtime::Args) {
            return runtime::Conv<runtime::Ref<lumen::LumGamepad>>::to(m.getFirstActiveGamepad());
        });
}
