#include "lumen/input/actions/LumActionManager.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Utf.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

namespace {
using GamepadListener = runtime::Callable<void(runtime::Ref<LumGamepad>)>;
using SwitchListener = runtime::Callable<void()>;
}  // namespace

LumActionManager::LumActionManager() {
    if (LumG::signals) LumG::signals->preStateSwitch->add(SwitchListener::method<&LumActionManager::onStateSwitched>(this));
    if (LumG::gamepads) {
        LumG::gamepads->deviceConnected->add(GamepadListener::method<&LumActionManager::onDeviceConnected>(this));
        LumG::gamepads->deviceDisconnected->add(GamepadListener::method<&LumActionManager::onDeviceDisconnected>(this));
    }
    subscribed_ = true;
}

// The engine's signals must not call a manager that is gone.
LumActionManager::~LumActionManager() { unsubscribe(); }

void LumActionManager::unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (LumG::signals) LumG::signals->preStateSwitch->remove(SwitchListener::method<&LumActionManager::onStateSwitched>(this));
    if (LumG::gamepads) {
        LumG::gamepads->deviceConnected->remove(GamepadListener::method<&LumActionManager::onDeviceConnected>(this));
        LumG::gamepads->deviceDisconnected->remove(GamepadListener::method<&LumActionManager::onDeviceDisconnected>(this));
    }
}

bool LumActionManager::addAction(LumAction* action, int32_t setIndex) {
    if (sets.empty()) {
        defaultSet = runtime::make<LumActionSet>("default");
        activateSet(addSet(defaultSet.get()), LumInputDevice::ALL, LumInputDeviceID::ALL);
    }
    LumActionSet* set = getSet(setIndex);
    const bool added = set && set->add(action);
    onChange();
    return added;
}

bool LumActionManager::removeAction(LumAction* action, int32_t setIndex) {
    LumActionSet* set = getSet(setIndex);
    const bool removed = set && set->remove(action);
    onChange();
    return removed;
}

void LumActionManager::onStateSwitched() {
    switch (resetOnStateSwitch) {
        case ResetPolicy::ALL_SETS:
            while (!sets.empty()) removeSet(getSet(0));
            defaultSet = nullptr;
            break;
        case ResetPolicy::DEFAULT_SET_ONLY:
            if (defaultSet) removeSet(defaultSet.get());
            defaultSet = nullptr;
            break;
        case ResetPolicy::NONE: break;
    }
}

namespace {
std::string modelText(const LumGamepad& g) { return runtime::utf::toLower(nameOf(g.model)); }
}  // namespace

void LumActionManager::onDeviceConnected(runtime::Ref<LumGamepad> gamepad) {
    if (gamepad) deviceConnected->dispatch(LumInputDevice::GAMEPAD, gamepad->id, modelText(*gamepad));
}

void LumActionManager::onDeviceDisconnected(runtime::Ref<LumGamepad> gamepad) {
    if (!gamepad) return;
    const LumActionSet* set = getSetActivatedForDevice(LumInputDevice::GAMEPAD, gamepad->id);
    if (set && set->active) deviceDisconnected->dispatch(LumInputDevice::GAMEPAD, gamepad->id, modelText(*gamepad));
}

int32_t LumActionManager::addSet(LumActionSet* set) {
    if (!set || std::any_of(sets.begin(), sets.end(), [&](const auto& s) { return s.get() == set; })) return -1;
    sets.emplace_back(set);
    onChange();
    return static_cast<int32_t>(sets.size()) - 1;
}

bool LumActionManager::removeSet(LumActionSet* set) {
    auto it = std::find_if(sets.begin(), sets.end(), [&](const auto& s) { return s.get() == set; });
    if (it == sets.end()) return false;
    const auto index = static_cast<int32_t>(it - sets.begin());
    runtime::Ref<LumActionSet> keep = *it;
    sets.erase(it);
    // Later sets moved down one place; their activations follow them.
    std::erase_if(register_, [&](const Activation& a) { return a.setIndex == index; });
    for (Activation& a : register_)
        if (a.setIndex > index) --a.setIndex;
    keep->destroy();
    onChange();
    return true;
}

LumActionSet* LumActionManager::getSet(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < sets.size() ? sets[static_cast<size_t>(index)].get() : nullptr;
}

int32_t LumActionManager::getSetIndex(const std::string& name) const {
    for (size_t i = 0; i < sets.size(); ++i)
        if (sets[i]->name == name) return static_cast<int32_t>(i);
    return -1;
}

