/*
 * Holds the list of action sets and ties it to the devices that use them. Sets are addressed by
 * their index in the list, while register_ records which index serves which device, so a removal
 * has to be reported to it. Calls that add, remove or activate end in onChange, which has the
 * register mark the active sets again; update hands the per-step work to the register too. Engine
 * signals arrive through handlers subscribed in the constructor and are passed on as the manager's
 * own connect and disconnect signals. The end of the file opens the register and the manager to
 * scripts.
 */
#include "lumen/input/actions/LumActionManager.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/input/actions/LumSteamController.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/input/actions/ActionReflect.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "runtime/Utf.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

namespace {
using GamepadListener = runtime::Callable<void(runtime::Ref<LumGamepad>)>;
using SwitchListener = runtime::Callable<void()>;
}  // namespace

// The handlers carry a plain this pointer, so the manager must not be moved or freed while
// subscribed; the destructor takes them back. Services that do not exist at this moment are
// skipped and not subscribed to later.
LumActionManager::LumActionManager() {
    if (LumG::signals) LumG::signals->preStateSwitch->add(SwitchListener::method<&LumActionManager::onStateSwitched>(this));
    if (LumG::gamepads) {
        LumG::gamepads->deviceConnected->add(GamepadListener::method<&LumActionManager::onDeviceConnected>(this));
        LumG::gamepads->deviceDisconnected->add(GamepadListener::method<&LumActionManager::onDeviceDisconnected>(this));
    }
    // These two are single static slots, not signals: a second manager replaces the handlers of
    // the first.
    LumSteamController::onControllerConnect = SwitchListener::method<&LumActionManager::updateSteamControllers>(this);
    LumSteamController::onOriginUpdate = SwitchListener::method<&LumActionManager::updateSteamOrigins>(this);
    subscribed_ = true;
}

// The engine's signals must not call a manager that is gone.
LumActionManager::~LumActionManager() { unsubscribe(); }

// The flag makes a second call do nothing. Removal rebuilds each callable from the same method and
// object, so it depends on such callables comparing equal.
void LumActionManager::unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    // The facade keeps what the last manager stored; a gone manager must not stay there.
    if (LumSteamController::onControllerConnect == SwitchListener::method<&LumActionManager::updateSteamControllers>(this))
        LumSteamController::onControllerConnect = nullptr;
    // The slot is cleared only if it still holds this manager's handler. If manager B was created
    // after A, destroying A leaves B's handler in place.
    if (LumSteamController::onOriginUpdate == SwitchListener::method<&LumActionManager::updateSteamOrigins>(this))
        LumSteamController::onOriginUpdate = nullptr;
    // The services are tested again, since they may have gone away since the constructor ran.
    if (LumG::signals) LumG::signals->preStateSwitch->remove(SwitchListener::method<&LumActionManager::onStateSwitched>(this));
    if (LumG::gamepads) {
        LumG::gamepads->deviceConnected->remove(GamepadListener::method<&LumActionManager::onDeviceConnected>(this));
        LumG::gamepads->deviceDisconnected->remove(GamepadListener::method<&LumActionManager::onDeviceDisconnected>(this));
    }
}

// The first action added to an empty manager creates the default set at index 0 and activates it
// for all devices, so simple use needs no set-up. The index is looked up afterwards: on an empty
// manager, setIndex 0 finds the new set, while setIndex 1 still creates it but returns false.
bool LumActionManager::addAction(LumAction* action, int32_t setIndex) {
    if (sets.empty()) {
        defaultSet = runtime::make<LumActionSet>("default");
        activateSet(addSet(defaultSet.get()), LumInputDevice::ALL, LumInputDeviceID::ALL);
    }
    LumActionSet* set = getSet(setIndex);
    const bool added = set && set->add(action);
    // Runs also when the action was refused, because the default set may have been created above.
    onChange();
    return added;
}

