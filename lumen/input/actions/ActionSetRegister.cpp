/*
 * Records which action set each input device uses, as indexes into a list the caller owns, and
 * turns those records into the sets' active flags. setActivate and release change the records,
 * onSetRemoved renumbers them when the list loses a set, and markActiveSets writes the flags.
 * Throughout, -1 stands for no set. A changed record does not touch the flags by itself: they keep
 * their old values until markActiveSets or syncDevice runs with the list.
 */
#include "lumen/input/actions/ActionSetRegister.hpp"

#include "lumen/LumG.hpp"
#include "lumen/input/actions/LumActionSet.hpp"
#include "lumen/input/actions/LumSteamController.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"

namespace lumen {

namespace {

// Without a gamepad manager the answer is -1, which writeEntry and release both pass over.
int32_t firstActiveGamepadID() { return LumG::gamepads ? LumG::gamepads->getFirstActiveGamepadID() : -1; }

// A negative id writes nothing; an id beyond the end grows the list with "no set" entries.
void writeEntry(ActionSetRegister::IndexList& list, int32_t id, int32_t value) {
    // The lists are null after destroy, so a late activation ends here.
    if (list.isNull() || id < 0) return;
    while (list.size() <= static_cast<size_t>(id)) list.push_back(-1);
    // Writing id 2 into an empty list leaves -1, -1, value. The gap has to be -1 because 0 would
    // name the first set.
    list.set(static_cast<size_t>(id), value);
}

// Gives null for -1, so callers can hand over a record without testing it first.
LumActionSet* validSet(int32_t index, const ActionSetRegister::Sets& sets) {
    return index >= 0 ? sets[static_cast<size_t>(index)].get() : nullptr;
}

void markActive(int32_t index, const ActionSetRegister::Sets& sets) {
    if (LumActionSet* s = validSet(index, sets)) s->active = true;
}

// An all-devices record that names a set wins, and the entries for single devices are then not
// read. Otherwise each entry marks its set, and -1 entries mark nothing.
void syncList(int32_t allSet, const ActionSetRegister::IndexList& list, const ActionSetRegister::Sets& sets) {
    if (validSet(allSet, sets)) return markActive(allSet, sets);
    for (int32_t index : list) markActive(index, sets);
}

// With index 2 removed, records 1, 2 and 4 become 1, -1 and 3. A record of -1 stays -1.
int32_t shifted(int32_t recorded, int32_t removed) {
    if (recorded == removed) return -1;
    return recorded > removed ? recorded - 1 : recorded;
}

}  // namespace

ActionSetRegister::ActionSetRegister() { LumSteamController::init(); }

void ActionSetRegister::setActivate(int32_t index, LumInputDevice device, int32_t deviceID, bool activate) {
    const int32_t v = activate ? index : -1;
    switch (device) {
        case LumInputDevice::MOUSE: mouseSet = v; break;
        case LumInputDevice::KEYBOARD: keyboardSet = v; break;
        case LumInputDevice::GAMEPAD:
            if (deviceID == LumInputDeviceID::ALL) {
                // One set for all gamepads replaces the single entries, so none of them comes back
                // when gamepadAllSet is cleared later.
                clearSetFromArray(-1, gamepadSets);
                gamepadAllSet = v;
            } else if (deviceID == LumInputDeviceID::NONE) {
                // NONE takes this index away from the single gamepads whatever activate says, and
                // leaves gamepadAllSet alone.
                clearSetFromArray(index, gamepadSets);
            } else {
                writeEntry(gamepadSets, deviceID == LumInputDeviceID::FIRST_ACTIVE ? firstActiveGamepadID() : deviceID, v);
            }
            break;
        case LumInputDevice::STEAM_CONTROLLER:
            if (deviceID == LumInputDeviceID::ALL) {
                steamControllerAllSet = v;
                clearSetFromArray(-1, steamControllerSets);
            } else if (deviceID == LumInputDeviceID::NONE) {
                clearSetFromArray(index, steamControllerSets);
            } else {
                writeEntry(steamControllerSets,
                           deviceID == LumInputDeviceID::FIRST_ACTIVE ? LumSteamController::getFirstActiveHandle() : deviceID, v);
            }
            break;
        case LumInputDevice::ALL:
            // Mouse and keyboard ignore deviceID; only the gamepad call uses it. The Steam
            // controller records stay as they are.
            setActivate(index, LumInputDevice::MOUSE, deviceID, activate);
            setActivate(index, LumInputDevice::KEYBOARD, deviceID, activate);
            setActivate(index, LumInputDevice::GAMEPAD, deviceID, activate);
            break;
        case LumInputDevice::NONE: setActivate(index, LumInputDevice::ALL, deviceID, false); break;
        default: break;
    }
}

void ActionSetRegister::release(int32_t index, int32_t deviceID) {
    if (mouseSet == index) mouseSet = -1;
    if (keyboardSet == index) keyboardSet = -1;
    if (deviceID == LumInputDeviceID::ALL || deviceID == LumInputDeviceID::NONE) {
        if (deviceID == LumInputDeviceID::ALL && gamepadAllSet == index) gamepadAllSet = -1;
        clearSetFromArray(index, gamepadSets);
        return;
    }
    const int32_t id = deviceID == LumInputDeviceID::FIRST_ACTIVE ? firstActiveGamepadID() : deviceID;
    // The list reaches only as far as the highest id written, so an id may lie past its end. An
    // entry that names another set is kept.
    if (id >= 0 && static_cast<size_t>(id) < gamepadSets.size() && gamepadSets[size_t(id)] == index)
        gamepadSets.set(size_t(id), -1);
}

void ActionSetRegister::markActiveSets(const Sets& sets) const {
    // syncDevice only ever sets flags to true, so a set that lost its last device would stay
    // active without this reset.
    for (const auto& s : sets)
        if (s) s->active = false;
    syncDevice(LumInputDevice::MOUSE, sets);
    syncDevice(LumInputDevice::KEYBOARD, sets);
    syncDevice(LumInputDevice::GAMEPAD, sets);
    syncDevice(LumInputDevice::STEAM_CONTROLLER, sets);
}

void ActionSetRegister::syncDevice(LumInputDevice device, const Sets& sets) const {
    switch (device) {
        case LumInputDevice::MOUSE: markActive(mouseSet, sets); break;
        case LumInputDevice::KEYBOARD: markActive(keyboardSet, sets); break;
        case LumInputDevice::GAMEPAD: syncList(gamepadAllSet, gamepadSets, sets); break;
        case LumInputDevice::STEAM_CONTROLLER:
            updateSteamInputs();
            syncList(steamControllerAllSet, steamControllerSets, sets);
            break;
        default: break;
    }
}

void ActionSetRegister::clearSetFromArray(int32_t index, IndexList& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (index == -1 || list[i] == index) list.set(i, -1);
}

void ActionSetRegister::update(const Sets& sets) const {
    // The size is read again on each pass and s holds the set while its update runs, so the loop
    // follows a list that changes meanwhile.
    for (size_t i = 0; i < sets.size(); ++i)
        if (auto s = sets[i]) s->update();
}

int32_t ActionSetRegister::cheapChecksum(const IndexList& list) {
    if (list.isNull()) return 0;
    int32_t s1 = 0, s2 = 0;
    // Sums wrap like 32-bit integers; the remainder keeps the dividend's sign.
    auto wrapAdd = [](int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); };
    // s2 adds up the running sums, which makes the order count: 1, 2 gives s1 = 3, s2 = 4 and
    // 1027, while 2, 1 gives s1 = 3, s2 = 5 and 1283.
    for (int32_t x : list) {
        s1 = wrapAdd(s1, x) % 255;
        s2 = wrapAdd(s2, s1) % 255;
    }
    return static_cast<int32_t>((static_cast<uint32_t>(s2) << 8) | static_cast<uint32_t>(s1));
}