std::string LumActionManager::getSetName(int32_t index) const {
    const LumActionSet* s = getSet(index);
    return s ? s->name : std::string();
}

void LumActionManager::activateSet(int32_t index, LumInputDevice device, int32_t deviceID) {
    std::erase_if(register_, [&](const Activation& a) {
        return (device == LumInputDevice::ALL || a.device == device) && (deviceID == LumInputDeviceID::ALL || a.deviceID == deviceID);
    });
    register_.push_back({index, device, deviceID});
    onChange();
}

void LumActionManager::deactivateSet(int32_t index, int32_t deviceID) {
    std::erase_if(register_, [&](const Activation& a) {
        return a.setIndex == index && (deviceID == LumInputDeviceID::ALL || a.deviceID == deviceID);
    });
    onChange();
}

LumActionSet* LumActionManager::getSetActivatedForDevice(LumInputDevice device, int32_t deviceID) const {
    // The most specific activation wins: this device, then all of its kind, then every device.
    const Activation* best = nullptr;
    int bestRank = 0;
    for (const Activation& a : register_) {
        int rank = 0;
        if (a.device == device && a.deviceID == deviceID)
            rank = 3;
        else if (a.device == device && a.deviceID == LumInputDeviceID::ALL)
            rank = 2;
        else if (a.device == LumInputDevice::ALL)
            rank = 1;
        if (rank > bestRank) {
            bestRank = rank;
            best = &a;
        }
    }
    return best ? getSet(best->setIndex) : nullptr;
}

void LumActionManager::onChange() {
    for (size_t i = 0; i < sets.size(); ++i)
        sets[i]->active = std::any_of(register_.begin(), register_.end(),
                                      [&](const Activation& a) { return a.setIndex == static_cast<int32_t>(i); });
}

std::string LumActionManager::exportToJson() const {
    std::vector<runtime::Dynamic> list;
    auto names = [](const auto& actions) {
        std::vector<runtime::Dynamic> out;
        for (const auto& a : actions) out.emplace_back(a->name);
        return runtime::Dynamic::array(out);
    };
    for (const auto& s : sets)
        list.push_back(runtime::Dynamic::record({{"name", runtime::Dynamic(s->name)},
                                                 {"analogActions", names(s->analogActions)},
                                                 {"digitalActions", names(s->digitalActions)}}));
    return runtime::stringifyJson(runtime::Dynamic::record({{"actionSets", runtime::Dynamic::array(list)}}), "\t");
}

int32_t LumActionManager::initFromJson(const runtime::Dynamic& file, LumActionDigital::Callback digital,
                                       LumActionAnalog::Callback analog) {
    if (file.isNull()) return 0;
    const runtime::Dynamic list = runtime::Reflect::field(file, "actionSets");
    if (!list.isArray()) return 0;
    int32_t added = 0;
    for (const runtime::Dynamic& element : list.arr().items) {
        runtime::Ref<LumActionSet> set = LumActionSet::fromJson(element, digital, analog);
        if (set && addSet(set.get()) >= 0) ++added;
    }
    onChange();
    return added;
}

int32_t LumActionManager::loadFile(const std::string& path, LumActionDigital::Callback digital,
                                   LumActionAnalog::Callback analog) {
    // Parsing comes first and may raise; nothing has changed by then.
    const runtime::Dynamic file = runtime::parseJsonFile(path);
    return initFromJson(file, std::move(digital), std::move(analog));
}

void LumActionManager::update() {
    for (size_t i = 0; i < sets.size(); ++i) sets[i]->update();
}

void LumActionManager::destroy() {
    for (auto& s : sets) s->destroy();
    sets.clear();
    register_.clear();
    defaultSet = nullptr;
}

}  // namespace lumen

using lumen::LumActionManager;

RT_REFLECT(LumActionManager, "lumen.input.actions.LumActionManager", void) {
    b.method("exportToJson", &LumActionManager::exportToJson)
        .method("getSetIndex", &LumActionManager::getSetIndex, runtime::arg("name"))
        .method("getSetName", &LumActionManager::getSetName, runtime::arg("index"))
        .method("deactivateSet", &LumActionManager::deactivateSet, runtime::arg("index"), runtime::arg("deviceID", -1))
        .method("update", &LumActionManager::update)
        .method("destroy", &LumActionManager::destroy);
}