// Does not stop at a refusal: false means that at least one action was not added, while the others
// stay in the set. An empty list gives true.
bool LumActionManager::addActions(const std::vector<runtime::Ref<LumAction>>& actions, int32_t setIndex) {
    bool all = true;
    for (size_t i = 0; i < actions.size(); ++i)
        if (!addAction(actions[i].get(), setIndex)) all = false;
    return all;
}

bool LumActionManager::removeAction(LumAction* action, int32_t setIndex) {
    // An index without a set gives null and so false; no default set is created here.
    LumActionSet* set = getSet(setIndex);
    const bool removed = set && set->remove(action);
    onChange();
    return removed;
}

void LumActionManager::onStateSwitched() {
    switch (resetOnStateSwitch) {
        // Each pass takes out the entry at index 0, even a null one, since the search by pointer
        // finds it first; the loop therefore ends. Clearing defaultSet drops the last reference
        // held here, and the next addAction builds a new default set.
        case ResetPolicy::ALL_SETS:
            while (!sets.empty()) removeSet(getSet(0), true);
            defaultSet = nullptr;
            break;
        // Other sets stay and move down. With {default, menu} the menu set becomes index 0, and as
        // the list is not empty, a later addAction with index 0 goes to menu instead of creating a
        // new default set.
        case ResetPolicy::DEFAULT_SET_ONLY:
            if (defaultSet) removeSet(defaultSet.get(), true);
            defaultSet = nullptr;
            break;
        case ResetPolicy::NONE: break;
    }
}

namespace {
// Listeners get the pad's model as lower-case text.
std::string modelText(const LumGamepad& g) { return runtime::utf::toLower(nameOf(g.model)); }
}  // namespace

// A connection is announced whether or not a set uses the pad, so that a listener can activate one
// for it in reply.
void LumActionManager::onDeviceConnected(runtime::Ref<LumGamepad> gamepad) {
    if (gamepad) deviceConnected->dispatch(LumInputDevice::GAMEPAD, gamepad->id, modelText(*gamepad));
}

// Unlike a connection, a loss is announced only if an active set was serving the pad; the loss of
// an unused pad stays silent.
void LumActionManager::onDeviceDisconnected(runtime::Ref<LumGamepad> gamepad) {
    if (!gamepad) return;
    const LumActionSet* set = getSetActivatedForDevice(LumInputDevice::GAMEPAD, gamepad->id);
    if (set && set->active) deviceDisconnected->dispatch(LumInputDevice::GAMEPAD, gamepad->id, modelText(*gamepad));
}

// Activates the set again so that the new controller gets it: the all-controllers record comes
// first, and the record for this handle counts only when there is none. The signal goes out last,
// so listeners see the activation already made.
void LumActionManager::onSteamConnected(int32_t handle) {
    if (register_ && register_->steamControllerAllSet != -1) {
        activateSet(register_->steamControllerAllSet, LumInputDevice::STEAM_CONTROLLER, LumInputDeviceID::ALL);
    } else if (const LumActionSet* set = getSetActivatedForDevice(LumInputDevice::STEAM_CONTROLLER, handle);
               set && set->active) {
        // The index is found by name, so sets need distinct names here; with two alike, the first
        // would be activated.
        activateSet(getSetIndex(set->name), LumInputDevice::STEAM_CONTROLLER, handle);
    }
    deviceConnected->dispatch(LumInputDevice::STEAM_CONTROLLER, handle, std::string());
}

void LumActionManager::onSteamDisconnected(int32_t handle) {
    if (handle < 0) return;
    const LumActionSet* set = getSetActivatedForDevice(LumInputDevice::STEAM_CONTROLLER, handle);
    if (set && set->active) deviceDisconnected->dispatch(LumInputDevice::STEAM_CONTROLLER, handle, std::string());
}

// Returns the index of the new set, or -1 for null or a set already in the list. The index holds
// only until an earlier set is removed.
int32_t LumActionManager::addSet(LumActionSet* set) {
    if (!set || std::any_of(sets.begin(), sets.end(), [&](const auto& s) { return s.get() == set; })) return -1;
    sets.push_back(set);
    onChange();
    return static_cast<int32_t>(sets.size()) - 1;
}