void ActionSetRegister::changeSteamControllerActionSet(int32_t handle, int32_t index, const Sets* sets) const {
    const int32_t current = LumSteamController::getCurrentActionSet(handle);
    if (current == index || !sets) return;
    LumActionSet* target = validSet(index, *sets);
    // Tested before the old set is detached, so a bad index leaves the controller with the set it
    // had.
    if (!target) return;  // no set there: nothing moves
    if (LumActionSet* old = validSet(current, *sets)) old->attachSteamController(handle, false);
    target->attachSteamController(handle, true);
}

void ActionSetRegister::onSetRemoved(int32_t index) {
    mouseSet = shifted(mouseSet, index);
    keyboardSet = shifted(keyboardSet, index);
    gamepadAllSet = shifted(gamepadAllSet, index);
    steamControllerAllSet = shifted(steamControllerAllSet, index);
    for (IndexList* list : {&gamepadSets, &steamControllerSets})
        for (size_t i = 0; i < list->size(); ++i) list->set(i, shifted((*list)[i], index));
}

void ActionSetRegister::destroy() {
    // Sharing a null value makes the list itself null, not just empty; writeEntry and
    // cheapChecksum test for that.
    gamepadSets = IndexList::share(runtime::Dynamic());
    steamControllerSets = IndexList::share(runtime::Dynamic());
}

}  // namespace lumen