// Finds the set by identity, not by name, and returns false if it is not in the list. With destroy
// false the set is only taken out and can be added again, at the end of the list.
bool LumActionManager::removeSet(LumActionSet* set, bool destroy) {
    auto it = std::find_if(sets.begin(), sets.end(), [&](const auto& s) { return s.get() == set; });
    if (it == sets.end()) return false;
    const auto index = static_cast<int32_t>(it - sets.begin());
    // Keeps the set alive past the erase, which may drop the last other reference; destroy is
    // called on it below.
    runtime::Ref<LumActionSet> keep = *it;
    // The index had to be taken before this. With sets A, B, C, removing B reports 1, and C, until
    // now 2, is 1 from here on.
    sets.erase(it);
    // Later sets moved down one place; the devices that used them follow them.
    if (register_) register_->onSetRemoved(index);
    if (destroy && keep) keep->destroy();  // a script's entry that is not a set just goes
    onChange();
    return true;
}

// Any index outside the list gives null, -1 included. Callers count on this and pass unchecked
// indices and the -1 of a failed search straight in.
LumActionSet* LumActionManager::getSet(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < sets.size() ? sets[static_cast<size_t>(index)].get() : nullptr;
}

// The first match wins, and null entries, which a script can put in the list, are passed over.
int32_t LumActionManager::getSetIndex(const std::string& name) const {
    for (size_t i = 0; i < sets.size(); ++i)
        if (auto s = sets[i]; s && s->name == name) return static_cast<int32_t>(i);
    return -1;
}

std::string LumActionManager::getSetName(int32_t index) const {
    const LumActionSet* s = getSet(index);
    return s ? s->name : std::string();
}

// The index is not checked here but goes to the register as it is. Without a register, as after
// destroy, nothing is recorded.
void LumActionManager::activateSet(int32_t index, LumInputDevice device, int32_t deviceID) {
    if (register_) register_->activate(index, device, deviceID);
    onChange();
}

void LumActionManager::deactivateSet(int32_t index, int32_t deviceID) {
    if (register_) register_->release(index, deviceID);
    onChange();
}

// Answers from the register's records alone and changes nothing. The result is null when no set is
// recorded or when the recorded index no longer names one.
LumActionSet* LumActionManager::getSetActivatedForDevice(LumInputDevice device, int32_t deviceID) const {
    if (!register_) return nullptr;
    const ActionSetRegister& r = *register_;
    // A device beyond the end of the list has no record yet and reads as -1, like one without a
    // set.
    auto entry = [](const ActionSetRegister::IndexList& list, int32_t id) {
        return id >= 0 && static_cast<size_t>(id) < list.size() ? list[static_cast<size_t>(id)] : -1;
    };
    // The all-devices record counts where it names a set, as it does for the sets' flags.
    auto allOr = [&](int32_t allSet, const ActionSetRegister::IndexList& list, int32_t id) {
        // With three sets, an all-devices record of 1 and a record of 2 for pad 0, pad 0 gets set
        // 1. If the all-devices record is -1, it gets set 2.
        return getSet(allSet) ? allSet : entry(list, id);
    };
    int32_t index = -1;
    switch (device) {
        case LumInputDevice::MOUSE: index = r.mouseSet; break;
        case LumInputDevice::KEYBOARD: index = r.keyboardSet; break;
        case LumInputDevice::GAMEPAD:
            // The three forms differ: ALL reads only the shared record, FIRST_ACTIVE only the
            // entry of the pad active now, and a real id tries the shared record and then its own
            // entry.
            if (deviceID == LumInputDeviceID::ALL)
                index = r.gamepadAllSet;
            else if (deviceID == LumInputDeviceID::FIRST_ACTIVE)
                index = entry(r.gamepadSets, LumG::gamepads ? LumG::gamepads->getFirstActiveGamepadID() : -1);
            else if (deviceID >= 0)
                index = allOr(r.gamepadAllSet, r.gamepadSets, deviceID);
            break;
        // FIRST_ACTIVE is not resolved to a handle here. As a negative id it has no entry of its
        // own, so only the all-controllers record can answer it.
        case LumInputDevice::STEAM_CONTROLLER:
            if (deviceID == LumInputDeviceID::ALL)
                index = r.steamControllerAllSet;
            else if (deviceID != LumInputDeviceID::NONE)
                index = allOr(r.steamControllerAllSet, r.steamControllerSets, deviceID);
            break;
        // The all-gamepads record answers for ALL; the mouse and keyboard records are not compared
        // with it.
        case LumInputDevice::ALL:
            if (deviceID == LumInputDeviceID::ALL) index = r.gamepadAllSet;
            break;
        default: break;
    }
    return getSet(index);
}

// Has to run after each change to the list or the records, since the sets' active flags, which the
// disconnect handlers read, come from the register. Code that edits sets directly must call it
// too.
void LumActionManager::onChange() {
    if (register_) register_->markActiveSets(sets);
}

// Writes the set names and the names of their actions, and nothing about inputs, callbacks or
// which device uses a set, so those have to be set up again after a load. Null entries are left
// out.
std::string LumActionManager::exportToJson() const {
    std::vector<runtime::Dynamic> list;
    auto names = [](const auto& actions) {
        std::vector<runtime::Dynamic> out;
        for (const auto& a : actions)
            if (a) out.push_back(runtime::Conv<std::optional<std::string>>::to(a->name));
        return runtime::Dynamic::array(out);
    };
    for (const auto& s : sets)
        if (s) list.push_back(runtime::Dynamic::record({{"name", runtime::Dynamic(s->name)},
                                                 {"analogActions", names(s->analogActions)},
                                                 {"digitalActions", names(s->digitalActions)}}));
    return runtime::stringifyJson(runtime::Dynamic::record({{"actionSets", runtime::Dynamic::array(list)}}), "\t");
}

// Adds to the sets already there and returns how many were added; null, or a file without an
// actionSets array, gives 0. The new sets are not activated, and defaultSet stays as it was. As
// the list is then no longer empty, addAction will not create a default set.
int32_t LumActionManager::initFromJson(const runtime::Dynamic& file, LumActionDigital::Callback digital,
                                       LumActionAnalog::Callback analog) {
    if (file.isNull()) return 0;
    const runtime::Dynamic list = runtime::Reflect::field(file, "actionSets");
    if (!list.isArray()) return 0;
    int32_t added = 0;
    for (const runtime::Dynamic& element : list.arr().items) {
        // The callbacks are copied for each element because all the sets share them; moving them
        // would leave the second set without any.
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

// The sets are not updated from here directly; without a register nothing runs.
void LumActionManager::update() {
    if (register_) register_->update(sets);
}

// Leaves the manager empty and without a register; the null tests on register_ in the other
// methods cover calls made after this. The engine subscriptions stay until the destructor, so the
// handlers can still be called.
void LumActionManager::destroy() {
    for (size_t i = 0; i < sets.size(); ++i)
        if (auto s = sets[i]) s->destroy();
    // The loop above reads the size on each pass and holds its own reference, so a set's destroy
    // may change the list. The sets are emptied before the register goes, and onChange is not
    // called.
    sets.clear();
    if (register_) register_->destroy();
    register_ = nullptr;
    defaultSet = nullptr;
}

}  // namespace lumen

using lumen::ActionSetRegister;
using lumen::LumActionAnalog;
using lumen::LumActionDigital;
using lumen::LumActionManager;
using lumen::LumActionSet;
using lumen::LumInputDevice;
using lumen::ResetPolicy;

const runtime::EnumInfo* lumen::resetPolicyEnum() {
    // A function-local static, so the enum is defined once, on the first call, whichever caller
    // comes first.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.input.actions.ResetPolicy", {{"NONE", 0}, {"ALL_SETS", 0}, {"DEFAULT_SET_ONLY", 0}});
    return info;
}

// Has to stand before the manager's reflection block, whose resetOnStateSwitch field needs this
// conversion; a specialization must be declared before its first use.
template <>
struct runtime::Conv<ResetPolicy> : lumen::detail::EnumConv<ResetPolicy, &lumen::resetPolicyEnum> {};

namespace {
const runtime::Registrar resetPolicyRegistrar([] { lumen::resetPolicyEnum(); });

using lumen::scriptArg;
}  // namespace

RT_REFLECT(ActionSetRegister, "lumen.input.actions._LumActionManager.ActionSetRegister", void) {
    using R = ActionSetRegister;
    // Wraps the methods that take the list of sets as their last script argument. The inner lambda
    // captures the function pointer by value, because it outlives this call.
    auto withSets = [](void (*fn)(R&, runtime::Args, const R::Sets&)) {
        return [fn](R& r, runtime::Args a) {
            const auto sets = R::Sets::share(scriptArg(a, a.empty() ? 0 : a.size() - 1));
            fn(r, a, sets);
            return runtime::Dynamic();
        };
    };
    b.field("mouseSet", &R::mouseSet)
        .field("keyboardSet", &R::keyboardSet)
        .field("gamepadAllSet", &R::gamepadAllSet)
        .field("steamControllerAllSet", &R::steamControllerAllSet)
        .field("gamepadSets", &R::gamepadSets)
        .field("steamControllerSets", &R::steamControllerSets)
        .method("activate", &R::activate, runtime::arg("index"), runtime::arg("device"), runtime::arg("deviceID", -2))
        .method("setActivate", &R::setActivate, runtime::arg("index"), runtime::arg("device"),
                runtime::arg("deviceID", -2), runtime::arg("activate", true))
        .rawMethod("markActiveSets", withSets([](R& r, runtime::Args, const R::Sets& sets) { r.markActiveSets(sets); }))
        .rawMethod("syncDevice", withSets([](R& r, runtime::Args a, const R::Sets& sets) {
                       r.syncDevice(runtime::Conv<LumInputDevice>::from(scriptArg(a, 0)), sets);
                   }))
        .rawMethod("update", withSets([](R& r, runtime::Args, const R::Sets& sets) { r.update(sets); }))
        .rawMethod("updateSteam", withSets([](R& r, runtime::Args, const R::Sets& sets) { r.updateSteam(sets); }))
        .rawMethod("updateSteamOrigins", [](R&, runtime::Args) { return runtime::Dynamic::array(); })
        .method("updateSteamInputs", &R::updateSteamInputs)
        .rawMethod("updateDigitalActionOrigins", [](R&, runtime::Args) { return runtime::Dynamic(); })
        .rawMethod("updateAnalogActionOrigins", [](R&, runtime::Args) { return runtime::Dynamic(); })
        // Clears the entries of the array it is given, in place.
        .rawMethod("clearSetFromArray",
                   [](R&, runtime::Args a) {
                       // A null index counts as -1, and -1 clears every entry. For [2, 0, 2],
                       // index 2 gives [-1, 0, -1].
                       const runtime::Dynamic list = scriptArg(a, 1);
                       if (!list.isArray()) return runtime::Dynamic();
                       const int32_t index = scriptArg(a, 0).isNull() ? -1 : scriptArg(a, 0).toInt();
                       // The loop variable is a reference; a copy would leave the script's array
                       // unchanged.
                       for (runtime::Dynamic& e : list.arr().items)
                           if (index == -1 || e.toInt() == index) e = runtime::Dynamic(-1);
                       return runtime::Dynamic();
                   })
        .rawMethod("cheapChecksum", [](R&, runtime::Args a) { return runtime::Dynamic(R::cheapChecksum(R::IndexList::share(scriptArg(a, 0)))); })
        .rawMethod("changeSteamControllerActionSet",
                   [](R& r, runtime::Args a) {
                       // The list of sets is optional here: a null argument becomes a null
                       // pointer, not an empty list.
                       const auto sets = R::Sets::share(scriptArg(a, 2));
                       r.changeSteamControllerActionSet(scriptArg(a, 0).toInt(), scriptArg(a, 1).toInt(),
                                                        sets.isNull() ? nullptr : &sets);
                       return runtime::Dynamic();
                   })
        .method("destroy", &R::destroy);
}

RT_REFLECT(LumActionManager, "lumen.input.actions.LumActionManager", void) {
    using M = LumActionManager;
    // Scripts see the member as "register", which is a reserved word in C++, hence the underscore.
    // Since sets can be written from scripts, the list may hold null entries, which is why the
    // loops above test for them.
    b.field("sets", &M::sets)
        .field("register", &M::register_)
        .field("defaultSet", &M::defaultSet)
        .field("deviceDisconnected", &M::deviceDisconnected, runtime::readOnly)
        .field("deviceConnected", &M::deviceConnected, runtime::readOnly)
        .field("inputsChanged", &M::inputsChanged, runtime::readOnly)
        .field("resetOnStateSwitch", &M::resetOnStateSwitch)
        .property("numSets", &M::get_numSets)
        .method("get_numSets", &M::get_numSets)
        .method("addSet", &M::addSet, runtime::arg("set"))
        .method("removeSet", &M::removeSet, runtime::arg("set"), runtime::arg("destroy", true))
        .method("getSet", &M::getSet, runtime::arg("index"))
        .method("getSetIndex", &M::getSetIndex, runtime::arg("name"))
        .method("getSetName", &M::getSetName, runtime::arg("index"))
        .method("addAction", &M::addAction, runtime::arg("action"), runtime::arg("setIndex", 0))
        .rawMethod("addActions",
                   [](M& m, runtime::Args a) {
                       // The script's list is first turned into a vector of action references, so
                       // the call works on a copy and not on the script's array.
                       return runtime::Dynamic(
                           m.addActions(lumen::detail::fromList<lumen::LumAction>(scriptArg(a, 0)), scriptArg(a, 1).toInt()));
                   })
        .method("removeAction", &M::removeAction, runtime::arg("action"), runtime::arg("setIndex"))
        .method("activateSet", &M::activateSet, runtime::arg("index"), runtime::arg("device"), runtime::arg("deviceID"))
        .method("deactivateSet", &M::deactivateSet, runtime::arg("index"), runtime::arg("deviceID", -1))
        .method("getSetActivatedForDevice", &M::getSetActivatedForDevice, runtime::arg("device"),
                runtime::arg("deviceID", -1))
        .method("exportToJson", &M::exportToJson)
        .rawMethod("initFromJson",
                   [](M& m, runtime::Args a) {
                       // Takes data that is already parsed, not JSON text or a path. The two
                       // callbacks are converted from script functions to the digital and the
                       // analog type.
                       return runtime::Dynamic(m.initFromJson(scriptArg(a, 0), runtime::Conv<LumActionDigital::Callback>::from(scriptArg(a, 1)),
                                                              runtime::Conv<LumActionAnalog::Callback>::from(scriptArg(a, 2))));
                   })
        .method("onChange", &M::onChange)
        .method("update", &M::update)
        .method("reset", &M::reset)
        .method("onFocus", &M::onFocus)
        .method("onFocusLost", &M::onFocusLost)
        .method("destroy", &M::destroy)
        .method("onDeviceConnected", &M::onDeviceConnected, runtime::arg("gamepad"))
        .method("onDeviceDisconnected", &M::onDeviceDisconnected, runtime::arg("gamepad"))
        .method("onStateSwitched", &M::onStateSwitched)
        .method("onSteamConnected", &M::onSteamConnected, runtime::arg("handle"))
        .method("onSteamDisconnected", &M::onSteamDisconnected, runtime::arg("handle"))
        .method("updateSteamControllers", &M::updateSteamControllers)
        .method("updateSteamOrigins", &M::updateSteamOrigins);
}
